// The process's start comes from the 22nd field of /proc/self/stat, in clock ticks since boot,
// read against the boot-time clock the kernel counts it on.
#include "platform/sdl/StartClock.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#ifndef __EMSCRIPTEN__
#include <time.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point& mainStarted() {
    static Clock::time_point at = Clock::now();
    return at;
}

} // namespace

void StartClock::markMain() {
    mainStarted() = Clock::now();
}

double StartClock::msSinceMain() {
    return std::chrono::duration<double, std::milli>(Clock::now() - mainStarted()).count();
}

std::optional<double> StartClock::msSinceProcessStart() {
#ifdef __EMSCRIPTEN__
    return std::nullopt;
#else
    std::ifstream file("/proc/self/stat");
    std::string stat;
    if (!file || !std::getline(file, stat)) return std::nullopt;
    // The command name (field 2) is in parentheses and may hold spaces or parentheses of its
    // own; the fields after the last ')' are plain numbers, the state first.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Fields 3 to 21 come before the start time.
    for (int i = 3; i <= 21; ++i)
        if (!(fields >> field)) return std::nullopt;
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return std::nullopt;
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
    const double startMs = static_cast<double>(ticks) * 1000.0 / static_cast<double>(perSecond);
    if (startMs > nowMs) return std::nullopt;
    return nowMs - startMs;
#endif
}

} // namespace platform
