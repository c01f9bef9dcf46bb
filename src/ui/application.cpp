#include "ui/application.h"

#include "settings/favourites.h"
#include "settings/versiontext.h"
#include "ui/colorsliderpopup.h"
#include "ui/favouritedialogs.h"
#include "ui/gradientoptionsdialog.h"
#include "ui/gradientoptionsmodel.h"
#include "ui/mainwindow.h"
#include "ui/preferencesdialog.h"
#include "ui/resultwindow.h"

namespace kirumeo::ui {

Application::Application(std::filesystem::path settingsPath,
                         std::unique_ptr<platform::SystemDialogs> dialogs,
                         settings::CodePage codePage, std::filesystem::path previewPagePath,
                         std::unique_ptr<FavouriteDialogs> favouriteDialogs)
    : m_versionText(settings::BuildVersionText()), m_settingsPath(std::move(settingsPath)),
      m_previewPagePath(previewPagePath.empty() ? m_settingsPath.parent_path() / "temp.html"
                                                : std::move(previewPagePath)),
      m_codePage(std::move(codePage)), m_dialogs(std::move(dialogs)),
      m_favouriteDialogs(favouriteDialogs ? std::move(favouriteDialogs)
                                          : std::make_unique<QtFavouriteDialogs>(*m_dialogs)),
      m_gradientOptionsModel(std::make_unique<GradientOptionsModel>(m_settings.gradient)) {}

Application::~Application() {
    // The result window and the fine-tuning bar first, as at shutdown; the main window takes
    // its children (the preferences dialog) with it.
    destroyResultWindowIfExists();
    destroyColorSlidersIfExists();
    delete m_mainWindow.data();
}

std::optional<std::filesystem::path> Application::FavouritesPath() {
    return settings::UserFavouritesPath();
}

QIcon Application::Icon() {
    // Qt reads each picture when it is added, so the window icon takes only the sizes a title
    // bar or a task bar shows; the 256-pixel drawing is for the desktop's own icon theme.
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/kirumeo/kirumeo-%1.png").arg(size), QSize(size, size));
    return icon;
}

MainWindow& Application::mainWindow() {
    return Ensure(m_mainWindow, [this] { return new MainWindow(*this); });
}

PreferencesDialog& Application::preferences() {
    return Ensure(m_preferences, [this] {
        MainWindow& owner = mainWindow();
        return new PreferencesDialog(&owner, m_settings, QString::fromStdU16String(m_versionText),
                                     *m_dialogs, owner.extraAttributesField());
    });
}

GradientOptionsDialog& Application::gradientOptions() {
    return Ensure(m_gradientOptions,
                  [this] { return new GradientOptionsDialog(mainWindow(), *this); });
}

ResultWindow& Application::resultWindow() {
    return Ensure(m_resultWindow,
                  [this] { return new ResultWindow(*m_dialogs, m_codePage, m_previewPagePath); });
}

void Application::destroyResultWindowIfExists() {
    delete m_resultWindow.data();
}

ColorSliderPopup& Application::colorSliders() {
    return Ensure(m_colorSliders, [this] {
        return new ColorSliderPopup({mainWindow().colorField(0), mainWindow().colorField(1)});
    });
}

void Application::destroyColorSlidersIfExists() {
    delete m_colorSliders.data();
}

} // namespace kirumeo::ui
