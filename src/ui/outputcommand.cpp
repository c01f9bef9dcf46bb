#include "ui/outputcommand.h"

#include "core/colorspace.h"
#include "core/gradient.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"
#include "platform/checkbox.h"
#include "platform/systemdialogs.h"
#include "settings/gradientsettings.h"
#include "ui/application.h"
#include "ui/mainwindow.h"
#include "ui/resultwindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <algorithm>
#include <optional>
#include <string>

namespace kirumeo::ui {
namespace {

// Hands the markup of the window's text under `options` to `sink`. The colour fields are read
// by the field rule (ColorOfField), whose colour the classic builder writes as the field stands.
void WriteWindowMarkup(const MainWindow& window, const core::GradientOptions& options,
                       core::MarkupSink& sink) {
    core::WriteGradient(window.text().toStdU16String(), options, windowOuterAttributes(window),
                        sink);
}

QString Tr(const char* text) {
    return QCoreApplication::translate("kirumeo::ui::OutputCommand", text);
}

// Whether every colour of the gradient is so light that text in it can hardly be told from a
// white page: a contrast ratio below 1.5 : 1 against white.
bool NearlyInvisibleOnWhite(const core::GradientOptions& options) {
    return std::all_of(options.stops.begin(), options.stops.end(), [](const core::ColorStop& stop) {
        return core::ContrastRatio(stop.color, 0xFFFFFF) < 1.5;
    });
}

} // namespace

core::GradientOptions windowGradientOptions(const MainWindow& /*window*/,
                                            const settings::Settings& settings) {
    // The window keeps the record's ends at its colour fields.
    return settings::BuilderOptions(settings.gradient);
}

WindowFit fittedWindowOptions(const MainWindow& window, const settings::Settings& settings) {
    std::optional<std::uint64_t> limit;
    if (settings.gradient.fitsToLimit())
        limit = static_cast<std::uint64_t>(settings.gradient.lengthLimit);
    return core::FitLine(window.text().toStdU16String(), windowGradientOptions(window, settings),
                         windowOuterAttributes(window), limit, {});
}

core::OuterAttributes windowOuterAttributes(const MainWindow& window) {
    return window.outerAttributes();
}

std::u16string buildWindowMarkup(const MainWindow& window, const settings::Settings& settings) {
    std::u16string markup;
    core::StringSink sink(markup);
    WriteWindowMarkup(window, fittedWindowOptions(window, settings).options(), sink);
    return markup;
}

std::int64_t windowMarkupLength(const MainWindow& window, const settings::Settings& settings) {
    return static_cast<std::int64_t>(
        core::MarkupLength(window.text().toStdU16String(), windowGradientOptions(window, settings),
                           windowOuterAttributes(window), {core::LengthCount::CodePoints}));
}

void runOutputCommand(MainWindow& window, Application& app) {
    const settings::Settings& settings = app.settings();
    const std::u16string text = window.text().toStdU16String();
    if (const std::optional<std::size_t> at =
            core::UnwritableSectionSign(text, windowGradientOptions(window, settings))) {
        // Nothing is delivered that the game would read as a code, and the text stays for the
        // user to change.
        const qsizetype character =
            QStringView(window.text()).first(static_cast<qsizetype>(*at)).toUcs4().size() + 1;
        app.dialogs().showMessage(
            &window,
            Tr(QT_TRANSLATE_NOOP(
                   "kirumeo::ui::OutputCommand",
                   "%1 文字目に「§」があります。Minecraft はこの文字を書式コードの始まりとして"
                   "読むため、この形式では文字として出せません。\r\n"
                   "「§」を消すか、別の形式を選ぶか、グラデーションの詳細の「「§」の代わりに」に"
                   "書く文字を入れてください。"))
                .arg(character),
            Tr(QT_TRANSLATE_NOOP("kirumeo::ui::OutputCommand", "出力できません")),
            platform::MessageIcon::Warning);
        return;
    }
    const WindowFit fitted = fittedWindowOptions(window, settings);
    if (!fitted.writable()) {
        // Nothing over the limit is delivered, and the text stays for the user to shorten.
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        app.dialogs().showMessage(
            &window,
            Tr(QT_TRANSLATE_NOOP(
                   "kirumeo::ui::OutputCommand",
                   "出力が上限の %1 文字に収まりません。全体を 1 色にしても %2 文字になります。\r\n"
                   "文字を減らすか、上限を変えてください。"))
                .arg(locale.toString(static_cast<qulonglong>(fitted.limit)),
                     locale.toString(static_cast<qulonglong>(fitted.fit.length))),
            Tr(QT_TRANSLATE_NOOP("kirumeo::ui::OutputCommand", "出力できません")),
            platform::MessageIcon::Warning);
        return;
    }
    std::u16string built;
    core::StringSink sink(built);
    WriteWindowMarkup(window, fitted.options(), sink);
    const QString markup = QString::fromStdU16String(built);

    if (window.outputsToClipboard()) {
        // HTML on the clipboard only for the formats that are HTML: a rich editor would paste
        // any other markup as plain text anyway.
        if (settings.clipboardHtml && core::IsHtmlFormat(settings.gradient.options.format)) {
            // One entry with both: a rich editor pastes the coloured text, a plain-text field
            // the markup itself.
            auto* data = new QMimeData;
            data->setText(markup);
            data->setHtml(markup);
            QGuiApplication::clipboard()->setMimeData(data);
        } else {
            QGuiApplication::clipboard()->setText(markup);
        }
        if (settings.clipboardMessageShown())
            app.dialogs().showMessage(
                &window,
                Tr(QT_TRANSLATE_NOOP("kirumeo::ui::OutputCommand",
                                     "クリップボードへ出力しました。\r\n"
                                     "このままテキストに「貼り付け」をしてください。")),
                Tr(QT_TRANSLATE_NOOP("kirumeo::ui::OutputCommand", "完了")),
                platform::MessageIcon::Information);
    } else {
        // The page is written and loaded whatever tab the window is on, so source and preview
        // both show the new markup.
        ResultWindow& result = app.resultWindow();
        result.setMarkupFormat(settings.gradient.options.format);
        result.setLowContrastNotice(
            NearlyInvisibleOnWhite(windowGradientOptions(window, settings)));
        result.setSourceText(markup);
        result.writePreviewPage();
        result.loadPreviewPage();
        result.showResult();
    }

    if (settings.clearSourceAfterOutput == 1)
        window.clearText();
}

} // namespace kirumeo::ui
