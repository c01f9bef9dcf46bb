#include "scripteddialogs.h"

#include <QTest>

bool ScriptedDialogs::chooseColor(QWidget*, ColorValue& color,
                                  std::array<ColorValue, 16>& customColors) {
    colorCalls.push_back({color, customColors});
    if (m_colorAnswers.empty()) {
        QTest::qFail("an unexpected colour dialog opened", __FILE__, __LINE__);
        return false;
    }
    const ColorAnswer answer = m_colorAnswers.front();
    m_colorAnswers.pop_front();
    // The real dialog edits the caller's array as the user works; a cancel drops the edits on
    // the caller's side, so the double writes them either way.
    customColors = answer.customColors;
    color = answer.color;
    return answer.ok;
}

std::optional<QString>
ScriptedDialogs::chooseSaveFile(QWidget*, const kirumeo::platform::SaveFileDialogOptions& options) {
    saveCalls.push_back(options);
    if (m_saveAnswers.empty()) {
        QTest::qFail("an unexpected save dialog opened", __FILE__, __LINE__);
        return std::nullopt;
    }
    const SaveAnswer answer = m_saveAnswers.front();
    m_saveAnswers.pop_front();
    if (!answer.ok)
        return std::nullopt;
    return answer.path;
}

void ScriptedDialogs::showMessage(QWidget*, const QString& text, const QString& title,
                                  kirumeo::platform::MessageIcon icon) {
    messageCalls.push_back({text, title, icon});
    if (m_messageHook)
        m_messageHook();
}

bool ScriptedDialogs::openUrl(const QString& target) {
    openedUrls.push_back(target);
    return m_openUrlResult;
}
