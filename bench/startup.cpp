// Start-up time, two ways.
//
// startUp, offscreen: from starting the process to the main window shown and idle, beside a
// bare Qt Widgets window (no controls) and a window that shows one line of Japanese text (which
// pays the fonts' start-up as the main window does), started the same way in the same run. The
// counters give the mean of each and the ratios main_per_bare and main_per_label.
//
// firstFrame, under a real X server (Xvfb, Qt's xcb platform): from starting the process to
// the first pixels of its window on the screen, seen from outside through damage events on the
// root window; the program and the Japanese-label window start in turn, and each pair gives
// one ratio. main_per_label is the median of those ratios, _min and _max their spread
// (target: within 1.3). This is where loading the OpenGL driver at start shows; offscreen
// draws without it.
//
// The main window's program links no part of the browser engine, as the real program does not.
// Run: build/bin/startup [--benchmark_filter=firstFrame]
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(KIRUMEO_STARTUP_XCB)
#include <memory>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReadyDescriptor = 3;
constexpr auto kTimeout = std::chrono::seconds(60);

// Starts `command` with descriptor 3 on the write end of `ready` (when given) and the
// environment changed by `setting` ("NAME=value" entries replace their names).
pid_t Spawn(const std::vector<std::string>& command, const int* ready,
            const std::vector<std::string>& setting = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (ready != nullptr) {
        // The read end first: it may itself be descriptor 3.
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_adddup2(&actions, ready[1], kReadyDescriptor);
    }
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const bool replaced = std::any_of(setting.begin(), setting.end(), [&](const auto& s) {
            return entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
        });
        if (!replaced)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), setting.begin(), setting.end());
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

bool ExitedWell(pid_t child) {
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Seconds from starting `program` to its ready byte on descriptor 3; negative on failure.
double TimeToReady(const std::vector<std::string>& command) {
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    const auto start = Clock::now();
    const pid_t child = Spawn(command, ends);
    close(ends[1]);
    char ready = 0;
    const bool reported = child > 0 && read(ends[0], &ready, 1) == 1;
    const auto end = Clock::now();
    close(ends[0]);
    if (child <= 0 || !ExitedWell(child) || !reported)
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

#if defined(KIRUMEO_STARTUP_XCB)

// An Xvfb of our own on a free display, ended with the benchmark.
class XServer {
public:
    XServer() {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        m_pid = Spawn({KIRUMEO_XVFB, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten",
                       "tcp", "-ac"},
                      ends);
        close(ends[1]);
        // Xvfb writes its display number and a newline once it takes connections.
        std::string number;
        pollfd wait{ends[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && poll(&wait, 1, 60000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ends[0]);
        if (c == '\n' && !number.empty())
            m_display = ":" + number;
    }
    ~XServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server did not start.
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Watches the screen from outside: top-level windows being mapped, and every change of the
// root window's pixels (its children's drawing included).
class ScreenWatch {
public:
    explicit ScreenWatch(const std::string& display)
        : m_connection(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(m_connection) != 0)
            return;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (damage == nullptr || damage->present == 0)
            return;
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        // One event for every rectangle drawn, so the first one is seen as it comes.
        xcb_generic_error_t* error = xcb_request_check(
            m_connection,
            xcb_damage_create_checked(m_connection, xcb_generate_id(m_connection), m_root,
                                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES));
        m_ready = error == nullptr;
        std::free(error);
    }
    ~ScreenWatch() { xcb_disconnect(m_connection); }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool ready() const { return m_ready; }

    // Everything that happened before now is of no interest.
    void Forget() {
        Sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // The moment the first pixels land inside a top-level window mapped after Forget(), or
    // nothing within the timeout. Drawing elsewhere (the root's background coming back as an
    // earlier window goes) does not count.
    std::optional<Clock::time_point> FirstFrame() {
        const auto deadline = Clock::now() + kTimeout;
        std::optional<xcb_window_t> mapped;
        while (Clock::now() < deadline) {
            xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
            if (event == nullptr) {
                if (xcb_connection_has_error(m_connection) != 0)
                    return std::nullopt;
                pollfd wait{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                poll(&wait, 1, 100);
                continue;
            }
            const auto now = Clock::now();
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event,
                                                                                   &std::free);
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->event == m_root && !mapped) {
                    mapped = map->window;
                    m_area = Geometry(map->window);
                }
            } else if (type == m_damageEvent && mapped) {
                const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (Inside(damage->area))
                    return now;
            }
        }
        return std::nullopt;
    }

private:
    // A round trip: every event the server sent before it is in.
    void Sync() {
        std::free(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_rectangle_t Geometry(xcb_window_t window) {
        xcb_rectangle_t area{0, 0, 0, 0};
        if (xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
                m_connection, xcb_get_geometry(m_connection, window), nullptr)) {
            area = {reply->x, reply->y, reply->width, reply->height};
            std::free(reply);
        }
        return area;
    }

    bool Inside(const xcb_rectangle_t& r) const {
        return r.x < m_area.x + m_area.width && m_area.x < r.x + r.width &&
               r.y < m_area.y + m_area.height && m_area.y < r.y + r.height;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    std::uint8_t m_damageEvent = 0;
    xcb_rectangle_t m_area{0, 0, 0, 0};
    bool m_ready = false;
};

// Seconds from starting `command` on `display` to its first frame; negative on failure.
double TimeToFirstFrame(ScreenWatch& watch, const std::string& display,
                        const std::vector<std::string>& command) {
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    watch.Forget();
    const auto start = Clock::now();
    const pid_t child = Spawn(command, ends, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display});
    close(ends[1]);
    const std::optional<Clock::time_point> frame = child > 0 ? watch.FirstFrame() : std::nullopt;
    // The program reports ready (shown and idle) and ends by itself.
    char ready = 0;
    const bool reported = child > 0 && read(ends[0], &ready, 1) == 1;
    close(ends[0]);
    if (child <= 0 || !ExitedWell(child) || !reported || !frame)
        return -1;
    return std::chrono::duration<double>(*frame - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void firstFrame(benchmark::State& state) {
    const XServer server;
    if (server.display().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    ScreenWatch watch(server.display());
    if (!watch.ready()) {
        state.SkipWithError("no damage events from the X server");
        return;
    }
    char folder[] = "/tmp/kirumeo-startup-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::vector<std::string> label = {KIRUMEO_STARTUP_LABEL};
    const std::vector<std::string> program = {KIRUMEO_STARTUP_MAIN, folder};
    std::vector<double> labelTimes;
    std::vector<double> mainTimes;
    std::vector<double> ratios;
    // Once each unmeasured, as in startUp.
    if (TimeToFirstFrame(watch, server.display(), label) < 0 ||
        TimeToFirstFrame(watch, server.display(), program) < 0) {
        state.SkipWithError("a start failed");
        std::filesystem::remove_all(folder);
        return;
    }
    for (auto _ : state) {
        const double labelTime = TimeToFirstFrame(watch, server.display(), label);
        const double mainTime = TimeToFirstFrame(watch, server.display(), program);
        if (labelTime < 0 || mainTime < 0) {
            state.SkipWithError("a start failed");
            break;
        }
        labelTimes.push_back(labelTime);
        mainTimes.push_back(mainTime);
        ratios.push_back(mainTime / labelTime);
        state.SetIterationTime(mainTime);
    }
    std::filesystem::remove_all(folder);
    if (ratios.empty())
        return;
    state.counters["label_ms"] = 1000 * Median(labelTimes);
    state.counters["main_ms"] = 1000 * Median(mainTimes);
    state.counters["main_per_label"] = Median(ratios);
    state.counters["main_per_label_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["main_per_label_max"] = *std::max_element(ratios.begin(), ratios.end());
}

BENCHMARK(firstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

#endif

} // namespace

BENCHMARK_MAIN();
