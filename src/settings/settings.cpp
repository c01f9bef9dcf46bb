#include "settings/settings.h"

#include "core/markupformat.h"
#include "core/optioncatalogue.h"
#include "core/utf16.h"
#include "settings/atomicfile.h"
#include "settings/codepage.h"
#include "settings/gradientsettings.h"
#include "settings/numbertext.h"
#include "settings/profile.h"

#include <algorithm>
#include <ctime>
#include <cwchar>
#include <functional>
#include <optional>
#include <utility>

namespace kirumeo::settings {
namespace {

// Read buffers in bytes, the terminating NUL included.
constexpr std::int32_t kFlagBuffer = 2;     // a check box's state: one digit
constexpr std::int32_t kPositionBuffer = 6; // a window edge in twips
constexpr std::int32_t kColourBuffer = 12;  // a colour value, 0 .. 16777215
constexpr std::int32_t kExtraBuffer = 200;  // the その他 default
constexpr std::int32_t kWordBuffer = 32;    // a word or a 0/1 switch of ours
constexpr std::int32_t kFieldBuffer = 256;  // a kept field's text (a face name)
// The stops take at most 14 items of "#RRGGBB@PPP.PPP%," and room to spare.
constexpr std::int32_t kStopsBuffer = 1024;
constexpr std::int32_t kTextBuffer = 1024; // a template, a prefix or a suffix

// The record before loading, whose values our own keys are written only to differ from.
const Settings kDefaults;

// When SaveSettings writes a key.
enum class Written {
    Always,           // the original's keys: every save
    WhenSetOrPresent, // a preference of ours: once it is not its default, and from then on
    WithSection,      // [GRADIENT]: every key once the file holds one of them or a value is not
                      // its default
    AlongSection,     // written whenever [GRADIENT] is, but never a reason to write it
    WhileKeeping,     // while 「色とサイズを次回も使う」 is on
    WhenPlaced,       // once the options window has a place
};

// One key of the settings file: where it is, how it is read, and the field it stands for.
struct Key {
    std::u16string_view section = {};
    std::u16string name = {};
    std::int32_t buffer = kWordBuffer; // how many bytes of the file's text are read
    Quotes quotes = Quotes::Keep;
    Written written = Written::Always;
    // Its text in a new file; nullopt: a new file does not have it.
    std::optional<std::u16string> initial = std::nullopt;
    // Takes the file's text (empty for a missing key); false when the text is refused, which
    // leaves the target as it is.
    std::function<bool(std::u16string_view text, Settings&, MainWindowState&)> read = {};
    std::function<std::u16string(const Settings&, const MainWindowState&)> write = {};
};

std::u16string FlagText(bool flag) {
    return flag ? u"1" : u"0";
}

// The text as ASCII, or empty when it holds anything else (so it names no value).
std::string Ascii(std::u16string_view text) {
    std::string ascii;
    for (const char16_t unit : text) {
        if (unit >= 0x80)
            return {};
        ascii += static_cast<char>(unit);
    }
    return ascii;
}

std::u16string Widen(std::string_view ascii) {
    return {ascii.begin(), ascii.end()};
}

// The [GRADIENT] key of a command-line option: the option catalogue's name for it.
std::u16string OptionKey(std::string_view option) {
    const core::OptionEntry* entry = core::FindOption(option);
    return entry != nullptr ? Widen(entry->settingsKey) : std::u16string();
}

std::u16string ColourKey(std::size_t index) {
    return u"col" + DecimalText(static_cast<std::int64_t>(index));
}

// "#RRGGBB" of a colour value (red in the low byte).
std::u16string HexText(core::ColorValue colour) {
    return core::FormatStopList(std::vector<core::ColorStop>{{colour, std::nullopt}});
}

// A check box's state of the record, read as a 16-bit number.
Key StateKey(std::u16string_view name, CheckState Settings::*field, std::u16string initial) {
    return {.section = u"PREF",
            .name = std::u16string(name),
            .buffer = kFlagBuffer,
            .quotes = Quotes::StripOnePair,
            .written = Written::Always,
            .initial = std::move(initial),
            .read =
                [field](std::u16string_view text, Settings& s, MainWindowState&) {
                    const auto value = ParseInt16(text);
                    if (value)
                        s.*field = *value;
                    return value.has_value();
                },
            .write = [field](const Settings& s,
                             const MainWindowState&) { return DecimalText(s.*field); }};
}

// A switch of ours: "0" or "1"; anything else is refused. `field` gives the flag of a record,
// const or not.
template <class Field>
Key SwitchKey(std::u16string_view section, std::u16string_view name, Written written, Field field) {
    return {
        .section = section,
        .name = std::u16string(name),
        .buffer = kWordBuffer,
        .quotes = Quotes::Keep,
        .written = written,
        .read =
            [field](std::u16string_view text, Settings& s, MainWindowState&) {
                if (text != u"0" && text != u"1")
                    return false;
                field(s) = text == u"1";
                return true;
            },
        .write = [field](const Settings& s, const MainWindowState&) { return FlagText(field(s)); }};
}

// A word of ours that `parse` reads.
template <class Value>
Key WordKey(std::u16string_view name, std::optional<Value> (*parse)(std::string_view),
            Value core::GradientOptions::*field) {
    return {.section = u"GRADIENT",
            .name = std::u16string(name),
            .buffer = kWordBuffer,
            .quotes = Quotes::Keep,
            .written = Written::WithSection,
            .read =
                [parse, field](std::u16string_view text, Settings& s, MainWindowState&) {
                    const auto value = parse(Ascii(text));
                    if (value)
                        s.gradient.options.*field = *value;
                    return value.has_value();
                },
            .write =
                [field](const Settings& s, const MainWindowState&) {
                    return Widen(core::NameOf(s.gradient.options.*field));
                }};
}

// A kept field's text, taken as it stands.
Key FieldKey(std::u16string_view name, std::u16string KeptFields::*field) {
    return {.section = u"FORM",
            .name = std::u16string(name),
            .buffer = kFieldBuffer,
            .quotes = Quotes::Keep,
            .written = Written::WhileKeeping,
            .read =
                [field](std::u16string_view text, Settings& s, MainWindowState&) {
                    s.keptFields.*field = std::u16string(text);
                    return true;
                },
            .write = [field](const Settings& s,
                             const MainWindowState&) { return s.keptFields.*field; }};
}

// An end of the gradient as "#RRGGBB" ("#RGB" and six digits read too).
Key EndKey(std::u16string_view name, bool last) {
    const auto end = [last](auto& stops) -> auto& {
        return last ? stops.back() : stops.front();
    };
    return {.section = u"GRADIENT",
            .name = std::u16string(name),
            .buffer = kWordBuffer,
            .quotes = Quotes::Keep,
            .written = Written::AlongSection,
            .read =
                [end](std::u16string_view text, Settings& s, MainWindowState&) {
                    const auto colour = core::ParseColorText(text);
                    if (colour)
                        end(s.gradient.options.stops).color = *colour;
                    return colour.has_value();
                },
            .write =
                [end](const Settings& s, const MainWindowState&) {
                    return HexText(end(s.gradient.options.stops).color);
                }};
}

// Every key of the settings file, in the order LoadSettings reads them and a save adds the
// missing ones. The first one decides whether the file counts at all.
const std::vector<Key>& Keys() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> k;
        k.push_back(StateKey(u"clrbarshow", &Settings::showColorSliders, u"1"));
        k.push_back(StateKey(u"barsmooth", &Settings::smoothColorSliders, u"1"));
        k.push_back(StateKey(u"resdlghide", &Settings::hideClipboardMessage, u"0"));
        k.push_back(StateKey(u"resclear", &Settings::clearSourceAfterOutput, u"1"));
        // The text keeps its quotation marks.
        k.push_back(
            {u"PREF", u"otrdefstr", kExtraBuffer, Quotes::Keep, Written::Always, u"",
             [](std::u16string_view text, Settings& s, MainWindowState&) {
                 s.extraAttributesDefault = std::u16string(text);
                 return true;
             },
             [](const Settings& s, const MainWindowState&) { return s.extraAttributesDefault; }});
        // The window's place: read as whole twips, written as the single-precision number it
        // gives.
        const auto edge = [](std::u16string_view name, bool left) -> Key {
            return {.section = u"FORM",
                    .name = std::u16string(name),
                    .buffer = kPositionBuffer,
                    .quotes = Quotes::StripOnePair,
                    .written = Written::Always,
                    .initial = u"0",
                    .read =
                        [left](std::u16string_view text, Settings&, MainWindowState& w) {
                            const auto value = ParseInt32(text);
                            if (value)
                                left ? w.setLeft(*value) : w.setTop(*value);
                            return value.has_value();
                        },
                    .write =
                        [left](const Settings&, const MainWindowState& w) {
                            return SingleText(left ? w.left() : w.top());
                        }};
        };
        k.push_back(edge(u"main_top", false));
        k.push_back(edge(u"main_left", true));
        // The window's check boxes refuse states other than 0, 1 and 2 themselves.
        const auto box = [](std::u16string_view name, std::int32_t buffer, std::u16string initial,
                            bool omitSize) -> Key {
            return {.section = u"FORM",
                    .name = std::u16string(name),
                    .buffer = buffer,
                    .quotes = Quotes::StripOnePair,
                    .written = Written::Always,
                    .initial = std::move(initial),
                    .read =
                        [omitSize](std::u16string_view text, Settings&, MainWindowState& w) {
                            const auto value = ParseInt16(text);
                            return value && (omitSize ? w.setOmitSizeState(*value)
                                                      : w.setToClipboardState(*value));
                        },
                    .write =
                        [omitSize](const Settings&, const MainWindowState& w) {
                            return DecimalText(omitSize ? w.omitSizeState() : w.toClipboardState());
                        }};
        };
        k.push_back(box(u"outclip", kFlagBuffer, u"1", false));
        k.push_back(box(u"notvaluesize", 3, u"0", true));
        const auto optionsEdge = [](std::u16string_view name,
                                    std::optional<std::int32_t> Settings::*field) -> Key {
            return {.section = u"FORM",
                    .name = std::u16string(name),
                    .buffer = kPositionBuffer,
                    .quotes = Quotes::StripOnePair,
                    .written = Written::WhenPlaced,
                    .read =
                        [field](std::u16string_view text, Settings& s, MainWindowState&) {
                            const auto value = ParseInt32(text);
                            if (value)
                                s.*field = value;
                            return value.has_value();
                        },
                    .write =
                        [field](const Settings& s, const MainWindowState&) {
                            return DecimalText((s.*field).value_or(0));
                        }};
        };
        k.push_back(optionsEdge(u"options_top", &Settings::optionsWindowTop));
        k.push_back(optionsEdge(u"options_left", &Settings::optionsWindowLeft));
        for (std::size_t i = 0; i < 16; ++i)
            k.push_back(
                {.section = u"PREF",
                 .name = ColourKey(i),
                 .buffer = kColourBuffer,
                 .quotes = Quotes::StripOnePair,
                 .written = Written::Always,
                 .initial = DecimalText(core::kWhite),
                 .read =
                     [i](std::u16string_view text, Settings& s, MainWindowState&) {
                         const auto value = ParseInt32(text);
                         if (value)
                             s.customColors[i] = *value;
                         return value.has_value();
                     },
                 .write = [i](const Settings& s,
                              const MainWindowState&) { return DecimalText(s.customColors[i]); }});

        k.push_back(SwitchKey(
            u"PREF", u"clipboardhtml", Written::WhenSetOrPresent,
            [](auto& s) -> auto& { return s.clipboardHtml; }));
        k.push_back(SwitchKey(
            u"PREF", u"keepfields", Written::WhenSetOrPresent,
            [](auto& s) -> auto& { return s.keepColorsAndSize; }));
        k.push_back(
            {.section = u"PREF",
             .name = u"language",
             .buffer = kWordBuffer,
             .quotes = Quotes::Keep,
             .written = Written::WhenSetOrPresent,
             .read =
                 [](std::u16string_view text, Settings& s, MainWindowState&) {
                     const auto language = ParseInterfaceLanguage(Ascii(text));
                     if (language)
                         s.interfaceLanguage = *language;
                     return language.has_value();
                 },
             .write = [](const Settings& s,
                         const MainWindowState&) { return Widen(NameOf(s.interfaceLanguage)); }});
        k.push_back(FieldKey(u"firstcolor", &KeptFields::firstColor));
        k.push_back(FieldKey(u"lastcolor", &KeptFields::lastColor));
        k.push_back(FieldKey(u"size", &KeptFields::size));
        k.push_back(FieldKey(u"face", &KeptFields::face));

        // The mid stops come before the space, whose default depends on them.
        k.push_back({.section = u"GRADIENT",
                     .name = u"midstops",
                     .buffer = kStopsBuffer,
                     .quotes = Quotes::Keep,
                     .written = Written::WithSection,
                     .read =
                         [](std::u16string_view text, Settings& s, MainWindowState&) {
                             auto stops = ParseMidStops(text);
                             if (stops)
                                 s.gradient.setMidStops(*stops);
                             return stops.has_value();
                         },
                     .write =
                         [](const Settings& s, const MainWindowState&) {
                             return FormatMidStops(s.gradient.midStops());
                         }});
        k.push_back(
            WordKey(OptionKey("--space"), &core::ParseColorSpace, &core::GradientOptions::space));
        // Only the formats the window offers.
        k.push_back(WordKey(
            OptionKey("--format"),
            +[](std::string_view word) -> std::optional<core::MarkupFormat> {
                const auto format = core::ParseMarkupFormat(word);
                if (format && std::find(std::begin(kWindowFormats), std::end(kWindowFormats),
                                        *format) != std::end(kWindowFormats))
                    return format;
                return std::nullopt;
            },
            &core::GradientOptions::format));
        k.push_back(
            WordKey(OptionKey("--unit"), &core::ParseTextUnit, &core::GradientOptions::unit));
        k.push_back(SwitchKey(
            u"GRADIENT", OptionKey("--spaces"), Written::WithSection,
            [](auto& s) -> auto& { return s.gradient.options.skipSpaces; }));
        k.push_back(SwitchKey(
            u"GRADIENT", OptionKey("--merge"), Written::WithSection,
            [](auto& s) -> auto& { return s.gradient.options.merge; }));
        k.push_back(SwitchKey(
            u"GRADIENT", OptionKey("--escape"), Written::WithSection,
            [](auto& s) -> auto& { return s.gradient.options.escape; }));
        k.push_back(SwitchKey(
            u"GRADIENT", u"livepreview", Written::WithSection,
            [](auto& s) -> auto& { return s.livePreview; }));
        k.push_back(SwitchKey(
            u"GRADIENT", u"previewdark", Written::WithSection,
            [](auto& s) -> auto& { return s.previewDark; }));
        // The styles, the label switch and the template's texts came later: each is written only
        // when the file holds it or it is set, so a file saved before them keeps its lines.
        for (const core::TextStyle style : core::kTextStyles) {
            const std::uint8_t bit = core::Bit(style);
            k.push_back({.section = u"GRADIENT",
                         .name = OptionKey("--" + std::string(core::NameOf(style))),
                         .buffer = kWordBuffer,
                         .quotes = Quotes::Keep,
                         .written = Written::WhenSetOrPresent,
                         .read =
                             [bit](std::u16string_view text, Settings& s, MainWindowState&) {
                                 if (text != u"0" && text != u"1")
                                     return false;
                                 std::uint8_t& styles = s.gradient.options.styles;
                                 styles = static_cast<std::uint8_t>(text == u"1" ? styles | bit
                                                                                 : styles & ~bit);
                                 return true;
                             },
                         .write =
                             [bit](const Settings& s, const MainWindowState&) {
                                 return FlagText((s.gradient.options.styles & bit) != 0);
                             }});
        }
        k.push_back(SwitchKey(
            u"GRADIENT", OptionKey("--accessible"), Written::WhenSetOrPresent,
            [](auto& s) -> auto& { return s.gradient.options.accessible; }));
        // In quotes, so blanks at either end ("/nick ") and quotes of their own stay. A missing
        // key keeps its default.
        const auto textKey = [](std::u16string_view name,
                                std::u16string core::GradientOptions::*field) -> Key {
            return {.section = u"GRADIENT",
                    .name = std::u16string(name),
                    .buffer = kTextBuffer,
                    .quotes = Quotes::StripOnePair,
                    .written = Written::WhenSetOrPresent,
                    .read =
                        [field](std::u16string_view text, Settings& s, MainWindowState&) {
                            s.gradient.options.*field = std::u16string(text);
                            return true;
                        },
                    .write =
                        [field](const Settings& s, const MainWindowState&) {
                            return u"\"" + s.gradient.options.*field + u"\"";
                        }};
        };
        k.push_back(
            {.section = u"GRADIENT",
             .name = OptionKey("--max-length"),
             .buffer = kWordBuffer,
             .quotes = Quotes::Keep,
             .written = Written::WhenSetOrPresent,
             .read =
                 [](std::u16string_view text, Settings& s, MainWindowState&) {
                     const auto limit = ParseInt32(text);
                     if (!limit || *limit < 0)
                         return false;
                     s.gradient.lengthLimit = *limit;
                     return true;
                 },
             .write = [](const Settings& s,
                         const MainWindowState&) { return DecimalText(s.gradient.lengthLimit); }});
        // Whether the markup is fitted into that limit; written once switched on, like the limit.
        k.push_back(SwitchKey(
            u"GRADIENT", u"fitlimit", Written::WhenSetOrPresent,
            [](auto& s) -> auto& { return s.gradient.fitToLimit; }));
        // The moving gradient Output writes: written once set, like the limit.
        k.push_back({u"GRADIENT", OptionKey("--frames"), kWordBuffer, Quotes::Keep,
                     Written::WhenSetOrPresent, std::nullopt,
                     [](std::u16string_view text, Settings& s, MainWindowState&) {
                         const auto frames = ParseInt32(text);
                         constexpr auto least = static_cast<std::int32_t>(core::kMinFrames);
                         constexpr auto most = static_cast<std::int32_t>(core::kMaxFrames);
                         if (!frames || (*frames != 0 && (*frames < least || *frames > most)))
                             return false;
                         s.gradient.frames = static_cast<std::uint32_t>(*frames);
                         return true;
                     },
                     [](const Settings& s, const MainWindowState&) {
                         return DecimalText(static_cast<std::int32_t>(s.gradient.frames));
                     }});
        k.push_back({u"GRADIENT", OptionKey("--frames-as"), kWordBuffer, Quotes::Keep,
                     Written::WhenSetOrPresent, std::nullopt,
                     [](std::u16string_view text, Settings& s, MainWindowState&) {
                         if (text != u"lines" && text != u"yaml")
                             return false;
                         s.gradient.frameList =
                             text == u"yaml" ? core::FrameList::Yaml : core::FrameList::Lines;
                         return true;
                     },
                     [](const Settings& s, const MainWindowState&) {
                         return std::u16string(
                             s.gradient.frameList == core::FrameList::Yaml ? u"yaml" : u"lines");
                     }});
        k.push_back({u"GRADIENT", OptionKey("--sweep"), kWordBuffer, Quotes::Keep,
                     Written::WhenSetOrPresent, std::nullopt,
                     [](std::u16string_view text, Settings& s, MainWindowState&) {
                         if (text != u"0" && text != u"1")
                             return false;
                         s.gradient.motion =
                             text == u"1" ? core::FrameMotion::Sweep : core::FrameMotion::Loop;
                         return true;
                     },
                     [](const Settings& s, const MainWindowState&) {
                         return FlagText(s.gradient.motion == core::FrameMotion::Sweep);
                     }});
        k.push_back(textKey(OptionKey("--template"), &core::GradientOptions::unitTemplate));
        k.push_back(textKey(OptionKey("--prefix"), &core::GradientOptions::prefix));
        k.push_back(textKey(OptionKey("--suffix"), &core::GradientOptions::suffix));
        // What stands for a § in the formats a Minecraft client reads; empty: none, and a text
        // holding one is refused.
        k.push_back({.section = u"GRADIENT",
                     .name = u"sectionsign",
                     .buffer = kTextBuffer,
                     .quotes = Quotes::StripOnePair,
                     .written = Written::WhenSetOrPresent,
                     .read =
                         [](std::u16string_view text, Settings& s, MainWindowState&) {
                             s.gradient.options.sectionSign =
                                 text.empty() ? std::nullopt
                                              : std::optional<std::u16string>(std::u16string(text));
                             return true;
                         },
                     .write =
                         [](const Settings& s, const MainWindowState&) {
                             return u"\"" + s.gradient.options.sectionSign.value_or(u"") + u"\"";
                         }});
        // The ends only count beside mid stops, which they frame; they are read after them.
        k.push_back(EndKey(u"first", false));
        k.push_back(EndKey(u"last", true));
        return k;
    }();
    return keys;
}

// `format` (a wcsftime format) of `now` in local time, in the locale's own words.
std::u16string LocalTimeText(const wchar_t* format, std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    wchar_t buffer[256];
    const std::size_t length = std::wcsftime(buffer, std::size(buffer), format, &local);
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i)
        utf16::AppendCodePoint(text, static_cast<char32_t>(buffer[i]));
    return text;
}

ProfileFile LoadProfile(const std::filesystem::path& path, const CodePage& codePage) {
    FileBytes file = ReadFileBytes(path);
    // What cannot be read is taken as missing.
    if (file.status != ReadStatus::Read)
        file.bytes.clear();
    return ProfileFile(std::move(file.bytes), codePage);
}

// The content of a new settings file: a header naming the version and the time of creation,
// then every key that a new file has with its initial text ([FORM] first), each line ended by
// CR LF, and one empty line at the end.
std::u16string DefaultSettingsText(std::u16string_view versionText,
                                   std::chrono::system_clock::time_point now) {
    const std::u16string rule = u"'" + std::u16string(53, u'-');
    std::u16string text;
    const auto line = [&text](std::u16string_view content) {
        text += content;
        text += u"\r\n";
    };
    line(rule);
    // '  Kirumeo 設定保持用INIファイル
    line(u"'  Kirumeo \u8a2d\u5b9a\u4fdd\u6301\u7528INI\u30d5\u30a1\u30a4\u30eb");
    // 作成時のソフトウェアバージョン:
    line(u"'                  \u4f5c\u6210\u6642\u306e\u30bd\u30d5\u30c8\u30a6\u30a7\u30a2"
         u"\u30d0\u30fc\u30b8\u30e7\u30f3:" +
         std::u16string(versionText));
    // 作成日時:
    line(u"'                  \u4f5c\u6210\u65e5\u6642:" + LocalTimeText(L"%x", now) + u"|" +
         LocalTimeText(L"%X", now));
    line(rule);
    for (const std::u16string_view section : {u"FORM", u"PREF"}) {
        line(u"");
        line(u"[" + std::u16string(section) + u"]");
        for (const Key& key : Keys())
            if (key.section == section && key.initial)
                line(key.name + u"=" + *key.initial);
    }
    // One more line break: the file ends with an empty line.
    text += u"\r\n";
    return text;
}

// Whether [GRADIENT] is written: the file holds one of its keys, or a value is not its default.
bool WritesGradientSection(const Settings& settings, const MainWindowState& window,
                           const ProfileFile& file) {
    const Settings& defaults = kDefaults;
    for (const Key& key : Keys()) {
        if (key.written == Written::WithSection &&
            key.write(settings, window) != key.write(defaults, window))
            return true;
        if ((key.written == Written::WithSection || key.written == Written::AlongSection) &&
            file.Find(key.section, key.name))
            return true;
    }
    return false;
}

} // namespace

std::string_view NameOf(InterfaceLanguage language) {
    switch (language) {
    case InterfaceLanguage::Japanese:
        return "ja";
    case InterfaceLanguage::English:
        return "en";
    case InterfaceLanguage::Automatic:
        break;
    }
    return "auto";
}

std::optional<InterfaceLanguage> ParseInterfaceLanguage(std::string_view name) {
    for (const InterfaceLanguage language :
         {InterfaceLanguage::Automatic, InterfaceLanguage::Japanese, InterfaceLanguage::English})
        if (name == NameOf(language))
            return language;
    return std::nullopt;
}

std::int16_t LoadSettings(const std::filesystem::path& path, Settings& settings,
                          MainWindowState& window, const CodePage& codePage) {
    // One read of the file serves every key, so all of them see the same content.
    const ProfileFile file = LoadProfile(path, codePage);
    const std::vector<Key>& keys = Keys();
    const auto text = [&file](const Key& key) {
        return ReadIniValue(key.section, key.name, key.buffer, file, key.quotes);
    };
    // The first value decides whether the file counts at all.
    if (!keys.front().read(text(keys.front()), settings, window))
        return 0;
    for (auto key = keys.begin() + 1; key != keys.end(); ++key) {
        // A text of ours that the file lacks keeps its default.
        if (key->buffer == kTextBuffer && !file.Find(key->section, key->name))
            continue;
        const bool taken = key->read(text(*key), settings, window);
        // Without a space of its own the gradient is classic, or srgb beside mid stops.
        if (!taken && key->name == u"space")
            settings.gradient.options.space =
                core::DefaultSpaceFor(settings.gradient.options.stops);
    }

    bool allBlack = true;
    for (const core::ColorValue colour : settings.customColors)
        allBlack = allBlack && colour == 0;
    if (allBlack)
        settings.customColors.fill(core::kWhite);
    return 1;
}

bool WriteDefaultSettings(const std::filesystem::path& path, Settings& settings,
                          std::u16string_view versionText,
                          std::chrono::system_clock::time_point now, const CodePage& codePage) {
    // A file that is there but cannot be read at all (no regular file, no permission, too
    // large for memory) may still hold the user's settings: it is left alone.
    const bool written =
        ReadFileBytes(path).status != ReadStatus::Unreadable &&
        WriteFileAtomically(path, codePage.Encode(DefaultSettingsText(versionText, now)));
    // The record as a new file gives it; the window's keys ([FORM]) are left as they are.
    settings = Settings{};
    struct NoWindow final : MainWindowState {
        float top() const override { return 0; }
        void setTop(std::int32_t) override {}
        float left() const override { return 0; }
        void setLeft(std::int32_t) override {}
        CheckState toClipboardState() const override { return 0; }
        bool setToClipboardState(CheckState) override { return false; }
        CheckState omitSizeState() const override { return 0; }
        bool setOmitSizeState(CheckState) override { return false; }
    } noWindow;
    for (const Key& key : Keys())
        if (key.initial)
            key.read(*key.initial, settings, noWindow);
    return written;
}

bool SaveSettings(const std::filesystem::path& path, const Settings& settings,
                  const MainWindowState& window, const CodePage& codePage) {
    FileBytes old = ReadFileBytes(path);
    // A file that exists but cannot be read is not replaced by one holding only our keys.
    if (old.status == ReadStatus::Unreadable)
        return false;
    ProfileFile file(old.bytes, codePage);

    const bool gradientSection = WritesGradientSection(settings, window, file);
    for (const Key& key : Keys()) {
        const std::u16string value = key.write(settings, window);
        bool writes = false;
        switch (key.written) {
        case Written::Always:
            writes = true;
            break;
        case Written::WhenSetOrPresent:
            writes = value != key.write(kDefaults, window) || file.Find(key.section, key.name);
            break;
        case Written::WithSection:
        case Written::AlongSection:
            writes = gradientSection;
            break;
        case Written::WhileKeeping:
            writes = settings.keepColorsAndSize;
            break;
        case Written::WhenPlaced:
            writes = settings.optionsWindowTop && settings.optionsWindowLeft;
            break;
        }
        // A value that reads back from the file as it stands is not written, so a value that
        // did not change in this run keeps its bytes: quotation marks, a cut tail, bytes that
        // the code page cannot read. In the table's order a missing file gets [PREF] first and
        // [FORM] behind it, and the colours join [PREF].
        if (writes && (!file.Find(key.section, key.name) ||
                       ReadIniValue(key.section, key.name, key.buffer, file, key.quotes) != value))
            file.Set(key.section, key.name, value);
    }

    // Nothing changed: the file stays as it is, untouched.
    if (old.status == ReadStatus::Read && file.bytes() == old.bytes)
        return true;
    return WriteFileAtomically(path, file.bytes());
}

} // namespace kirumeo::settings
