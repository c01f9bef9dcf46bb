#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kirumeo::core {

// How many characters of a value a message shows; the rest is left out.
inline constexpr std::size_t kQuotedCharacters = 64;

// `value` (UTF-8 bytes, valid or not) between single quotes for a one-line message, as the GNU
// tools quote what a user gave: a control character is written as its C escape (\n, \t, \r,
// \a, \b, \f, \v) or as three octal digits (\033), and so is each byte of a C1 control
// character (U+0080 to U+009F) and each byte that is not UTF-8; a backslash or a quote inside
// gets a backslash before it. So the message stays one line and sends a terminal nothing but
// text. A value of more than kQuotedCharacters characters is cut there and followed by "..."
// and its length in bytes: 'aaaa'... (120000 bytes).
std::string QuoteValue(std::string_view value);

// The same for a text in UTF-16.
std::u16string QuoteValue(std::u16string_view value);

} // namespace kirumeo::core
