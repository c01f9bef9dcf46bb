#pragma once

#include "core/detail/gradientsampling.h"
#include "core/detail/markupout.h"
#include "core/gradientoptions.h"
#include "core/markupformat.h"

#include <optional>
#include <string_view>

// The options builder made ready once for many texts. Not part of the core's interface; the
// builders, the line writer and their tests use it.
namespace kirumeo::core::detail {

// What the options builder makes of a set of options before it sees a text: the gradient
// (its stops, positions and mixers) and the format's pieces (templates, styles, the outer
// element). Neither depends on the text, but for --accessible, whose outer element carries the
// text as its label: those pieces are made again for each text. Writing many texts with one
// PreparedMarkup gives each the markup BuildGradient gives it alone.
class PreparedMarkup {
public:
    // Options that CheckGradientOptions rejects are made usable, as BuildGradient does. The
    // classic markup is not this builder's: callers route it to the classic builders
    // (IsClassicMarkup).
    PreparedMarkup(GradientOptions options, OuterAttributes outer);

    // The markup of `text` into `out`, finished (handed on, or kept in its string).
    void Write(std::u16string_view text, MarkupOut& out);

    const GradientOptions& options() const { return m_options; }

private:
    GradientOptions m_options;
    OuterAttributes m_outer;
    std::optional<FormatWriter> m_format; // nullopt: made for each text
    Gradient m_gradient;
};

} // namespace kirumeo::core::detail
