// kirumeo: the desktop program. Besides --help and --version it takes only Qt's own arguments
// (-style, -platform, ...); the settings file is its whole configuration.

#include "core/messagequote.h"
#include "kirumeo/version.h"
#include "platform/filelocations.h"
#include "platform/ownfolders.h"
#include "platform/pluginfolders.h"
#include "platform/previewview.h"
#include "platform/qtsystemdialogs.h"
#include "platform/windowfont.h"
#include "settings/codepage.h"
#include "ui/application.h"
#include "ui/language.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QLocale>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kUsage[] =
    "Usage: kirumeo [QT-OPTION]...\n"
    "Open the window that colours a line of text with a gradient and gives it as\n"
    "markup (HTML, BBCode and more), on the clipboard or in a result window.\n"
    "For scripts, the same markup comes from kirumeo-cli.\n"
    "\n"
    "  -h, --help       show this text and exit\n"
    "  -V, --version    show the version and exit\n"
    "\n"
    "Qt's own options work as for every Qt program, for example -style NAME,\n"
    "-platform NAME, -display DISPLAY, -reverse.\n"
    "\n"
    "Exit status: 0 when the window was closed, 1 when it could not be opened (no\n"
    "display), 2 for an unknown argument.\n";

// The arguments Qt itself reads (QGuiApplication, QApplication and the X11 platform), with one
// dash or two; the first list takes a value.
constexpr std::string_view kQtValued[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "title",         "name",   "visual"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb",
                                         "dograb",  "sync",        "testability"};

enum class Request { Window, Help, Version };

// What the arguments ask for; an unknown one ends the program with status 2.
Request ReadArguments(int argc, char** argv) {
    Request request = Request::Window;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            request = Request::Help;
            continue;
        }
        if (arg == "-V" || arg == "--version") {
            if (request == Request::Window)
                request = Request::Version;
            continue;
        }
        std::string_view name = arg;
        if (name.starts_with("--"))
            name.remove_prefix(2);
        else if (name.starts_with("-"))
            name.remove_prefix(1);
        else
            name = {};
        const bool inline_value = name.find('=') != std::string_view::npos;
        name = name.substr(0, name.find('='));
        const auto in = [&](const auto& list) {
            return !name.empty() &&
                   std::find(std::begin(list), std::end(list), name) != std::end(list);
        };
        if (in(kQtFlags))
            continue;
        if (in(kQtValued)) {
            if (!inline_value)
                ++i; // the value (Qt reports a missing one itself)
            continue;
        }
        // Quoted as every message quotes what a user gave: a control character stays text.
        std::fprintf(stderr,
                     "kirumeo: unknown argument %s\nUsage: kirumeo [QT-OPTION]... (see kirumeo "
                     "--help)\n",
                     kirumeo::core::QuoteValue(argv[i]).c_str());
        std::exit(2);
    }
    return request;
}

// Qt's messages while the platform starts are held back: when no display can be opened, Qt
// ends the program with abort() after several lines of advice; one line says it instead.
bool g_starting = true;
std::vector<std::pair<QtMsgType, QString>> g_heldBack;
QtMessageHandler g_defaultHandler = nullptr;

// Lines Qt and its browser engine print that tell the user nothing: the program does not use
// Qt's stand-in runtime folder (it picks its own folders), and runs the engine without
// Chromium's sandbox as root on purpose.
bool IsNoise(const QString& text) {
    return text.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set") ||
           text == u"Sandboxing disabled by user.";
}

void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg && IsNoise(text))
        return;
    if (!g_starting) {
        g_defaultHandler(type, context, text);
        return;
    }
    if (type != QtFatalMsg) {
        g_heldBack.emplace_back(type, text);
        return;
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty() && qgetenv("WAYLAND_DISPLAY").isEmpty())
        std::fputs("kirumeo: cannot open the window: no display (DISPLAY is not set)\n", stderr);
    else
        std::fprintf(stderr, "kirumeo: cannot open the window on display %s\n",
                     display.isEmpty() ? qgetenv("WAYLAND_DISPLAY").constData()
                                       : display.constData());
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv) {
    // The system code page is the locale's character set.
    std::setlocale(LC_CTYPE, "");

    switch (ReadArguments(argc, argv)) {
    case Request::Help:
        std::printf("%s\nReport bugs to: %s\nKirumeo home page: <%s>\n", kUsage,
                    kirumeo::kBugAddress, kirumeo::kHomepage);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case Request::Version:
        std::printf("kirumeo (Kirumeo) %s\nCopyright (C) %s\n"
                    "License MIT: <https://opensource.org/licenses/MIT>.\n"
                    "This is free software: you are free to change and redistribute it.\n"
                    "There is NO WARRANTY, to the extent permitted by law.\n",
                    kirumeo::kVersion, kirumeo::kCopyright);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case Request::Window:
        break;
    }

    // Before anything that writes below HOME starts: Qt, its D-Bus, fonts and OpenGL.
    const kirumeo::platform::OwnFolders ownFolders;
    // Before QApplication exists, for the browser view of the result window: no sandbox when
    // run as root. The view, the browser engine and the OpenGL context it shares with the
    // widgets come only when that window is first opened.
    kirumeo::platform::PrepareBrowserEngine();
    // Plugins only from folders nobody else can write, the platform plugin included.
    kirumeo::platform::UseTrustedPluginFolders();

    g_defaultHandler = qInstallMessageHandler(StartupMessages);
    QApplication qtApp(argc, argv);
    g_starting = false;
    for (const auto& [type, text] : g_heldBack)
        g_defaultHandler(type, QMessageLogContext(), text);
    g_heldBack.clear();
    kirumeo::platform::UseTrustedPluginFolders();
    // Names the per-user configuration, cache and runtime folders (used unless the program
    // keeps its files beside itself).
    QCoreApplication::setApplicationName(QStringLiteral("kirumeo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kirumeo"));
    QApplication::setWindowIcon(kirumeo::ui::Application::Icon());
    // Menus and message boxes in the windows' font.
    kirumeo::platform::window::UseInterfaceFontEverywhere();
    // Outlives the application object: a private folder made for the preview page goes with it,
    // after the result window has deleted the page.
    const kirumeo::platform::FileLocations locations(QCoreApplication::applicationDirPath());
    kirumeo::ui::Application app(
        locations.settingsPath(), std::make_unique<kirumeo::platform::QtSystemDialogs>(),
        kirumeo::settings::CodePage::System(), locations.previewPagePath());
    // The windows take their texts when they are made, so the language comes first: the
    // preference, or else the locale (Japanese for ja and for C/POSIX, English otherwise).
    const auto language = kirumeo::ui::ChosenLanguage(
        kirumeo::ui::StoredLanguage(locations.settingsPath(),
                                    kirumeo::settings::CodePage::System()),
        QLocale::system());
    if (!kirumeo::ui::UseLanguage(language))
        qWarning("The English texts could not be loaded; the windows stay in Japanese.");
    // Creating the main window loads the settings; closing it saves them and ends the program.
    app.mainWindow().show();
    return qtApp.exec();
}
