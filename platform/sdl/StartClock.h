// How long the process has been running: from its start as the kernel recorded it (in whole
// clock ticks, so up to one tick early, never late) and from the top of main. The window logs
// both when its first frame is on screen, which is what a player waits for after a tap.
#pragma once

#include <optional>

namespace platform {

class StartClock {
public:
    // Called first thing in main; until then msSinceMain() counts from the first call to it.
    static void markMain();
    // Milliseconds since main began.
    static double msSinceMain();
    // Milliseconds since the kernel started the process (exec and the dynamic linker
    // included), from /proc/self/stat; empty where there is no such file (a browser).
    static std::optional<double> msSinceProcessStart();
};

} // namespace platform
