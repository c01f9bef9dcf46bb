#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Text in files is written in the system's narrow code page; in memory it is UTF-16.
namespace kirumeo::settings {

class CodePage final {
public:
    // An iconv name: "CP932", "UTF-8", "EUC-JP", ... Throws std::invalid_argument when iconv
    // cannot convert between it and UTF-16. The code page must be ASCII-compatible and
    // stateless, as every locale character set is.
    explicit CodePage(std::string iconvName);

    // The locale's character set (after setlocale(LC_CTYPE, "")); a C/POSIX (ASCII) locale, or
    // a character set iconv does not know, is taken as UTF-8. Found once by the caller at
    // start-up and passed on.
    static CodePage System();

    // The code page for a locale's character set name as nl_langinfo(CODESET) gives it: ASCII
    // (ANSI_X3.4-1968) and names iconv does not know give UTF-8, and the Shift_JIS names give
    // CP932, whose ASCII half is ASCII (iconv's SHIFT_JIS reads 0x5C as the yen sign).
    static CodePage ForCodeset(std::string_view codeset);

    const std::string& name() const { return m_name; }

    // A character the code page cannot hold is written as a numeric character reference
    // ("&#128512;"); a lone surrogate as "&#65533;". A character counts as held only when it
    // comes back as itself: one-way mappings (U+00A5 to 0x5C in CP932, say) are not taken, so
    // Decode(Encode(text)) is `text` with each character that is not held spelt as its
    // reference.
    std::string Encode(std::u16string_view text) const;

    // Bytes that are not valid in the code page become U+FFFD each.
    std::u16string Decode(std::string_view bytes) const;

    // The length of the longest start of `bytes`, at most `maxBytes` long, that ends on a
    // character boundary: a cut never splits a multi-byte character. An invalid byte is a
    // character of its own, as Decode takes it.
    std::size_t CutLength(std::string_view bytes, std::size_t maxBytes) const;

private:
    enum class ByteKind : std::uint8_t { Single, Lead, Invalid };
    struct Converters;

    std::u16string DecodeWith(Converters& converters, std::string_view bytes) const;

    std::string m_name;
    // Whether bytes 0x00 to 0x7F are the ASCII characters, each on its own, as in every locale
    // character set: pure ASCII text then needs no conversion.
    bool m_asciiCompatible = false;
    // The open iconv descriptors, shared by copies and used under their lock.
    std::shared_ptr<Converters> m_converters;
    // What each byte is when a character starts with it.
    std::array<ByteKind, 256> m_byteKinds{};
};

} // namespace kirumeo::settings
