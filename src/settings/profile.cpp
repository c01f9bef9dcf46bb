#include "settings/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kirumeo::settings {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

bool IsBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f' || byte == '\x1a';
}

bool IsBlankUnit(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\v' || unit == u'\f' || unit == u'\x1a';
}

std::u16string_view TrimUnits(std::u16string_view text) {
    while (!text.empty() && IsBlankUnit(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlankUnit(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

template <typename Unit> Unit FoldAscii(Unit unit) {
    return (unit >= 'A' && unit <= 'Z') ? static_cast<Unit>(unit - 'A' + 'a') : unit;
}

template <typename Text> bool EqualIgnoringAsciiCase(const Text& a, const Text& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

bool IsUtf8(const CodePage& codePage) {
    std::string name = codePage.name();
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return FoldAscii(c); });
    return name == "utf-8" || name == "utf8";
}

// A lookup name as the file holds it: trimmed, and spelt as its bytes read back (a character
// the code page cannot hold is stored as its reference).
struct Name {
    std::u16string text;
    std::string bytes;
};

Name StoredName(std::u16string_view name, const CodePage& codePage) {
    Name stored;
    stored.bytes = codePage.Encode(TrimUnits(name));
    stored.text = codePage.Decode(stored.bytes);
    return stored;
}

bool ValidSection(std::u16string_view name) {
    return !name.empty() &&
           name.find_first_of(std::u16string_view(u"]\r\n\0", 4)) == std::u16string_view::npos;
}

bool ValidKey(std::u16string_view name) {
    return !name.empty() && name.front() != u'[' &&
           name.find_first_of(std::u16string_view(u"=\r\n\0", 4)) == std::u16string_view::npos;
}

} // namespace

FileBytes ReadFileBytes(const std::filesystem::path& path) {
    FileBytes file;
    // O_NONBLOCK: opening a pipe for reading would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file.status =
            (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::Missing : ReadStatus::Unreadable;
        return file;
    }
    file.status = ReadStatus::Unreadable;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        try {
            // Room for the size fstat gives and one byte more, so that a file that grew since
            // is noticed and read on to its end.
            std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
            std::size_t size = 0;
            bool failed = false;
            for (;;) {
                if (size == bytes.size())
                    bytes.resize(bytes.size() * 2);
                const ssize_t got = read(fd, bytes.data() + size, bytes.size() - size);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0)
                    failed = true;
                if (got <= 0)
                    break;
                size += static_cast<std::size_t>(got);
            }
            if (!failed) {
                bytes.resize(size);
                file.bytes = std::move(bytes);
                file.status = ReadStatus::Read;
            }
        } catch (const std::bad_alloc&) {
            // Larger than the memory the process can have: unreadable, and nothing is lost.
        } catch (const std::length_error&) {
        }
    }
    close(fd);
    return file;
}

ProfileFile::ProfileFile(std::string bytes, CodePage codePage)
    : m_bytes(std::move(bytes)), m_codePage(std::move(codePage)) {
    Index();
}

void ProfileFile::Index() {
    m_lines.clear();
    m_sectionNames.clear();
    m_sectionLines.clear();
    m_lastLineNext = std::string::npos;
    const std::string_view bytes = m_bytes;
    std::size_t pos = 0;
    // A UTF-8 byte-order mark, as some editors write one, is no part of the first line.
    if (IsUtf8(m_codePage) && bytes.starts_with("\xef\xbb\xbf"))
        pos = 3;
    // The next CR and the next LF, each searched for again only once passed, so a file of
    // one long line or of many short ones is gone through about once.
    const auto findFrom = [&bytes](char byte, std::size_t from) {
        const void* at = std::memchr(bytes.data() + from, byte, bytes.size() - from);
        return at == nullptr
                   ? bytes.size()
                   : static_cast<std::size_t>(static_cast<const char*>(at) - bytes.data());
    };
    std::size_t nextCr = findFrom('\r', pos);
    std::size_t nextLf = findFrom('\n', pos);
    while (pos < bytes.size()) {
        if (nextCr < pos)
            nextCr = findFrom('\r', pos);
        if (nextLf < pos)
            nextLf = findFrom('\n', pos);
        Line line;
        line.begin = pos;
        line.end = std::min(nextCr, nextLf);
        line.next = line.end;
        if (line.next < bytes.size())
            line.next += bytes.substr(line.next, 2) == kLineBreak ? 2 : 1;
        pos = line.next;

        std::size_t first = line.begin;
        std::size_t last = line.end;
        while (first < last && IsBlank(bytes[first]))
            ++first;
        while (last > first && IsBlank(bytes[last - 1]))
            --last;
        if (first == last)
            continue;
        m_lastLineNext = line.next;

        if (bytes[first] == '[') {
            // The name runs to the last "]". Outside ASCII a "]" byte may be the second byte
            // of a character, so such a line is looked at as text.
            const std::string_view rest = bytes.substr(first + 1, last - first - 1);
            std::u16string name;
            bool closed = false;
            if (IsAscii(rest)) {
                const std::size_t close = rest.rfind(']');
                closed = close != std::string_view::npos;
                if (closed)
                    name.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(close));
            } else {
                const std::u16string text = m_codePage.Decode(rest);
                const std::size_t close = text.rfind(u']');
                closed = close != std::u16string::npos;
                if (closed)
                    name = text.substr(0, close);
            }
            // Blanks inside the brackets are no part of the name.
            name = std::u16string(TrimUnits(name));
            if (closed) {
                line.kind = Kind::Section;
                line.name = m_sectionNames.size();
                m_sectionNames.push_back(std::move(name));
                m_sectionLines.push_back(m_lines.size());
                m_lines.push_back(line);
                continue;
            }
        }

        // Lines before the first section carry nothing and are not needed for a change.
        if (m_sectionLines.empty())
            continue;
        // "=" is never part of a multi-byte character in a locale character set.
        const std::size_t equals = bytes.substr(first, last - first).find('=');
        if (equals != std::string_view::npos) {
            line.kind = Kind::Key;
            line.keyBegin = first;
            line.keyEnd = first + equals;
            while (line.keyEnd > line.keyBegin && IsBlank(bytes[line.keyEnd - 1]))
                --line.keyEnd;
            line.valueBegin = first + equals + 1;
            line.valueEnd = last;
            while (line.valueBegin < line.valueEnd && IsBlank(bytes[line.valueBegin]))
                ++line.valueBegin;
        }
        m_lines.push_back(line);
    }
}

std::optional<std::size_t> ProfileFile::FindSection(std::u16string_view name) const {
    for (std::size_t i = 0; i < m_sectionLines.size(); ++i) {
        if (EqualIgnoringAsciiCase(std::u16string_view(m_sectionNames[i]), name))
            return m_sectionLines[i];
    }
    return std::nullopt;
}

std::optional<std::size_t> ProfileFile::FindKey(std::size_t section,
                                                std::u16string_view name) const {
    const std::string encoded = m_codePage.Encode(name);
    const bool asciiName = IsAscii(encoded);
    for (std::size_t i = section + 1; i < m_lines.size() && m_lines[i].kind != Kind::Section; ++i) {
        const Line& line = m_lines[i];
        if (line.kind != Kind::Key)
            continue;
        const std::string_view key =
            std::string_view(m_bytes).substr(line.keyBegin, line.keyEnd - line.keyBegin);
        if (asciiName && IsAscii(key)) {
            if (EqualIgnoringAsciiCase(key, std::string_view(encoded)))
                return i;
        } else if (key.size() <= 4 * encoded.size() + 16 &&
                   EqualIgnoringAsciiCase(std::u16string_view(m_codePage.Decode(key)), name)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> ProfileFile::Find(std::u16string_view section,
                                                  std::u16string_view key) const {
    const Name sectionName = StoredName(section, m_codePage);
    const Name keyName = StoredName(key, m_codePage);
    if (sectionName.text.empty() || keyName.text.empty())
        return std::nullopt;
    const auto sectionLine = FindSection(sectionName.text);
    if (!sectionLine)
        return std::nullopt;
    const auto keyLine = FindKey(*sectionLine, keyName.text);
    if (!keyLine)
        return std::nullopt;
    const Line& line = m_lines[*keyLine];
    return std::string_view(m_bytes).substr(line.valueBegin, line.valueEnd - line.valueBegin);
}

bool ProfileFile::Set(std::u16string_view section, std::u16string_view key,
                      std::u16string_view value) {
    section = TrimUnits(section);
    key = TrimUnits(key);
    if (!ValidSection(section) || !ValidKey(key))
        return false;
    const Name sectionName = StoredName(section, m_codePage);
    const Name keyName = StoredName(key, m_codePage);

    std::u16string valueText(value.substr(0, value.find(u'\0')));
    std::replace_if(
        valueText.begin(), valueText.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; },
        u' ');
    const std::string valueBytes = m_codePage.Encode(valueText);

    const auto sectionLine = FindSection(sectionName.text);
    if (sectionLine) {
        if (const auto keyLine = FindKey(*sectionLine, keyName.text)) {
            const Line& line = m_lines[*keyLine];
            const std::string text = m_bytes.substr(line.keyBegin, line.keyEnd - line.keyBegin) +
                                     "=" + valueBytes + std::string(kLineBreak);
            m_bytes.replace(line.begin, line.next - line.begin, text);
        } else {
            // Behind the section's last line that is not blank, so the empty lines between
            // sections stay between them.
            std::size_t last = *sectionLine;
            while (last + 1 < m_lines.size() && m_lines[last + 1].kind != Kind::Section)
                ++last;
            const Line& line = m_lines[last];
            std::string text = line.next == line.end ? std::string(kLineBreak) : std::string();
            text += keyName.bytes + "=" + valueBytes + std::string(kLineBreak);
            m_bytes.insert(line.next, text);
        }
    } else {
        std::string text;
        if (!m_bytes.empty()) {
            if (m_bytes.back() != '\n' && m_bytes.back() != '\r')
                text += kLineBreak;
            // The last line is blank when no line that is not blank reaches the end of the file.
            if (m_lastLineNext == m_bytes.size())
                text += kLineBreak;
        }
        text += "[" + sectionName.bytes + "]" + std::string(kLineBreak);
        text += keyName.bytes + "=" + valueBytes + std::string(kLineBreak);
        m_bytes += text;
    }
    Index();
    return true;
}

std::u16string TrimAtNul(std::u16string_view text) {
    return std::u16string(text.substr(0, text.find(u'\0')));
}

std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key, std::int32_t size,
                            const ProfileFile& file, Quotes quotes) {
    if (size < 1)
        return {};
    auto value = file.Find(section, key);
    if (!value)
        return {};
    if (quotes == Quotes::StripOnePair && value->size() >= 2 && value->front() == value->back() &&
        (value->front() == '"' || value->front() == '\''))
        value = value->substr(1, value->size() - 2);
    const CodePage& codePage = file.codePage();
    const std::size_t length = codePage.CutLength(*value, static_cast<std::size_t>(size) - 1);
    return TrimAtNul(codePage.Decode(value->substr(0, length)));
}

std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key, std::int32_t size,
                            const std::filesystem::path& path, const CodePage& codePage,
                            Quotes quotes) {
    FileBytes file = ReadFileBytes(path);
    if (file.status != ReadStatus::Read)
        return {};
    return ReadIniValue(section, key, size, ProfileFile(std::move(file.bytes), codePage), quotes);
}

} // namespace kirumeo::settings
