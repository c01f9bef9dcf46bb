// The Output command's two deliveries on the longest text the input field holds, each beside
// the time of building the markup alone. Run: build/bin/output_bench
//
// The result-window delivery is the second one into a window that is open on its preview tab:
// the source set, the page written, and the browser navigated until the page has loaded.
#include "core/gradient.h"
#include "platform/previewview.h"
#include "platform/systemdialogs.h"
#include "settings/codepage.h"
#include "ui/frmresult.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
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
    return kirumeo::mdlMain::BuildGradientMarkup(text, u"#FF0000", u"#0000FF", u"3", std::nullopt,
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
    bool chooseColor(QWidget*, kirumeo::platform::ColorValue&, std::int32_t,
                     std::array<kirumeo::platform::ColorValue, 16>&) override {
        return false;
    }
    std::optional<QString>
    chooseSaveFile(QWidget*, const kirumeo::platform::SaveFileDialogOptions&) override {
        return std::nullopt;
    }
    void showMessage(QWidget*, const QString&, const QString&, int) override {}
    bool openUrl(const QString&) override { return false; }
};

// Builds the markup, sets it into the result window, writes the page and waits until the
// browser has loaded it.
void BM_ResultWindowDelivery(benchmark::State& state) {
    const std::u16string text = Text(state.range(0));
    QTemporaryDir dir;
    NullDialogs dialogs;
    const QString page = dir.filePath(QStringLiteral("temp.html"));
    kirumeo::ui::frmResult window(dialogs, kirumeo::codec::CodePage("CP932"),
                                  QFile::encodeName(page).toStdString());
    window.showResult();
    QEventLoop loop;
    QObject::connect(window.wbsResult, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    window.tsrMain->setCurrentIndex(1); // the preview tab: the first delivery
    loop.exec();
    for (auto _ : state) {
        window.setSourceText(QString::fromStdU16String(Markup(text)));
        window.MakeVEWFile();
        window.navigate(page);
        loop.exec();
    }
}
BENCHMARK(BM_ResultWindowDelivery)
    ->Arg(kUsual)
    ->Arg(kLongest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Collects the time per iteration of each benchmark so the ratios can be printed at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_times;
};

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
        const double result = reporter.Time("BM_ResultWindowDelivery" + arg + "/real_time");
        if (build > 0 && result > 0)
            std::printf("%lld units: result-window delivery %.1f ms, building the markup "
                        "%.3f ms\n",
                        static_cast<long long>(length), result, build);
    }
    benchmark::Shutdown();
    return 0;
}
