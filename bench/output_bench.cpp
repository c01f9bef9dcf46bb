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

constexpr std::size_t kLength = 32766;

const std::u16string& Text() {
    static const std::u16string text = [] {
        std::u16string t;
        for (std::size_t i = 0; i < kLength; ++i)
            t += static_cast<char16_t>(i % 2 ? u'a' + i % 26 : 0x3042 + i % 80); // kana and ASCII
        return t;
    }();
    return text;
}

std::u16string Markup() {
    return kirumeo::mdlMain::BuildGradientMarkup(Text(), u"#FF0000", u"#0000FF", u"3", std::nullopt,
                                                 u"");
}

void BM_BuildMarkup(benchmark::State& state) {
    for (auto _ : state) {
        auto markup = Markup();
        benchmark::DoNotOptimize(markup.data());
    }
}
BENCHMARK(BM_BuildMarkup)->Unit(benchmark::kMillisecond);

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
        window.setSourceText(QString::fromStdU16String(Markup()));
        window.MakeVEWFile();
        window.navigate(page);
        loop.exec();
    }
}
BENCHMARK(BM_ResultWindowDelivery)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    const double build = reporter.Time("BM_BuildMarkup");
    const double result = reporter.Time("BM_ResultWindowDelivery/real_time");
    if (build > 0 && result > 0)
        std::printf("result-window delivery: %.1f ms, building the markup %.2f ms (%.1fx)\n",
                    result, build, result / build);
    benchmark::Shutdown();
    return 0;
}
