#pragma once

#include "scripteddialogs.h"
#include "ui/application.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// The application object of a window test over a fresh temporary folder: the settings file
// (velgrin.ini) and the result window's page (temp.html) lie in it, and the scripted dialogs
// answer the modal dialogs. The folder exists from the start, so a test can write a settings
// file before it starts the program's windows; the application object goes before the folder.
class ApplicationFixture final {
public:
    // `codePage`: the system code page the program is started with.
    explicit ApplicationFixture(const char* codePage = "UTF-8");
    ~ApplicationFixture();
    Q_DISABLE_COPY_MOVE(ApplicationFixture)

    QString settingsPath() const;
    QString pagePath() const;
    // The double, before and after the application object takes it over.
    ScriptedDialogs& dialogs() { return *m_dialogs; }

    // Makes the application object on the first call; the later calls return it.
    kirumeo::ui::Application& start();

private:
    QTemporaryDir m_dir;
    const char* m_codePage;
    std::unique_ptr<ScriptedDialogs> m_ownDialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* m_dialogs = m_ownDialogs.get();
    std::unique_ptr<kirumeo::ui::Application> m_app;
};
