// The page has no HTML parser of its own: HTML is read by the small reader of tags, which
// reads the markup of the font and span formats as a parser does.
#include "core/detail/readers.h"

namespace kirumeo::core::detail {

void ReadHtml(std::u16string_view markup, ReadBuilder& out) {
    ReadHtmlTags(markup, out);
}

void ReadHtmlParsed(std::u16string_view markup, ReadBuilder& out) {
    ReadHtmlTags(markup, out);
}

} // namespace kirumeo::core::detail
