// The profile engine over arbitrary file bytes: reads of the settings keys and of the keys the
// file itself names, with every read buffer size, then one write. Reads never split a
// character; the write keeps every line it does not change byte for byte, and the key it
// writes reads back as written.
//
// Input: the file bytes, with a few bytes at the end choosing the code page, what to write
// and where (so a real settings file is a good seed as it stands).

#include "fuzzcheck.h"
#include "settings/codepage.h"
#include "settings/profile.h"

#include <algorithm>
#include <string>
#include <vector>

using kirumeo::fuzz::Check;
using kirumeo::settings::CodePage;
using kirumeo::settings::ProfileFile;
namespace profile = kirumeo::settings;

namespace {

struct Name {
    std::u16string section;
    std::u16string key;
};

// The keys of the settings file with their read buffers.
struct TableKey {
    const char16_t* section;
    const char16_t* key;
};

constexpr TableKey kTable[] = {
    {u"PREF", u"clrBarShow"}, {u"PREF", u"barsmooth"}, {u"PREF", u"resdlghide"},
    {u"PREF", u"resclear"},   {u"PREF", u"otrdefstr"}, {u"FORM", u"main_top"},
    {u"FORM", u"main_left"},  {u"FORM", u"outclip"},   {u"FORM", u"notvaluesize"},
    {u"PREF", u"col0"},       {u"PREF", u"col7"},      {u"PREF", u"col15"},
};

constexpr std::int32_t kSizes[] = {-1, 0, 1, 2, 3, 6, 12, 200};

bool IsBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\v' || byte == '\f' || byte == '\x1a';
}

std::string_view TrimBlanks(std::string_view bytes) {
    while (!bytes.empty() && IsBlank(bytes.front()))
        bytes.remove_prefix(1);
    while (!bytes.empty() && IsBlank(bytes.back()))
        bytes.remove_suffix(1);
    return bytes;
}

std::u16string_view TrimUnits(std::u16string_view text) {
    const auto blank = [](char16_t u) {
        return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f' || u == u'\x1a';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

struct Line {
    std::size_t begin;
    std::string_view text; // without the line break
    std::string_view brk;  // "\r\n", "\n", "\r" or empty at the end of the file
};

// Lines split as the file is read: at LF, CR LF or a lone CR.
std::vector<Line> Lines(std::string_view bytes) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::size_t next = end;
        if (next < bytes.size())
            next += bytes.substr(next, 2) == "\r\n" ? 2 : 1;
        lines.push_back({pos, bytes.substr(pos, end - pos), bytes.substr(end, next - end)});
        pos = next;
    }
    return lines;
}

// Section and key names the file spells: each line with "=", under the last bracket line
// before it. Not the engine's rules, just names worth asking for.
std::vector<Name> NamesInFile(std::string_view bytes, const CodePage& codePage) {
    std::vector<Name> names;
    std::u16string section;
    for (const Line& line : Lines(bytes)) {
        const std::string_view text = TrimBlanks(line.text);
        if (!text.empty() && text.front() == '[') {
            const std::size_t close = text.rfind(']');
            if (close != std::string_view::npos)
                section = codePage.Decode(text.substr(1, close - 1));
        } else if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
            names.push_back({section, codePage.Decode(text.substr(0, equals))});
            if (names.size() == 8)
                break;
        }
    }
    return names;
}

void CheckReads(const ProfileFile& file, const Name& name) {
    const CodePage& codePage = file.codePage();
    const auto value = file.Find(name.section, name.key);
    if (value) {
        Check(TrimBlanks(*value) == *value, "a value has no blanks around it");
        Check(value->find_first_of("\r\n") == std::string_view::npos,
              "a value lies within one line");
    }
    const std::u16string whole =
        value ? kirumeo::settings::TrimAtNul(codePage.Decode(*value)) : u"";
    // Without one pair of the same quotation marks around it, as numbers are read.
    std::string_view unquoted = value.value_or(std::string_view());
    if (unquoted.size() >= 2 && unquoted.front() == unquoted.back() &&
        (unquoted.front() == '"' || unquoted.front() == '\''))
        unquoted = unquoted.substr(1, unquoted.size() - 2);
    const std::u16string wholeUnquoted = kirumeo::settings::TrimAtNul(codePage.Decode(unquoted));
    for (const std::int32_t size : kSizes) {
        const std::u16string stripped = kirumeo::settings::ReadIniValue(
            name.section, name.key, size, file, kirumeo::settings::Quotes::StripOnePair);
        Check(std::u16string_view(wholeUnquoted).substr(0, stripped.size()) == stripped,
              "a read without quotation marks is the start of the value inside them");
        const std::u16string read =
            kirumeo::settings::ReadIniValue(name.section, name.key, size, file);
        Check(value || read.empty(), "a missing key reads as the empty text");
        Check(size >= 1 || read.empty(), "a buffer without room reads as the empty text");
        Check(std::u16string_view(whole).substr(0, read.size()) == read,
              "a read is the start of the value, never splitting a character");
        if (value && size >= 1) {
            const std::size_t kept = codePage.CutLength(*value, static_cast<std::size_t>(size) - 1);
            Check(kept <= static_cast<std::size_t>(size) - 1, "a read fits its buffer");
        }
    }
}

bool ValidSection(std::u16string_view name) {
    name = TrimUnits(name);
    return !name.empty() &&
           name.find_first_of(std::u16string_view(u"]\r\n\0", 4)) == std::u16string_view::npos;
}

bool ValidKey(std::u16string_view name) {
    name = TrimUnits(name);
    return !name.empty() && name.front() != u'[' &&
           name.find_first_of(std::u16string_view(u"=\r\n\0", 4)) == std::u16string_view::npos;
}

// `value` as a line of the file holds it: up to a NUL, line breaks as blanks.
std::u16string AsWritten(std::u16string_view value) {
    std::u16string text(value.substr(0, value.find(u'\0')));
    std::replace_if(
        text.begin(), text.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    return text;
}

std::string_view Slice(std::string_view bytes, std::size_t offset, std::size_t length) {
    if (bytes.empty())
        return {};
    offset %= bytes.size();
    return bytes.substr(offset, length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CodePage cp932("CP932");
    static const CodePage utf8("UTF-8");
    FuzzedDataProvider provider(data, size);
    const auto choice = provider.ConsumeIntegral<std::uint8_t>();
    const auto target = provider.ConsumeIntegral<std::uint8_t>();
    const auto valueOffset = provider.ConsumeIntegral<std::uint16_t>();
    const auto valueLength = provider.ConsumeIntegralInRange<std::size_t>(0, 300);
    const auto nameOffset = provider.ConsumeIntegral<std::uint16_t>();
    const std::string bytes = provider.ConsumeRemainingBytesAsString();
    const CodePage& codePage = (choice & 1) ? utf8 : cp932;

    ProfileFile file(bytes, codePage);
    Check(file.bytes() == bytes, "reading changes nothing");
    std::vector<Name> names;
    for (const TableKey& key : kTable)
        names.push_back({key.section, key.key});
    const std::vector<Name> inFile = NamesInFile(bytes, codePage);
    names.insert(names.end(), inFile.begin(), inFile.end());
    for (const Name& name : names)
        CheckReads(file, name);

    // What to write: a settings key, a key the file names, or names cut from the file.
    Name name;
    if (target < 96 || (target < 192 && inFile.empty())) {
        name = {kTable[target % std::size(kTable)].section, kTable[target % std::size(kTable)].key};
    } else if (target < 192) {
        name = inFile[target % inFile.size()];
    } else {
        name.section = codePage.Decode(Slice(bytes, nameOffset, 1 + target % 8));
        name.key = codePage.Decode(Slice(bytes, nameOffset + 8u, 1 + (target >> 3) % 8));
    }
    const std::string_view valueBytes = Slice(bytes, valueOffset, valueLength);
    // As code-page text, or as raw UTF-16 with lone surrogates and all.
    const std::u16string value =
        (choice & 2) ? kirumeo::fuzz::Units(valueBytes) : codePage.Decode(valueBytes);

    // The line of the key the write replaces, if there is one.
    const std::vector<Line> before = Lines(bytes);
    std::size_t replaced = before.size();
    if (const auto old = file.Find(name.section, name.key)) {
        const std::size_t at = static_cast<std::size_t>(old->data() - file.bytes().data());
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i].begin <= at && at <= before[i].begin + before[i].text.size())
                replaced = i;
        }
        Check(replaced < before.size(), "a value lies on a line");
    }

    const bool valid = ValidSection(name.section) && ValidKey(name.key);
    const bool written = file.Set(name.section, name.key, value);
    Check(written == valid, "a write is refused exactly for names that cannot stand");
    if (!written) {
        Check(file.bytes() == bytes, "a refused write changes nothing");
        return 0;
    }

    // Every line but the replaced one is still there, in order, with its own line break
    // (only a last line without one may gain one).
    const std::vector<Line> after = Lines(file.bytes());
    std::size_t j = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i == replaced)
            continue;
        const bool lastWithoutBreak = i + 1 == before.size() && before[i].brk.empty();
        while (j < after.size() &&
               !(after[j].text == before[i].text &&
                 (after[j].brk == before[i].brk || (lastWithoutBreak && after[j].brk == "\r\n"))))
            ++j;
        Check(j < after.size(), "every line not written survives byte for byte");
        ++j;
    }
    Check(after.size() <= before.size() + 4, "a write adds a few lines at most");

    const auto read = file.Find(name.section, name.key);
    Check(read.has_value(), "the written key is found");
    Check(*read == TrimBlanks(codePage.Encode(AsWritten(value))), "the written value reads back");
    CheckReads(file, name);
    for (const TableKey& key : kTable)
        CheckReads(file, {key.section, key.key});
    return 0;
}
