#include "ui/outputcommand.h"

#include "core/animation.h"
#include "core/bytesinks.h"
#include "core/colorspace.h"
#include "core/gradient.h"
#include "core/markupformat.h"
#include "core/markupwriter.h"
#include "core/utf8.h"
#include "platform/checkbox.h"
#include "platform/systemdialogs.h"
#include "settings/gradientsettings.h"
#include "ui/application.h"
#include "ui/resultwindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kirumeo::ui {
namespace {

// Hands the markup of the request's text under `options` to `sink`. The colour fields are read
// by the field rule (ColorOfField), whose colour the classic builder writes as the field stands.
void WriteWindowMarkup(const OutputRequest& request, const core::GradientOptions& options,
                       core::MarkupSink& sink) {
    core::WriteGradient(request.text.toStdU16String(), options, request.outer, sink);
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

core::GradientOptions windowGradientOptions(const settings::Settings& settings) {
    // The window keeps the record's ends at its colour fields.
    return settings::BuilderOptions(settings.gradient);
}

namespace {

std::optional<std::uint64_t> WindowLimit(const settings::Settings& settings) {
    if (!settings.gradient.fitsToLimit())
        return std::nullopt;
    return static_cast<std::uint64_t>(settings.gradient.lengthLimit);
}

} // namespace

WindowFit fittedWindowOptions(const OutputRequest& request, const core::GradientOptions& options,
                              const settings::Settings& settings) {
    return core::FitLine(request.text.toStdU16String(), options, request.outer,
                         WindowLimit(settings), {});
}

WindowFit fittedWindowOptions(const OutputRequest& request, const settings::Settings& settings) {
    return fittedWindowOptions(request, windowGradientOptions(settings), settings);
}

std::u16string buildWindowMarkup(const OutputRequest& request, const WindowFit& fitted) {
    std::u16string markup;
    core::StringSink sink(markup);
    WriteWindowMarkup(request, fitted.options(), sink);
    return markup;
}

std::optional<std::u16string> buildWindowFrames(const OutputRequest& request,
                                                const core::GradientOptions& options,
                                                const settings::Settings& settings,
                                                std::size_t& failedFrame) {
    std::string error;
    const std::vector<core::GradientOptions> frames =
        core::FrameOptions(options, settings.gradient.frames, settings.gradient.motion, error);
    failedFrame = 0;
    if (frames.empty())
        return std::nullopt;
    core::FrameWriter writer(frames, request.outer, WindowLimit(settings), {},
                             settings.gradient.frameList);
    std::string bytes;
    core::StringByteSink out(bytes);
    if (writer.Write(kirumeo::utf8::FromUtf16(request.text.toStdU16String()), out) !=
        core::LineStatus::Written) {
        failedFrame = writer.failedFrame() + 1;
        return std::nullopt;
    }
    if (!bytes.empty() && bytes.back() == '\n')
        bytes.pop_back();
    return kirumeo::utf8::ToUtf16(bytes).value_or(std::u16string());
}

std::vector<core::GradientOptions> windowFrameOptions(const OutputRequest& request,
                                                      const settings::Settings& settings) {
    std::string error;
    std::vector<core::GradientOptions> frames =
        settings.gradient.frames == 0
            ? std::vector<core::GradientOptions>()
            : core::FrameOptions(windowGradientOptions(settings), settings.gradient.frames,
                                 settings.gradient.motion, error);
    const std::u16string text = request.text.toStdU16String();
    for (core::GradientOptions& frame : frames) {
        const core::LineFit fitted =
            core::FitLine(text, frame, request.outer, WindowLimit(settings), {});
        frame = fitted.options();
    }
    return frames;
}

std::int64_t windowMarkupLength(const OutputRequest& request,
                                const core::GradientOptions& options) {
    return static_cast<std::int64_t>(core::MarkupLength(
        request.text.toStdU16String(), options, request.outer, {core::LengthCount::CodePoints}));
}

bool runOutputCommand(const OutputRequest& request, Application& app, QWidget* parent) {
    const settings::Settings& settings = app.settings();
    const std::u16string text = request.text.toStdU16String();
    const core::GradientOptions options = windowGradientOptions(settings);
    if (const std::optional<std::size_t> at = core::UnwritableSectionSign(text, options)) {
        // Nothing is delivered that the game would read as a code, and the text stays for the
        // user to change.
        const qsizetype character =
            QStringView(request.text).first(static_cast<qsizetype>(*at)).toUcs4().size() + 1;
        app.dialogs().showMessage(
            parent,
            Tr(QT_TRANSLATE_NOOP(
                   "kirumeo::ui::OutputCommand",
                   "%1 文字目に「§」があります。Minecraft はこの文字を書式コードの始まりとして"
                   "読むため、この形式では文字として出せません。\r\n"
                   "「§」を消すか、別の形式を選ぶか、グラデーションの詳細の「「§」の代わりに」に"
                   "書く文字を入れてください。"))
                .arg(character),
            Tr(QT_TRANSLATE_NOOP("kirumeo::ui::OutputCommand", "出力できません")),
            platform::MessageIcon::Warning);
        return false;
    }
    const WindowFit fitted = fittedWindowOptions(request, options, settings);
    if (!fitted.writable()) {
        // Nothing over the limit is delivered, and the text stays for the user to shorten.
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        app.dialogs().showMessage(
            parent,
            Tr(QT_TRANSLATE_NOOP(
                   "kirumeo::ui::OutputCommand",
                   "出力が上限の %1 文字に収まりません。全体を 1 色にしても %2 文字になります。\r\n"
                   "文字を減らすか、上限を変えてください。"))
                .arg(locale.toString(static_cast<qulonglong>(fitted.limit)),
                     locale.toString(static_cast<qulonglong>(fitted.fit.length))),
            Tr(QT_TRANSLATE_NOOP("kirumeo::ui::OutputCommand", "出力できません")),
            platform::MessageIcon::Warning);
        return false;
    }
    std::u16string built;
    if (settings.gradient.frames >= core::kMinFrames) {
        // The moving gradient's frames in place of the still markup.
        std::size_t failedFrame = 0;
        const std::optional<std::u16string> frames =
            buildWindowFrames(request, options, settings, failedFrame);
        if (!frames) {
            app.dialogs().showMessage(
                parent,
                Tr(QT_TRANSLATE_NOOP(
                       "kirumeo::ui::OutputCommand",
                       "アニメーションの %1 コマ目が上限の %2 文字に収まりません。\r\n"
                       "文字を減らすか、上限かコマ数を変えてください。"))
                    .arg(failedFrame)
                    .arg(settings.gradient.lengthLimit),
                Tr(QT_TRANSLATE_NOOP("kirumeo::ui::OutputCommand", "出力できません")),
                platform::MessageIcon::Warning);
            return false;
        }
        built = *frames;
    } else {
        core::StringSink sink(built);
        WriteWindowMarkup(request, fitted.options(), sink);
    }
    const QString markup = QString::fromStdU16String(built);

    if (request.toClipboard) {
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
                parent,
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
        result.setLowContrastNotice(NearlyInvisibleOnWhite(options));
        result.setSourceText(markup);
        result.writePreviewPage();
        result.loadPreviewPage();
        result.showResult();
    }

    return settings.clearSourceAfterOutput == 1;
}

} // namespace kirumeo::ui
