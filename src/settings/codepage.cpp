#include "settings/codepage.h"

#include "core/utf16.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace kirumeo::settings {
namespace {

// UTF-16 in a fixed byte order, without a byte-order mark.
constexpr const char* kUtf16 = "UTF-16LE";

// The longest character of any locale character set (GB18030 and UTF-8 have four bytes).
constexpr std::size_t kMaxCharacterBytes = 8;

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

bool IsAscii(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x80; });
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

class Converter final {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // One iconv call; returns kFailed with errno set on an error.
    std::size_t Convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        // iconv's prototype takes a non-const input pointer but never writes through it.
        char* input = const_cast<char*>(in);
        const std::size_t result = iconv(m_cd, &input, &inLeft, &out, &outLeft);
        in = input;
        return result;
    }

    void Reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

    // Writes what ends a shift state; stateless code pages write nothing.
    void Flush(char*& out, std::size_t& outLeft) { iconv(m_cd, nullptr, nullptr, &out, &outLeft); }

private:
    iconv_t m_cd;
};

std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

void AppendUtf16Units(const char* bytes, std::size_t count, std::u16string& out) {
    const std::size_t start = out.size();
    out.resize(start + count / 2);
    char16_t* units = out.data() + start;
    for (std::size_t i = 0; i + 1 < count; i += 2)
        *units++ = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         (static_cast<unsigned char>(bytes[i + 1]) << 8));
}

std::string Reference(char32_t codePoint) {
    return "&#" + std::to_string(static_cast<std::uint32_t>(codePoint)) + ";";
}

void AppendReference(char32_t codePoint, std::string& bytes, std::u16string& text) {
    const std::string reference = Reference(codePoint);
    bytes += reference;
    text.append(reference.begin(), reference.end());
}

// Encodes `run` (UTF-16 without lone surrogates) as iconv does it, each character iconv
// rejects as its reference. `expected` receives what the bytes must decode to.
void EncodeRun(Converter& encoder, std::u16string_view run, std::string& bytes,
               std::u16string& expected) {
    const std::string input = Utf16Bytes(run);
    const char* in = input.data();
    std::size_t inLeft = input.size();
    encoder.Reset();
    char chunk[4096];
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t before = inLeft;
        const std::size_t result = encoder.Convert(in, inLeft, out, outLeft);
        const int error = errno;
        bytes.append(chunk, out);
        const std::size_t doneUnits = (input.size() - before) / 2;
        const std::size_t nowUnits = (input.size() - inLeft) / 2;
        expected.append(run.substr(doneUnits, nowUnits - doneUnits));
        if (result != kFailed || error == E2BIG)
            continue;
        // EILSEQ (or EINVAL, which only a split pair could give): `in` is at the character.
        const char32_t codePoint = utf16::CodePointAt(run, nowUnits);
        AppendReference(codePoint, bytes, expected);
        const std::size_t units = codePoint >= utf16::kFirstSupplementary ? 2 : 1;
        in += 2 * units;
        inLeft -= 2 * units;
        encoder.Reset();
    }
    char* out = chunk;
    std::size_t outLeft = sizeof chunk;
    encoder.Flush(out, outLeft);
    bytes.append(chunk, out);
}

} // namespace

struct CodePage::Converters {
    explicit Converters(const std::string& name)
        : encoder(name.c_str(), kUtf16), decoder(kUtf16, name.c_str()) {}

    std::mutex mutex;
    Converter encoder;
    Converter decoder;
};

CodePage::CodePage(std::string iconvName)
    : m_name(std::move(iconvName)), m_converters(std::make_shared<Converters>(m_name)) {
    Converter& decoder = m_converters->decoder;
    if (!decoder.ok() || !m_converters->encoder.ok())
        throw std::invalid_argument("iconv does not know the code page " + m_name);
    for (int byte = 0; byte < 256; ++byte) {
        const char one = static_cast<char>(byte);
        const char* in = &one;
        std::size_t inLeft = 1;
        char buffer[16];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        decoder.Reset();
        if (decoder.Convert(in, inLeft, out, outLeft) != kFailed && inLeft == 0)
            m_byteKinds[byte] = ByteKind::Single;
        else if (errno == EINVAL)
            m_byteKinds[byte] = ByteKind::Lead;
        else
            m_byteKinds[byte] = ByteKind::Invalid;
    }
    // ASCII both ways: every byte below 0x80 decodes alone to its own code, and those codes
    // encode back to the same bytes.
    std::u16string ascii;
    std::string asciiBytes;
    for (char16_t unit = 0; unit < 0x80; ++unit) {
        ascii += unit;
        asciiBytes += static_cast<char>(unit);
    }
    m_asciiCompatible = true;
    for (std::size_t i = 0; i < asciiBytes.size(); ++i)
        m_asciiCompatible =
            m_asciiCompatible && m_byteKinds[i] == ByteKind::Single &&
            DecodeWith(*m_converters, asciiBytes.substr(i, 1)) == ascii.substr(i, 1);
    std::string encoded;
    std::u16string expected;
    EncodeRun(m_converters->encoder, ascii, encoded, expected);
    m_asciiCompatible = m_asciiCompatible && encoded == asciiBytes;
}

CodePage CodePage::System() {
    return ForCodeset(nl_langinfo(CODESET));
}

CodePage CodePage::ForCodeset(std::string_view codeset) {
    std::string name(codeset);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    });
    if (name.empty() || name == "ANSI_X3.4-1968" || name == "ASCII" || name == "US-ASCII")
        return CodePage("UTF-8");
    if (name == "SHIFT_JIS" || name == "SHIFT-JIS" || name == "SJIS" || name == "MS_KANJI" ||
        name == "CSSHIFTJIS")
        return CodePage("CP932");
    try {
        return CodePage(std::string(codeset));
    } catch (const std::invalid_argument&) {
        return CodePage("UTF-8");
    }
}

std::string CodePage::Encode(std::u16string_view text) const {
    if (m_asciiCompatible && IsAscii(text))
        return std::string(text.begin(), text.end());
    const std::scoped_lock lock(m_converters->mutex);
    Converter& encoder = m_converters->encoder;
    std::string result;
    result.reserve(text.size());

    // Encodes a run without lone surrogates. When the bytes do not decode to what went in, a
    // one-way mapping hides in the run: halve it until each such character stands alone.
    const auto encodeChecked = [&](auto& self, std::u16string_view run) -> void {
        std::string bytes;
        std::u16string expected;
        EncodeRun(encoder, run, bytes, expected);
        if (DecodeWith(*m_converters, bytes) == expected) {
            result += bytes;
            return;
        }
        const char32_t first = utf16::CodePointAt(run, 0);
        const std::size_t firstUnits = first >= utf16::kFirstSupplementary ? 2 : 1;
        if (run.size() == firstUnits) {
            result += Reference(first);
            return;
        }
        std::size_t middle = run.size() / 2;
        if (utf16::IsLowSurrogate(run[middle]))
            ++middle;
        if (middle >= run.size())
            middle = run.size() - 2;
        self(self, run.substr(0, middle));
        self(self, run.substr(middle));
    };

    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size()) {
            if (utf16::PairAt(text, end))
                end += 2;
            else if (utf16::IsSurrogate(text[end]))
                break;
            else
                ++end;
        }
        if (end > i)
            encodeChecked(encodeChecked, text.substr(i, end - i));
        if (end < text.size()) {
            result += Reference(0xFFFD);
            ++end;
        }
        i = end;
    }
    return result;
}

std::u16string CodePage::Decode(std::string_view bytes) const {
    if (m_asciiCompatible && IsAscii(bytes))
        return std::u16string(bytes.begin(), bytes.end());
    const std::scoped_lock lock(m_converters->mutex);
    return DecodeWith(*m_converters, bytes);
}

std::u16string CodePage::DecodeWith(Converters& converters, std::string_view bytes) const {
    Converter& decoder = converters.decoder;
    decoder.Reset();
    std::u16string text;
    text.reserve(bytes.size());
    const char* in = bytes.data();
    std::size_t inLeft = bytes.size();
    char chunk[8192];
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = decoder.Convert(in, inLeft, out, outLeft);
        const int error = errno;
        AppendUtf16Units(chunk, static_cast<std::size_t>(out - chunk), text);
        if (result != kFailed || error == E2BIG)
            continue;
        // EILSEQ: an invalid sequence starts here; EINVAL: the bytes end inside a character.
        // Either way this byte stands for itself and decoding goes on behind it.
        text += u'\uFFFD';
        ++in;
        --inLeft;
        decoder.Reset();
    }
    return text;
}

std::size_t CodePage::CutLength(std::string_view bytes, std::size_t maxBytes) const {
    if (maxBytes >= bytes.size())
        return bytes.size();
    if (m_asciiCompatible && IsAscii(bytes.substr(0, maxBytes)))
        return maxBytes;
    const std::scoped_lock lock(m_converters->mutex);
    Converter& decoder = m_converters->decoder;

    // Whether a whole character starts at `pos` in all of `bytes`.
    const auto completeAt = [&](std::size_t pos) {
        if (m_byteKinds[static_cast<unsigned char>(bytes[pos])] != ByteKind::Lead)
            return false;
        const std::size_t longest = std::min(kMaxCharacterBytes, bytes.size() - pos);
        for (std::size_t length = 2; length <= longest; ++length) {
            const char* in = bytes.data() + pos;
            std::size_t inLeft = length;
            char buffer[32];
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            decoder.Reset();
            if (decoder.Convert(in, inLeft, out, outLeft) != kFailed && inLeft == 0)
                return true;
            if (errno != EINVAL)
                return false;
        }
        return false;
    };

    // Decodes the first maxBytes bytes at once, stepping over invalid bytes as Decode does.
    // Where they end inside a sequence, that sequence is either a character that runs past
    // the limit (cut before it) or invalid in all of `bytes` (a byte of its own: go on).
    const std::string_view head = bytes.substr(0, maxBytes);
    const char* in = head.data();
    std::size_t inLeft = head.size();
    char chunk[8192];
    decoder.Reset();
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result = decoder.Convert(in, inLeft, out, outLeft);
        const int error = errno;
        if (result != kFailed || error == E2BIG)
            continue;
        const std::size_t pos = static_cast<std::size_t>(in - bytes.data());
        if (error == EINVAL) {
            if (completeAt(pos))
                return pos;
        }
        ++in;
        --inLeft;
        decoder.Reset();
    }
    return maxBytes;
}

} // namespace kirumeo::settings
