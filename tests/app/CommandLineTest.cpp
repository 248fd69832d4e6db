// The executable as a player starts it: options, a headless run that saves, a damaged
// saved game, and content that cannot be used.
#include "app/GameApp.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace farmstead {
namespace {

namespace fs = std::filesystem;

struct ProcessResult {
    int status;
    std::string output;
};

ProcessResult runGameBinary(const std::string& args) {
    const std::string command = std::string(FARMSTEAD_BINARY) + " " + args + " 2>&1";
    ProcessResult r{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.output.append(buf, n);
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("farmstead-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

std::string readStoredString(const fs::path& db, const std::string& key) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open(db.string().c_str(), &h) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

TEST(CommandLine, OptionsThatCannotBeUnderstood) {
    const std::vector<std::vector<std::string>> bad = {
        {"--seconds"},    {"--seconds", "soon"}, {"--seconds", "-1"}, {"--seed", "x"},
        {"--seed", "-3"}, {"--data-dir"},        {"--fly"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error).has_value()) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
    std::string error;
    auto o =
        parseCommandLine({"--headless", "--seconds", "2.5", "--seed", "42", "--data-dir", "/tmp/x"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->dataDir, "/tmp/x");
}

TEST(CommandLine, HelpListsEveryOption) {
    const ProcessResult r = runGameBinary("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--headless", "--seconds", "--data-dir", "--seed", "--help"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option;
    EXPECT_NE(runGameBinary("--fly").status, 0);
}

TEST(CommandLine, HeadlessRunSavesAndTheNextRunIsNoFirstLaunch) {
    TempDir dir;
    const std::string args = "--headless --seconds 6 --seed 3 --data-dir " + dir.path().string();
    const ProcessResult first = runGameBinary(args);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("\"GameScene\" shown"), std::string::npos) << first.output;
    const fs::path db = dir.path() / "prefs.sqlite3";
    ASSERT_TRUE(fs::exists(db));
    const std::string started = readStoredString(db, "incomekey0");
    EXPECT_FALSE(started.empty()) << "the wheat farm's income clock was saved on quit";
    EXPECT_TRUE(fs::exists(dir.path() / "analytics.jsonl"));

    const ProcessResult second = runGameBinary(args);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(readStoredString(db, "incomekey0"), started) << "a second run keeps the first run's progress";
}

TEST(CommandLine, DamagedSaveIsSetAsideAndTheGameStartsFresh) {
    TempDir dir;
    {
        std::ofstream f(dir.path() / "prefs.sqlite3", std::ios::binary);
        f << "this is not a saved game at all, just bytes \x01\x02\x03";
    }
    const ProcessResult r = runGameBinary("--headless --seconds 1 --data-dir " + dir.path().string());
    EXPECT_EQ(r.status, 0) << r.output;
    int setAside = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find("prefs.sqlite3.damaged-") == 0) ++setAside;
    EXPECT_EQ(setAside, 1) << r.output;
    EXPECT_NE(r.output.find("damaged"), std::string::npos) << r.output;
}

TEST(CommandLine, UnusableContentStopsTheGameWithOneMessage) {
    TempDir content;
    fs::create_directories(content.path() / "scenes");
    fs::copy(fs::path(FARMSTEAD_CONTENT_DIR) / "templates", content.path() / "templates");
    fs::copy(fs::path(FARMSTEAD_CONTENT_DIR) / "scenes" / "Loading.json",
             content.path() / "scenes" / "Loading.json");
    {
        std::ofstream f(content.path() / "scenes" / "GameScene.json");
        f << R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager", "farmButtonControl": "/Nowhere"}]}]})";
    }
    TempDir data;
    const ProcessResult r = runGameBinary("--headless --seconds 1 --content " + content.path().string() +
                                          " --data-dir " + data.path().string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("GameScene.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/GameManager"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("farmButtonControl"), std::string::npos) << r.output;
}

} // namespace
} // namespace farmstead
