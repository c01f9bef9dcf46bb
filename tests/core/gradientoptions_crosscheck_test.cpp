// The options builder against a plain reference: the units and colours of GradientUnits
// (worked out one unit at a time) wrapped unit by unit in the format's pieces. Random stops,
// spaces, formats and texts, at lengths around the builder's blocks and runs.
#include "core/colorspace.h"
#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace kirumeo::core;

namespace {

// The markup written the plain way: each unit on its own, merged only by comparing colours.
std::u16string ReferenceMarkup(std::u16string_view text, const GradientOptions& options,
                               const OuterAttributes& outer) {
    const std::u16string_view closing = UnitClosing(options.format);
    std::u16string markup = OuterOpening(options.format, outer);
    const auto putText = [&](std::u16string_view unit) {
        for (const char16_t c : unit) {
            const std::u16string_view entity = TextEscapeFor(options.format, options.escape, c);
            if (entity.empty())
                markup += c;
            else
                markup += entity;
        }
    };
    bool open = false;
    bool anyColored = false;
    ColorValue openColor = 0;
    for (const GradientUnit& unit : GradientUnits(text, options)) {
        const std::u16string_view piece = text.substr(unit.start, unit.length);
        if (!unit.color) {
            if (open && !closing.empty()) {
                markup += closing;
                open = false;
            }
            putText(piece);
            continue;
        }
        if (!(options.merge && open && *unit.color == openColor)) {
            if (open)
                markup += closing;
            std::array<char16_t, kMaxUnitOpening> opening{};
            markup.append(opening.data(),
                          WriteUnitOpening(options.format, *unit.color, opening.data()));
            open = true;
            openColor = *unit.color;
            anyColored = true;
        }
        putText(piece);
        if (!options.merge) {
            markup += closing;
            open = false;
        }
    }
    if (open)
        markup += closing;
    if (anyColored)
        markup += LineEnd(options.format);
    return markup + OuterClosing(options.format, outer);
}

class CollectingSink final : public MarkupSink {
public:
    void Write(std::u16string_view piece) override {
        EXPECT_LE(piece.size(), std::size_t{1} << 15);
        text += piece;
    }
    std::u16string text;
};

TEST(OptionsBuilder, AgreesWithThePlainReference) {
    // Each unit a letter, a blank, an ideographic space, a character to escape or a pair, so
    // every path of the writer is taken; lengths at the edges of its blocks of 256 and 4096.
    static constexpr std::u16string_view kPieces[] = {u"a", u"b", u" ",          u"\u3000",
                                                      u"&", u"<", u"\U0001F600", u"e\u0301"};
    static constexpr std::size_t kLengths[] = {1,   2,    3,    7,    8,    255,  256,
                                               257, 4095, 4096, 4097, 8193, 32766};
    std::mt19937 random(20261220);
    const auto pick = [&random](std::size_t n) {
        return static_cast<std::size_t>(random() % static_cast<unsigned>(n));
    };
    for (int round = 0; round < 6; ++round) {
        for (const std::size_t length : kLengths) {
            GradientOptions options;
            options.stops.clear();
            const std::size_t stops = 2 + pick(3);
            for (std::size_t k = 0; k < stops; ++k) {
                ColorStop stop;
                // Close colours in some rounds, so runs of one colour are long.
                stop.color = round % 2 ? static_cast<ColorValue>(random() & 0xFFFFFF)
                                       : Rgb(0x33, 0x66, 0x99 + static_cast<int>(pick(20)));
                if (round % 3 == 2)
                    stop.position = 100.0 * static_cast<double>(k) / static_cast<double>(stops);
                options.stops.push_back(stop);
            }
            options.space = kColorSpaces[pick(std::size(kColorSpaces))];
            // The formats of one element per unit with a fixed closing; the others have their
            // own tests.
            static constexpr MarkupFormat kFormats[] = {
                MarkupFormat::Font, MarkupFormat::Span, MarkupFormat::Bbcode,
                MarkupFormat::MiniMessage, MarkupFormat::Ansi};
            options.format = kFormats[pick(std::size(kFormats))];
            options.unit = kTextUnits[pick(std::size(kTextUnits))];
            options.merge = pick(2) == 1;
            options.escape = pick(2) == 1;
            options.skipSpaces = pick(3) == 0;
            // Plain letters in half the rounds, the fast path for texts without pairs.
            const std::size_t kinds = round < 3 ? 2 : std::size(kPieces);
            std::u16string text;
            while (text.size() < length)
                text += kPieces[pick(kinds)];
            text.resize(length);
            const OuterAttributes outer{u"3", std::nullopt, u""};
            const std::u16string expected = ReferenceMarkup(text, options, outer);
            SCOPED_TRACE("round " + std::to_string(round) + ", length " + std::to_string(length) +
                         ", space " + std::string(NameOf(options.space)) + ", format " +
                         std::string(NameOf(options.format)) + ", unit " +
                         std::string(NameOf(options.unit)));
            // Runs of one colour go out eight elements at a time, in stores of either width.
            for (const BlockStores stores : {BlockStores::Baseline, WidestBlockStores()}) {
                UseBlockStores(stores);
                EXPECT_TRUE(BuildGradient(text, options, outer) == expected)
                    << (stores == BlockStores::Wide ? "wide" : "baseline");
                CollectingSink sink;
                WriteGradient(text, options, outer, sink);
                EXPECT_TRUE(sink.text == expected)
                    << (stores == BlockStores::Wide ? "wide" : "baseline");
            }
            UseBlockStores(WidestBlockStores());
        }
    }
}

TEST(OptionsBuilder, GraphemesAgreeWithThePlainReference) {
    // Text without a character that joins is written a code point a grapheme without being
    // segmented; the same text with one joining piece is segmented. Both against the
    // reference, which always segments.
    static constexpr std::u16string_view kAlone[] = {u"a", u"\u3042", u"\u6F22", u"\U0001F600",
                                                     u"&", u"\r",     u" ",      u"\xD800"};
    static constexpr std::u16string_view kJoining[] = {u"e\u0301", u"\r\n",
                                                       u"\U0001F44D\U0001F3FD"};
    std::mt19937 random(20270103);
    const auto pick = [&random](std::size_t n) {
        return static_cast<std::size_t>(random() % static_cast<unsigned>(n));
    };
    for (int round = 0; round < 60; ++round) {
        GradientOptions options;
        options.stops = {ColorStop{static_cast<ColorValue>(random() & 0xFFFFFF), {}},
                         ColorStop{static_cast<ColorValue>(random() & 0xFFFFFF), {}}};
        options.space = kColorSpaces[pick(std::size(kColorSpaces))];
        options.format = round % 2 ? MarkupFormat::Span : MarkupFormat::Font;
        options.unit = TextUnit::Grapheme;
        options.merge = pick(2) == 1;
        options.skipSpaces = pick(3) == 0;
        std::u16string text;
        const std::size_t length = 1 + pick(600);
        while (text.size() < length)
            text += kAlone[pick(std::size(kAlone))];
        if (round % 3 == 0)
            text.insert(pick(text.size() + 1), kJoining[pick(std::size(kJoining))]);
        const OuterAttributes outer{u"3", std::nullopt, u""};
        SCOPED_TRACE("round " + std::to_string(round) + ", space " +
                     std::string(NameOf(options.space)));
        EXPECT_TRUE(BuildGradient(text, options, outer) == ReferenceMarkup(text, options, outer));
    }
}

TEST(OptionsBuilder, TemplatesAgreeWithTheirPiecesUnitByUnit) {
    // A long text takes a new colour by putting its digits into the element before; each unit
    // against the format's own opening and closing of its colour. Digits in any order and
    // case, and decimals, which change the element's length.
    static constexpr std::u16string_view kTemplates[] = {u"<{R1}{R2}{G1}{G2}{B1}{B2}>{c}</>",
                                                         u"{hex}:{c};{HEX}",
                                                         u"{B2}{b}{c}{R1}",
                                                         u"[{g}]{c}",
                                                         u"{c}",
                                                         u"{R2}{R2}{G1}{c}{B2}{B1}"};
    std::u16string text;
    for (std::size_t i = 0; i < 4000; ++i)
        text += static_cast<char16_t>(u'a' + i % 26);
    for (const std::u16string_view unitTemplate : kTemplates) {
        for (const ColorSpace space : {ColorSpace::Srgb, ColorSpace::Oklch}) {
            GradientOptions options;
            // Runs of tens of units, which go out eight elements at a time.
            options.stops = {ColorStop{0x0000FF, {}}, ColorStop{0x1020A0, {}}};
            options.space = space;
            options.format = MarkupFormat::Template;
            options.unitTemplate = std::u16string(unitTemplate);
            const FormatWriter format(options, {}, text);
            std::u16string expected = format.lineOpening();
            for (const GradientUnit& unit : GradientUnits(text, options)) {
                format.AppendOpening(*unit.color, expected);
                expected += text.substr(unit.start, unit.length);
                format.AppendClosing(*unit.color, expected);
            }
            expected += format.coloredEnd();
            expected += format.lineClosing();
            EXPECT_TRUE(BuildGradient(text, options, {}) == expected)
                << std::string(unitTemplate.begin(), unitTemplate.end()) << " "
                << std::string(NameOf(space));
        }
    }
}

TEST(Hsl, WrapsHuesAsFmodDoes) {
    // The hue is wrapped by subtracting whole turns for the usual range and by fmod beyond it:
    // the channels must be bit for bit those of the fmod formula, at the turn's edges too.
    const auto reference = [](const Hsl& c, double n) {
        const double a = c.s * std::min(c.l, 1 - c.l);
        const double k = std::fmod(n + c.h / 30, 12.0);
        return c.l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
    };
    for (const double h : {0.0, -0.0, 29.999999999999996, 90.0, 239.99999999999997, 330.0,
                           359.99999999999994, 360.0, 719.0, 1000.0, 1e9, -45.0, -1e9}) {
        const Hsl c{h, 0.8, 0.4};
        double r, g, b;
        HslToRgb(c, r, g, b);
        EXPECT_EQ(r, reference(c, 0)) << h;
        EXPECT_EQ(g, reference(c, 8)) << h;
        EXPECT_EQ(b, reference(c, 4)) << h;
    }
}

} // namespace
