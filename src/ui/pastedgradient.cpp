/*
 * Turns pasted markup into one line of text with gradient stops, a colour space and styles, then
 * puts that result into the window. Reading changes no widget: it fills a PastedGradient and
 * gathers a translated note for whatever was left out or altered. Applying is a separate step that
 * takes this value, sends the text and the two end colours to the main window, and sends the
 * middle stops, space and styles to the options model.
 */
#include "ui/pastedgradient.h"

#include "core/colorcode.h"
#include "core/conversion.h"
#include "core/markupformat.h"
#include "core/markupreader.h"
#include "ui/gradientoptionsmodel.h"
#include "ui/mainwindow.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <span>

namespace kirumeo::ui {
namespace {

bool HasColor(const core::ReadLine& line) {
    for (const core::ReadSpan& span : line.spans)
        if (span.color)
            return true;
    return false;
}

// The styles every stretch with more than blanks has.
std::uint8_t SharedStyles(const core::ReadLine& line) {
    // Starts with every bit set, so each AND can only remove styles: bold+italic followed by bold
    // leaves bold.
    std::uint8_t shared = 0xFF;
    bool any = false;
    for (const core::ReadSpan& span : line.spans) {
        const std::u16string_view piece =
            std::u16string_view(line.text).substr(span.start, span.length);
        // Blanks, the ideographic space included, have no say, so an unstyled gap between two bold
        // words does not cost the text its bold. An empty piece is skipped too.
        if (piece.find_first_not_of(u" \t\u3000") == std::u16string_view::npos)
            continue;
        shared &= span.styles;
        any = true;
    }
    // With no visible stretch the mask is still 0xFF, which would claim every style, so the answer
    // is none.
    return any ? shared : 0;
}

QString StyleName(core::TextStyle style) {
    switch (style) {
    case core::TextStyle::Bold:
        return QCoreApplication::translate("kirumeo::ui::PastedGradient", "太字");
    case core::TextStyle::Italic:
        return QCoreApplication::translate("kirumeo::ui::PastedGradient", "斜体");
    case core::TextStyle::Underline:
        return QCoreApplication::translate("kirumeo::ui::PastedGradient", "下線");
    case core::TextStyle::Strike:
        return QCoreApplication::translate("kirumeo::ui::PastedGradient", "取り消し線");
    case core::TextStyle::Obfuscated:
        break;
    }
    return QCoreApplication::translate("kirumeo::ui::PastedGradient", "難読化");
}

} // namespace

PastedGradient ReadPastedGradient(const QString& markup, const core::GradientOptions& current,
                                  int maxTextLength) {
    PastedGradient pasted;
    QStringList lines = markup.split(u'\n');
    std::optional<core::ReadLine> chosen;
    int chosenLine = 0;
    int others = 0;
    bool chosenHasColor = false;
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // Splitting at the line feed leaves the carriage return of a CR LF ending on the line.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const std::u16string source = line.toStdU16String();
        const core::ReadSyntax syntax = core::DetectSyntax(source);
        core::ReadLine read = core::ReadMarkup(source, syntax);
        // Skipped lines do not count in `others`, but they still advance `n`, so the line numbers
        // in the notes match the pasted text.
        if (read.fence || read.text.empty())
            continue;
        // Worked out before `read` is moved from below.
        const bool colored = HasColor(read);
        if (!chosen || (colored && !chosenHasColor)) {
            if (chosen)
                ++others;
            chosen = std::move(read);
            chosenLine = n + 1;
            chosenHasColor = colored;
        } else {
            ++others;
        }
    }
    if (!chosen)
        return pasted;
    pasted.anything = true;
    pasted.text = QString::fromStdU16String(chosen->text);
    // The current space stands unless stops are found, since the two belong together.
    pasted.space = current.space;
    if (!chosenHasColor) {
        pasted.notes << QCoreApplication::translate("kirumeo::ui::PastedGradient",
                                                    "色のないテキストでした。色は元のままです。");
    } else {
        const core::Regradient fresh = core::RegradientOf(*chosen, current);
        if (fresh.stops) {
            pasted.stops = fresh.stops;
            pasted.space = fresh.options.space;
        } else {
            pasted.notes << QCoreApplication::translate(
                                "kirumeo::ui::PastedGradient",
                                "色をグラデーションにできなかったため、色は元のままです（%1）。")
                                .arg(QString::fromStdString(fresh.why));
        }
    }
    const std::uint8_t styles = SharedStyles(*chosen);
    // Only styles that the current output format can write are kept; the loop below names the rest
    // in a note.
    pasted.styles = styles & core::StylesOf(current.format);
    QStringList dropped;
    for (const core::TextStyle style : core::kTextStyles)
        if ((styles & core::Bit(style)) != 0 && (pasted.styles & core::Bit(style)) == 0)
            dropped << StyleName(style);
    if (!dropped.isEmpty())
        pasted.notes << QCoreApplication::translate(
                            "kirumeo::ui::PastedGradient",
                            "今の出力形式では書けないため、次の書式は使いませんでした: %1")
                            .arg(dropped.join(
                                QCoreApplication::translate("kirumeo::ui::PastedGradient", "、")));
    if (!chosen->kept.empty()) {
        QStringList kept;
        // `at` counts from 0, while the note counts characters from 1.
        for (const core::ReadIssue& issue : chosen->kept)
            kept << QCoreApplication::translate("kirumeo::ui::PastedGradient", "%1 文字目（%2）")
                        .arg(issue.at + 1)
                        .arg(QString::fromStdString(issue.what));
        QString note =
            QCoreApplication::translate(
                "kirumeo::ui::PastedGradient",
                "%1 行目の次の部分は読めなかったため、文字としてテキストに残しました: %2")
                .arg(chosenLine)
                .arg(kept.join(QCoreApplication::translate("kirumeo::ui::PastedGradient", "、")));
        if (chosen->moreKept > 0)
            note += QCoreApplication::translate("kirumeo::ui::PastedGradient", "（ほか %1 か所）")
                        .arg(chosen->moreKept);
        pasted.notes << note;
    }
    if (others > 0)
        pasted.notes << QCoreApplication::translate(
                            "kirumeo::ui::PastedGradient",
                            "テキストの欄は 1 行のため、%1 行目だけを読み込みました（ほかに %2 "
                            "行あります）。")
                            .arg(chosenLine)
                            .arg(others);
    // Comes last, so the styles, stops and character positions above refer to the whole line, not
    // the shortened text.
    if (pasted.text.size() > maxTextLength) {
        pasted.text.truncate(maxTextLength);
        pasted.notes << QCoreApplication::translate(
                            "kirumeo::ui::PastedGradient",
                            "テキストが長すぎるため、初めの %1 文字だけを入れました。")
                            .arg(maxTextLength);
    }
    return pasted;
}

void ApplyPastedGradient(const PastedGradient& pasted, GradientOptionsModel& options,
                         MainWindow& main) {
    // Nothing readable was pasted, so the text, colours and options all stay untouched.
    if (!pasted.anything)
        return;
    main.setText(pasted.text);
    options.edit([&](settings::GradientSettings& g) {
        if (pasted.stops) {
            const std::span<const core::ColorStop> stops(*pasted.stops);
            // Needs at least two stops. Of five, the middle three go here and the ends go to the
            // colour fields below; of two, the span is empty and the middle stops are cleared.
            g.setMidStops(stops.subspan(1, stops.size() - 2));
            g.options.space = pasted.space;
        }
        // Set even without stops, and replaces the old styles rather than adding to them: pasting
        // plain text turns them off.
        g.options.styles = pasted.styles;
    });
    if (pasted.stops) {
        // The ends go into the main window's fields, which raise their own change notices.
        main.colorField(0)->setText(
            QString::fromStdU16String(core::ColorToHtmlCode(pasted.stops->front().color, 1)));
        main.colorField(1)->setText(
            QString::fromStdU16String(core::ColorToHtmlCode(pasted.stops->back().color, 1)));
    }
}

} // namespace kirumeo::ui
