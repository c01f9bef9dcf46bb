#pragma once

#include "core/colorcode.h"
#include "core/markupsink.h"
#include "core/vocabulary.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The per-character gradient markup.
namespace kirumeo::core {

// The "#RRGGBB" colour of character `index` (1 .. count) of a text of `count` characters
// whose colours step from `startDigits` to `endDigits` (six-digit forms read by the pair
// rule). The fraction index / count is rounded to single precision, then each component is
// the floor of s + (e - s) * f, worked out exactly.
std::u16string GradientColorAt(std::u16string_view startDigits, std::u16string_view endDigits,
                               std::int32_t count, std::int32_t index);

// The same colour of character `index` (1 .. count) as a ColorValue, from the colours of the
// two ends: the classic rule for any 64-bit count. The only home of the rule (FractionRule and
// ComponentAt in gradient.cpp, with the proof that its fast form is exact).
ColorValue ClassicColorAt(ColorValue first, ColorValue last, std::int64_t count,
                          std::int64_t index);

// Each character of `sourceText` in its own <FONT color="#RRGGBB">, and around them one outer
// <FONT size=".." face=".." extra> when at least one of the three parts is given. A size or
// face that is given but empty still writes its attribute; only nullopt leaves it out; an
// empty extra text leaves its part out. The colour fields are read by ColorFieldDigits:
// six hexadecimal digits stand for themselves, any other text loses its first character. Nothing is
// escaped.
//
// A surrogate pair (a character above U+FFFF) counts as one character and stays whole in one
// element; a lone surrogate counts as one character like any other code unit. Any length is
// taken.
std::u16string BuildGradientMarkup(std::u16string_view sourceText, std::u16string_view startField,
                                   std::u16string_view endField,
                                   const std::optional<std::u16string>& sizeText,
                                   const std::optional<std::u16string>& faceName,
                                   std::u16string_view extraText);

// The same markup, handed to `sink` in pieces as it is produced: the opening, then pieces of
// at most 32768 units each, then the closing. Besides the pieces, no memory grows with the
// text.
void WriteGradientMarkup(std::u16string_view sourceText, std::u16string_view startField,
                         std::u16string_view endField,
                         const std::optional<std::u16string>& sizeText,
                         const std::optional<std::u16string>& faceName,
                         std::u16string_view extraText, MarkupSink& sink);

// Where the UTF-8 builder writes: straight into memory the sink lends, so the markup is not
// copied on its way out.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Room for at least `bytes` bytes (never more than kLargestRoom are asked for); the room
    // may be larger. A sink that cannot make room (a failed write) throws.
    virtual std::span<char> Room(std::size_t bytes) = 0;
    // The first `bytes` bytes of the room last lent now hold markup.
    virtual void Commit(std::size_t bytes) = 0;
};

inline constexpr std::size_t kLargestRoom = std::size_t{1} << 12;

// WriteGradientMarkup for a text in UTF-8, written in UTF-8: byte for byte the UTF-8 of the
// markup WriteGradientMarkup makes of the same text with the fields ColorToHtmlCode(startColor,
// 1) and ColorToHtmlCode(endColor, 1) and the parts of `outer`. A character above U+FFFF counts
// as one, as its surrogate pair does there. `text` must be valid UTF-8; other bytes give markup
// of no meaning, but nothing outside the text is read and nothing outside the room is written.
void WriteGradientMarkupUtf8(std::string_view text, ColorValue startColor, ColorValue endColor,
                             const OuterAttributes& outer, ByteSink& sink);

// The stores the builders write runs of one colour with. The markup is the same with either;
// Wide (32 bytes at a time, AVX2) is used where the processor has it, Baseline (16 bytes, any
// x86-64) elsewhere.
enum class BlockStores : std::uint8_t { Baseline, Wide };

// The widest stores this processor has.
BlockStores WidestBlockStores();

// The stores the builders use now: the widest, unless UseBlockStores pinned others.
BlockStores UsedBlockStores();

// Pins the stores the builders use from now on, never wider than WidestBlockStores(); for
// checks that compare the markup of each. Not for use while a builder runs on another thread.
void UseBlockStores(BlockStores stores);

// The number of characters BuildGradientMarkup counts in `text` (surrogate pairs as one).
std::int64_t GradientCharacterCount(std::u16string_view text);

// The fraction of character `index` (1 .. count) as the builder uses it: index / count
// rounded to the nearest single-precision value. Exact for counts up to 2^53.
float GradientFraction(std::int64_t index, std::int64_t count);

} // namespace kirumeo::core
