#include "ui/tooltip.h"

#include <QStringList>

namespace kirumeo::ui {
namespace {

constexpr int kColumns = 72;

int Columns(QChar c) {
    // Full-width: CJK and the full-width forms.
    return c.unicode() >= 0x1100 ? 2 : 1;
}

bool BreaksAfter(QChar c) {
    return c == u' ' || c == u'、' || c == u'。' || c == u'，' || c == u'）' || c == u'」';
}

} // namespace

QString WrappedToolTip(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        int used = 0;
        qsizetype end = start;
        qsizetype lastBreak = -1;
        while (end < text.size() && used + Columns(text[end]) <= kColumns) {
            used += Columns(text[end]);
            if (BreaksAfter(text[end]) && used >= kColumns * 2 / 3)
                lastBreak = end + 1;
            ++end;
        }
        if (end < text.size() && lastBreak > start)
            end = lastBreak;
        // A surrogate pair stays on one line.
        if (end < text.size() && end > start + 1 && text[end].isLowSurrogate())
            --end;
        lines << text.mid(start, end - start).trimmed().toHtmlEscaped();
        start = end;
    }
    // A paragraph that keeps its lines as they are: Qt's layout never breaks them again.
    return QStringLiteral("<qt><p style=\"white-space:pre\">") +
           lines.join(QStringLiteral("<br>")) + QStringLiteral("</p></qt>");
}

} // namespace kirumeo::ui
