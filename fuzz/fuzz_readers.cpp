// The readers over any markup: every family reads any line (invalid UTF-16, deep nesting,
// unfinished codes) without a crash, in work and memory that grow with the line, and what it
// gives is whole: the stretches cover the text in order without gaps, neighbours differ, every
// kept piece lies inside the markup. Markup that Kirumeo writes is also read back: the text of
// a line of plain letters comes back exactly.
//
// Lines are also converted (from 128 on): any markup into any format, regradiented or not,
// under a length limit or not, never crashes, and what is written keeps within its limit.
//
// Input: the first byte picks the reader (or, above their number, the writer's format whose
// output of the rest is read; from 128 on a conversion, the next four bytes its target, its
// reader, its flags and its limit); the rest is the markup as UTF-16 code units.

#include "core/conversion.h"
#include "core/gradientoptions.h"
#include "core/markupreader.h"
#include "core/markupwriter.h"
#include "fuzzcheck.h"

#include <string>

using kirumeo::fuzz::Check;
namespace core = kirumeo::core;

namespace {

void CheckWhole(const core::ReadLine& line, std::size_t markupLength) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < line.spans.size(); ++k) {
        const core::ReadSpan& span = line.spans[k];
        Check(span.start == at && span.length > 0, "stretches follow each other, none empty");
        if (k > 0)
            Check(line.spans[k - 1].color != span.color || line.spans[k - 1].styles != span.styles,
                  "neighbouring stretches differ");
        at += span.length;
    }
    Check(at == line.text.size(), "stretches cover the text");
    Check(line.kept.size() <= core::kMaxReadIssues, "kept pieces are bounded");
    for (const core::ReadIssue& issue : line.kept)
        Check(issue.at <= markupLength && issue.length <= markupLength - issue.at,
              "kept pieces lie inside the markup");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::size_t choice = data[0];
    const std::size_t skip = choice >= 128 ? 5 : 1;
    if (size < skip)
        return 0;
    std::u16string markup;
    for (std::size_t k = skip; k + 1 < size; k += 2)
        markup += static_cast<char16_t>(data[k] | (data[k + 1] << 8));
    if (choice >= 128) {
        core::GradientOptions options;
        options.format = core::kMarkupFormats[data[1] % std::size(core::kMarkupFormats)];
        options.unitTemplate = u"<{HEX}>{c}";
        options.merge = (data[3] & 2) != 0;
        options.skipSpaces =
            (data[3] & 8) != 0 && options.format != core::MarkupFormat::MiniMessageGradient;
        options.space = (data[3] & 16) != 0 ? core::ColorSpace::Oklch : core::ColorSpace::Srgb;
        options.sectionSign = u"S";
        core::ConversionOptions conversion;
        const std::size_t from = data[2] % (std::size(core::kReadSyntaxes) + 1);
        if (from < std::size(core::kReadSyntaxes))
            conversion.from = core::kReadSyntaxes[from];
        conversion.regradient = (data[3] & 1) != 0;
        if ((data[3] & 4) != 0)
            conversion.maxLength = 4 * static_cast<std::uint64_t>(data[4]);
        const core::Conversion converted = core::ConvertLine(markup, options, {}, conversion);
        if (converted.status == core::ConversionStatus::Written && conversion.maxLength)
            Check(conversion.measure.Of(converted.markup) <= *conversion.maxLength,
                  "a converted line keeps within its limit");
        Check(converted.stops.empty() ||
                  (converted.stops.size() >= 2 && converted.stops.size() <= 16),
              "regradient finds 2 to 16 stops");
        return 0;
    }
    constexpr std::size_t kSyntaxes = std::size(core::kReadSyntaxes);
    if (choice < kSyntaxes) {
        const core::ReadSyntax syntax = core::kReadSyntaxes[choice];
        CheckWhole(core::ReadMarkup(markup, syntax), markup.size());
        return 0;
    }
    if (choice == kSyntaxes) {
        CheckWhole(core::ReadMarkup(markup, core::DetectSyntax(markup)), markup.size());
        return 0;
    }
    // A writer's markup of the line's letters and digits, read by its reader.
    const core::MarkupFormat format =
        core::kMarkupFormats[(choice - kSyntaxes - 1) % std::size(core::kMarkupFormats)];
    if (format == core::MarkupFormat::Template || format == core::MarkupFormat::Plain)
        return 0;
    std::u16string text;
    for (const char16_t c : markup)
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            text += c;
    core::GradientOptions options;
    options.format = format;
    options.space = core::ColorSpace::Oklab;
    options.stops = {{core::Rgb(255, 0, 0), std::nullopt}, {core::Rgb(0, 0, 255), std::nullopt}};
    const std::u16string written = core::BuildGradient(text, options, {});
    const core::ReadLine line = core::ReadMarkup(written, core::ReaderOf(format));
    CheckWhole(line, written.size());
    Check(line.text == text, "the text of a written line reads back");
    return 0;
}
