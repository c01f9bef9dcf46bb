#pragma once

#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/markupreader.h"
#include "core/stoplist.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Conversion: a line of markup read (markupreader.h) and written again in another format under
// the same options as any text (styles, the length budget, the outer element, prefix and
// suffix). Each unit keeps the colour it was read with; or, regradiented, the line's colours
// are replaced by the fewest stops that give every unit within kRegradientTolerance of its read
// colour, and the gradient is written afresh, as a text of the same stops would be.
namespace kirumeo::core {

// How far a regradiented unit may lie from its read colour, per channel.
inline constexpr int kRegradientTolerance = 2;

// The fewest stops (kMinStops .. kMaxStops) in `space` whose gradient over `colors.size()`
// units (one colour each, in order) gives every unit within `tolerance` of its colour per
// channel, each stop the read colour of a unit; positions only where the stops are not evenly
// spaced over the units. The gradient is the builder's own (GradientUnits under `options` with
// the stops and space replaced), so what is checked is what is written. nullopt when no 16 stops
// do it, or no colour is given. The classic space is taken as srgb (it has two stops only).
std::optional<std::vector<ColorStop>> RecoverStops(std::span<const ColorValue> colors,
                                                   const GradientOptions& options,
                                                   int tolerance = kRegradientTolerance);

// A read line's colours as a gradient (what --regradient writes): the stops found over the
// coloured units `options` cut the text into, and the options that write them (white space
// without colour left bare, the classic space taken as srgb). Without stops, `why` says in one
// English phrase why there are none.
struct Regradient {
    std::optional<std::vector<ColorStop>> stops;
    GradientOptions options;
    std::string why;
};
Regradient RegradientOf(const ReadLine& line, const GradientOptions& options);

struct ConversionOptions {
    std::optional<ReadSyntax> from; // nullopt: each line's reader is DetectSyntax's
    bool regradient = false;
    std::optional<std::uint64_t> maxLength;
    LengthMeasure measure; // what maxLength counts
};

enum class ConversionStatus : std::uint8_t {
    Written,    // `markup` holds the line in the output format
    Unchanged,  // the line has no colour or style code: it is written as it came
    Fence,      // the line only fences a block (discord): nothing is written for it
    TooLong,    // the markup does not fit the length limit (message)
    Unwritable, // a § the target would read as a code, or a style it cannot write (message)
};

struct Conversion {
    ConversionStatus status = ConversionStatus::Written;
    ReadSyntax syntax = ReadSyntax::Plain; // the reader that read the line
    std::u16string markup;
    // Regradiented: the stops found; empty when the units were written with their own colours.
    std::vector<ColorStop> stops;
    // What the conversion could not keep, each an English phrase with its place in the line
    // ("column 5: kept as text: an unknown tag"); the reader's kept pieces first.
    std::vector<std::string> notes;
    std::string message; // TooLong, Unwritable
};

class FormatWriter;

// The palette codes of the colours a converter has written, kept for the next units and lines.
class PaletteCodes {
public:
    ColorValue CodeOf(MarkupFormat format, ColorValue color);

private:
    struct Slot {
        ColorValue color = 0;
        ColorValue code = 0;
        bool used = false;
    };
    std::array<Slot, 256> m_slots{};
};

// Converts lines one after another under one set of options: what does not change from line
// to line (the format's pieces for each set of styles) is made once.
class LineConverter {
public:
    LineConverter(GradientOptions options, OuterAttributes outer, ConversionOptions conversion);
    ~LineConverter();
    LineConverter(const LineConverter&) = delete;
    LineConverter& operator=(const LineConverter&) = delete;

    // One line of markup (no line break), converted. Without a reader named, the lines after a
    // ```ansi fence are read as the block's until its closing fence.
    Conversion Convert(std::u16string_view markup);

private:
    const FormatWriter& WriterFor(const GradientOptions& options, std::u16string_view text);

    GradientOptions m_options;
    OuterAttributes m_outer;
    ConversionOptions m_conversion;
    std::array<std::unique_ptr<FormatWriter>, 32> m_writers; // by styles
    std::unique_ptr<FormatWriter> m_lineWriter;
    bool m_inDiscordBlock = false; // auto: inside a ```ansi block
    PaletteCodes m_palette;
};

// One line of markup (no line break) converted under `options` (their stops unused unless
// regradient finds none) and `outer`.
Conversion ConvertLine(std::u16string_view markup, const GradientOptions& options,
                       const OuterAttributes& outer, const ConversionOptions& conversion);

} // namespace kirumeo::core
