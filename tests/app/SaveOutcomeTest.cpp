// What a run says about its save, and the exit status that goes with it: a run claims "saved to" only
// when the file really holds its progress; a store it may not use, one held by another copy of the game,
// a save that fails and a data folder it cannot use end with status 3 and say why. The log file holds
// what the run printed.
#include "GameProcess.h"
#include "engine/Preferences.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

namespace farmstead {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

int damagedFilesIn(const fs::path& folder) {
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().find("prefs.sqlite3.damaged-") == 0) ++count;
    return count;
}

// A saved game with a balance of 777, written the way the game writes it.
void writeStore(const fs::path& file) {
    engine::RecordingLog log;
    const engine::ManualClock clock;
    const auto prefs = engine::Preferences::openFile(file, log, clock);
    prefs->setInt("currentMoney", 777);
    prefs->save();
}

struct SaveCase {
    const char* name;
    // Readies the scratch folder and returns the data folder to run on.
    std::function<fs::path(const fs::path& scratch)> prepare;
    double seconds = 6.0;
    bool withoutRootRights = false; // root would get through the file's or folder's mode
    bool heldByAnotherCopy = false;
    int status = 0;
    const char* said = "";
    bool savedTo = false;       // the run's last word is "saved to"
    bool storeLeftAsIs = false; // the saved game is untouched, never set aside
};

void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

fs::path withStore(const fs::path& scratch) {
    const fs::path data = scratch / "data";
    fs::create_directories(data);
    writeStore(data / "prefs.sqlite3");
    return data;
}

const SaveCase saveCases[] = {
    {.name = "APlayedRunSaves",
     .prepare = [](const fs::path& s) { return s / "data"; },
     .said = "saved to",
     .savedTo = true},
    {.name = "ARunThatChangedNothingSavesNothing",
     .prepare = [](const fs::path& s) { return s / "data"; },
     .seconds = 0.0,
     .said = "nothing changed, nothing saved"},
    {.name = "ADamagedFileIsSetAsideAndTheFreshGameSaved",
     .prepare =
         [](const fs::path& s) {
             fs::create_directories(s / "data");
             std::ofstream(s / "data" / "prefs.sqlite3") << "not a saved game, just words";
             return s / "data";
         },
     .said = "set aside as",
     .savedTo = true},
    {.name = "AFileWithoutPermissionIsLeftAsItIs",
     .prepare =
         [](const fs::path& s) {
             const fs::path data = withStore(s);
             fs::permissions(data, fs::perms::all); // the log and the rest may still be written
             fs::permissions(data / "prefs.sqlite3", fs::perms::none);
             return data;
         },
     .withoutRootRights = true,
     .status = 3,
     .said = "no permission to use",
     .storeLeftAsIs = true},
    {.name = "AReadOnlyFileIsLeftAsItIs",
     .prepare =
         [](const fs::path& s) {
             const fs::path data = withStore(s);
             fs::permissions(data, fs::perms::all);
             fs::permissions(data / "prefs.sqlite3",
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return data;
         },
     .withoutRootRights = true,
     .status = 3,
     .said = "no permission to use",
     .storeLeftAsIs = true},
    {.name = "AStoreHeldByAnotherCopyIsLeftAlone",
     .prepare = withStore,
     .heldByAnotherCopy = true,
     .status = 3,
     .said = "is held by another copy of the game",
     .storeLeftAsIs = true},
    {.name = "ASaveThatFailsEndsWithStatusThree",
     .prepare =
         [](const fs::path& s) {
             fs::create_directories(s / "data");
             fs::create_symlink(s / "gone" / "prefs.sqlite3", s / "data" / "prefs.sqlite3");
             return s / "data";
         },
     .status = 3,
     .said = "failed"},
    {.name = "ADataFolderThatIsAFile",
     .prepare =
         [](const fs::path& s) {
             std::ofstream(s / "data") << "a file";
             return s / "data";
         },
     .status = 3,
     .said = "is a file, not a folder"},
    {.name = "ADataFolderThatCannotBeCreated",
     .prepare =
         [](const fs::path& s) {
             std::ofstream(s / "file") << "a file";
             return s / "file" / "data";
         },
     .status = 3,
     .said = "cannot be created"},
    {.name = "ADataFolderThatCannotBeWritten",
     .prepare =
         [](const fs::path& s) {
             fs::create_directories(s / "data");
             fs::permissions(s / "data", fs::perms::owner_read | fs::perms::owner_exec |
                                             fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
             return s / "data";
         },
     .withoutRootRights = true,
     .status = 3,
     .said = "cannot be written"},
};

class SaveOutcome : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveOutcome, TheRunSaysWhatBecameOfItsSaveAndExitsAccordingly) {
    const SaveCase& c = GetParam();
    ScratchFolder scratch("save-outcome");
    const fs::path data = c.prepare(scratch.path());
    const fs::path store = data / "prefs.sqlite3";
    std::error_code ec;
    const std::string before = c.storeLeftAsIs ? readFile(store) : "";
    std::unique_ptr<engine::Preferences> holder;
    engine::RecordingLog holderLog;
    const engine::ManualClock clock;
    if (c.heldByAnotherCopy) holder = engine::Preferences::openFile(store, holderLog, clock);

    const testing::GameRun run = testing::runGameProcess(
        {"--headless", "--seconds", std::to_string(c.seconds), "--seed", "1", "--data-dir", data.string()},
        scratch.path() / "output.txt", c.withoutRootRights);
    holder.reset();

    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_EQ(occurrences(run.output, c.said), 1) << run.output;
    EXPECT_EQ(run.output.find("saved to") != std::string::npos, c.savedTo) << run.output;
    if (c.storeLeftAsIs) {
        fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
        EXPECT_EQ(readFile(store), before) << "the saved game was touched";
        EXPECT_EQ(damagedFilesIn(data), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveOutcome, ::testing::ValuesIn(saveCases),
                         [](const ::testing::TestParamInfo<SaveCase>& info) {
                             return std::string(info.param.name);
                         });

// Every line the run printed, on stdout or stderr, is in farmstead.log too.
TEST(RunLog, HoldsWhatTheRunPrints) {
    ScratchFolder scratch("run-log");
    const fs::path data = scratch.path() / "data";
    fs::create_directories(data);
    std::ofstream(data / "prefs.sqlite3") << "not a saved game"; // a warning line among the rest
    const testing::GameRun run =
        testing::runGameProcess({"--headless", "--seconds", "6", "--seed", "1", "--data-dir", data.string()},
                                scratch.path() / "output.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = readFile(data / "farmstead.log");
    std::istringstream lines(run.output);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        EXPECT_NE(log.find(line + "\n"), std::string::npos) << "missing from the log: " << line;
        ++checked;
    }
    EXPECT_GE(checked, 4) << run.output;
    EXPECT_NE(log.find("summary: balance="), std::string::npos) << log;
    EXPECT_NE(log.find("set aside as"), std::string::npos) << log;
}

} // namespace
} // namespace farmstead
