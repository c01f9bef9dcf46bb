#include "core/markupformat.h"

#include <array>
#include <cstring>

namespace kirumeo::core {
namespace {

std::u16string Quoted(std::u16string_view name, std::u16string_view value) {
    std::u16string part = u" ";
    part += name;
    part += u"=\"";
    part += value;
    part += u'"';
    return part;
}

// The CSS keyword of an HTML font size: "1" .. "7", or "+N" / "-N" counted from 3 and kept
// within 1 .. 7. Empty for any other text.
std::u16string_view CssFontSize(std::u16string_view size) {
    static constexpr std::u16string_view kKeywords[] = {
        u"x-small", u"small", u"medium", u"large", u"x-large", u"xx-large", u"xxx-large"};
    int sign = 0;
    if (!size.empty() && (size[0] == u'+' || size[0] == u'-')) {
        sign = size[0] == u'+' ? 1 : -1;
        size.remove_prefix(1);
    }
    if (size.size() != 1 || size[0] < u'0' || size[0] > u'9')
        return {};
    int value = size[0] - u'0';
    if (sign != 0)
        value = 3 + sign * value;
    else if (value < 1 || value > 7)
        return {};
    value = value < 1 ? 1 : value > 7 ? 7 : value;
    return kKeywords[value - 1];
}

char16_t* PutDecimal(char16_t* out, int value) {
    if (value >= 100)
        *out++ = static_cast<char16_t>(u'0' + value / 100);
    if (value >= 10)
        *out++ = static_cast<char16_t>(u'0' + value / 10 % 10);
    *out++ = static_cast<char16_t>(u'0' + value % 10);
    return out;
}

char16_t* Put(char16_t* out, std::u16string_view text) {
    std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    return out + text.size();
}

} // namespace

std::u16string OuterOpening(MarkupFormat format, const OuterAttributes& outer) {
    const bool any = outer.size || outer.face || !outer.extra.empty();
    const std::u16string extraPart = outer.extra.empty() ? u"" : u" " + outer.extra;
    switch (format) {
    case MarkupFormat::Font:
        if (!any)
            return {};
        return u"<FONT" + (outer.size ? Quoted(u"size", *outer.size) : u"") +
               (outer.face ? Quoted(u"face", *outer.face) : u"") + extraPart + u">";
    case MarkupFormat::Span: {
        if (!any)
            return {};
        std::u16string style;
        if (outer.size && !CssFontSize(*outer.size).empty())
            style += u"font-size:" + std::u16string(CssFontSize(*outer.size));
        if (outer.face) {
            if (!style.empty())
                style += u';';
            style += u"font-family:'" + *outer.face + u"'";
        }
        return u"<span" + (style.empty() ? u"" : Quoted(u"style", style)) + extraPart + u">";
    }
    case MarkupFormat::Bbcode: {
        std::u16string opening;
        if (outer.size && !outer.size->empty())
            opening += u"[size=" + *outer.size + u"]";
        if (outer.face && !outer.face->empty())
            opening += u"[font=" + *outer.face + u"]";
        return opening;
    }
    case MarkupFormat::MiniMessage:
    case MarkupFormat::Ansi:
        break;
    }
    return {};
}

std::u16string OuterClosing(MarkupFormat format, const OuterAttributes& outer) {
    const bool any = outer.size || outer.face || !outer.extra.empty();
    switch (format) {
    case MarkupFormat::Font:
        return any ? u"</FONT>" : u"";
    case MarkupFormat::Span:
        return any ? u"</span>" : u"";
    case MarkupFormat::Bbcode: {
        std::u16string closing;
        if (outer.face && !outer.face->empty())
            closing += u"[/font]";
        if (outer.size && !outer.size->empty())
            closing += u"[/size]";
        return closing;
    }
    case MarkupFormat::MiniMessage:
    case MarkupFormat::Ansi:
        break;
    }
    return {};
}

std::size_t WriteUnitOpening(MarkupFormat format, ColorValue color, char16_t* out) {
    char16_t* const start = out;
    switch (format) {
    case MarkupFormat::Font:
        out = Put(out, u"<FONT color=\"#");
        out = Put(PutColorDigits(out, color), u"\">");
        break;
    case MarkupFormat::Span:
        out = Put(out, u"<span style=\"color:#");
        out = Put(PutColorDigits(out, color), u"\">");
        break;
    case MarkupFormat::Bbcode:
        out = Put(out, u"[color=#");
        out = Put(PutColorDigits(out, color), u"]");
        break;
    case MarkupFormat::MiniMessage:
        out = Put(out, u"<#");
        out = Put(PutColorDigits(out, color), u">");
        break;
    case MarkupFormat::Ansi:
        out = Put(out, u"\x1B[38;2;");
        out = PutDecimal(out, RedOf(color));
        *out++ = u';';
        out = PutDecimal(out, GreenOf(color));
        *out++ = u';';
        out = PutDecimal(out, BlueOf(color));
        *out++ = u'm';
        break;
    }
    return static_cast<std::size_t>(out - start);
}

std::u16string_view UnitClosing(MarkupFormat format) {
    switch (format) {
    case MarkupFormat::Font:
        return u"</FONT>";
    case MarkupFormat::Span:
        return u"</span>";
    case MarkupFormat::Bbcode:
        return u"[/color]";
    case MarkupFormat::MiniMessage:
    case MarkupFormat::Ansi:
        break;
    }
    return {};
}

std::u16string_view LineEnd(MarkupFormat format) {
    return format == MarkupFormat::Ansi ? u"\x1B[0m" : u"";
}

std::u16string_view EntityFor(char16_t unit) {
    switch (unit) {
    case u'&':
        return u"&amp;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    case u'"':
        return u"&quot;";
    default:
        return {};
    }
}

} // namespace kirumeo::core
