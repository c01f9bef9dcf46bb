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
//
// With --benchmark_repetitions=N the ratio is the one of the two medians, and the brackets
// give its spread: the least and the largest ratio of repetition i of one to repetition i of
// the other. --benchmark_enable_random_interleaving=true runs the repetitions of all
// benchmarks in turn, so that a pair sees the machine in the same state.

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
                m_repetitions[name].push_back(measurement.time / measurement.perSecond);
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

    // The ratio of two benchmarks' times and its spread over the repetitions ("2.19x
    // (2.00-2.34)"), or an empty text when one of them did not run.
    std::string Ratio(const std::string& numerator, const std::string& denominator) const {
        const double a = Seconds(numerator);
        const double b = Seconds(denominator);
        if (a <= 0 || b <= 0)
            return {};
        char text[64];
        std::snprintf(text, sizeof text, "%.2fx", a / b);
        std::string ratio = text;
        const auto as = m_repetitions.find(numerator);
        const auto bs = m_repetitions.find(denominator);
        if (as != m_repetitions.end() && bs != m_repetitions.end() && as->second.size() > 1 &&
            as->second.size() == bs->second.size()) {
            double least = 0;
            double largest = 0;
            for (std::size_t i = 0; i < as->second.size(); ++i) {
                const double r = as->second[i] / bs->second[i];
                least = i == 0 ? r : std::min(least, r);
                largest = i == 0 ? r : std::max(largest, r);
            }
            std::snprintf(text, sizeof text, " (%.2f-%.2f)", least, largest);
            ratio += text;
        }
        return ratio;
    }

    // One line per registered ratio whose benchmarks both ran.
    void PrintRatios() const {
        for (const RatioLine& line : RatioLines()) {
            const std::string ratio = Ratio(line.numerator, line.denominator);
            if (ratio.empty())
                continue;
            std::printf("%s: %s%s%s%s\n", line.label.c_str(), ratio.c_str(),
                        line.note.empty() ? "" : "  (", line.note.c_str(),
                        line.note.empty() ? "" : ")");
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
    std::map<std::string, std::vector<double>> m_repetitions; // seconds, in the order run
};
