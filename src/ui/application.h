#pragma once

#include "platform/systemdialogs.h"
#include "settings/codepage.h"
#include "settings/settings.h"
#include "ui/favouritedialogs.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kirumeo::ui {

class MainWindow;
class PreferencesDialog;
class ResultWindow;
class ColorSliderPopup;
class GradientOptionsDialog;
class GradientOptionsModel;

// The one object that holds what the whole process shares: the settings record, the version
// text, the settings file's path, the system code page, the modal dialogs and the windows.
// Each window is created on its first reference and again on the first reference after it
// was destroyed; a window that is destroyed by its own closing simply drops out.
class Application final {
public:
    // `settingsPath` is where the settings file is read and written; `codePage` is the system's
    // code page, found once by the caller. `previewPagePath` is the result window's page file;
    // empty puts it beside the settings file. The program takes both from
    // platform::FileLocations. `favouriteDialogs` are the dialogs the favourites ask through;
    // none: the real ones (QtFavouriteDialogs over `dialogs`).
    Application(std::filesystem::path settingsPath,
                std::unique_ptr<platform::SystemDialogs> dialogs, settings::CodePage codePage,
                std::filesystem::path previewPagePath = {},
                std::unique_ptr<FavouriteDialogs> favouriteDialogs = nullptr);
    ~Application();
    Q_DISABLE_COPY_MOVE(Application)

    // The application icon, for QApplication::setWindowIcon: every window shows it.
    static QIcon Icon();

    settings::Settings& settings() { return m_settings; }
    const std::u16string& versionText() const { return m_versionText; }
    const std::filesystem::path& settingsPath() const { return m_settingsPath; }
    const std::filesystem::path& previewPagePath() const { return m_previewPagePath; }
    const settings::CodePage& codePage() const { return m_codePage; }
    platform::SystemDialogs& dialogs() { return *m_dialogs; }
    FavouriteDialogs& favouriteDialogs() { return *m_favouriteDialogs; }
    // The user's favourites file, the one kirumeo-cli reads too, wherever the settings are
    // (settings::UserFavouritesPath, from the environment as it is now); nullopt when there is
    // no folder of the user's own for it.
    static std::optional<std::filesystem::path> FavouritesPath();
    // The gradient options in the settings record, shared by the main window, the options
    // window and the live strip, with a signal for each change.
    GradientOptionsModel& gradientOptionsModel() { return *m_gradientOptionsModel; }

    // The main window, the start-up window: creating it runs the start-up (the settings are
    // loaded before it is shown), closing it runs the shutdown and destroys it.
    MainWindow& mainWindow();
    bool hasMainWindow() const { return !m_mainWindow.isNull(); }

    // The preferences dialog, owned by the main window. It is destroyed when it closes, so
    // every showing reads the settings afresh.
    PreferencesDialog& preferences();
    bool hasPreferences() const { return !m_preferences.isNull(); }

    // The gradient options dialog, modeless, owned by the main window; created on first use.
    GradientOptionsDialog& gradientOptions();
    bool hasGradientOptions() const { return !m_gradientOptions.isNull(); }

    // The colour fine-tuning bar, a popup of its own (no owner) that edits the main window's
    // colour fields; created on first use, destroyed with the main window.
    ColorSliderPopup& colorSliders();
    bool hasColorSliders() const { return !m_colorSliders.isNull(); }

    // The result window, created hidden on first reference and again after its close box
    // destroyed it.
    ResultWindow& resultWindow();
    bool hasResultWindow() const { return !m_resultWindow.isNull(); }

    // Steps of the main window's shutdown: destroy the result window (which deletes its page
    // file), and the colour fine-tuning bar, when they exist.
    void destroyResultWindowIfExists();
    void destroyColorSlidersIfExists();

private:
    // The window in `slot`, made by `make` when there is none (none yet, or destroyed).
    template <class Window, class Make> static Window& Ensure(QPointer<Window>& slot, Make make) {
        if (slot.isNull())
            slot = make();
        return *slot;
    }

    settings::Settings m_settings;
    std::u16string m_versionText;
    std::filesystem::path m_settingsPath;
    std::filesystem::path m_previewPagePath;
    settings::CodePage m_codePage;
    std::unique_ptr<platform::SystemDialogs> m_dialogs;
    std::unique_ptr<FavouriteDialogs> m_favouriteDialogs;
    std::unique_ptr<GradientOptionsModel> m_gradientOptionsModel;

    QPointer<MainWindow> m_mainWindow;
    QPointer<ColorSliderPopup> m_colorSliders;
    QPointer<PreferencesDialog> m_preferences;
    QPointer<GradientOptionsDialog> m_gradientOptions;
    QPointer<ResultWindow> m_resultWindow;
};

} // namespace kirumeo::ui
