#include "ui/outputcommand.h"

#include "core/animation.h"
#include "core/gradient.h"
#include "core/markupformat.h"
#include "core/utf16.h"
#include "core/utf8.h"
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
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kirumeo::ui {
namespace {

// Counts characters of the markup as the builder hands it on; a pair split between two
// pieces still counts once.
class CountingSink final : public core::MarkupSink {
public:
    void Write(std::u16string_view piece) override {
        for (const char16_t unit : piece) {
            if (!(utf16::IsLowSurrogate(unit) && m_afterHigh))
                ++m_count;
            m_afterHigh = utf16::IsHighSurrogate(unit);
        }
    }
    std::int64_t count() const { return m_count; }

private:
    std::int64_t m_count = 0;
    bool m_afterHigh = false;
};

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
// white page: a contrast ratio below 1.5 : 1 against white, with the relative luminance of
// sRGB (channels linearised, weighted 0.2126, 0.7152, 0.0722).
bool NearlyInvisibleOnWhite(const core::GradientOptions& options) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    for (const core::ColorStop& stop : options.stops) {
        const int red = stop.color & 0xFF;
        const int green = (stop.color >> 8) & 0xFF;
        const int blue = (stop.color >> 16) & 0xFF;
        const double luminance =
            0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
        if ((1.0 + 0.05) / (luminance + 0.05) >= 1.5)
            return false;
    }
    return true;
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

namespace {

// Collects UTF-8 markup, for the frames.
class ByteString final : public core::ByteSink {
public:
    std::string bytes;
    std::span<char> Room(std::size_t) override { return m_room; }
    void Commit(std::size_t n) override { bytes.append(m_room, n); }

private:
    char m_room[core::kLargestRoom];
};

std::optional<std::uint64_t> WindowLimit(const settings::Settings& settings) {
    if (!settings.gradient.fitsToLimit())
        return std::nullopt;
    return static_cast<std::uint64_t>(settings.gradient.lengthLimit);
}

} // namespace

std::optional<std::u16string> buildWindowFrames(const MainWindow& window,
                                                const settings::Settings& settings,
                                                std::size_t& failedFrame) {
    std::string error;
    const std::vector<core::GradientOptions> frames =
        core::FrameOptions(windowGradientOptions(window, settings), settings.gradient.frames,
                           settings.gradient.motion, error);
    failedFrame = 0;
    if (frames.empty())
        return std::nullopt;
    core::FrameWriter writer(frames, windowOuterAttributes(window), WindowLimit(settings), {},
                             settings.gradient.frameList);
    ByteString out;
    if (writer.Write(kirumeo::utf8::FromUtf16(window.text().toStdU16String()), out) !=
        core::LineStatus::Written) {
        failedFrame = writer.failedFrame() + 1;
        return std::nullopt;
    }
    if (!out.bytes.empty() && out.bytes.back() == '\n')
        out.bytes.pop_back();
    return kirumeo::utf8::ToUtf16(out.bytes).value_or(std::u16string());
}

std::vector<core::GradientOptions> windowFrameOptions(const MainWindow& window,
                                                      const settings::Settings& settings) {
    std::string error;
    std::vector<core::GradientOptions> frames =
        settings.gradient.frames == 0
            ? std::vector<core::GradientOptions>()
            : core::FrameOptions(windowGradientOptions(window, settings), settings.gradient.frames,
                                 settings.gradient.motion, error);
    const std::u16string text = window.text().toStdU16String();
    for (core::GradientOptions& frame : frames) {
        const core::LineFit fitted =
            core::FitLine(text, frame, windowOuterAttributes(window), WindowLimit(settings), {});
        frame = fitted.options();
    }
    return frames;
}

std::int64_t windowMarkupLength(const MainWindow& window, const settings::Settings& settings) {
    CountingSink sink;
    WriteWindowMarkup(window, windowGradientOptions(window, settings), sink);
    return sink.count();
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
                   "「§」を消すか、別の形式を選んでください。"))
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
    if (settings.gradient.frames >= core::kMinFrames) {
        // The moving gradient's frames in place of the still markup.
        std::size_t failedFrame = 0;
        const std::optional<std::u16string> frames =
            buildWindowFrames(window, settings, failedFrame);
        if (!frames) {
            app.dialogs().showMessage(
                &window,
                Tr(QT_TRANSLATE_NOOP(
                       "kirumeo::ui::OutputCommand",
                       "アニメーションの %1 コマ目が上限の %2 文字に収まりません。\r\n"
                       "文字を減らすか、上限かコマ数を変えてください。"))
                    .arg(failedFrame)
                    .arg(settings.gradient.lengthLimit),
                Tr(QT_TRANSLATE_NOOP("kirumeo::ui::OutputCommand", "出力できません")),
                platform::MessageIcon::Warning);
            return;
        }
        built = *frames;
    } else {
        core::StringSink sink(built);
        WriteWindowMarkup(window, fitted.options(), sink);
    }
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
