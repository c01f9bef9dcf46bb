#pragma once

#include "settings/codepage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Profile (INI) files read and changed by the rules of the Windows profile functions, with the
// bytes of every line that is not changed kept as they are.
//
// Reading: a line ends at LF, CR LF or a lone CR. Blanks (space, tab, vertical tab, form feed
// and the DOS end-of-file mark 0x1A) around a line, a key and a value do not count. A line
// that starts with "[" and has a "]" opens a section named by the text up to its last "]",
// blanks inside the brackets trimmed ("[ PREF ]" is PREF); a line with "=" inside a section
// gives the key before the first "=" the value behind it. Every other line, and every line
// before the first section, carries no value. Section and key names match without regard to
// the case of ASCII letters. Where a name appears twice the first one counts: a later section
// of the same name is never read or written, a later key is shadowed. A value is taken as it
// stands: quotation marks around it are kept, unless a read asks for them to go.
namespace kirumeo::settings {

enum class ReadStatus { Read, Missing, Unreadable };

struct FileBytes {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
};

// The whole file at `path`, of any size that fits in memory: Missing when there is none;
// Unreadable when it is not a regular file (a pipe or a device is never opened for reading,
// so nothing blocks), cannot be read, or does not fit in memory.
FileBytes ReadFileBytes(const std::filesystem::path& path);

class ProfileFile final {
public:
    // `bytes` is the file's content in `codePage`; an empty text stands for a missing file.
    ProfileFile(std::string bytes, CodePage codePage);

    const std::string& bytes() const { return m_bytes; }
    const CodePage& codePage() const { return m_codePage; }

    // The value bytes of `key` in `section`, blanks around them trimmed; nullopt when the
    // section or the key is missing.
    std::optional<std::string_view> Find(std::u16string_view section,
                                         std::u16string_view key) const;

    // Gives `key` in `section` the value `value`: the key's line is rewritten where it stands
    // (the key spelt as the file has it), a missing key is added behind the last line of its
    // section that is not blank, a missing section is added at the end behind an empty line.
    // New and rewritten lines end with CR LF; every other byte stays. The value is cut at a
    // NUL, and a CR or LF in it becomes a blank, so a value never adds lines. Returns false
    // (and changes nothing) for a name that cannot stand in the file: empty, with a line break
    // or NUL, a section with "]", a key with "=" or starting with "[".
    bool Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);

private:
    enum class Kind { Other, Section, Key };

    // A line that is not blank, from the first section on. Blank lines and the lines before
    // the first section carry nothing and are not indexed.
    struct Line {
        std::size_t begin = 0; // first byte of the line
        std::size_t end = 0;   // end of its text, before the line break
        std::size_t next = 0;  // start of the next line
        Kind kind = Kind::Other;
        std::size_t keyBegin = 0, keyEnd = 0;     // Kind::Key
        std::size_t valueBegin = 0, valueEnd = 0; // Kind::Key
        std::size_t name = 0;                     // Kind::Section: index into m_sectionNames
    };

    void Index();
    std::optional<std::size_t> FindSection(std::u16string_view name) const;
    std::optional<std::size_t> FindKey(std::size_t section, std::u16string_view name) const;

    std::string m_bytes;
    CodePage m_codePage;
    std::vector<Line> m_lines;
    std::vector<std::u16string> m_sectionNames;
    std::vector<std::size_t> m_sectionLines; // the line of each name in m_sectionNames
    std::size_t m_lastLineNext = 0; // where the last line that is not blank ends; npos: none
};

// `text` up to, not including, its first NUL; all of it when it has none.
std::u16string TrimAtNul(std::u16string_view text);

// What a read does with quotation marks around a value.
enum class Quotes {
    Keep,
    // One pair of the same marks ("..." or '...') around the whole value goes, before the
    // value is cut to its buffer.
    StripOnePair,
};

// The value of `key` in `section` of `file`, cut to at most `size` - 1 bytes of the file's
// code page (never inside a character) and up to a NUL; empty when the section or the key is
// missing or `size` is below 1. `size` counts the terminating NUL, as a read buffer of that
// many bytes would.
std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key, std::int32_t size,
                            const ProfileFile& file, Quotes quotes = Quotes::Keep);

// The same, read from the file at `path` in `codePage`; empty as well when the file is missing
// or cannot be read.
std::u16string ReadIniValue(std::u16string_view section, std::u16string_view key, std::int32_t size,
                            const std::filesystem::path& path, const CodePage& codePage,
                            Quotes quotes = Quotes::Keep);

} // namespace kirumeo::settings
