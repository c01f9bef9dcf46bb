#include "core/detail/fitlength.h"
#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"
#include "core/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kirumeo::core {
namespace {

// Lengths measured on the markup itself, written out whole.
std::uint64_t Written(std::u16string_view text, const GradientOptions& options) {
    return BuildGradient(text, options, {}).size();
}

// OKLab from the published matrices, times 100 (the unit the fit reports errors in), written
// here again so that the errors are checked by other code than the fit's.
struct Lab {
    double L, a, b;
};

Lab ToLab(ColorValue color) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(RedOf(color));
    const double g = linear(GreenOf(color));
    const double b = linear(BlueOf(color));
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {100 * (0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s),
            100 * (1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s),
            100 * (0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)};
}

double Distance(const Lab& x, const Lab& y) {
    return std::sqrt((x.L - y.L) * (x.L - y.L) + (x.a - y.a) * (x.a - y.a) +
                     (x.b - y.b) * (x.b - y.b));
}

// The colours the markup gives the coloured units, as the format writes them (a palette
// format's entries).
std::vector<ColorValue> UnitColours(std::u16string_view text, const GradientOptions& options) {
    std::vector<ColorValue> colours;
    for (const GradientUnit& unit : GradientUnits(text, options)) {
        if (!unit.color)
            continue;
        const ColorValue c = *unit.color;
        colours.push_back(HasPalette(options.format)
                              ? PaletteColor(options.format, PaletteCode(options.format, c))
                              : c);
    }
    return colours;
}

double WorstError(const std::vector<ColorValue>& fitted, const std::vector<ColorValue>& unfitted) {
    double worst = 0.0;
    for (std::size_t j = 0; j < unfitted.size(); ++j)
        worst = std::max(worst, Distance(ToLab(fitted[j]), ToLab(unfitted[j])));
    return worst;
}

// The best single colour for a stretch of points, found by walking the 8-bit colour cube from
// the nearest colour to their mean, to whichever of the 26 neighbours lowers the worst distance
// most, until none does: the stretch's error in the optimal split.
struct StretchBest {
    double error;
    ColorValue colour;
};

StretchBest BestStretchColour(const std::vector<Lab>& points, std::size_t first, std::size_t last,
                              const std::vector<ColorValue>& colours) {
    const auto worstFrom = [&](ColorValue c) {
        const Lab p = ToLab(c);
        double worst = 0.0;
        for (std::size_t j = first; j < last; ++j)
            worst = std::max(worst, Distance(p, points[j]));
        return worst;
    };
    // The mean of the channels is a start near the middle of the stretch.
    int sum[3] = {};
    for (std::size_t j = first; j < last; ++j) {
        sum[0] += RedOf(colours[j]);
        sum[1] += GreenOf(colours[j]);
        sum[2] += BlueOf(colours[j]);
    }
    const auto n = static_cast<int>(last - first);
    int at[3] = {(sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n};
    double best = worstFrom(Rgb(at[0], at[1], at[2]));
    for (bool moved = true; moved;) {
        moved = false;
        int next[3] = {at[0], at[1], at[2]};
        for (int dr = -1; dr <= 1; ++dr)
            for (int dg = -1; dg <= 1; ++dg)
                for (int db = -1; db <= 1; ++db) {
                    const int r = at[0] + dr, g = at[1] + dg, b = at[2] + db;
                    if (r < 0 || g < 0 || b < 0 || r > 255 || g > 255 || b > 255)
                        continue;
                    const double worst = worstFrom(Rgb(r, g, b));
                    if (worst < best - 1e-12) {
                        best = worst;
                        next[0] = r, next[1] = g, next[2] = b;
                        moved = true;
                    }
                }
        std::copy(next, next + 3, at);
    }
    return {best, Rgb(at[0], at[1], at[2])};
}

// The optimal split of the units into s = 1 .. n stretches of one colour each, by dynamic
// programming over the errors of every stretch: for each s the least worst error and the
// stretches (their ends) that give it.
struct Split {
    double worst;
    std::vector<std::size_t> ends;
    std::vector<ColorValue> colours; // each stretch's best colour
};

std::vector<Split> OptimalSplits(const std::vector<ColorValue>& colours) {
    const std::size_t n = colours.size();
    std::vector<Lab> points;
    for (const ColorValue c : colours)
        points.push_back(ToLab(c));
    std::vector<std::vector<double>> error(n, std::vector<double>(n + 1, 0.0));
    std::vector<std::vector<ColorValue>> best(n);
    for (std::size_t a = 0; a < n; ++a) {
        best[a].resize(n + 1);
        for (std::size_t b = a + 1; b <= n; ++b) {
            const StretchBest found = BestStretchColour(points, a, b, colours);
            error[a][b] = found.error;
            best[a][b] = found.colour;
        }
    }
    const double inf = std::numeric_limits<double>::infinity();
    // worst[s][b]: units [0, b) in s stretches; from[s][b] where the last one starts.
    std::vector<std::vector<double>> worst(n + 1, std::vector<double>(n + 1, inf));
    std::vector<std::vector<std::size_t>> from(n + 1, std::vector<std::size_t>(n + 1, 0));
    worst[0][0] = 0.0;
    for (std::size_t s = 1; s <= n; ++s)
        for (std::size_t b = s; b <= n; ++b)
            for (std::size_t a = s - 1; a < b; ++a) {
                const double w = std::max(worst[s - 1][a], error[a][b]);
                if (w < worst[s][b]) {
                    worst[s][b] = w;
                    from[s][b] = a;
                }
            }
    std::vector<Split> splits;
    for (std::size_t s = 1; s <= n; ++s) {
        Split split{worst[s][n], {}, {}};
        for (std::size_t b = n, k = s; k > 0; b = from[k][b], --k) {
            split.ends.push_back(b);
            split.colours.push_back(best[from[k][b]][b]);
        }
        std::reverse(split.ends.begin(), split.ends.end());
        std::reverse(split.colours.begin(), split.colours.end());
        splits.push_back(split);
    }
    return splits;
}

struct FitCase {
    std::u16string text;
    GradientOptions options;
    std::uint64_t limit;
    std::string name;
};

// A table of texts, stops, spaces, formats, blanks and limits, drawn once from a fixed seed:
// the limits fall between the one-colour line and the merged one, where the fit has to choose.
std::vector<FitCase> FitCases() {
    const std::u16string texts[] = {
        u"Hello, world!",
        u"a b c d e f g h i j k",
        u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
        u"[b]&x`<>\\,1 \"q\" ok",
        u"\u65E5\u672C\u8A9E\u306E\u6587 \U0001F600 ok", // 日本語の文 😀 ok
    };
    const std::vector<ColorStop> stops[] = {
        {{Rgb(0xFF, 0, 0), {}}, {Rgb(0, 0, 0xFF), {}}},
        {{Rgb(0xFF, 0x5E, 0x62), {}}, {Rgb(0x22, 0xC1, 0xC3), {}}, {Rgb(0xFD, 0xBB, 0x2D), {}}},
        {{Rgb(0, 0, 0), {}},
         {Rgb(0xFF, 0xFF, 0), 30.0},
         {Rgb(0, 0xFF, 0xFF), 60.0},
         {Rgb(0xFF, 0, 0xFF), {}},
         {Rgb(0xFF, 0xFF, 0xFF), {}}},
    };
    const ColorSpace spaces[] = {ColorSpace::Srgb, ColorSpace::Oklab, ColorSpace::Oklch,
                                 ColorSpace::Hsl, ColorSpace::Linear};
    const MarkupFormat formats[] = {
        MarkupFormat::Font,
        MarkupFormat::Span,
        MarkupFormat::Bbcode,
        MarkupFormat::MiniMessage,
        MarkupFormat::AmpHex,
        MarkupFormat::AmpX,
        MarkupFormat::Json,
        MarkupFormat::Mfm,
        MarkupFormat::Ansi,
        MarkupFormat::Irc,
        MarkupFormat::Ansi256,
        MarkupFormat::Discord,
        MarkupFormat::MiniMessageGradient,
    };
    std::mt19937 random(36);
    std::vector<FitCase> cases;
    for (int k = 0; k < 400; ++k) {
        FitCase c;
        c.text = texts[random() % std::size(texts)];
        GradientOptions& o = c.options;
        o.stops = stops[random() % std::size(stops)];
        o.space = spaces[random() % std::size(spaces)];
        o.format = formats[random() % std::size(formats)];
        o.skipSpaces = o.format != MarkupFormat::MiniMessageGradient && random() % 3 == 0;
        if (random() % 4 == 0)
            o.prefix = u"/say ";
        GradientOptions one = o;
        one.stretches = {{1000, Rgb(0x80, 0x80, 0x80), Rgb(0x80, 0x80, 0x80)}};
        GradientOptions merged = o;
        merged.merge = true;
        const std::uint64_t low = Written(c.text, one);
        const std::uint64_t high = std::max(Written(c.text, merged), low + 1);
        c.limit = low + (high - low) * (1 + random() % 9) / 10;
        c.name = std::string(NameOf(o.format)) + " " + std::string(NameOf(o.space)) + " " +
                 utf8::FromUtf16(c.text) + (o.skipSpaces ? " skip" : "") + " limit " +
                 std::to_string(c.limit);
        cases.push_back(std::move(c));
    }
    return cases;
}

// Against the optimal split of the same units: never over the limit, the worst error within
// 5 % of the best split whose markup fits, and never worse than the best fixed block size.
// The ratios to the optimum are printed for the record.
TEST(LengthBudget, BestFitIsNearTheOptimalSplit) {
    std::vector<double> ratios;
    for (const FitCase& c : FitCases()) {
        SCOPED_TRACE(c.name);
        const LengthFit fit = FitLength(c.text, c.options, {}, c.limit, {LengthCount::Units});
        ASSERT_TRUE(fit.fits);
        ASSERT_EQ(fit.length, Written(c.text, fit.options));
        ASSERT_LE(fit.length, c.limit);
        const std::vector<ColorValue> unfitted = UnitColours(c.text, c.options);
        const std::vector<ColorValue> fitted = UnitColours(c.text, fit.options);
        ASSERT_EQ(fitted.size(), unfitted.size());
        const double worst = WorstError(fitted, unfitted);
        EXPECT_NEAR(fit.worstError, worst, 1e-6);

        const bool tags = c.options.format == MarkupFormat::MiniMessageGradient;
        // Fixed blocks, each the colour of its first unit (minimessage-gradient has none).
        if (!tags) {
            for (std::uint32_t k = 2; k <= unfitted.size(); ++k) {
                GradientOptions blocks = c.options;
                blocks.blockSize = k;
                if (Written(c.text, blocks) <= c.limit) {
                    EXPECT_LE(worst, WorstError(UnitColours(c.text, blocks), unfitted) + 1e-9)
                        << "blocks of " << k;
                }
            }
        }
        // The best of the optimal splits whose markup fits (flat stretches only, so for
        // minimessage-gradient a bound the fit's gradients may beat).
        if (HasPalette(c.options.format))
            continue;
        double optimum = std::numeric_limits<double>::infinity();
        for (const Split& split : OptimalSplits(unfitted)) {
            if (split.worst >= optimum)
                continue;
            GradientOptions options = c.options;
            options.merge = true;
            std::size_t first = 0;
            for (std::size_t k = 0; k < split.ends.size(); ++k) {
                const ColorValue colour = split.colours[k];
                options.stretches.push_back(
                    {static_cast<std::uint32_t>(split.ends[k] - first), colour, colour});
                first = split.ends[k];
            }
            if (Written(c.text, options) <= c.limit)
                optimum = split.worst;
        }
        if (optimum == std::numeric_limits<double>::infinity())
            continue;
        EXPECT_LE(worst, optimum * 1.05 + 1e-9) << "optimum " << optimum;
        if (optimum > 0)
            ratios.push_back(worst / optimum);
    }
    ASSERT_FALSE(ratios.empty());
    std::sort(ratios.begin(), ratios.end());
    std::printf("worst error / optimum over %zu cases: median %.3f, p90 %.3f, max %.3f\n",
                ratios.size(), ratios[ratios.size() / 2], ratios[ratios.size() * 9 / 10],
                ratios.back());
}

// The lengths the fit works out without writing are those of the markup written, for any
// stretches, in every format: escapes, characters that break an element, a comma after an irc
// colour, blanks left bare, graphemes, a palette's merged neighbours, prefix and suffix, styles,
// the aria-label and what a section sign is written as.
TEST(LengthBudget, WorkedOutLengthsAreThoseWritten) {
    const std::u16string texts[] = {
        u"Hello, world! [b]&x`\\<>\"' ,1 ,, \u00A7k",
        u"  a  b\tc \u3000d  ",
        u"e\u0301\U0001F600x\u200D\U0001F469 ok",
        u"",
    };
    std::mt19937 random(7);
    for (const MarkupFormat format : kMarkupFormats) {
        if (format == MarkupFormat::Term)
            continue;
        for (const std::u16string& text : texts) {
            for (int variant = 0; variant < 12; ++variant) {
                GradientOptions o;
                o.format = format;
                o.stops = {{Rgb(0xFF, 0, 0), {}}, {Rgb(0, 0, 0xFF), {}}};
                o.space = ColorSpace::Srgb;
                const bool tags = format == MarkupFormat::MiniMessageGradient;
                o.skipSpaces = !tags && variant % 2 == 1;
                o.unit = tags ? TextUnit::CodePoint
                              : kTextUnits[static_cast<std::size_t>(variant / 2) % 3];
                o.escape = variant % 3 == 0 && IsHtmlFormat(format);
                o.accessible = variant % 4 == 0 && IsHtmlFormat(format);
                o.styles = variant % 5 == 0 ? StylesOf(format) : 0;
                if (variant % 4 == 2)
                    o.sectionSign = u"S";
                if (format == MarkupFormat::Template)
                    o.unitTemplate = u"<{HEX}:{r}>{c}</{styles}>";
                if (variant % 3 == 1) {
                    o.prefix = u"/tell \u00E9 ";
                    o.suffix = u" \U0001F600";
                }
                o.merge = true;
                // Stretches of 1 to 4 units in colours that repeat now and then (merged).
                std::size_t units = 0;
                for (const GradientUnit& unit : GradientUnits(text, o))
                    units += unit.color ? 1 : 0;
                const ColorValue palette[] = {Rgb(0, 0, 0), Rgb(0xFF, 0xFF, 0xFF),
                                              Rgb(0x12, 0x9A, 0xF0), Rgb(0x12, 0x9A, 0xF1),
                                              Rgb(5, 5, 200)};
                for (std::size_t done = 0; done < units;) {
                    const auto n = static_cast<std::uint32_t>(
                        std::min<std::size_t>(1 + random() % 4, units - done));
                    const ColorValue first = palette[random() % std::size(palette)];
                    const ColorValue last =
                        tags && random() % 2 == 0 ? palette[random() % std::size(palette)] : first;
                    o.stretches.push_back({n, first, last});
                    done += n;
                }
                const std::string what = std::string(NameOf(format)) + " variant " +
                                         std::to_string(variant) + " " + utf8::FromUtf16(text);
                for (const LengthCount count :
                     {LengthCount::Units, LengthCount::CodePoints, LengthCount::Bytes})
                    EXPECT_EQ(detail::StretchesLength(text, o, {}, {count}),
                              MarkupLength(text, o, {}, {count}))
                        << what;
            }
        }
    }
}

// The steps in order: as it is, merged, the best fit; the markup that does not fit even in one
// colour is refused with the shortest length there is.
TEST(LengthBudget, TakesTheFirstStepThatFits) {
    const std::u16string text = u"Hello, world! A line for the chat, 40 ch";
    GradientOptions options;
    options.stops = {{Rgb(0xFF, 0, 0), {}}, {Rgb(0, 0, 0xFF), {}}};
    options.space = ColorSpace::Srgb;
    options.format = MarkupFormat::Bbcode;
    options.prefix = u"/msg friend ";
    GradientOptions merged = options;
    merged.merge = true;
    GradientOptions one = merged;
    one.stretches = {{40, Rgb(0x80, 0, 0x80), Rgb(0x80, 0, 0x80)}};
    const std::uint64_t asIs = Written(text, options);
    const std::uint64_t shortest = Written(text, one);
    struct Row {
        std::uint64_t limit;
        bool fits;
        FitStep step;
    };
    const Row rows[] = {
        {asIs, true, FitStep::AsIs},
        {asIs - 1, true, FitStep::Stretches}, // 40 colours: merging saves nothing
        {(asIs + shortest) / 2, true, FitStep::Stretches},
        {shortest, true, FitStep::Stretches},
        {shortest - 1, false, FitStep::Stretches},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        const LengthFit fit = FitLength(text, options, {}, row.limit, {LengthCount::Units});
        EXPECT_EQ(fit.fits, row.fits);
        EXPECT_EQ(fit.step, row.step);
        EXPECT_EQ(fit.length, Written(text, fit.options));
        if (fit.fits) {
            EXPECT_LE(fit.length, row.limit);
        } else {
            EXPECT_EQ(fit.length, shortest);
        }
        if (row.step == FitStep::Stretches && row.fits) {
            // The markup opens one element per stretch.
            const std::u16string markup = BuildGradient(text, fit.options, {});
            std::size_t elements = 0;
            for (std::size_t at = markup.find(u"[color="); at != std::u16string::npos;
                 at = markup.find(u"[color=", at + 1))
                ++elements;
            EXPECT_EQ(elements, fit.stretches);
            EXPECT_EQ(fit.options.stretches.size(), fit.stretches);
        }
    }
    EXPECT_EQ(FitLength(text, options, {}, asIs, {LengthCount::Units}).options, options);
}

// Among fits of the same worst error the one of the smaller mean: ten units evenly spaced in
// OKLab (black to white mixed there), room for three stretches (10 + 3 * 8 = 34). The least
// worst error puts four units in one stretch (1.5 steps from its middle); taken from the left
// that gives 4 4 2, whose errors sum to 4 + 4 + 1 steps, where 4 3 3 in any order sums to
// 4 + 2 + 2.
TEST(LengthBudget, AmongEqualWorstErrorsTakesTheSmallerMean) {
    GradientOptions options;
    options.stops = {{Rgb(0, 0, 0), {}}, {Rgb(0xFF, 0xFF, 0xFF), {}}};
    options.space = ColorSpace::Oklab;
    options.format = MarkupFormat::AmpHex;
    const std::u16string text(10, u'x');
    const LengthFit fit = FitLength(text, options, {}, 34, {LengthCount::Units});
    ASSERT_TRUE(fit.fits);
    std::vector<std::uint32_t> units;
    for (const ColorStretch& stretch : fit.options.stretches)
        units.push_back(stretch.units);
    std::sort(units.begin(), units.end());
    EXPECT_EQ(units, (std::vector<std::uint32_t>{3, 3, 4}));
}

// Neighbours of one colour: merging alone is enough.
TEST(LengthBudget, MergingAloneCanBeEnough) {
    GradientOptions options;
    options.stops = {{Rgb(0xFF, 0, 0), {}}, {Rgb(0xFF, 0, 1), {}}};
    options.space = ColorSpace::Srgb;
    options.format = MarkupFormat::AmpHex;
    const std::u16string text = u"abcdefghij";
    // &#FF0000 for the first half, &#FF0001 for the second: 2 * 8 + 10.
    const LengthFit fit = FitLength(text, options, {}, 26, {LengthCount::Units});
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.step, FitStep::Merged);
    EXPECT_EQ(fit.length, 26u);
}

// Fixed blocks are one element each and take the colour of their first unit, so the first
// block keeps the first stop; asked for with blockSize, the fit finds the smallest block size
// that fits whatever the lengths do as it grows.
TEST(LengthBudget, FixedBlocks) {
    GradientOptions options;
    options.stops = {{Rgb(0, 0, 0), {}}, {Rgb(0xFF, 0xFF, 0xFF), {}}};
    options.space = ColorSpace::Srgb;
    options.format = MarkupFormat::AmpHex;
    options.blockSize = 2;
    // Six units at 0, 51, 102, 153, 204, 255: blocks start at the 1st, 3rd and 5th.
    EXPECT_EQ(BuildGradient(u"abcdef", options, {}), u"&#000000ab&#666666cd&#CCCCCCef");

    // 72 units from #000000 to #0A0A0A: blocks of one colour merge, so the lengths for k = 1 ..
    // 12 are 160 160 160 160 160 152 160 144 136 136 128 120, not falling as k grows; within
    // 152, k = 6 is the smallest.
    options.stops = {{Rgb(0, 0, 0), {}}, {Rgb(10, 10, 10), {}}};
    const std::u16string text(72, u'x');
    const std::uint64_t lengths[] = {160, 160, 160, 160, 160, 152, 160, 144, 136, 136, 128, 120};
    for (std::uint32_t k = 2; k <= 12; ++k) {
        options.blockSize = k;
        EXPECT_EQ(Written(text, options), lengths[k - 1]) << k;
    }
    options.blockSize = 2;
    const LengthFit fit = FitLength(text, options, {}, 152, {LengthCount::Units});
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.step, FitStep::Blocks);
    EXPECT_EQ(fit.options.blockSize, 6u);
    EXPECT_EQ(fit.length, 152u);
}

// A line too long for the best fit's memory is fitted in blocks, still within the limit.
TEST(LengthBudget, ALineBeyondAMillionUnitsIsFittedInBlocks) {
    GradientOptions options;
    options.stops = {{Rgb(0xFF, 0, 0), {}}, {Rgb(0, 0, 0xFF), {}}};
    options.space = ColorSpace::Srgb;
    options.format = MarkupFormat::AmpHex;
    const std::u16string text((std::size_t{1} << 20) + 8, u'x');
    // Merged, the 511 colours of red to blue take 511 * 8 units beside the text; room for 200.
    const std::uint64_t limit = text.size() + 200 * 8;
    const LengthFit fit = FitLength(text, options, {}, limit, {LengthCount::Units});
    ASSERT_TRUE(fit.fits);
    EXPECT_EQ(fit.step, FitStep::Blocks);
    EXPECT_EQ(fit.length, Written(text, fit.options));
    EXPECT_LE(fit.length, limit);
    GradientOptions smaller = fit.options;
    --smaller.blockSize;
    EXPECT_GT(Written(text, smaller), limit);
    EXPECT_EQ(FitSummary(fit), "blocks of " + std::to_string(fit.options.blockSize) + " units");
}

// minimessage-gradient may take a <gradient> of its own for a stretch: a smooth gradient over
// many units fits in one tag where flat colours would need many.
TEST(LengthBudget, MiniMessageGradientStretchesMayBeGradients) {
    GradientOptions options;
    options.stops = {{Rgb(0xFF, 0, 0), {}}, {Rgb(0, 0xFF, 0), {}}, {Rgb(0, 0, 0xFF), {}}};
    options.space = ColorSpace::Oklch;
    options.format = MarkupFormat::MiniMessageGradient;
    const std::u16string text(120, u'x');
    const std::uint64_t asIs = Written(text, options);
    const LengthFit fit = FitLength(text, options, {}, asIs - 1, {LengthCount::Units});
    ASSERT_TRUE(fit.fits);
    EXPECT_EQ(fit.step, FitStep::Stretches);
    EXPECT_LE(fit.length, asIs - 1);
    EXPECT_EQ(fit.length, Written(text, fit.options));
    const bool gradient = std::any_of(fit.options.stretches.begin(), fit.options.stretches.end(),
                                      [](const ColorStretch& s) { return s.first != s.last; });
    EXPECT_TRUE(gradient);
    EXPECT_NE(BuildGradient(text, fit.options, {}).find(u"<gradient:#"), std::u16string::npos);
}

// Code points and bytes are counted on the UTF-8 form of the markup; with an encoding, each
// character as long as it says.
TEST(LengthBudget, CountsWhatIsWritten) {
    GradientOptions options;
    options.stops = {{Rgb(0xFF, 0, 0), {}}, {Rgb(0, 0, 0xFF), {}}};
    options.space = ColorSpace::Srgb;
    options.format = MarkupFormat::Font; // § is two bytes
    options.suffix = u"\U0001F600";
    const std::u16string text = u"e\u0301\U0001F600x";
    const std::u16string markup = BuildGradient(text, options, {});
    const std::string bytes = utf8::FromUtf16(markup);
    std::uint64_t points = 0;
    for (const char c : bytes)
        points += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_EQ(MarkupLength(text, options, {}, {LengthCount::Units}), markup.size());
    EXPECT_EQ(MarkupLength(text, options, {}, {LengthCount::CodePoints}), points);
    EXPECT_EQ(MarkupLength(text, options, {}, {LengthCount::Bytes}), bytes.size());

    // An encoding that holds ASCII and writes every other character as a reference of 9.
    class References final : public CharacterLengths {
    public:
        std::uint64_t LengthOf(char32_t c) const override { return c < 0x80 ? 1 : 9; }
    };
    const References references;
    const LengthMeasure encoded{LengthCount::Units, &references};
    // 4 units of <FONT color="#RRGGBB">c</FONT>, 29 + the character; é, the mark and the two
    // emoji are references.
    const std::uint64_t expected = 4 * 29 + 1 + 9 + 9 + 1 + 9;
    EXPECT_EQ(MarkupLength(text, options, {}, encoded), expected);
    // One less: the fit counts the same way, and its line is within the limit so counted.
    const LengthFit fit = FitLength(text, options, {}, expected - 1, encoded);
    EXPECT_TRUE(fit.fits);
    EXPECT_LE(MarkupLength(text, fit.options, {}, encoded), expected - 1);
    EXPECT_EQ(fit.length, MarkupLength(text, fit.options, {}, encoded));
}

} // namespace
} // namespace kirumeo::core
