#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Ratios between benchmarks of one run, printed after the console report.
//
// Any benchmark file of a program can ask for a line with AddRatioLine at namespace scope:
//     const bool kRatio = AddRatioLine({"options / classic builder", "BM_Options", "BM_Classic",
//                                       "target: within 2x"});
// and the program's main runs the benchmarks with a RatioReporter and calls PrintRatios.
// A line whose two benchmarks did not both run (a --benchmark_filter) is left out.

struct RatioLine {
    std::string label;     // what is compared, e.g. "builder / memcpy of the same bytes"
    std::string numerator; // benchmark names as Google Benchmark prints them
    std::string denominator;
    std::string note; // printed in brackets after the ratio; may be empty
};

inline std::vector<RatioLine>& RatioLines() {
    static std::vector<RatioLine> lines;
    return lines;
}

inline bool AddRatioLine(RatioLine line) {
    RatioLines().push_back(std::move(line));
    return true;
}

// A console reporter that also keeps each benchmark's real time per iteration: the median
// when the run has repetitions (--benchmark_repetitions), otherwise the one measurement.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred)
                continue;
            const Measurement measurement{run.GetAdjustedRealTime(),
                                          benchmark::GetTimeUnitMultiplier(run.time_unit)};
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_medians[name] = measurement;
            } else {
                m_single[name] = measurement;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Time per iteration in the benchmark's own unit; 0 when it did not run or failed.
    double Time(const std::string& name) const { return Find(name).time; }

    // Time per iteration in seconds; 0 when the benchmark did not run or failed.
    double Seconds(const std::string& name) const {
        const Measurement m = Find(name);
        return m.time / m.perSecond;
    }

    // One line per registered ratio whose benchmarks both ran.
    void PrintRatios() const {
        for (const RatioLine& line : RatioLines()) {
            const double numerator = Seconds(line.numerator);
            const double denominator = Seconds(line.denominator);
            if (numerator <= 0 || denominator <= 0)
                continue;
            const bool medians =
                m_medians.count(line.numerator) && m_medians.count(line.denominator);
            std::printf("%s: %.2fx%s%s%s%s\n", line.label.c_str(), numerator / denominator,
                        medians ? " (medians)" : "", line.note.empty() ? "" : " (",
                        line.note.c_str(), line.note.empty() ? "" : ")");
        }
        std::fflush(stdout);
    }

private:
    struct Measurement {
        double time = 0;      // per iteration, in the benchmark's unit
        double perSecond = 1; // units in a second
    };

    Measurement Find(const std::string& name) const {
        if (const auto it = m_medians.find(name); it != m_medians.end())
            return it->second;
        const auto it = m_single.find(name);
        return it == m_single.end() ? Measurement{} : it->second;
    }

    std::map<std::string, Measurement> m_medians;
    std::map<std::string, Measurement> m_single;
};
