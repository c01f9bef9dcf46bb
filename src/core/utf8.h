#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 for the command-line front end, which speaks UTF-8 whatever the locale.
namespace kirumeo::utf8 {

// The UTF-16 form of `bytes`, or nullopt when they are not valid UTF-8 (overlong forms,
// encoded surrogates, code points above U+10FFFF and truncated sequences are all invalid).
std::optional<std::u16string> ToUtf16(std::string_view bytes);

// Whether `bytes` are valid UTF-8, by the same rule as ToUtf16.
bool IsValid(std::string_view bytes);

// The UTF-8 form of `text`; a lone surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);

// UTF-8 of a text that arrives in pieces: a surrogate pair cut between two pieces is still one
// character. A lone surrogate becomes U+FFFD, as in FromUtf16.
class Utf8Encoder {
public:
    // At most this many bytes for a piece of `units` code units (a held high surrogate
    // included).
    static constexpr std::size_t MaxBytes(std::size_t units) { return 3 * units + 3; }

    // Writes the UTF-8 of `piece` at `out` (room for MaxBytes(piece.size())) and returns the
    // number of bytes written. A high surrogate at the end is held for the next piece.
    std::size_t Encode(std::u16string_view piece, char* out);

    // Writes what is held (a high surrogate that no low one followed, as U+FFFD) and returns
    // the number of bytes, at most 3.
    std::size_t Finish(char* out);

private:
    char16_t m_high = 0;
};

} // namespace kirumeo::utf8
