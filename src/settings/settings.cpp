#include "settings/settings.h"

#include "core/utf16.h"
#include "settings/atomicfile.h"
#include "settings/codepage.h"
#include "settings/gradientsettings.h"
#include "settings/numbertext.h"
#include "settings/profile.h"

#include <ctime>
#include <cwchar>
#include <utility>

namespace kirumeo::settings {
namespace {

// The read buffer of the text value, its terminating NUL included.
constexpr std::int32_t kOtherDefaultBuffer = 200;

std::u16string ColourKey(std::size_t index) {
    return u"col" + numbers::DecimalText(static_cast<std::int64_t>(index));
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

profile::ProfileFile LoadProfile(const std::filesystem::path& path,
                                 const codec::CodePage& codePage) {
    profile::FileBytes file = profile::ReadFileBytes(path);
    // What cannot be read is taken as missing.
    if (file.status != profile::ReadStatus::Read)
        file.bytes.clear();
    return profile::ProfileFile(std::move(file.bytes), codePage);
}

// The content of a new settings file: a header naming the version and the time of creation,
// then every key with its default, each line ended by CR LF, and one empty line at the end.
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
    line(u"");
    line(u"[FORM]");
    line(u"main_top=0");
    line(u"main_left=0");
    line(u"outclip=1");
    line(u"notvaluesize=0");
    line(u"");
    line(u"[PREF]");
    line(u"clrbarshow=1");
    line(u"barsmooth=1");
    line(u"resdlghide=0");
    line(u"resclear=1");
    line(u"otrdefstr=");
    for (std::size_t i = 0; i < 16; ++i)
        line(ColourKey(i) + u"=" + numbers::DecimalText(core::kWhite));
    // One more line break: the file ends with an empty line.
    text += u"\r\n";
    return text;
}

} // namespace

std::int16_t LoadSettings(const std::filesystem::path& path, Settings& settings,
                          MainWindowState& window, const codec::CodePage& codePage) {
    // One read of the file serves every step, so all of them see the same content.
    const profile::ProfileFile file = LoadProfile(path, codePage);
    // Numbers may stand in quotation marks; the text value keeps them.
    const auto read = [&file](std::u16string_view section, std::u16string_view key,
                              std::int32_t size) {
        return profile::ReadIniValue(section, key, size, file, profile::Quotes::StripOnePair);
    };

    // The first value decides whether the file counts at all.
    const auto showColorBar = numbers::ParseInt16(read(u"PREF", u"clrBarShow", 2));
    if (!showColorBar)
        return 0;
    settings.ShowColorBar = *showColorBar;

    // From here on a value that cannot be read or is refused keeps its target as it is.
    if (const auto value = numbers::ParseInt16(read(u"PREF", u"barsmooth", 2)))
        settings.SmoothColorBar = *value;
    if (const auto value = numbers::ParseInt16(read(u"PREF", u"resdlghide", 2)))
        settings.HideResultDialog = *value;
    if (const auto value = numbers::ParseInt16(read(u"PREF", u"resclear", 2)))
        settings.ClearSourceAfterOutput = *value;
    settings.OtherDefault = profile::ReadIniValue(u"PREF", u"otrdefstr", kOtherDefaultBuffer, file);
    if (const auto value = numbers::ParseInt32(read(u"FORM", u"main_top", 6)))
        window.setTop(*value);
    if (const auto value = numbers::ParseInt32(read(u"FORM", u"main_left", 6)))
        window.setLeft(*value);
    if (const auto value = numbers::ParseInt32(read(u"FORM", u"options_top", 6)))
        settings.OptionsWindowTop = *value;
    if (const auto value = numbers::ParseInt32(read(u"FORM", u"options_left", 6)))
        settings.OptionsWindowLeft = *value;
    // The check boxes refuse states other than 0, 1 and 2 themselves.
    if (const auto value = numbers::ParseInt16(read(u"FORM", u"outclip", 2)))
        window.setOutClipState(*value);
    if (const auto value = numbers::ParseInt16(read(u"FORM", u"notvaluesize", 3)))
        window.setValueSizeState(*value);
    for (std::size_t i = 0; i < settings.CustomColors.size(); ++i) {
        if (const auto value = numbers::ParseInt32(read(u"PREF", ColourKey(i), 12)))
            settings.CustomColors[i] = *value;
    }

    bool allBlack = true;
    for (const core::ColorValue colour : settings.CustomColors)
        allBlack = allBlack && colour == 0;
    if (allBlack)
        settings.CustomColors.fill(core::kWhite);
    // Its values fall back to their defaults one by one; none of them fails the load.
    ReadGradientSettings(file, settings.Gradient);
    return 1;
}

bool WriteDefaultSettings(const std::filesystem::path& path, Settings& settings,
                          std::u16string_view versionText,
                          std::chrono::system_clock::time_point now,
                          const codec::CodePage& codePage) {
    // A file that is there but cannot be read at all (no regular file, no permission, too
    // large for memory) may still hold the user's settings: it is left alone.
    const bool written =
        profile::ReadFileBytes(path).status != profile::ReadStatus::Unreadable &&
        files::WriteFileAtomically(path, codePage.Encode(DefaultSettingsText(versionText, now)));
    settings.ShowColorBar = 1;
    settings.SmoothColorBar = 1;
    settings.HideResultDialog = 0;
    settings.ClearSourceAfterOutput = 1;
    settings.OtherDefault.clear();
    settings.CustomColors.fill(core::kWhite);
    settings.Gradient = {};
    return written;
}

bool SaveSettings(const std::filesystem::path& path, const Settings& settings,
                  const MainWindowState& window, const codec::CodePage& codePage) {
    profile::FileBytes old = profile::ReadFileBytes(path);
    // A file that exists but cannot be read is not replaced by one holding only our keys.
    if (old.status == profile::ReadStatus::Unreadable)
        return false;
    profile::ProfileFile file(old.bytes, codePage);

    // A value that reads back from the file as it stands is not written, so a value that did
    // not change in this run keeps its bytes: quotation marks, a cut tail, bytes that the code
    // page cannot read. Numbers are read as LoadSettings reads them.
    const auto set = [&file](std::u16string_view section, std::u16string_view key,
                             std::int32_t size, const std::u16string& value) {
        const auto quotes =
            size == kOtherDefaultBuffer ? profile::Quotes::Keep : profile::Quotes::StripOnePair;
        if (!file.Find(section, key) ||
            profile::ReadIniValue(section, key, size, file, quotes) != value)
            file.Set(section, key, value);
    };

    // In this order a missing file gets [PREF] first and [FORM] behind it, and the colours
    // join [PREF].
    set(u"PREF", u"clrbarshow", 2, numbers::DecimalText(settings.ShowColorBar));
    set(u"PREF", u"barsmooth", 2, numbers::DecimalText(settings.SmoothColorBar));
    set(u"PREF", u"resdlghide", 2, numbers::DecimalText(settings.HideResultDialog));
    set(u"PREF", u"resclear", 2, numbers::DecimalText(settings.ClearSourceAfterOutput));
    set(u"PREF", u"otrdefstr", kOtherDefaultBuffer, settings.OtherDefault);
    set(u"FORM", u"main_top", 6, numbers::SingleText(window.top()));
    set(u"FORM", u"main_left", 6, numbers::SingleText(window.left()));
    set(u"FORM", u"outclip", 2, numbers::DecimalText(window.outClipState()));
    set(u"FORM", u"notvaluesize", 3, numbers::DecimalText(window.valueSizeState()));
    if (settings.OptionsWindowTop && settings.OptionsWindowLeft) {
        set(u"FORM", u"options_top", 6, numbers::DecimalText(*settings.OptionsWindowTop));
        set(u"FORM", u"options_left", 6, numbers::DecimalText(*settings.OptionsWindowLeft));
    }
    for (std::size_t i = 0; i < settings.CustomColors.size(); ++i)
        set(u"PREF", ColourKey(i), 12, numbers::DecimalText(settings.CustomColors[i]));
    WriteGradientSettings(settings.Gradient, file);

    // Nothing changed: the file stays as it is, untouched.
    if (old.status == profile::ReadStatus::Read && file.bytes() == old.bytes)
        return true;
    return files::WriteFileAtomically(path, file.bytes());
}

} // namespace kirumeo::settings
