#pragma once

#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/vocabulary.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace kirumeo::settings {
struct Settings;
} // namespace kirumeo::settings

namespace kirumeo::ui {

class Application;

// What the Output command takes from the main window: the text to colour, the outer element's
// parts, and whether the markup goes to the clipboard (else to the result window).
struct OutputRequest {
    QString text;
    core::OuterAttributes outer;
    bool toClipboard = false;
};

// The main window's Output command (outputButton, Enter, Alt+O): builds the gradient markup of
// `request` and delivers it to the clipboard, with a confirmation message unless the settings
// suppress it, or to the result window, which shows it as source and rendered. A markup that
// cannot be delivered (over the length limit, a § the format cannot write) is refused with a
// message over `parent`. True when the markup was delivered and the settings ask for the text
// to be emptied afterwards.
bool runOutputCommand(const OutputRequest& request, Application& app, QWidget* parent);

// The builder's options for the window as it is now: the gradient settings, whose ends are the
// window's two colour fields (by the field rule). What follows takes them as built here, so that
// one refresh or one Output builds them once.
core::GradientOptions windowGradientOptions(const settings::Settings& settings);

// The options Output writes and the live strip shows: the window's, fitted into the length
// limit by core::FitLine (as kirumeo-cli --max-length fits a line, counting UTF-16 code units)
// when the settings ask for the fit; otherwise the window's as they are. `limited` says whether
// the fit was asked for, writable() whether Output may write.
using WindowFit = core::LineFit;
WindowFit fittedWindowOptions(const OutputRequest& request, const core::GradientOptions& options,
                              const settings::Settings& settings);
WindowFit fittedWindowOptions(const OutputRequest& request, const settings::Settings& settings);

// The markup the Output command delivers under `fitted` (when nothing fits, the shortest markup
// there is, which Output refuses to deliver). With the classic options this is exactly
// BuildGradientMarkup of the window's fields.
std::u16string buildWindowMarkup(const OutputRequest& request, const WindowFit& fitted);

// The frames of the window's moving gradient (settings.gradient.frames of them) as one text, in
// the form the settings give, as kirumeo-cli --frames writes them for the window's text (each
// frame fitted into the limit when the fit is on), without the last line break; or, when a frame
// cannot be written, nullopt with its number (1-based) in `failedFrame`.
std::optional<std::u16string> buildWindowFrames(const OutputRequest& request,
                                                const core::GradientOptions& options,
                                                const settings::Settings& settings,
                                                std::size_t& failedFrame);

// The options of each frame of the window's moving gradient, fitted as Output fits them, for the
// live strip to play; empty without frames.
std::vector<core::GradientOptions> windowFrameOptions(const OutputRequest& request,
                                                      const settings::Settings& settings);

// How many characters the markup of the window's options as they are, unfitted, has (a
// surrogate pair counts once), worked out without holding it.
std::int64_t windowMarkupLength(const OutputRequest& request, const core::GradientOptions& options);

} // namespace kirumeo::ui
