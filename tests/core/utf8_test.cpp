#include "core/utf8.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace kirumeo;

namespace {

TEST(Utf8, RoundTripsEveryPlane) {
    const std::string bytes = "a\xC3\xA9\xE8\xA8\xAD\xF0\x9F\x98\x80"; // a é 設 U+1F600
    const auto text = utf8::ToUtf16(bytes);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, u"a\x00E9\x8A2D\xD83D\xDE00");
    EXPECT_EQ(utf8::FromUtf16(*text), bytes);
}

TEST(Utf8, RejectsInvalidBytes) {
    const char* invalid[] = {
        "\x80",             // continuation without a lead
        "\xC3",             // truncated
        "\xC0\xAF",         // overlong '/'
        "\xE0\x80\xAF",     // overlong
        "\xED\xA0\x80",     // encoded surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\xFF",
        "a\xE8\xA8",
    };
    // IsValid judges by the same rule, also past a stretch of ASCII it skips in blocks.
    const std::string ascii(21, 'a');
    for (const char* bytes : invalid) {
        EXPECT_FALSE(utf8::ToUtf16(bytes)) << testing::PrintToString(std::string(bytes));
        for (const std::string& text : {std::string(bytes), ascii + bytes, ascii + bytes + ascii})
            EXPECT_FALSE(utf8::IsValid(text)) << testing::PrintToString(text);
    }
    const char* valid[] = {
        "",
        "\x7F",
        "\xED\x9F\xBF",     // U+D7FF, just below the surrogates
        "\xEE\x80\x80",     // U+E000, just above them
        "\xEF\xBF\xBF",     // U+FFFF
        "\xF4\x8F\xBF\xBF", // U+10FFFF
        "a\xC3\xA9\xE8\xA8\xAD\xF0\x9F\x98\x80",
    };
    for (const char* bytes : valid) {
        EXPECT_TRUE(utf8::ToUtf16(bytes)) << testing::PrintToString(std::string(bytes));
        for (const std::string& text : {std::string(bytes), ascii + bytes, ascii + bytes + ascii})
            EXPECT_TRUE(utf8::IsValid(text)) << testing::PrintToString(text);
    }
}

// UTF-8 decoded one sequence at a time by the rules as written: the lead byte's bit pattern
// gives the length, each later byte is 10xxxxxx, and the value is not overlong, not a
// surrogate and not above U+10FFFF. nullopt for anything else.
std::optional<std::u16string> ReferenceDecode(std::string_view bytes) {
    std::u16string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (lead < 0x80)
            length = 1, cp = lead;
        else if ((lead & 0xE0) == 0xC0)
            length = 2, cp = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            length = 3, cp = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            length = 4, cp = lead & 0x07, least = 0x10000;
        else
            return std::nullopt;
        if (bytes.size() - i < length)
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        if (cp >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(cp);
        }
        i += length;
    }
    return text;
}

TEST(Utf8, AgreesWithTheRulesOnEverySequence) {
    // Every lead byte with every second byte, the later ones at the edges of the continuation
    // range and just outside it, alone, after ASCII (which is skipped sixteen bytes at a time)
    // and before more text: ToUtf16 and IsValid by their tables against the rules.
    const unsigned char later[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90,
                                   0x9F, 0xA0, 0xBF, 0xC0, 0xE3, 0xFF};
    const std::string ascii(17, 'a');
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            for (const unsigned char third : later) {
                for (const unsigned char fourth : {0x80, 0xBF, 0x41}) {
                    std::string sequence{static_cast<char>(lead), static_cast<char>(second),
                                         static_cast<char>(third), static_cast<char>(fourth)};
                    for (std::size_t length = 1; length <= 4; ++length) {
                        const std::string cut = sequence.substr(0, length);
                        for (const std::string& text :
                             {cut, ascii + cut, cut + "\xE3\x81\x82" + ascii}) {
                            const std::optional<std::u16string> expected = ReferenceDecode(text);
                            ASSERT_EQ(utf8::IsValid(text), expected.has_value())
                                << testing::PrintToString(text);
                            ASSERT_EQ(utf8::ToUtf16(text), expected)
                                << testing::PrintToString(text);
                        }
                    }
                }
            }
        }
    }
}

TEST(Utf8, AsciiAroundOtherCharactersAtEveryPlace) {
    // ASCII is widened sixteen bytes at a time up to the first other byte.
    for (const std::string other : {"\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80"}) {
        for (std::size_t at = 0; at <= 40; ++at) {
            std::string text(40, 'a');
            text.insert(at, other);
            EXPECT_EQ(utf8::ToUtf16(text), ReferenceDecode(text)) << at;
            EXPECT_TRUE(utf8::IsValid(text)) << at;
        }
    }
}

TEST(Utf8, LoneSurrogateBecomesReplacementCharacter) {
    EXPECT_EQ(utf8::FromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf8::FromUtf16(u"x\xDC00"), "x\xEF\xBF\xBD");
}

} // namespace
