#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 for the command-line front end, which speaks UTF-8 whatever the locale.
namespace kirumeo::utf8 {

// The UTF-16 form of `bytes`, or nullopt when they are not valid UTF-8 (overlong forms,
// encoded surrogates, code points above U+10FFFF and truncated sequences are all invalid).
std::optional<std::u16string> ToUtf16(std::string_view bytes);

// The UTF-8 form of `text`; a lone surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);

} // namespace kirumeo::utf8
