#include "ui/language.h"

#include "settings/profile.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <string>

namespace kirumeo::ui {
namespace {

// The application object's property that says our English translation is installed in it.
constexpr const char* kEnglishProperty = "kirumeoSpeaksEnglish";

} // namespace

settings::InterfaceLanguage ChosenLanguage(settings::InterfaceLanguage preference,
                                           const QLocale& system) {
    if (preference != settings::InterfaceLanguage::Automatic)
        return preference;
    const QLocale::Language language = system.language();
    return language == QLocale::Japanese || language == QLocale::C
               ? settings::InterfaceLanguage::Japanese
               : settings::InterfaceLanguage::English;
}

settings::InterfaceLanguage StoredLanguage(const std::filesystem::path& path,
                                           const settings::CodePage& codePage) {
    // The names are ASCII words; anything else is no name.
    constexpr std::int32_t kBuffer = 32;
    const std::u16string value = settings::ReadIniValue(u"PREF", u"language", kBuffer, path,
                                                        codePage, settings::Quotes::Keep);
    std::string name;
    for (const char16_t c : value) {
        if (c > 0x7F)
            return settings::InterfaceLanguage::Automatic;
        name.push_back(static_cast<char>(c));
    }
    return settings::ParseInterfaceLanguage(name).value_or(settings::InterfaceLanguage::Automatic);
}

bool UseLanguage(settings::InterfaceLanguage language) {
    QCoreApplication* app = QCoreApplication::instance();
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const bool english = language == settings::InterfaceLanguage::English;
    // Qt's standard dialogs (colour, file, message boxes) in the same language, when Qt's
    // translation is installed; Qt's source texts are English already.
    auto* qt = new QTranslator(app);
    if (qt->load(english ? QStringLiteral("qtbase_en") : QStringLiteral("qtbase_ja"), qtFolder))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    if (!english)
        return true;
    auto* ours = new QTranslator(app);
    if (!ours->load(QStringLiteral(":/kirumeo/translations/kirumeo_en.qm"))) {
        delete ours;
        return false;
    }
    QCoreApplication::installTranslator(ours);
    app->setProperty(kEnglishProperty, true);
    return true;
}

bool SpeaksEnglish() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && app->property(kEnglishProperty).toBool();
}

QString InLanguage(std::string_view japanese, std::string_view english) {
    const std::string_view text = SpeaksEnglish() ? english : japanese;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kirumeo::ui
