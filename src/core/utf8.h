#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// What may follow each lead byte: the sequence's length (0: the byte cannot start one) and the
// range of its second byte, which rules out overlong forms (E0, F0), encoded surrogates (ED)
// and code points above U+10FFFF (F4); any later byte is 80 .. BF. ToUtf16's rule, in a table.
struct LeadRule {
    std::uint8_t length;
    std::uint8_t low;
    std::uint8_t high;
};

inline constexpr auto kLeadRules = [] {
    std::array<LeadRule, 256> rules{};
    for (std::size_t b = 0; b < 0x80; ++b)
        rules[b] = {1, 0, 0xFF};
    for (std::size_t b = 0xC2; b <= 0xDF; ++b)
        rules[b] = {2, 0x80, 0xBF};
    for (std::size_t b = 0xE0; b <= 0xEF; ++b)
        rules[b] = {3, 0x80, 0xBF};
    rules[0xE0] = {3, 0xA0, 0xBF};
    rules[0xED] = {3, 0x80, 0x9F};
    for (std::size_t b = 0xF0; b <= 0xF4; ++b)
        rules[b] = {4, 0x80, 0xBF};
    rules[0xF0] = {4, 0x90, 0xBF};
    rules[0xF4] = {4, 0x80, 0x8F};
    return rules;
}();

// The length of the valid UTF-8 sequence that starts at data[i] (i < size), or 0 where none
// does, by ToUtf16's rule.
inline std::size_t ValidSequenceLength(const unsigned char* data, std::size_t i, std::size_t size) {
    const LeadRule rule = kLeadRules[data[i]];
    if (rule.length <= 1)
        return rule.length;
    if (size - i < rule.length || data[i + 1] < rule.low || data[i + 1] > rule.high)
        return 0;
    if (rule.length > 2 && (data[i + 2] & 0xC0) != 0x80)
        return 0;
    if (rule.length > 3 && (data[i + 3] & 0xC0) != 0x80)
        return 0;
    return rule.length;
}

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
