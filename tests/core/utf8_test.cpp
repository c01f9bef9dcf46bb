#include "core/utf8.h"

#include <gtest/gtest.h>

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

TEST(Utf8, IsValidAgreesWithTheDecoderOnEverySequence) {
    // Every lead byte with every second byte, the later ones at the edges of the continuation
    // range and just outside it, alone, after ASCII and before more text: the check by table
    // against the decoder's sequence-by-sequence rule.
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
                            ASSERT_EQ(utf8::IsValid(text), utf8::ToUtf16(text).has_value())
                                << testing::PrintToString(text);
                        }
                    }
                }
            }
        }
    }
}

TEST(Utf8, LoneSurrogateBecomesReplacementCharacter) {
    EXPECT_EQ(utf8::FromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(utf8::FromUtf16(u"x\xDC00"), "x\xEF\xBF\xBD");
}

} // namespace
