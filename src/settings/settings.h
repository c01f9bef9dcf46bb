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

namespace kirumeo::settings {

class CodePage;

// A check box's state as the settings file keeps it: 0 off, 1 on, 2 grayed. A file may hold
// any other number; it is kept as read, and each switch says below what it means.
using CheckState = std::int16_t;

// The texts of the main window's fields that 「色とサイズを次回も使う」 keeps: the two colour
// fields, the size field and the face (empty for none).
struct KeptFields {
    std::u16string firstColor;
    std::u16string lastColor;
    std::u16string size;
    std::u16string face;

    friend bool operator==(const KeptFields&, const KeptFields&) = default;
};

// The language of the windows: the system's (Japanese unless the locale is English), or one
// chosen.
enum class InterfaceLanguage : std::uint8_t { Automatic, Japanese, English };

// "auto", "ja", "en", as the settings file writes them; nullopt for any other word.
std::string_view NameOf(InterfaceLanguage language);
std::optional<InterfaceLanguage> ParseInterfaceLanguage(std::string_view name);

// The one settings record of the process. The values here are the ones before loading; the
// settings file's key of each is named beside it.
struct Settings {
    // [PREF] The four switches of the preferences window, as its check boxes hold them.
    CheckState showColorSliders = 0;       // clrbarshow: on unless 0
    CheckState smoothColorSliders = 0;     // barsmooth: on only when 1
    CheckState hideClipboardMessage = 0;   // resdlghide: on unless 0
    CheckState clearSourceAfterOutput = 0; // resclear: on only when 1
    std::u16string extraAttributesDefault; // otrdefstr: the その他 field's text at start
    std::array<core::ColorValue, 16> customColors{}; // col0 .. col15: the colour dialog's own
    bool clipboardHtml = false;     // clipboardhtml: the clipboard also gets text/html
    bool keepColorsAndSize = false; // keepfields: keptFields are saved and restored
    KeptFields keptFields;          // [FORM] firstcolor, lastcolor, size, face
    InterfaceLanguage interfaceLanguage = InterfaceLanguage::Automatic; // language
    // [FORM] options_top, options_left: where the options window's outer frame was, in twips;
    // none until it has been shown once, and then nothing is written.
    std::optional<std::int32_t> optionsWindowTop;
    std::optional<std::int32_t> optionsWindowLeft;

    GradientSettings gradient; // [GRADIENT]
    bool livePreview = false;  // [GRADIENT] livepreview: the strip under the main window shows
    bool previewDark = false;  // [GRADIENT] previewdark: the strip and preview draw on black

    // What the switches mean, in the one place that reads their numbers.
    bool colorSlidersOn() const { return showColorSliders != 0; }
    bool colorSlidersSmooth() const { return smoothColorSliders == 1; }
    bool clipboardMessageShown() const { return hideClipboardMessage == 0; }
    bool clearsSourceAfterOutput() const { return clearSourceAfterOutput == 1; }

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
    virtual CheckState toClipboardState() const = 0;
    virtual bool setToClipboardState(CheckState state) = 0;
    virtual CheckState omitSizeState() const = 0;
    virtual bool setOmitSizeState(CheckState state) = 0;
};

// 1 when the values were loaded, 0 when the first value (PREF clrbarshow) was unreadable; then
// nothing has been changed. A value that cannot be read or is refused keeps its target as it
// is; the other values still load. A file that cannot be read (not a regular file, no permission,
// too large for memory) counts as missing. A number may stand in one pair of quotation marks
// (clrbarshow="1"); the text value otrdefstr is taken with its quotation marks.
std::int16_t LoadSettings(const std::filesystem::path& path, Settings& settings,
                          MainWindowState& window, const CodePage& codePage);

// Writes the default file (its header names `versionText` and `now` in local time, with the
// date and time formats of the C library's LC_TIME locale, so the program must have called
// setlocale(LC_ALL, "") as QApplication does) and sets `settings` to the defaults. Returns
// whether the file was written; the defaults are set either way, so a folder that cannot be
// written does not stop the start. A file that exists but cannot be read at all is never
// replaced (it may hold settings that this run could not get at). The window's position and
// check boxes are not touched.
bool WriteDefaultSettings(const std::filesystem::path& path, Settings& settings,
                          std::u16string_view versionText,
                          std::chrono::system_clock::time_point now, const CodePage& codePage);

// Writes every key back; the file is replaced whole or not at all, and other lines keep their
// bytes, as does the line of every key whose value reads back (as LoadSettings reads it) as
// the value to be written. Returns whether the new content is in place (true without writing
// when nothing changed); false leaves the old file whole.
bool SaveSettings(const std::filesystem::path& path, const Settings& settings,
                  const MainWindowState& window, const CodePage& codePage);

} // namespace kirumeo::settings
