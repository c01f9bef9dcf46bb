// The line writer against the builder: every line it writes, by whichever way it takes (the
// classic UTF-8 builder, the options builder made ready once, the markup of an earlier line of
// the same length with the units put in), must be the UTF-8 of BuildGradient's markup of that
// line alone.
#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/lengthbudget.h"
#include "core/linewriter.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"
#include "core/utf8.h"

#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string>
#include <vector>

using namespace kirumeo::core;

namespace {

// Lends exactly the room asked for, so every cut between two lends is taken; checks that no
// more than kLargestRoom is asked for.
class ExactSink final : public ByteSink {
public:
    std::span<char> Room(std::size_t bytes) override {
        EXPECT_GE(bytes, 1u);
        EXPECT_LE(bytes, kLargestRoom);
        m_room.assign(bytes, '\0');
        return m_room;
    }
    void Commit(std::size_t bytes) override {
        EXPECT_LE(bytes, m_room.size());
        text.append(m_room.data(), bytes);
        m_room.clear();
    }
    std::string text;

private:
    std::string m_room;
};

// The UTF-8 of the builder's markup of `line` alone.
std::string Expected(const std::string& line, const GradientOptions& options,
                     const OuterAttributes& outer) {
    return kirumeo::utf8::FromUtf16(BuildGradient(*kirumeo::utf8::ToUtf16(line), options, outer));
}

GradientOptions Options(MarkupFormat format, ColorSpace space = ColorSpace::Srgb) {
    GradientOptions options;
    options.stops = {ColorStop{Rgb(0xFF, 0, 0), std::nullopt},
                     ColorStop{Rgb(0, 0, 0xFF), std::nullopt}};
    options.space = space;
    options.format = format;
    return options;
}

struct Row {
    const char* name;
    GradientOptions options;
    OuterAttributes outer;
};

std::vector<Row> Rows() {
    std::vector<Row> rows;
    const auto add = [&rows](const char* name, GradientOptions options,
                             OuterAttributes outer = {}) {
        rows.push_back({name, std::move(options), std::move(outer)});
    };
    add("classic", Options(MarkupFormat::Font, ColorSpace::Classic));
    add("classic with outer attributes", Options(MarkupFormat::Font, ColorSpace::Classic),
        {u"3", u"\uFF2D\uFF33", u"class=x"}); // ＭＳ
    add("span in oklch", Options(MarkupFormat::Span, ColorSpace::Oklch), {u"+1", u"a'b", u""});
    add("font, escaped", [] {
        auto o = Options(MarkupFormat::Font, ColorSpace::Oklab);
        o.escape = true;
        return o;
    }());
    add("bbcode, bold, merged", [] {
        auto o = Options(MarkupFormat::Bbcode, ColorSpace::Hsl);
        o.styles = Bit(TextStyle::Bold);
        o.merge = true;
        o.blockSize = 4;
        return o;
    }());
    add("minimessage", Options(MarkupFormat::MiniMessage, ColorSpace::Linear));
    add("minimessage-gradient", Options(MarkupFormat::MiniMessageGradient));
    add("amp-hex", Options(MarkupFormat::AmpHex));
    add("section-x", Options(MarkupFormat::SectionX));
    add("json, spaces bare", [] {
        auto o = Options(MarkupFormat::Json);
        o.skipSpaces = true;
        return o;
    }());
    add("section-x, \u00A7 written as <S>", [] {
        auto o = Options(MarkupFormat::SectionX);
        o.sectionSign = u"<S>";
        return o;
    }());
    add("json, merged, \u00A7 written as \\", [] {
        auto o = Options(MarkupFormat::Json);
        o.merge = true;
        o.sectionSign = u"\\";
        return o;
    }());
    add("mfm", Options(MarkupFormat::Mfm));
    add("mfm, merged", [] {
        auto o = Options(MarkupFormat::Mfm, ColorSpace::Oklch);
        o.merge = true;
        return o;
    }());
    add("ansi", Options(MarkupFormat::Ansi));
    add("amp-hex in blocks of 3, merged by them", [] {
        auto o = Options(MarkupFormat::AmpHex, ColorSpace::Oklab);
        o.blockSize = 3;
        return o;
    }());
    add("ansi256 (a palette)", Options(MarkupFormat::Ansi256, ColorSpace::Oklch));
    add("discord", Options(MarkupFormat::Discord));
    add("irc", Options(MarkupFormat::Irc));
    add("plain", Options(MarkupFormat::Plain));
    add("template", [] {
        auto o = Options(MarkupFormat::Template);
        o.unitTemplate = u"<{HEX}|{c}|{r},{g},{b}>";
        return o;
    }());
    add("graphemes", [] {
        auto o = Options(MarkupFormat::Span, ColorSpace::Oklab);
        o.unit = TextUnit::Grapheme;
        return o;
    }());
    add("code points, merged, blocks of 3, escaped", [] {
        auto o = Options(MarkupFormat::Span);
        o.escape = true;
        o.unit = TextUnit::CodePoint;
        o.merge = true;
        o.blockSize = 3;
        return o;
    }());
    add("three stops with positions, prefix and suffix", [] {
        auto o = Options(MarkupFormat::MiniMessage, ColorSpace::Oklab);
        o.stops.insert(o.stops.begin() + 1, ColorStop{Rgb(0, 0xFF, 0), 30.0});
        o.prefix = u"/say \u00A7";
        o.suffix = u" x";
        return o;
    }());
    add("accessible", [] {
        auto o = Options(MarkupFormat::Span);
        o.accessible = true;
        return o;
    }());
    return rows;
}

// Eight characters each, so that lines of one length meet the skeleton the lines before them
// made: plain letters, each of the characters some format escapes, breaks on or guards, white
// space, two- and three-byte characters, a C1 control, a combining mark, a character above
// U+FFFF, controls.
const char* const kEightCharacters[] = {
    "abcdefgh",
    "hgfedcba",
    "a<b&c\"d>",
    "ab cd\tef",
    "[b]`&x,1",
    "\\<:#*_~@",
    "\xE3\x81\x8B\xE3\x81\xAA\xE3\x82\xAB\xE3\x83\x8A\xE6\xBC\xA2\xE5\xAD\x97"
    "ab", // かなカナ漢字ab
    "\xC3\xA9\xC2\x85\xC3\xBC\xC2\xA0\xC2\xA7"
    "abc", // é NEL ü NBSP § abc
    "e\xCC\x81"
    "abcdef", // e with U+0301, abcdef
    "\xF0\x9F\x98\x80"
    "abcdefg", // U+1F600 abcdefg
    "a\rbc\x1B"
    "efg",
    "\xE3\x80\x80"
    "bcdefgh",    // U+3000 bcdefgh
    "ab\r\ncdef", // one grapheme of CR LF
    "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"
    "abcdef", // the flag of two regional indicators, abcdef
    "\xE1\x84\x80\xE1\x85\xA1"
    "abcdef", // Hangul jamo L V, abcdef
    "\xE3\x81\x8B\xE3\x82\x99"
    "abcdef", // か with the combining voiced mark, abcdef
    "\xE2\x9D\xA4\xEF\xB8\x8F"
    "abcdef", // a heart with the emoji variation selector, abcdef
};

std::vector<std::string> Lines() {
    std::vector<std::string> lines(std::begin(kEightCharacters), std::end(kEightCharacters));
    lines.emplace_back();
    // Markup longer than one lend of room, in ASCII and not.
    lines.emplace_back(3000, 'q');
    std::string mixed;
    for (int i = 0; i < 1500; ++i)
        mixed += i % 2 ? "s" : "\xE3\x81\x82"; // あ
    lines.push_back(mixed);
    std::string escaped;
    for (int i = 0; i < 1000; ++i)
        escaped += "<\xC2\x85z"; // <, NEL, z
    lines.push_back(escaped);
    lines.emplace_back(5000, 't'); // longer than any skeleton
    // Longer than any skeleton and not ASCII, written from its own bytes where the options
    // allow: characters of two, three and four bytes, the line ending on each kind.
    std::string wide;
    for (int i = 0; i < 1200; ++i)
        wide += "\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80z"; // é漢😀z
    for (const char* end : {"", "\xC3\xA9", "\xE6\xBC\xA2", "\xF0\x9F\x98\x80"})
        lines.push_back(wide + end);
    return lines;
}

TEST(LineWriter, EveryLineIsTheBuildersMarkupOfIt) {
    const std::vector<std::string> lines = Lines();
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        LineWriter writer(row.options, row.outer);
        // Each line three times: the first of a length is written the plain way, the second
        // makes its skeleton, the third and the other lines of that length use it.
        for (int pass = 0; pass < 3; ++pass) {
            for (const std::string& line : lines) {
                ExactSink sink;
                // A § that a Minecraft client would read as a code is refused, whichever way
                // the line would have gone.
                if (UnwritableSectionSign(*kirumeo::utf8::ToUtf16(line), row.options)) {
                    EXPECT_EQ(writer.Write(line, sink), LineStatus::Unwritable);
                    EXPECT_EQ(sink.text, "");
                    continue;
                }
                ASSERT_EQ(writer.Write(line, sink), LineStatus::Written);
                EXPECT_TRUE(sink.text == Expected(line, row.options, row.outer))
                    << "pass " << pass << ", line " << line.substr(0, 40) << "\n"
                    << sink.text.substr(0, 400) << "\nnot\n"
                    << Expected(line, row.options, row.outer).substr(0, 400);
            }
        }
    }
}

TEST(LineWriter, SkeletonsDroppedForRoomAreMadeAgain) {
    // A template of 1600 bytes a unit: the skeletons of 3000 and 2000 units (4.8 and 3.2 MB)
    // do not fit the 8 MB the writer keeps together, so each drops the other.
    GradientOptions options = Options(MarkupFormat::Template);
    options.unitTemplate = std::u16string(800, u'-') + u"{hex}{c}" + std::u16string(793, u'=');
    LineWriter writer(options, {});
    for (const std::size_t length : {3000, 3000, 3000, 2000, 2000, 3000, 3000, 2000}) {
        const std::string line(length, static_cast<char>('a' + length % 7));
        ExactSink sink;
        ASSERT_EQ(writer.Write(line, sink), LineStatus::Written);
        EXPECT_TRUE(sink.text == Expected(line, options, {})) << length;
    }
}

TEST(LineWriter, InvalidLinesAndLinesThatCannotFitWriteNothing) {
    struct Case {
        const char* name;
        GradientOptions options;
        std::optional<std::uint64_t> maxLength;
    };
    const Case cases[] = {
        {"classic", Options(MarkupFormat::Font, ColorSpace::Classic), std::nullopt},
        {"classic, limited", Options(MarkupFormat::Font, ColorSpace::Classic), 200},
        {"span", Options(MarkupFormat::Span), std::nullopt},
        {"span, limited", Options(MarkupFormat::Span), 200},
    };
    // Four bytes each, as the valid lines before them, whose skeleton is ready.
    const std::string invalid[] = {"ab\xFF"
                                   "c",
                                   "abc\xC3",
                                   "a\xC0\xAF"
                                   "b",
                                   "\xED\xA0\x80"
                                   "a"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineWriter writer(c.options, {}, c.maxLength, {LengthCount::Units});
        for (const char* valid : {"abcd", "dcba"}) {
            ExactSink sink;
            ASSERT_EQ(writer.Write(valid, sink), LineStatus::Written);
        }
        for (const std::string& line : invalid) {
            ExactSink sink;
            EXPECT_EQ(writer.Write(line, sink), LineStatus::InvalidUtf8);
            EXPECT_EQ(sink.text, "");
        }
        if (!c.maxLength)
            continue;
        // 8 units in the classic markup take 8 * 30 = 240 > 200; merged, as FitLength finds,
        // they fit when they share few colours; one colour for 200 units does not.
        for (const std::string& line : {std::string("abcdefgh"), std::string(200, 'z')}) {
            ExactSink sink;
            const LengthFit fit =
                FitLength(*kirumeo::utf8::ToUtf16(line), c.options, {}, 200, {LengthCount::Units});
            if (fit.fits) {
                EXPECT_EQ(writer.Write(line, sink), LineStatus::Written);
                EXPECT_EQ(sink.text, Expected(line, fit.options, {}));
                EXPECT_LE(sink.text.size(), 200u);
            } else {
                EXPECT_EQ(writer.Write(line, sink), LineStatus::TooLong);
                EXPECT_EQ(sink.text, "");
                EXPECT_EQ(writer.message(), TooLongMessage(fit, 200, LengthCount::Units));
            }
        }
    }
}

// Notes the offsets a long line is released up to.
class NotedRelease final : public LineRelease {
public:
    void Release(std::size_t offset) override { offsets.push_back(offset); }
    std::vector<std::size_t> offsets;
};

TEST(LineWriter, LongLineIsGivenBackAsItIsConverted) {
    // 3 MB of two- and three-byte characters: converted a megabyte at a time, each cut before
    // a lead byte, the released offsets rising to the end.
    std::string line;
    while (line.size() < (std::size_t{3} << 20))
        line += "\xC3\xA9\xE3\x81\x82"; // éあ
    const GradientOptions options = Options(MarkupFormat::Ansi);
    LineWriter writer(options, {});
    NotedRelease release;
    ExactSink sink;
    ASSERT_EQ(writer.Write(line, sink, &release), LineStatus::Written);
    EXPECT_TRUE(sink.text == Expected(line, options, {}));
    ASSERT_GE(release.offsets.size(), 3u);
    for (std::size_t k = 0; k < release.offsets.size(); ++k) {
        EXPECT_TRUE(k == 0 || release.offsets[k] > release.offsets[k - 1]);
        EXPECT_NE(static_cast<unsigned char>(line[release.offsets[k] % line.size()]) & 0xC0, 0x80);
    }
    EXPECT_EQ(release.offsets.back(), line.size());
}

} // namespace
