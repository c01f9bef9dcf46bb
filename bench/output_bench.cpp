// The Output command's two routes, on a usual line and on the longest text the input field
// holds, each beside the time of building the markup alone; and the live preview strip, from a
// key press to the strip repainted. The result window's browser view comes from the preview
// module beside the bench, as in the program. Run offscreen (build/bin/output_bench) and under
// X (DISPLAY=:n QT_QPA_PLATFORM=xcb build/bin/output_bench).
#include "core/gradient.h"
#include "platform/checkbox.h"
#include "platform/previewview.h"
#include "platform/systemdialogs.h"
#include "ratioreporter.h"
#include "settings/codepage.h"
#include "ui/application.h"
#include "ui/gradientoptionsdialog.h"
#include "ui/livepreviewstrip.h"
#include "ui/mainwindow.h"
#include "ui/resultwindow.h"
#include "windowparts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace {

// The longest text the input field holds, and a line of a usual length.
constexpr std::int64_t kLongest = 32766;
constexpr std::int64_t kUsual = 20;

std::u16string Text(std::int64_t length) {
    std::u16string t;
    for (std::int64_t i = 0; i < length; ++i)
        t += static_cast<char16_t>(i % 2 ? u'a' + i % 26 : 0x3042 + i % 80); // kana and ASCII
    return t;
}

std::u16string Markup(const std::u16string& text) {
    return kirumeo::core::BuildGradientMarkup(text, u"#FF0000", u"#0000FF", u"3", std::nullopt,
                                              u"");
}

void BM_BuildMarkup(benchmark::State& state) {
    const std::u16string text = Text(state.range(0));
    for (auto _ : state) {
        auto markup = Markup(text);
        benchmark::DoNotOptimize(markup.data());
    }
}
BENCHMARK(BM_BuildMarkup)->Arg(kUsual)->Arg(kLongest)->Unit(benchmark::kMillisecond);

class NullDialogs final : public kirumeo::platform::SystemDialogs {
public:
    bool chooseColor(QWidget*, kirumeo::platform::ColorValue&,
                     std::array<kirumeo::platform::ColorValue, 16>&) override {
        return false;
    }
    std::optional<QString>
    chooseSaveFile(QWidget*, const kirumeo::platform::SaveFileDialogOptions&) override {
        return std::nullopt;
    }
    void showMessage(QWidget*, const QString&, const QString&,
                     kirumeo::platform::MessageIcon) override {}
    bool openUrl(const QString&) override { return false; }
};

// The program's own objects on a settings file in a temporary folder, with the main window
// holding the text; the markup starts at #FF0000 and ends at #0000FF.
struct Program {
    explicit Program(std::int64_t length)
        : app(std::filesystem::path(
                  QFile::encodeName(dir.filePath(QStringLiteral("velgrin.ini"))).toStdString()),
              std::make_unique<NullDialogs>(), kirumeo::settings::CodePage("CP932")),
          main(app.mainWindow()) {
        app.settings().hideClipboardMessage = 0;   // the message is shown (and answered at once)
        app.settings().clearSourceAfterOutput = 0; // the text stays for the next run
        colorEdits(main)[0]->setText(QStringLiteral("#FF0000"));
        colorEdits(main)[1]->setText(QStringLiteral("#0000FF"));
        sourceEdit(main)->setText(QString::fromStdU16String(Text(length)));
        main.show();
    }

    QTemporaryDir dir;
    kirumeo::ui::Application app;
    kirumeo::ui::MainWindow& main;
};

void BM_OutputToClipboard(benchmark::State& state) {
    Program program(state.range(0));
    toClipboardCheck(program.main)->setValue(1);
    for (auto _ : state)
        outputButton(program.main)->click();
    if (QGuiApplication::clipboard()->text().size() < state.range(0))
        state.SkipWithError("the clipboard did not get the markup");
}
BENCHMARK(BM_OutputToClipboard)->Arg(kUsual)->Arg(kLongest)->Unit(benchmark::kMillisecond);

// A second delivery into the result window while it is open on its preview tab, until the
// browser has loaded the new page.
void BM_OutputToResultWindow(benchmark::State& state) {
    Program program(state.range(0));
    toClipboardCheck(program.main)->setValue(0);
    outputButton(program.main)->click();
    kirumeo::ui::ResultWindow& window = program.app.resultWindow();
    QEventLoop loop;
    // Its signal is named, since the bench links no part of the browser engine.
    QObject::connect(previewView(window)->widget(), SIGNAL(loadFinished(bool)), &loop,
                     SLOT(quit()));
    tabBar(window)->setCurrentIndex(1);
    loop.exec();
    for (auto _ : state) {
        outputButton(program.main)->click();
        loop.exec();
    }
}
BENCHMARK(BM_OutputToResultWindow)
    ->Arg(kUsual)
    ->Arg(kLongest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A key press in the text field until the live strip has repainted: the text changes (a
// Backspace, then a letter typed back, so the longest text stays within the field's limit), the
// strip works out the colours of the units and paints the ones in view. range(1): 0 the field
// alone, without the strip (what the text field itself costs), 1 with the strip, 2 with the
// strip and the options dialog open, which counts the markup's length on every change. Colours
// in OKLab between three stops, the costliest mixing the window offers.
void BM_LiveStripKeyPress(benchmark::State& state) {
    Program program(state.range(0));
    kirumeo::settings::GradientSettings& gradient = program.app.settings().gradient;
    gradient.setMidStops(std::vector<kirumeo::core::ColorStop>{{0x00FF00, std::nullopt}});
    gradient.options.space = kirumeo::core::ColorSpace::Oklab;
    if (state.range(1) >= 1)
        livePreviewAction(program.main)->trigger();
    if (state.range(1) >= 2)
        gradientOptionsAction(program.main)->trigger();
    sourceEdit(program.main)->setFocus();
    sourceEdit(program.main)->end(false);
    QCoreApplication::processEvents();
    bool erase = true;
    for (auto _ : state) {
        const int key = erase ? Qt::Key_Backspace : Qt::Key_A;
        const QString text = erase ? QString() : QStringLiteral("a");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(sourceEdit(program.main), &press);
        QCoreApplication::sendEvent(sourceEdit(program.main), &release);
        sourceEdit(program.main)->repaint();
        livePreviewStrip(program.main)->repaint();
        erase = !erase;
    }
    if (state.range(1) >= 1 && livePreviewStrip(program.main)->units().size() + 1 <
                                   static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("the strip does not hold the text");
}
BENCHMARK(BM_LiveStripKeyPress)
    ->ArgsProduct({{kUsual, kLongest}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// One refresh of the open options window, which counts the markup's length and fits it as
// Output would, on every change of the colours or the text. range(1): 0 without a length limit,
// 1 under a limit the markup is only measured against, 2 under a limit it is fitted into (the
// longest text fits in equal blocks).
void BM_OptionsWindowRefresh(benchmark::State& state) {
    Program program(state.range(0));
    kirumeo::settings::GradientSettings& gradient = program.app.settings().gradient;
    gradient.setMidStops(std::vector<kirumeo::core::ColorStop>{{0x00FF00, std::nullopt}});
    gradient.options.space = kirumeo::core::ColorSpace::Oklab;
    gradient.lengthLimit = state.range(1) == 0 ? 0 : 2000;
    gradient.fitToLimit = state.range(1) == 2;
    gradientOptionsAction(program.main)->trigger();
    QCoreApplication::processEvents();
    for (auto _ : state)
        emit program.main.gradientInputsChanged();
}
BENCHMARK(BM_OptionsWindowRefresh)
    ->ArgsProduct({{kUsual, kLongest}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// The strip's own share of a key press: the units and colours of the new text worked out, and
// the part in view painted.
void BM_LiveStripUpdate(benchmark::State& state) {
    const QString text = QString::fromStdU16String(Text(state.range(0)));
    kirumeo::core::GradientOptions options;
    options.stops = {{0x0000FF, std::nullopt}, {0x00FF00, std::nullopt}, {0xFF0000, std::nullopt}};
    options.space = kirumeo::core::ColorSpace::Oklab;
    kirumeo::ui::LivePreviewStrip strip;
    strip.resize(348, kirumeo::ui::LivePreviewStrip::BandHeight(strip.font()));
    strip.show();
    strip.setContent(text, options);
    strip.setCursorPosition(static_cast<int>(text.size()));
    for (auto _ : state) {
        strip.setContent(text, options);
        strip.repaint();
    }
}
BENCHMARK(BM_LiveStripUpdate)->Arg(kUsual)->Arg(kLongest)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    kirumeo::platform::PrepareBrowserEngine();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const std::int64_t length : {kUsual, kLongest}) {
        const std::string arg = "/" + std::to_string(length);
        const double build = reporter.Time("BM_BuildMarkup" + arg);
        const double clipboard = reporter.Time("BM_OutputToClipboard" + arg);
        const double result = reporter.Time("BM_OutputToResultWindow" + arg + "/real_time");
        if (build > 0 && clipboard > 0 && result > 0)
            std::printf("%lld units: building the markup %.1f us; clipboard route %.1f us "
                        "(%.2fx, target within 2x); second result-window delivery %.1f ms "
                        "(target %s)\n",
                        static_cast<long long>(length), build * 1000, clipboard * 1000,
                        clipboard / build, result,
                        length == kUsual ? "under 50 ms" : "within 1.5 s");
    }
    for (const std::int64_t length : {kUsual, kLongest}) {
        const std::string arg = "/" + std::to_string(length);
        const double field = reporter.Time("BM_LiveStripKeyPress" + arg + "/0");
        const double strip = reporter.Time("BM_LiveStripKeyPress" + arg + "/1");
        const double withDialog = reporter.Time("BM_LiveStripKeyPress" + arg + "/2");
        const double own = reporter.Time("BM_LiveStripUpdate" + arg);
        if (field > 0 && strip > 0 && withDialog > 0 && own > 0)
            std::printf("%lld units: key press to live strip repainted %.2f ms (the text field "
                        "alone %.2f ms, the strip's own update %.2f ms), %.2f ms with the options "
                        "dialog's length line (target under %s)\n",
                        static_cast<long long>(length), strip, field, own, withDialog,
                        length == kUsual ? "16 ms" : "50 ms");
    }
    benchmark::Shutdown();
    return 0;
}
