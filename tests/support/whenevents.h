#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>
#include <type_traits>

// One step a test takes from inside the event loop: inside a modal loop or an unrolling that
// the test itself started. The step looks at every round of event processing whether its
// condition holds, acts once when it does, and stops looking when the handle goes out of
// scope, so a step whose moment never came cannot act in a later test on things already gone.
class [[nodiscard]] EventStep final {
public:
    EventStep(std::function<bool()> condition, std::function<void()> action) {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this, condition = std::move(condition), action = std::move(action)] {
                             if (!condition())
                                 return;
                             m_timer.stop();
                             m_done = true;
                             action();
                         });
        m_timer.start();
    }
    Q_DISABLE_COPY_MOVE(EventStep)

    // Whether the action has run.
    bool done() const { return m_done; }

private:
    QTimer m_timer;
    bool m_done = false;
};

// Runs `action` once, at the first round of event processing in which `condition` holds.
inline EventStep WhenEventsRun(std::function<bool()> condition, std::function<void()> action) {
    return EventStep(std::move(condition), std::move(action));
}

// Runs `answer` on the next modal dialog other than `current` once it is up, failing the test
// when that modal window is not a `Dialog`. A dialog that `answer` leaves open (a failed check
// returns early) is rejected, as its Cancel button would, so a failure never waits for a
// person.
template <typename Dialog>
EventStep WhenModalOpens(std::function<void(Dialog&)> answer, const QWidget* current = nullptr) {
    static_assert(std::is_base_of_v<QDialog, Dialog>);
    return EventStep(
        [current] {
            const QWidget* modal = QApplication::activeModalWidget();
            return modal != nullptr && modal != current;
        },
        [answer = std::move(answer)] {
            const QPointer<QWidget> modal = QApplication::activeModalWidget();
            const auto closeLeftOver = qScopeGuard([&modal] {
                if (modal.isNull() || !modal->isVisible())
                    return;
                if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
                    dialog->reject();
                else
                    modal->close();
            });
            auto* dialog = qobject_cast<Dialog*>(modal.data());
            QVERIFY2(dialog != nullptr, "the modal window is not the dialog the test expected");
            answer(*dialog);
        });
}
