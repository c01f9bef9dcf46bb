#pragma once

#include "core/animation.h"

#include <cstdint>
#include <span>
#include <string>

// kirumeo-cli --animate: the frames of a few lines drawn in place on a terminal, one after
// another, until a signal ends it.
namespace kirumeo::cli {

// Draws frame after frame of `lines` (valid UTF-8, each fitting its frames: the caller has
// written every frame once) on standard output, a terminal, `fps` frames a second, until
// SIGINT, SIGTERM or SIGHUP; then puts the colours and the cursor back and ends the program by
// that signal, as if it had not been caught. Returns (with 1) only when the terminal cannot be
// written any more.
int AnimateInTerminal(core::FrameWriter& frames, std::span<const std::string> lines,
                      std::uint32_t fps);

} // namespace kirumeo::cli
