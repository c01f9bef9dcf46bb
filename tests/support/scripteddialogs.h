#pragma once

#include "platform/systemdialogs.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

// A SystemDialogs double: each call takes the next scripted answer of its kind and records
// what it was asked. A call with no answer scripted fails the running test, and so does an
// answer still unused when the double goes (a dialog the test expected never opened).
class ScriptedDialogs final : public kirumeo::platform::SystemDialogs {
public:
    using ColorValue = kirumeo::platform::ColorValue;

    ScriptedDialogs() = default;
    ~ScriptedDialogs() override;
    Q_DISABLE_COPY_MOVE(ScriptedDialogs)

    struct ColorCall {
        ColorValue color;
        std::array<ColorValue, 16> customColors;
    };
    struct ColorAnswer {
        bool ok;
        ColorValue color;
        std::array<ColorValue, 16> customColors;
    };
    struct MessageCall {
        QString text;
        QString title;
        kirumeo::platform::MessageIcon icon;
    };

    void queueColor(ColorAnswer answer) { m_colorAnswers.push_back(answer); }
    // nullopt scripts a cancel.
    void queueSaveFile(const std::optional<QString>& path) {
        m_saveAnswers.push_back({path.has_value(), path.value_or(QString())});
    }
    // Message boxes are answered by OK unless a hook is given; the hook runs while the box
    // would be open (to look at the windows then).
    void onMessage(std::function<void()> hook) { m_messageHook = std::move(hook); }
    void setOpenUrlResult(bool result) { m_openUrlResult = result; }

    // The filters of a save dialog as the flat list of descriptions and patterns.
    static QStringList FilterPieces(const QList<kirumeo::platform::FileFilter>& filters) {
        QStringList pieces;
        for (const auto& filter : filters)
            pieces << filter.description << filter.pattern;
        return pieces;
    }

    std::vector<ColorCall> colorCalls;
    std::vector<kirumeo::platform::SaveFileDialogOptions> saveCalls;
    std::vector<MessageCall> messageCalls;
    std::vector<QString> openedUrls;

    // Whether every scripted answer was used.
    bool allAnswersUsed() const { return m_colorAnswers.empty() && m_saveAnswers.empty(); }

    bool chooseColor(QWidget* owner, ColorValue& color,
                     std::array<ColorValue, 16>& customColors) override;
    std::optional<QString>
    chooseSaveFile(QWidget* owner,
                   const kirumeo::platform::SaveFileDialogOptions& options) override;
    void showMessage(QWidget* owner, const QString& text, const QString& title,
                     kirumeo::platform::MessageIcon icon) override;
    bool openUrl(const QString& target) override;

private:
    std::deque<ColorAnswer> m_colorAnswers;
    struct SaveAnswer {
        bool ok;
        QString path;
    };
    std::deque<SaveAnswer> m_saveAnswers;
    std::function<void()> m_messageHook;
    bool m_openUrlResult = true;
};
