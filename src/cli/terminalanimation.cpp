#include "cli/terminalanimation.h"

#include "core/bytesinks.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <span>
#include <string_view>
#include <unistd.h>

namespace kirumeo::cli {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void Stop(int signal) {
    g_stopSignal = signal;
}

// Writes all of `bytes`, going on after a signal that does not stop the animation; false when
// the terminal cannot be written.
bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Colours off, cursor shown again.
constexpr std::string_view kRestore = "\x1B[0m\x1B[?25h";

} // namespace

int AnimateInTerminal(core::FrameWriter& frames, std::span<const std::string> lines,
                      std::uint32_t fps) {
    struct sigaction stop {};
    stop.sa_handler = Stop;
    sigemptyset(&stop.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &stop, nullptr);

    const long step = 1'000'000'000L / fps;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    // Each frame's bytes, so that a frame goes to the terminal in one write.
    std::string frame;
    core::StringByteSink frameSink(frame);
    // Each frame starts where the first line was drawn: up as many lines as were drawn.
    const std::string backUp = "\x1B[" + std::to_string(lines.size()) + "F";
    bool written = WriteAll("\x1B[?25l"); // the cursor hidden while drawing
    bool drawn = false;
    for (std::size_t k = 0; written && g_stopSignal == 0; k = (k + 1) % frames.frames()) {
        frame.clear();
        if (drawn)
            frame += backUp;
        // Each line anew: its frame, the colours reset, the rest of the terminal's line cleared.
        for (const std::string& line : lines) {
            frames.WriteFrame(k, line, frameSink);
            frame += "\x1B[0m\x1B[K\n";
        }
        written = WriteAll(frame);
        drawn = true;
        next.tv_nsec += step;
        if (next.tv_nsec >= 1'000'000'000L) {
            next.tv_nsec -= 1'000'000'000L;
            ++next.tv_sec;
        }
        while (g_stopSignal == 0 &&
               clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
    }
    // The cursor stays below the lines drawn.
    const bool restored = WriteAll(kRestore);
    if (g_stopSignal != 0) {
        const int signal = g_stopSignal;
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    if (!written || !restored)
        std::fprintf(stderr, "kirumeo-cli: cannot write to the terminal: %s\n",
                     std::strerror(errno));
    return 1;
}

} // namespace kirumeo::cli
