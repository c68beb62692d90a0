// x_roundtrip: how long another client of an X server waits for its answers while programs run there. It
// makes XGetInputFocus round trips (a request the server answers at once from its own state) with a short
// pause between them for a while and prints how many it made, the median, 99th percentile and longest of
// their times, and how many took longer than a millisecond. A program that holds the server (a grab) on
// every frame shows as a long 99th percentile and many slow round trips, a few each second.
//
//   x_roundtrip [seconds [pause in microseconds]]      the server is the one DISPLAY names
#include <X11/Xlib.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kDefaultSeconds = 10.0;
constexpr long kDefaultPauseUs = 500;
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kNanosecondsPerMillisecond = 1e6;
constexpr long kNanosecondsPerMicrosecond = 1000;
constexpr double kSlowMs = 1.0;
// A pause must fit in the nanoseconds of a timespec.
constexpr long kMaxPauseUs = 1000000;

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * kMillisecondsPerSecond +
           static_cast<double>(now.tv_nsec) / kNanosecondsPerMillisecond;
}

std::vector<double> TimeRoundTrips(Display* display, double seconds, long pauseUs) {
    std::vector<double> times;
    const timespec pause{0, pauseUs * kNanosecondsPerMicrosecond};
    const double endMs = NowMs() + seconds * kMillisecondsPerSecond;
    while (NowMs() < endMs) {
        Window focus = 0;
        int revert = 0;
        const double startMs = NowMs();
        XGetInputFocus(display, &focus, &revert);
        times.push_back(NowMs() - startMs);
        nanosleep(&pause, nullptr);
    }
    return times;
}

// The smallest time that this share of the round trips does not exceed; times are sorted.
double Percentile(const std::vector<double>& sorted, double share) {
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
    const long pauseUs = argc > 2 ? std::atol(argv[2]) : kDefaultPauseUs;
    if (seconds <= 0.0 || pauseUs < 0 || pauseUs >= kMaxPauseUs) {
        std::fprintf(stderr, "usage: x_roundtrip [seconds [pause in microseconds]]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "x_roundtrip: cannot connect to the X server named by DISPLAY\n");
        return 1;
    }
    std::vector<double> times = TimeRoundTrips(display, seconds, pauseUs);
    XCloseDisplay(display);
    if (times.empty()) return 1;
    std::sort(times.begin(), times.end());
    const auto slow = times.end() - std::upper_bound(times.begin(), times.end(), kSlowMs);
    std::printf("round trips %zu  p50 %.3f ms  p99 %.3f ms  max %.3f ms  over %.0f ms %td\n", times.size(),
                Percentile(times, 0.5), Percentile(times, 0.99), times.back(), kSlowMs, slow);
    return 0;
}
