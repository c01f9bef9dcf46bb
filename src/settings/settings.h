#pragma once

#include "core/colorcode.h"
#include "settings/gradientsettings.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kirumeo::codec {
class CodePage;
} // namespace kirumeo::codec

namespace kirumeo::settings {

// The one settings record of the process. The values here are the ones before loading.
struct Settings {
    std::int16_t ShowColorBar = 0;
    std::int16_t SmoothColorBar = 0;
    std::int16_t HideResultDialog = 0;
    std::int16_t ClearSourceAfterOutput = 0;
    std::u16string OtherDefault;
    std::array<core::ColorValue, 16> CustomColors{};
    GradientSettings Gradient; // [GRADIENT] and PREF clipboardhtml
    // [FORM] options_top, options_left: where the options window's outer frame was, in twips;
    // none until it has been shown once, and then nothing is written.
    std::optional<std::int32_t> OptionsWindowTop;
    std::optional<std::int32_t> OptionsWindowLeft;

    friend bool operator==(const Settings&, const Settings&) = default;
};

// What the settings store reads and sets of the main window. Positions are the outer frame's
// top and left edge in twips.
class MainWindowState {
public:
    virtual ~MainWindowState() = default;

    virtual float top() const = 0;
    virtual void setTop(std::int32_t twips) = 0;
    virtual float left() const = 0;
    virtual void setLeft(std::int32_t twips) = 0;

    // Check-box states 0, 1 or 2. A setter refuses (returns false, changes nothing) any other
    // value. Setting the leave-the-size-out box to a different state runs its click handling.
    virtual std::int16_t outClipState() const = 0;
    virtual bool setOutClipState(std::int16_t state) = 0;
    virtual std::int16_t valueSizeState() const = 0;
    virtual bool setValueSizeState(std::int16_t state) = 0;
};

// 1 when the values were loaded, 0 when the first value (PREF clrbarshow) was unreadable; then
// nothing has been changed. A file that cannot be read (not a regular file, no permission, too
// large for memory) counts as missing. A number may stand in one pair of quotation marks
// (clrbarshow="1"); the text value otrdefstr is taken with its quotation marks.
std::int16_t LoadSettings(const std::filesystem::path& path, Settings& settings,
                          MainWindowState& window, const codec::CodePage& codePage);

// Writes the default file (its header names `versionText` and `now` in local time, with the
// date and time formats of the C library's LC_TIME locale, so the program must have called
// setlocale(LC_ALL, "") as QApplication does) and sets `settings` to the defaults. Returns
// whether the file was written; the defaults are set either way, so a folder that cannot be
// written does not stop the start. A file that exists but cannot be read at all is never
// replaced (it may hold settings that this run could not get at). The window's position and
// check boxes are not touched.
bool WriteDefaultSettings(const std::filesystem::path& path, Settings& settings,
                          std::u16string_view versionText,
                          std::chrono::system_clock::time_point now,
                          const codec::CodePage& codePage);

// Writes every key back; the file is replaced whole or not at all, and other lines keep their
// bytes, as does the line of every key whose value reads back (as LoadSettings reads it) as
// the value to be written. Returns whether the new content is in place (true without writing
// when nothing changed); false leaves the old file whole.
bool SaveSettings(const std::filesystem::path& path, const Settings& settings,
                  const MainWindowState& window, const codec::CodePage& codePage);

} // namespace kirumeo::settings
