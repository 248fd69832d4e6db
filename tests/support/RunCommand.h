// A shell command run to its end, the way the tests start the game or a script as a player or
// CI would: what it printed (stdout and stderr together) and how it ended.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace farmstead::testing {

struct CommandRun {
    bool exited = false; // ended on its own, not by a signal (nor failed to start)
    int status = -1;     // its exit status when it exited, else -1
    std::string output;
};

inline CommandRun runCommand(const std::string& command) {
    CommandRun r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    const int raw = ::pclose(pipe);
    r.exited = raw != -1 && WIFEXITED(raw);
    if (r.exited) r.status = WEXITSTATUS(raw);
    return r;
}

} // namespace farmstead::testing
