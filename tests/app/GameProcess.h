// The game's executable as a separate process, the way a player or the system starts and stops it: its
// output (stdout and stderr together) goes to a file, it can be killed at any moment, and when the tests
// run as root it can be started without root's rights.
#pragma once

#include "support/Unprivileged.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace farmstead::testing {

class GameProcess {
public:
    // Starts FARMSTEAD_BINARY with `args`, its output into `outputFile`.
    GameProcess(const std::vector<std::string>& args, std::filesystem::path outputFile,
                bool withoutRootRights = false, const std::string& binary = FARMSTEAD_BINARY)
        : outputFile_(std::move(outputFile)) {
        std::vector<std::string> argv = {binary};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& a : argv) pointers.push_back(a.data());
        pointers.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(out, STDERR_FILENO) < 0) ::_exit(126);
            if (withoutRootRights && !giveUpRootRights()) ::_exit(126);
            ::execv(pointers[0], pointers.data());
            ::_exit(127);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    ~GameProcess() {
        if (pid_ > 0 && !finished_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }

    bool started() const { return pid_ > 0; }
    // Still running (it has not ended on its own).
    bool running() {
        if (finished_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            finished_ = true;
            status_ = status;
        }
        return !finished_;
    }
    void kill() {
        if (running()) ::kill(pid_, SIGKILL);
        wait();
    }
    // Waits for the end; the raw status of waitpid.
    int wait() {
        if (!finished_) {
            ::waitpid(pid_, &status_, 0);
            finished_ = true;
        }
        return status_;
    }
    bool killedBySignal() { return WIFSIGNALED(wait()) && WTERMSIG(status_) == SIGKILL; }
    // The exit status, or -1 when it did not exit on its own.
    int exitStatus() { return WIFEXITED(wait()) ? WEXITSTATUS(status_) : -1; }
    std::string output() const {
        std::ifstream in(outputFile_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path outputFile_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool finished_ = false;
};

// A folder of the test's own, removed with everything in it afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("farmstead-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct GameRun {
    int status; // -1 when it did not exit on its own
    std::string output;
};

// Runs the game to its end. Without root's rights the game may not reach its own build folder (a
// checkout inside a private folder, say), so it runs from a copy of the executable and the content
// beside the output file, where any user may read them.
inline GameRun runGameProcess(const std::vector<std::string>& args, const std::filesystem::path& outputFile,
                              bool withoutRootRights = false) {
    namespace fs = std::filesystem;
    std::string binary = FARMSTEAD_BINARY;
    std::vector<std::string> argv = args;
    if (withoutRootRights && runningAsRoot()) {
        const fs::path stage = outputFile.parent_path() / "for-any-user";
        fs::create_directories(stage);
        fs::copy_file(binary, stage / "farmstead", fs::copy_options::overwrite_existing);
        fs::copy(FARMSTEAD_CONTENT_DIR, stage / "content",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const auto& entry : fs::recursive_directory_iterator(stage))
            fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read,
                            fs::perm_options::add);
        fs::permissions(stage / "farmstead", fs::perms::owner_all | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
        binary = (stage / "farmstead").string();
        argv.push_back("--content");
        argv.push_back((stage / "content").string());
    }
    GameProcess game(argv, outputFile, withoutRootRights, binary);
    const int status = game.exitStatus();
    return {status, game.output()};
}

} // namespace farmstead::testing
