// Start-up time: from starting the process to the main window shown and idle, beside a bare
// Qt Widgets window (no controls) started the same way in the same run; offscreen. Each
// iteration starts all three programs one after the other; the counters give the mean of
// each and the ratios: main_per_bare, and main_per_label (target: within 1.5), against a
// window that shows one line of Japanese text, which pays the fonts' start-up as the main
// window does. The main window's program links no part of the browser engine, as the real
// program does not. With --benchmark_repetitions=N, read the median row.
// Run: build/bin/startup
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kReadyDescriptor = 3;

// Seconds from starting `program` to its ready byte on descriptor 3; negative on failure.
double TimeToReady(const std::vector<std::string>& command) {
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end first: it may itself be descriptor 3.
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_adddup2(&actions, ends[1], kReadyDescriptor);
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    char ready = 0;
    const bool reported = spawned == 0 && read(ends[0], &ready, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    close(ends[0]);
    int status = 0;
    if (spawned == 0)
        waitpid(child, &status, 0);
    if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

void startUp(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char folder[] = "/tmp/kirumeo-startup-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::vector<std::string> bare = {KIRUMEO_STARTUP_BARE};
    const std::vector<std::string> label = {KIRUMEO_STARTUP_LABEL};
    const std::vector<std::string> program = {KIRUMEO_STARTUP_MAIN, folder};
    // Once each unmeasured: the libraries come into the page cache, and the program writes
    // its settings file, which every later start reads as a user's start does.
    if (TimeToReady(bare) < 0 || TimeToReady(label) < 0 || TimeToReady(program) < 0) {
        state.SkipWithError("a start failed");
        std::filesystem::remove_all(folder);
        return;
    }
    double bareTotal = 0;
    double labelTotal = 0;
    double mainTotal = 0;
    for (auto _ : state) {
        const double bareTime = TimeToReady(bare);
        const double labelTime = TimeToReady(label);
        const double mainTime = TimeToReady(program);
        if (bareTime < 0 || labelTime < 0 || mainTime < 0) {
            state.SkipWithError("a start failed");
            break;
        }
        bareTotal += bareTime;
        labelTotal += labelTime;
        mainTotal += mainTime;
        state.SetIterationTime(mainTime);
    }
    std::filesystem::remove_all(folder);
    if (bareTotal <= 0 || labelTotal <= 0)
        return;
    const auto n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = 1000 * bareTotal / n;
    state.counters["label_ms"] = 1000 * labelTotal / n;
    state.counters["main_ms"] = 1000 * mainTotal / n;
    state.counters["main_per_bare"] = mainTotal / bareTotal;
    state.counters["main_per_label"] = mainTotal / labelTotal;
}

BENCHMARK(startUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
