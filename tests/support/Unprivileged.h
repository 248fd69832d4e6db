// Root reads and writes any file whatever its mode, so a test of a file or folder the player may not use
// runs that part as the unprivileged user "nobody" when the tests run as root: in a child process that
// gives up root's rights before it touches the file.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace farmstead::testing {

inline constexpr uid_t nobodyId = 65534;

inline bool runningAsRoot() {
    return ::geteuid() == 0;
}

// For a child process only: from here on it has no more rights than any user. False if that failed.
inline bool giveUpRootRights() {
    if (!runningAsRoot()) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobodyId) == 0 && ::setuid(nobodyId) == 0 &&
           ::geteuid() == nobodyId;
}

// Runs `body` without root's rights and returns what it returned: in a child process when root, else
// here. The body reports what it saw as text, for the test to check.
inline std::string withoutRootRights(const std::function<std::string()>& body) {
    if (!runningAsRoot()) return body();
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe to the child";
    const pid_t child = ::fork();
    if (child < 0) return "no child process";
    if (child == 0) {
        ::close(channel[0]);
        const std::string seen = giveUpRootRights() ? body() : "could not give up root's rights";
        std::size_t written = 0;
        while (written < seen.size()) {
            const ssize_t n = ::write(channel[1], seen.data() + written, seen.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string seen;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process failed: " + seen;
    return seen;
}

} // namespace farmstead::testing
