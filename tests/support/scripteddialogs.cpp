#include "scripteddialogs.h"

#include <QTest>

ScriptedDialogs::~ScriptedDialogs() {
    // Outside a test function (a double kept by the test object) there is nothing to fail;
    // after a failure, answers left over are its consequence, not a second fault.
    if (!allAnswersUsed() && QTest::currentTestFunction() != nullptr && !QTest::currentTestFailed())
        QTest::qFail("a scripted dialog answer was left unused", __FILE__, __LINE__);
}

bool ScriptedDialogs::chooseColor(QWidget*, ColorValue& color,
                                  std::array<ColorValue, 16>& customColors) {
    colorCalls.push_back({color, customColors});
    if (m_colorAnswers.empty()) {
        QTest::qFail("an unexpected colour dialog opened", __FILE__, __LINE__);
        return false;
    }
    const ColorAnswer answer = m_colorAnswers.front();
    m_colorAnswers.pop_front();
    // The real dialog writes the caller's array only on OK; the double writes it on a cancel too,
    // so a caller that keeps a cancelled dialog's edits shows in the test.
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
