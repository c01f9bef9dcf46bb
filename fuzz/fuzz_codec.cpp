// Round trips of arbitrary UTF-16 through CP932 and UTF-8, and arbitrary bytes through the
// decoder and the byte-limited cut.
//
// Input: one byte choosing cut positions, the rest both as UTF-16 (two bytes a unit) and as
// raw code-page bytes.

#include "core/utf8.h"
#include "fuzzcheck.h"
#include "settings/codepage.h"

#include <algorithm>
#include <string>
#include <vector>

using kirumeo::fuzz::Check;
using kirumeo::settings::CodePage;

namespace {

std::u16string Reference(char32_t codePoint) {
    const std::string digits = std::to_string(static_cast<std::uint32_t>(codePoint));
    return u"&#" + std::u16string(digits.begin(), digits.end()) + u";";
}

// Whether `decoded` is `text` with characters spelt as their numeric references: every lone
// surrogate as &#65533;, and, unless `allHeld`, any other character as its own.
bool IsTextWithReferences(std::u16string_view text, std::u16string_view decoded, bool allHeld) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t units = kirumeo::fuzz::CharacterLength(text, i);
        const char16_t unit = text[i];
        const bool lone = units == 1 && (kirumeo::fuzz::IsHighSurrogate(unit) ||
                                         kirumeo::fuzz::IsLowSurrogate(unit));
        char32_t codePoint = unit;
        if (units == 2)
            codePoint = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                        (static_cast<char32_t>(text[i + 1]) - 0xDC00);
        if (!lone && decoded.substr(j, units) == text.substr(i, units)) {
            j += units;
        } else {
            const std::u16string reference = Reference(lone ? 0xFFFD : codePoint);
            if ((allHeld && !lone) || decoded.substr(j, reference.size()) != reference)
                return false;
            j += reference.size();
        }
        i += units;
    }
    return j == decoded.size();
}

// Every cut ends on a character boundary: what it keeps decodes to the start of what the
// whole decodes to, and cutting again at the kept length keeps it all.
void CheckCuts(const CodePage& codePage, std::string_view bytes, std::uint8_t seed) {
    const std::u16string whole = codePage.Decode(bytes);
    std::vector<std::size_t> limits = {0, bytes.size(), bytes.size() + 1};
    if (!bytes.empty())
        limits.push_back(bytes.size() - 1);
    for (std::size_t k = 0; k < 3; ++k)
        limits.push_back((bytes.size() * ((seed >> (2 * k)) & 3) + 5 * k + 1) / 4);
    std::sort(limits.begin(), limits.end());
    std::size_t previous = 0;
    for (const std::size_t limit : limits) {
        const std::size_t kept = codePage.CutLength(bytes, limit);
        Check(kept <= std::min(limit, bytes.size()), "a cut keeps at most the limit");
        Check(limit < bytes.size() || kept == bytes.size(), "a cut past the end keeps all");
        Check(kept >= previous, "a larger limit never keeps less");
        previous = kept;
        Check(codePage.CutLength(bytes, kept) == kept, "a cut ends on a boundary");
        const std::u16string start = codePage.Decode(bytes.substr(0, kept));
        Check(std::u16string_view(whole).substr(0, start.size()) == start,
              "a cut never splits a character");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CodePage cp932("CP932");
    static const CodePage utf8("UTF-8");
    FuzzedDataProvider provider(data, size);
    const auto seed = provider.ConsumeIntegral<std::uint8_t>();
    const std::string bytes = provider.ConsumeRemainingBytesAsString();
    const std::u16string text = kirumeo::fuzz::Units(bytes);

    for (const CodePage* codePage : {&cp932, &utf8}) {
        const bool isUtf8 = codePage == &utf8;
        // UTF-16 to the code page and back.
        const std::string encoded = codePage->Encode(text);
        const std::u16string decoded = codePage->Decode(encoded);
        Check(IsTextWithReferences(text, decoded, isUtf8),
              "a round trip keeps each character or writes its reference");
        Check(codePage->Encode(decoded) == encoded, "a second round trip changes nothing");
        // Encoded UTF-8 is valid UTF-8, which the raw bytes below cover.
        if (!isUtf8)
            CheckCuts(*codePage, encoded, seed);

        // Arbitrary bytes: decoded without a crash, cut on boundaries, and their text
        // encodes and decodes like any other.
        const std::u16string fromBytes = codePage->Decode(bytes);
        Check(fromBytes.size() <= bytes.size(), "no byte decodes to more than one unit each");
        Check(
            IsTextWithReferences(fromBytes, codePage->Decode(codePage->Encode(fromBytes)), isUtf8),
            "decoded bytes round trip");
        CheckCuts(*codePage, bytes, seed);
        if (isUtf8) {
            if (const auto strict = kirumeo::utf8::ToUtf16(bytes))
                Check(*strict == fromBytes, "valid UTF-8 decodes as the strict decoder does");
            else
                Check(fromBytes.find(u'\uFFFD') != std::u16string::npos,
                      "invalid UTF-8 gives a replacement character");
        }
    }
    return 0;
}
