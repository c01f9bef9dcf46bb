#pragma once

#include "core/gradientoptions.h"
#include "core/stoplist.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace kirumeo::ui {

class GradientOptionsModel;
class MainWindow;

// Markup made elsewhere (pasted from the clipboard), read back into what the windows edit:
// the text, the gradient's stops as a conversion with a fresh gradient finds them, the space
// they were found in and the styles the whole text has. What could not be read stays in the
// text and is said in `notes`, in the window's language.
struct PastedGradient {
    bool anything = false; // the clipboard held a line of text
    QString text;
    std::optional<std::vector<core::ColorStop>> stops; // none: the colours stay as they are
    core::ColorSpace space = core::ColorSpace::Classic;
    std::uint8_t styles = 0; // the styles of every stretch with text that the format writes
    QStringList notes;
};

// The input field holds one line: the first line with a colour is read (else the first with
// text), in the reader its codes call for, the stops fitted under `current`'s unit, spaces and
// space.
PastedGradient ReadPastedGradient(const QString& markup, const core::GradientOptions& current,
                                  int maxTextLength);

// Puts what was read into the main window's text and colour fields and the options.
void ApplyPastedGradient(const PastedGradient& pasted, GradientOptionsModel& options,
                         MainWindow& main);

} // namespace kirumeo::ui
