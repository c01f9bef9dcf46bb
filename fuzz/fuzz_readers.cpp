// The readers over any markup: every family reads any line (invalid UTF-16, deep nesting,
// unfinished codes) without a crash, in work and memory that grow with the line, and what it
// gives is whole: the stretches cover the text in order without gaps, neighbours differ, every
// kept piece lies inside the markup. Markup that Kirumeo writes is also read back: the text of
// a line of plain letters comes back exactly.
//
// Input: the first byte picks the reader (or, above their number, the writer's format whose
// output of the rest is read); the rest is the markup as UTF-16 code units.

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
    std::u16string markup;
    for (std::size_t k = 1; k + 1 < size; k += 2)
        markup += static_cast<char16_t>(data[k] | (data[k + 1] << 8));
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
