// The line writer over random options and lines: each line, written three times in a row (so
// that the second makes the skeleton of its length and the third and later lines of that length
// use it), must be the UTF-8 of BuildGradient's markup of that line alone; a line that is not
// valid UTF-8, or that holds a § a Minecraft client would read as a code, must be refused with
// nothing written.
//
// Input: the text, cut into lines at each LF; at its end (FuzzedDataProvider reads numbers from
// the back) a byte each for format, space, unit and flags (skip, merge, escape, outer element,
// blocks, prefix, what stands for a §), then the stop count and four bytes per stop.

#include "core/gradient.h"
#include "core/gradientoptions.h"
#include "core/linewriter.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"
#include "core/utf8.h"
#include "fuzzcheck.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

using kirumeo::fuzz::Check;
namespace core = kirumeo::core;

namespace {

// Collects what is written; lends exactly the room asked for, so every cut is taken.
class CollectingSink final : public core::ByteSink {
public:
    std::span<char> Room(std::size_t bytes) override {
        Check(bytes >= 1 && bytes <= core::kLargestRoom, "room is asked for within bounds");
        m_room.assign(bytes, '\0');
        return m_room;
    }
    void Commit(std::size_t bytes) override {
        Check(bytes <= m_room.size(), "no more is committed than was lent");
        text.append(m_room.data(), bytes);
        m_room.clear();
    }
    std::string text;

private:
    std::string m_room;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    core::GradientOptions options;
    // Every format but term, which stands for another.
    do
        options.format = static_cast<core::MarkupFormat>(provider.ConsumeIntegralInRange(0, 17));
    while (options.format == core::MarkupFormat::Term);
    options.space = static_cast<core::ColorSpace>(provider.ConsumeIntegralInRange(0, 5));
    options.unit = static_cast<core::TextUnit>(provider.ConsumeIntegralInRange(0, 2));
    const auto flags = provider.ConsumeIntegral<std::uint8_t>();
    options.skipSpaces = flags & 1;
    options.merge = flags & 2;
    options.escape = (flags & 4) && core::IsHtmlFormat(options.format);
    core::OuterAttributes outer;
    if (flags & 8) {
        outer.size = u"3";
        outer.face = u"F";
    }
    if (flags & 16)
        options.blockSize = 3;
    if (flags & 32) {
        options.prefix = u"/say ";
        options.suffix = u" \u00A7r";
    }
    if (flags & 64)
        options.sectionSign = u"<S\\>";
    if (options.format == core::MarkupFormat::Template)
        options.unitTemplate = u"{{{hex}|{c}|{styles}}}";
    kirumeo::fuzz::ConsumeStops(provider, options, 5);
    const std::string text = provider.ConsumeRemainingBytesAsString();

    core::LineWriter writer(options, outer);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        const std::optional<std::u16string> units = kirumeo::utf8::ToUtf16(line);
        const bool refused = units && core::UnwritableSectionSign(*units, options);
        const std::string expected =
            units && !refused
                ? kirumeo::utf8::FromUtf16(core::BuildGradient(*units, options, outer))
                : "";
        const core::LineStatus wanted = !units    ? core::LineStatus::InvalidUtf8
                                        : refused ? core::LineStatus::Unwritable
                                                  : core::LineStatus::Written;
        for (int pass = 0; pass < 3; ++pass) {
            CollectingSink sink;
            const core::LineStatus status = writer.Write(line, sink);
            Check(status == wanted, "a line is written exactly when it is valid UTF-8 and "
                                    "holds nothing its format cannot write");
            Check(sink.text == expected, "each line is the builder's markup of it alone");
        }
    }
    return 0;
}
