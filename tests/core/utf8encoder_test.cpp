#include "core/utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using kirumeo::utf8::FromUtf16;
using kirumeo::utf8::Utf8Encoder;

namespace {

// The text cut into pieces at every position gives FromUtf16's bytes: a pair cut in two is
// still one character, and a lone surrogate (held at a piece's end or not) is U+FFFD.
TEST(Utf8Encoder, PiecesGiveTheWholeTextsBytes) {
    const std::u16string texts[] = {
        u"<FONT color=\"#FF0000\">a</FONT> and a long ASCII run of thirty-two units!",
        u"\U0001F600\u3042\U0001F468\u200D\U0001F469", // 😀あ👨‍👩
        u"a\xD800",
        u"\xD800"
        u"b",
        u"\xDC00\xD800\xD800\xDC00",
        u"\x7F\x80\u07FF\u0800\uFFFF"};
    for (const auto& text : texts) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            Utf8Encoder encoder;
            std::string bytes(Utf8Encoder::MaxBytes(text.size()) + 3, '\0');
            std::size_t n = encoder.Encode(std::u16string_view(text).substr(0, cut), bytes.data());
            n += encoder.Encode(std::u16string_view(text).substr(cut), bytes.data() + n);
            n += encoder.Finish(bytes.data() + n);
            bytes.resize(n);
            EXPECT_EQ(bytes, FromUtf16(text)) << cut;
        }
    }
}

// ASCII goes out sixteen units at a time up to the first other unit: one of each kind at every
// place of a stretch, in room of exactly MaxBytes (the sanitizer build sees a store past it).
TEST(Utf8Encoder, StretchesOfAsciiAroundOtherUnits) {
    const std::u16string_view others[] = {u"\x80",   u"\xE9",       u"\u07FF", u"\u3042",
                                          u"\xFFFF", u"\U0001F600", u"\xD800", u"\xDC00"};
    for (const std::u16string_view other : others) {
        for (std::size_t at = 0; at <= 40; ++at) {
            std::u16string text(40, u'a');
            text.insert(at, other);
            Utf8Encoder encoder;
            std::vector<char> room(Utf8Encoder::MaxBytes(text.size()));
            std::size_t n = encoder.Encode(text, room.data());
            std::vector<char> end(3);
            const std::size_t held = encoder.Finish(end.data());
            EXPECT_EQ(std::string(room.data(), n) + std::string(end.data(), held), FromUtf16(text))
                << at;
        }
    }
}

} // namespace
