// Where the options window stands and how large it is: beside the main window (moved over where
// that makes room) or below it, as large as its controls within the room the screen has for it,
// and where it was left, kept as the main window's place is.

#include "platform/twips.h"
#include "platform/windowplacement.h"
#include "ui/application.h"
#include "ui/gradientoptionsdialog.h"
#include "ui/mainwindow.h"
#include "ui/stoprow.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace kirumeo::ui {
namespace {

// Room left between the two windows, in pixels.
constexpr int kGap = 8;
// The least height of the options window's inside worth placing it below the main window, in
// pixels: the colours and a few rows under them.
constexpr int kUsefulHeight = 240;

} // namespace

GradientOptionsDialog::Placement GradientOptionsDialog::PlaceBeside(const QRect& main,
                                                                    const QSize& size,
                                                                    const QSize& minimum,
                                                                    const QRect& available) {
    const int w = std::min(size.width(), available.width());
    const int h = std::min(size.height(), available.height());
    // Top edges level where the screen allows.
    const auto levelWith = [&](int top) {
        return std::max(available.top(), std::min(top, available.bottom() + 1 - h));
    };
    // Beside the main window where it stands.
    if (main.right() + kGap + size.width() <= available.right())
        return {main.topLeft(), QRect(main.right() + 1 + kGap, levelWith(main.top()), w, h)};
    if (main.left() - kGap - size.width() >= available.left())
        return {main.topLeft(),
                QRect(main.left() - kGap - size.width(), levelWith(main.top()), w, h)};
    // Side by side once the main window moves: to whichever side asks the smaller move.
    if (main.width() + kGap + size.width() <= available.width()) {
        const int leftOfRoom = available.right() + 1 - size.width() - kGap - main.width();
        const int rightOfRoom = available.left() + size.width() + kGap;
        QPoint moved = main.topLeft();
        moved.ry() =
            std::max(available.top(), std::min(main.top(), available.bottom() + 1 - main.height()));
        if (main.left() - leftOfRoom <= rightOfRoom - main.left()) {
            moved.rx() = std::min(main.left(), leftOfRoom);
            return {moved, QRect(moved.x() + main.width() + kGap, levelWith(moved.y()), w, h)};
        }
        moved.rx() = std::max(main.left(), rightOfRoom);
        return {moved, QRect(moved.x() - kGap - size.width(), levelWith(moved.y()), w, h)};
    }
    // One above the other: the options below, as tall as the room under the main window.
    const int below = available.height() - main.height() - kGap;
    if (size.width() <= available.width() && below >= std::min(size.height(), minimum.height())) {
        const int height = std::min(size.height(), below);
        QPoint moved(main.left(), std::max(available.top(),
                                           std::min(main.top(), available.bottom() + 1 - height -
                                                                    kGap - main.height())));
        moved.rx() =
            std::max(available.left(), std::min(main.left(), available.right() + 1 - main.width()));
        const int x =
            std::max(available.left(), std::min(moved.x(), available.right() + 1 - size.width()));
        return {moved, QRect(x, moved.y() + main.height() + kGap, size.width(), height)};
    }
    // A screen too small for both: the main window at its left edge and the options in the
    // column to its right, however narrow; what does not fit there scrolls.
    const QPoint moved(
        available.left(),
        std::max(available.top(), std::min(main.top(), available.bottom() + 1 - main.height())));
    const int column = std::max(1, available.right() - (moved.x() + main.width() - 1) - kGap);
    return {moved, QRect(moved.x() + main.width() + kGap, available.top(), std::min(w, column), h)};
}

QSize GradientOptionsDialog::naturalSize() const {
    const QMargins margins = layout()->contentsMargins();
    const QSize content = m_content->sizeHint();
    const QSize bottom = m_bottomRow->sizeHint();
    return {std::max(content.width(), bottom.width()) + margins.left() + margins.right(),
            content.height() + layout()->spacing() + bottom.height() + margins.top() +
                margins.bottom()};
}

QSize GradientOptionsDialog::decoration() const {
    if (isVisible() && frameGeometry().size() != size())
        return frameGeometry().size() - size();
    // Not known before the window is mapped: the main window's (its menu bar is inside).
    return m_main.frameGeometry().size() - m_main.size();
}

QRect GradientOptionsDialog::room() const {
    const QScreen* screen = isVisible() ? this->screen() : m_main.screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    return m_room.isEmpty() ? available : m_room.intersected(available);
}

void GradientOptionsDialog::fitToScreen() {
    // The layouts between the list and the window take the list's new height now, not on the
    // next turn of the event loop.
    const auto relayout = [this] {
        for (QWidget* w = m_stopsArea->parentWidget(); w != nullptr; w = w->parentWidget()) {
            if (w->layout() != nullptr) {
                w->layout()->invalidate();
                w->layout()->activate();
            }
            if (w == this)
                break;
            w->updateGeometry();
        }
    };
    const int rows = m_stops->sizeHint().height();
    const int scrollBar = m_stopsArea->verticalScrollBar()->sizeHint().width();
    m_stopsArea->setMinimumWidth(m_stops->sizeHint().width() + scrollBar);
    // As wide from the start as the rows of middle colours will make it, so the first one
    // added does not push the window past the room it was given.
    if (m_rowWidth == 0) {
        const StopRow probe(core::ColorStop{}, 0, 1, m_app.settings(), m_app.dialogs(), this,
                            nullptr);
        const QMargins indent = m_stopsLayout->contentsMargins();
        m_rowWidth = probe.sizeHint().width() + indent.left() + indent.right() + scrollBar;
    }
    m_stopsArea->parentWidget()->setMinimumWidth(
        m_rowWidth + m_stopsArea->parentWidget()->layout()->contentsMargins().left() +
        m_stopsArea->parentWidget()->layout()->contentsMargins().right());
    m_stopsArea->setFixedHeight(rows);
    relayout();
    const QRect room = this->room();
    if (room.isEmpty())
        return;
    const QSize frame = decoration();
    // A long list scrolls in its own place first, down to one row; the rest of the window
    // scrolls when even that is too tall.
    const int excess = naturalSize().height() + frame.height() - room.height();
    if (excess > 0) {
        const int oneRow = m_stopRows.empty() ? 0 : m_stopRows.front()->sizeHint().height();
        m_stopsArea->setFixedHeight(std::max(oneRow, rows - excess));
    }
    relayout();
    const QSize most = room.size() - frame;
    // In a room too narrow for the bottom row's two buttons side by side, one above the other.
    const QMargins margins = layout()->contentsMargins();
    m_bottomRow->setDirection(QBoxLayout::LeftToRight);
    if (m_bottomRow->minimumSize().width() + margins.left() + margins.right() > most.width())
        m_bottomRow->setDirection(QBoxLayout::TopToBottom);
    relayout();
    QSize inside = naturalSize();
    const int barWidth = m_scrollArea->verticalScrollBar()->sizeHint().width();
    const int barHeight = m_scrollArea->horizontalScrollBar()->sizeHint().height();
    if (inside.height() > most.height())
        inside.rwidth() += barWidth;
    if (inside.width() > most.width())
        inside.rheight() += barHeight;
    const QSize fitted = inside.boundedTo(most);
    resize(fitted);
    if (isVisible()) {
        // Grown past the room's right or bottom edge: moved back as far as needed. The window
        // manager may report the new size later; the frame is worked out from it.
        const QRect outer(frameGeometry().topLeft(), fitted + frame);
        const int dx = std::max(0, outer.right() - room.right());
        const int dy = std::max(0, outer.bottom() - room.bottom());
        if (dx > 0 || dy > 0)
            move(std::max(room.left(), x() - dx), std::max(room.top(), y() - dy));
    }
}

void GradientOptionsDialog::fitOnceFramed(int tries) {
    // The window manager draws the frame a moment after the window is mapped: fitted again
    // then, with the frame as drawn rather than as guessed from the main window's. Looked for
    // every 50 ms, for at most a second.
    QTimer::singleShot(50, this, [this, tries] {
        if (!isVisible())
            return;
        if (frameGeometry() != geometry())
            fitToScreen();
        else if (tries < 20)
            fitOnceFramed(tries + 1);
    });
}

void GradientOptionsDialog::placeOnFirstShow() {
    const settings::Settings& s = m_app.settings();
    if (s.optionsWindowTop && s.optionsWindowLeft) {
        const QPoint stored(platform::twips::ToPixels(*s.optionsWindowLeft),
                            platform::twips::ToPixels(*s.optionsWindowTop));
        // Where it was left, unless no screen shows that place any more.
        if (platform::window::IsReachable(QRect(stored, size()))) {
            // As large as the screen has room for from there.
            if (const QScreen* screen = QGuiApplication::screenAt(stored)) {
                const QRect available = screen->availableGeometry();
                m_room = QRect(stored, available.bottomRight()).intersected(available);
                fitToScreen();
            }
            move(stored);
            return;
        }
    }
    const QScreen* screen = m_main.screen();
    if (screen == nullptr)
        return;
    const QSize frame = decoration();
    const QRect available = screen->availableGeometry();
    // Below the main window only with room for a fair part of the controls; a strip of two
    // rows is worse than a narrow column.
    const QSize useful(minimumSizeHint().width(), std::min(naturalSize().height(), kUsefulHeight));
    const Placement place =
        PlaceBeside(m_main.frameGeometry(), naturalSize() + frame, useful + frame, available);
    if (place.main != m_main.frameGeometry().topLeft())
        m_main.move(place.main);
    // The band of the screen beside or below the main window that the options window was put
    // in: it may grow there, never over the main window.
    const QRect main(place.main, m_main.frameGeometry().size());
    const QRect& options = place.options;
    if (options.left() > main.right())
        m_room = QRect(QPoint(options.left(), available.top()), available.bottomRight());
    else if (options.right() < main.left())
        m_room = QRect(available.topLeft(), QPoint(options.right(), available.bottom()));
    else
        m_room = QRect(QPoint(available.left(), options.top()), available.bottomRight());
    fitToScreen();
    move(place.options.topLeft());
}

void GradientOptionsDialog::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (!m_placed)
        return;
    // Kept as the main window's place is: the outer frame's top left corner in twips.
    settings::Settings& s = m_app.settings();
    s.optionsWindowLeft = platform::twips::FromPixels(pos().x());
    s.optionsWindowTop = platform::twips::FromPixels(pos().y());
}

} // namespace kirumeo::ui
