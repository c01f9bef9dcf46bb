#pragma once

#include "core/gradientoptions.h"
#include "core/lengthbudget.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kirumeo::settings {
struct Settings;
} // namespace kirumeo::settings

namespace kirumeo::ui {

class Application;
class MainWindow;

// The main window's Output command (outputButton, Enter, Alt+O): builds the gradient markup from
// the window's controls and delivers it to the clipboard, with a confirmation message unless
// the settings suppress it, or to the result window, which shows it as source and rendered.
// Afterwards the input field is emptied when the settings ask for it.
void runOutputCommand(MainWindow& window, Application& app);

// The builder's options for the window as it is now: its two colour fields (by the field rule)
// as the first and the last stop, the gradient settings for the rest.
core::GradientOptions windowGradientOptions(const MainWindow& window,
                                            const settings::Settings& settings);

// The options Output writes and the live strip shows: the window's, fitted into the length
// limit by core::FitLine (as kirumeo-cli --max-length fits a line, counting UTF-16 code units)
// when the settings ask for the fit; otherwise the window's as they are. `limited` says whether
// the fit was asked for, writable() whether Output may write.
using WindowFit = core::LineFit;
WindowFit fittedWindowOptions(const MainWindow& window, const settings::Settings& settings);

// The outer element's parts: the size unless "leave the size out" is set (any state but 0),
// the face unless the list is on its first entry, "(指定無し)", the extra attributes.
core::OuterAttributes windowOuterAttributes(const MainWindow& window);

// The markup the Output command would deliver now (fitted when the fit is on; when nothing fits,
// the shortest markup there is, which Output refuses to deliver). With the classic options this
// is exactly BuildGradientMarkup of the window's fields.
std::u16string buildWindowMarkup(const MainWindow& window, const settings::Settings& settings);

// The frames of the window's moving gradient (settings.gradient.frames of them) as one text, in
// the form the settings give, as kirumeo-cli --frames writes them for the window's text (each
// frame fitted into the limit when the fit is on), without the last line break; or, when a frame
// cannot be written, nullopt with its number (1-based) in `failedFrame`.
std::optional<std::u16string> buildWindowFrames(const MainWindow& window,
                                                const settings::Settings& settings,
                                                std::size_t& failedFrame);

// The options of each frame of the window's moving gradient, fitted as Output fits them, for the
// live strip to play; empty without frames.
std::vector<core::GradientOptions> windowFrameOptions(const MainWindow& window,
                                                      const settings::Settings& settings);

// How many characters the markup of the window's options as they are, unfitted, has (a
// surrogate pair counts once), worked out without holding it.
std::int64_t windowMarkupLength(const MainWindow& window, const settings::Settings& settings);

} // namespace kirumeo::ui
