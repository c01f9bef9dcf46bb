// The builder against a plain per-character reference written from the rule itself: every
// character's fraction is index / count in double rounded to float, every component the floor
// of s + d f, every element written one by one. The builder finds runs of one colour and
// writes them in blocks; the cases sit where that can go wrong: at the switch between its
// per-character and its run path, at block edges, at d = +-255 and 0, with surrogate pairs and
// lone surrogates among the units, and past 2^24 characters where neighbouring characters
// share one float fraction.
#include "core/gradient.h"
#include "core/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace kirumeo::core;

namespace {

struct Colour {
    int c[3];
};

constexpr char16_t kHex[] = u"0123456789ABCDEF";

std::u16string Field(const Colour& colour) {
    std::u16string field = u"#";
    for (const int v : colour.c) {
        field += kHex[v >> 4];
        field += kHex[v & 15];
    }
    return field;
}

bool IsHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The per-character elements of `text` by the rule, one after another; `Next` appends the next
// character's element to `out`.
class ReferenceElements {
public:
    ReferenceElements(std::u16string_view text, const Colour& first, const Colour& last)
        : m_text(text), m_first(first), m_last(last) {
        for (std::size_t p = 0; p < text.size(); ++p, ++m_count)
            if (p + 1 < text.size() && IsHigh(text[p]) && IsLow(text[p + 1]))
                ++p;
    }

    std::int64_t Count() const { return m_count; }
    bool Done() const { return m_pos >= m_text.size(); }

    void Next(std::u16string& out) {
        ++m_index;
        const float f =
            static_cast<float>(static_cast<double>(m_index) / static_cast<double>(m_count));
        constexpr std::u16string_view kStart = u"<FONT color=\"#";
        constexpr std::u16string_view kEnd = u"</FONT>";
        char16_t element[31];
        std::memcpy(element, kStart.data(), kStart.size() * sizeof(char16_t));
        std::size_t n = kStart.size();
        for (int k = 0; k < 3; ++k) {
            const int s = m_first.c[k];
            const int d = m_last.c[k] - s;
            const auto v = static_cast<int>(std::floor(s + static_cast<double>(d) * f));
            element[n++] = kHex[v >> 4];
            element[n++] = kHex[v & 15];
        }
        element[n++] = u'"';
        element[n++] = u'>';
        const bool pair =
            m_pos + 1 < m_text.size() && IsHigh(m_text[m_pos]) && IsLow(m_text[m_pos + 1]);
        element[n++] = m_text[m_pos++];
        if (pair)
            element[n++] = m_text[m_pos++];
        std::memcpy(element + n, kEnd.data(), kEnd.size() * sizeof(char16_t));
        out.append(element, n + kEnd.size());
    }

private:
    std::u16string_view m_text;
    Colour m_first;
    Colour m_last;
    std::int64_t m_count = 0;
    std::int64_t m_index = 0;
    std::size_t m_pos = 0;
};

std::u16string ReferenceMarkup(std::u16string_view text, const Colour& first, const Colour& last,
                               const std::optional<std::u16string>& size,
                               const std::optional<std::u16string>& face,
                               std::u16string_view extra) {
    std::u16string markup;
    const bool outer = size || face || !extra.empty();
    if (outer) {
        markup += u"<FONT";
        if (size)
            markup += u" size=\"" + *size + u"\"";
        if (face)
            markup += u" face=\"" + *face + u"\"";
        if (!extra.empty())
            markup += u" " + std::u16string(extra);
        markup += u">";
    }
    ReferenceElements elements(text, first, last);
    while (!elements.Done())
        elements.Next(markup);
    if (outer)
        markup += u"</FONT>";
    return markup;
}

// Where two markups first differ, with a little of each around it: a whole markup is too long
// to print.
testing::AssertionResult SameMarkup(std::u16string_view actual, std::u16string_view expected) {
    if (actual == expected)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const auto around = [at](std::u16string_view text) {
        std::string shown;
        for (const char16_t u : text.substr(at >= 40 ? at - 40 : 0, 80))
            shown += u >= 0x20 && u < 0x7F ? static_cast<char>(u) : '?';
        return shown;
    };
    return testing::AssertionFailure()
           << "lengths " << actual.size() << " and " << expected.size()
           << ", first difference at unit " << at << ":\n  built     ..." << around(actual)
           << "\n  reference ..." << around(expected);
}

// Collects the pieces and remembers the longest.
class PieceSink final : public MarkupSink {
public:
    void Write(std::u16string_view piece) override {
        text += piece;
        longest = std::max(longest, piece.size());
    }
    std::u16string text;
    std::size_t longest = 0;
};

constexpr std::size_t kPieceLimit = 32768;

// Random units: mostly BMP text (ASCII, kana, markup characters), with surrogate pairs and
// lone halves of either kind mixed in when `surrogates` is set.
std::u16string RandomText(std::mt19937_64& random, std::size_t units, bool surrogates) {
    std::u16string text;
    std::uniform_int_distribution<int> kind(0, surrogates ? 9 : 5);
    while (text.size() < units) {
        switch (kind(random)) {
        case 0:
        case 1:
        case 2:
            text += static_cast<char16_t>(0x20 + random() % 0x5F);
            break;
        case 3:
        case 4:
            text += static_cast<char16_t>(0x3041 + random() % 0x56);
            break;
        case 5:
            text += u"<&\"\r\n"[random() % 5];
            break;
        case 6:
        case 7: // a pair, or its high half alone at the very end
            text += static_cast<char16_t>(0xD800 + random() % 0x400);
            if (text.size() < units)
                text += static_cast<char16_t>(0xDC00 + random() % 0x400);
            break;
        case 8:
            text += static_cast<char16_t>(0xDC00 + random() % 0x400); // lone low half
            break;
        default:
            text += static_cast<char16_t>(0xD800 + random() % 0x400); // high half, then no low
            text += u'x';
            break;
        }
    }
    text.resize(units);
    return text;
}

Colour RandomColour(std::mt19937_64& random) {
    std::uniform_int_distribution<int> component(0, 255);
    return {{component(random), component(random), component(random)}};
}

// The builders write runs of one colour in blocks, in 16-byte stores or, where the processor
// has them, 32-byte ones: each check below runs with every kind this processor has, so both
// block writers meet the reference at the same block edges.
class GradientCrossCheckStores : public testing::TestWithParam<BlockStores> {
protected:
    void SetUp() override {
        if (GetParam() > WidestBlockStores())
            GTEST_SKIP() << "this processor has no 32-byte stores";
        UseBlockStores(GetParam());
    }
    void TearDown() override { UseBlockStores(WidestBlockStores()); }
};

INSTANTIATE_TEST_SUITE_P(Stores, GradientCrossCheckStores,
                         testing::Values(BlockStores::Baseline, BlockStores::Wide),
                         [](const testing::TestParamInfo<BlockStores>& info) {
                             return info.param == BlockStores::Wide ? "Wide" : "Baseline";
                         });

TEST_P(GradientCrossCheckStores, MatchesThePerCharacterRule) {
    std::mt19937_64 random(20261220);
    struct Pair {
        Colour first;
        Colour last;
    };
    std::vector<Pair> colours = {
        {{{0, 0, 0}}, {{255, 255, 255}}},             // d = 255 in every component
        {{{255, 255, 255}}, {{0, 0, 0}}},             // d = -255
        {{{255, 0, 0}}, {{0, 0, 255}}},               // one falls, one rises, one stays
        {{{0x80, 0x80, 0x80}}, {{0x80, 0x80, 0x80}}}, // equal: one run
        {{{0, 0, 0}}, {{0, 0, 1}}},                   // a single step
        {{{12, 200, 99}}, {{13, 190, 250}}},
    };
    for (int i = 0; i < 10; ++i)
        colours.push_back({RandomColour(random), RandomColour(random)});

    for (const Pair& pair : colours) {
        int steps = 0;
        for (int k = 0; k < 3; ++k)
            steps += std::abs(pair.last.c[k] - pair.first.c[k]);
        // Texts shorter than 8 steps a character take the per-character path, longer ones the
        // runs: both sides of the switch, block edges (8 characters) and the field's longest.
        std::vector<std::size_t> lengths = {1, 2, 7, 8, 9, 15, 16, 17, 255, 256, 257, 32766};
        for (const int around : {-1, 0, 1})
            lengths.push_back(static_cast<std::size_t>(std::max(1, 8 * steps + around)));
        lengths.push_back(1 + random() % 5000);
        for (const std::size_t length : lengths) {
            for (const bool surrogates : {false, true}) {
                const std::u16string text = RandomText(random, length, surrogates);
                const std::optional<std::u16string> size =
                    random() % 2 ? std::optional<std::u16string>(u"3") : std::nullopt;
                const std::u16string extra = random() % 3 == 0 ? u"class=x" : u"";
                const std::u16string expected =
                    ReferenceMarkup(text, pair.first, pair.last, size, std::nullopt, extra);
                const std::u16string first = Field(pair.first);
                const std::u16string last = Field(pair.last);
                ASSERT_TRUE(SameMarkup(
                    BuildGradientMarkup(text, first, last, size, std::nullopt, extra), expected))
                    << "from " << std::string(first.begin(), first.end()) << " to "
                    << std::string(last.begin(), last.end()) << ", " << length << " units"
                    << (surrogates ? " with surrogates" : "");
                PieceSink sink;
                WriteGradientMarkup(text, first, last, size, std::nullopt, extra, sink);
                ASSERT_TRUE(SameMarkup(sink.text, expected)) << "streamed, " << length << " units";
            }
        }
    }
}

TEST_P(GradientCrossCheckStores, StreamsInBoundedPieces) {
    // 100,000 characters with pairs among them: about 3 million units of markup, never more
    // than one piece's worth at a time.
    std::mt19937_64 random(7);
    const std::u16string text = RandomText(random, 100000, true);
    PieceSink sink;
    WriteGradientMarkup(text, u"#FF0000", u"#00FF80", u"", u"f", u"", sink);
    EXPECT_LE(sink.longest, kPieceLimit);
    EXPECT_TRUE(SameMarkup(sink.text,
                           ReferenceMarkup(text, {{255, 0, 0}}, {{0, 255, 128}}, u"", u"f", u"")));
}

// Characters of every UTF-8 length: ASCII with markup characters (1 byte), Latin and Cyrillic
// (2), kana (3), emoji above U+FFFF (4); `characters` of them, in UTF-16.
std::u16string RandomCharacters(std::mt19937_64& random, std::size_t characters) {
    std::u16string text;
    for (std::size_t n = 0; n < characters; ++n) {
        switch (random() % 6) {
        case 0:
        case 1:
            text += static_cast<char16_t>(0x20 + random() % 0x5F);
            break;
        case 2:
            text += u"<&\"\r\n"[random() % 5];
            break;
        case 3:
            text += static_cast<char16_t>(0xA0 + random() % 0x760);
            break;
        case 4:
            text += static_cast<char16_t>(0x3041 + random() % 0x56);
            break;
        default:
            text += static_cast<char16_t>(0xD83D);
            text += static_cast<char16_t>(0xDE00 + random() % 0x50);
            break;
        }
    }
    return text;
}

// Lends room of a random size, at least what is asked, from a buffer of exactly that size (so
// a write past the room is an error under the sanitizers), and collects what is committed.
class LendingSink final : public ByteSink {
public:
    explicit LendingSink(std::mt19937_64& random) : m_random(random) {}

    std::span<char> Room(std::size_t bytes) override {
        EXPECT_LE(bytes, kLargestRoom);
        // Just enough, a few elements more, or room for many blocks of eight (240 bytes).
        const std::size_t kind = m_random() % 3;
        const std::size_t more = kind == 0 ? 0 : m_random() % (kind == 1 ? 200 : kLargestRoom);
        m_room.assign(bytes + more, '\0');
        return m_room;
    }
    void Commit(std::size_t bytes) override {
        EXPECT_LE(bytes, m_room.size());
        text.append(m_room.data(), bytes);
    }

    std::string text;

private:
    std::mt19937_64& m_random;
    std::vector<char> m_room;
};

ColorValue ValueOf(const Colour& colour) {
    return colour.c[0] | colour.c[1] << 8 | colour.c[2] << 16;
}

TEST_P(GradientCrossCheckStores, Utf8MarkupIsTheUtf8OfTheRule) {
    // The UTF-8 builder shares the rule and the run writer with the UTF-16 one but counts and
    // copies multi-byte characters itself: the cases are those of the rule's paths above, with
    // characters of every length among the runs and the room cut anywhere.
    std::mt19937_64 random(20261221);
    const struct {
        Colour first;
        Colour last;
    } colours[] = {
        {{{0, 0, 0}}, {{255, 255, 255}}},
        {{{255, 0, 0}}, {{0, 0, 255}}},
        {{{0x80, 0x80, 0x80}}, {{0x80, 0x80, 0x80}}},
        {{{0, 0, 0}}, {{0, 0, 1}}},
        {{{12, 200, 99}}, {{13, 190, 250}}},
    };
    const struct {
        std::optional<std::string> size;
        std::optional<std::string> face;
        std::string extra;
    } outers[] = {
        {std::nullopt, std::nullopt, ""},
        {"", std::nullopt, ""},
        {"3", "\xEF\xBC\xAD\xEF\xBC\xB3", "class=\xC3\xA9"},
        {std::nullopt, std::nullopt, std::string(5000, 'x')}, // longer than one room
    };
    const auto wide = [](const std::optional<std::string>& text) {
        return text ? kirumeo::utf8::ToUtf16(*text) : std::nullopt;
    };
    for (const auto& pair : colours) {
        int steps = 0;
        for (int k = 0; k < 3; ++k)
            steps += std::abs(pair.last.c[k] - pair.first.c[k]);
        std::vector<std::size_t> lengths = {0, 1, 2, 7, 8, 9, 16, 80, 255, 256, 257, 32766, 70000};
        for (const int around : {-1, 0, 1})
            lengths.push_back(static_cast<std::size_t>(std::max(1, 8 * steps + around)));
        for (const std::size_t length : lengths) {
            for (const bool ascii : {true, false}) {
                const std::u16string text =
                    ascii ? std::u16string(length, u'a') : RandomCharacters(random, length);
                const auto& outer = outers[random() % std::size(outers)];
                const std::string expected = kirumeo::utf8::FromUtf16(
                    ReferenceMarkup(text, pair.first, pair.last, wide(outer.size), wide(outer.face),
                                    *kirumeo::utf8::ToUtf16(outer.extra)));
                LendingSink sink(random);
                WriteGradientMarkupUtf8(kirumeo::utf8::FromUtf16(text), ValueOf(pair.first),
                                        ValueOf(pair.last),
                                        OuterAttributes{wide(outer.size), wide(outer.face),
                                                        *kirumeo::utf8::ToUtf16(outer.extra)},
                                        sink);
                const std::u16string first = Field(pair.first);
                ASSERT_TRUE(SameMarkup(*kirumeo::utf8::ToUtf16(sink.text),
                                       *kirumeo::utf8::ToUtf16(expected)))
                    << "from " << std::string(first.begin(), first.end()) << ", " << length
                    << (ascii ? " ASCII" : "") << " characters";
                ASSERT_EQ(sink.text, expected);
            }
        }
    }
}

// Compares each piece, as it comes, with the reference's next units.
class ReferenceSink final : public MarkupSink {
public:
    explicit ReferenceSink(ReferenceElements& reference) : m_reference(reference) {}

    void Write(std::u16string_view piece) override {
        longest = std::max(longest, piece.size());
        while (!piece.empty()) {
            if (m_at == m_expected.size()) {
                m_expected.clear();
                m_at = 0;
                for (int i = 0; i < 1024 && !m_reference.Done(); ++i)
                    m_reference.Next(m_expected);
                if (m_expected.empty()) {
                    mismatch = true; // more markup than the reference has
                    return;
                }
            }
            const std::size_t n = std::min(piece.size(), m_expected.size() - m_at);
            // memcmp: char_traits<char16_t>::compare goes unit by unit.
            if (std::memcmp(piece.data(), m_expected.data() + m_at, n * sizeof(char16_t)) != 0) {
                mismatch = true;
                return;
            }
            m_at += n;
            piece.remove_prefix(n);
        }
    }

    bool Finished() const { return m_at == m_expected.size() && m_reference.Done(); }

    bool mismatch = false;
    std::size_t longest = 0;

private:
    ReferenceElements& m_reference;
    std::u16string m_expected;
    std::size_t m_at = 0;
};

TEST(GradientCrossCheck, MatchesTheRulePastTwoToTheTwentyFour) {
    // Above 2^24 characters the fraction is a quotient again, and up to about count / 2^24
    // neighbouring characters share one float value, so the run search meets flat stretches.
    // Streamed and checked as it comes: the markup itself would be 1 GB.
    const std::size_t characters = (std::size_t{1} << 24) + 1000;
    std::u16string text(characters, u'x');
    for (std::size_t at = 12345; at + 1 < text.size(); at += 3000017) { // a few pairs
        text[at] = 0xD83D;
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at) + 1, char16_t{0xDE00});
    }
    // Red falls all the way and green rises all the way (runs of about count / 255), blue takes
    // a single step at the last character.
    const struct {
        Colour first;
        Colour last;
    } cases[] = {{{{255, 0, 17}}, {{0, 255, 16}}}};
    for (const auto& c : cases) {
        ReferenceElements reference(text, c.first, c.last);
        ASSERT_EQ(reference.Count(), static_cast<std::int64_t>(characters));
        EXPECT_EQ(GradientCharacterCount(text), static_cast<std::int64_t>(characters));
        ReferenceSink sink(reference);
        WriteGradientMarkup(text, Field(c.first), Field(c.last), std::nullopt, std::nullopt, u"",
                            sink);
        EXPECT_FALSE(sink.mismatch);
        EXPECT_TRUE(sink.Finished());
        EXPECT_LE(sink.longest, kPieceLimit);
    }
}

// The builder's fraction is index times double(1 / count) rounded to float, up to 2^24; that it
// equals the rounded quotient is shown beside its code. Here: every index of every count up to
// 1500, every index of the largest counts of that range and of the field's longest text, and
// random indices of random counts on both sides of 2^24.
TEST(GradientFraction, IsTheQuotientRoundedToFloat) {
    const auto quotient = [](std::int64_t i, std::int64_t n) {
        return static_cast<float>(static_cast<double>(i) / static_cast<double>(n));
    };
    const auto checkAll = [&](std::int64_t n) {
        std::int64_t wrong = 0;
        for (std::int64_t i = 1; i <= n; ++i)
            wrong += GradientFraction(i, n) != quotient(i, n) ? 1 : 0;
        EXPECT_EQ(wrong, 0) << "count " << n;
    };
    for (std::int64_t n = 1; n <= 1500; ++n)
        checkAll(n);
    // 2^24, 2^24 - 1 = 3 * 5 * 17 * 257 * 65537, the prime 2^24 - 3, and 32766 and 32767.
    for (const std::int64_t n :
         {std::int64_t{1} << 24, (std::int64_t{1} << 24) - 1, (std::int64_t{1} << 24) - 3,
          std::int64_t{32766}, std::int64_t{32767}})
        checkAll(n);
    std::mt19937_64 random(24);
    std::int64_t wrong = 0;
    for (int round = 0; round < 2000000; ++round) {
        const std::int64_t limit = round % 2 ? std::int64_t{1} << 24 : std::int64_t{1} << 40;
        const std::int64_t n =
            1 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(limit));
        const std::int64_t i =
            1 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n));
        wrong += GradientFraction(i, n) != quotient(i, n) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(GradientFraction(1, 5), 0.2F);
    EXPECT_EQ(GradientFraction(std::int64_t{1} << 31, std::int64_t{1} << 31), 1.0F);
}

} // namespace
