#include "ui/application.h"

#include "settings/versiontext.h"
#include "ui/frmmain.h"
#include "ui/frmpref.h"
#include "ui/frmresult.h"
#include "ui/frmsbform.h"

namespace kirumeo::ui {

Application::Application(std::filesystem::path settingsPath,
                         std::unique_ptr<platform::SystemDialogs> dialogs, codec::CodePage codePage,
                         std::filesystem::path previewPagePath)
    : m_versionText(settings::BuildVersionText()), m_settingsPath(std::move(settingsPath)),
      m_previewPagePath(previewPagePath.empty() ? m_settingsPath.parent_path() / "temp.html"
                                                : std::move(previewPagePath)),
      m_codePage(std::move(codePage)), m_dialogs(std::move(dialogs)) {}

Application::~Application() {
    // The result window and the fine-tuning bar first, as at shutdown; the main window takes
    // its children (the preferences dialog) with it.
    destroyResultIfExists();
    destroySbformIfExists();
    delete m_main.data();
}

QIcon Application::Icon() {
    // Qt reads each picture when it is added, so the window icon takes only the sizes a title
    // bar or a task bar shows; the 256-pixel drawing is for the desktop's own icon theme.
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/kirumeo/kirumeo-%1.png").arg(size), QSize(size, size));
    return icon;
}

frmMain& Application::main() {
    return Ensure(m_main, [this] { return new frmMain(*this); });
}

frmPref& Application::pref() {
    return Ensure(m_pref, [this] {
        frmMain& owner = main();
        return new frmPref(&owner, m_settings, QString::fromStdU16String(m_versionText), *m_dialogs,
                           *owner.txtOther);
    });
}

frmResult& Application::result() {
    return Ensure(m_result,
                  [this] { return new frmResult(*m_dialogs, m_codePage, m_previewPagePath); });
}

void Application::destroyResultIfExists() {
    delete m_result.data();
}

frmSbform& Application::sbform() {
    return Ensure(m_sbform, [this] { return new frmSbform(main().txtColor); });
}

void Application::destroySbformIfExists() {
    delete m_sbform.data();
}

} // namespace kirumeo::ui
