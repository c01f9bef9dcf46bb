#pragma once

#include "settings/codepage.h"
#include "settings/settings.h"

#include <QLocale>
#include <QString>
#include <filesystem>
#include <string_view>

namespace kirumeo::ui {

// The language the windows speak: Japanese or English. The preference wins unless it is
// Automatic; then a Japanese locale and the C/POSIX locale (where scripts run) give Japanese,
// every other locale English.
settings::InterfaceLanguage ChosenLanguage(settings::InterfaceLanguage preference,
                                           const QLocale& system);

// The preference as the settings file at `path` holds it ([PREF] language); Automatic when the
// file or the key is missing or unreadable. Read before any window exists, as the windows take
// their texts when they are made.
settings::InterfaceLanguage StoredLanguage(const std::filesystem::path& path,
                                           const settings::CodePage& codePage);

// Installs the translations of `language` (Japanese or English) into the application: ours
// (none for Japanese, the source language) and Qt's own for its standard dialogs. The
// translators belong to the application object. Returns false when our English could not be
// loaded, and the windows stay Japanese.
bool UseLanguage(settings::InterfaceLanguage language);

// Whether the windows speak English: UseLanguage installed our English into this application.
// For the names the core keeps in both languages (the formats' and colour spaces' rows).
bool SpeaksEnglish();

// The one of a name's two forms (UTF-8) that the windows speak.
QString InLanguage(std::string_view japanese, std::string_view english);

} // namespace kirumeo::ui
