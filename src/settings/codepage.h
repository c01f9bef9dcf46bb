#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text in files is written in the system's narrow code page; in memory it is UTF-16.
namespace kirumeo::codec {

class CodePage final {
public:
    // An iconv name: "CP932", "UTF-8", "EUC-JP", ...
    explicit CodePage(std::string iconvName);

    // The locale's character set (after setlocale(LC_CTYPE, "")); a C/POSIX (ASCII) locale is
    // taken as UTF-8. Found once by the caller at start-up and passed on.
    static CodePage System();

    const std::string& name() const { return m_name; }

    // A character the code page cannot hold is written as a numeric character reference
    // ("&#128512;"); a lone surrogate as "&#65533;".
    std::string Encode(std::u16string_view text) const;

    // Bytes that are not valid in the code page become U+FFFD each.
    std::u16string Decode(std::string_view bytes) const;

    // The length of the longest start of `bytes`, at most `maxBytes` long, that ends on a
    // character boundary: a cut never splits a multi-byte character.
    std::size_t CutLength(std::string_view bytes, std::size_t maxBytes) const;

private:
    std::string m_name;
};

} // namespace kirumeo::codec
