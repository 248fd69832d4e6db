// The executable as a player starts it: options read strictly and listed alike by --help and
// README, a headless run that saves, a damaged saved game, and content that cannot be used.
#include "app/GameApp.h"
#include "support/CaseName.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace farmstead {
namespace {

namespace fs = std::filesystem;

using ProcessResult = testing::CommandRun;

// The arguments travel as one string, not as the list of words parseCommandLine takes, so an empty
// value has to be written as a pair of quotes.
ProcessResult runGameBinary(const std::string& args) {
    return testing::runCommand(std::string(FARMSTEAD_BINARY) + " " + args);
}

// The process id keeps test processes running side by side apart, and the counter does the same
// for several folders within one process. A folder left by an earlier process with the same id is
// cleared before use.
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

// Reads one value straight from the save, without the game's own code. A file that cannot be
// opened, a failed query and an unknown key all give an empty string, so callers check for empty
// before they compare.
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
        // The statement has to be finalized before the close, as SQLite will not close a
        // connection that still has one open. Finalizing a null statement does nothing.
        sqlite3_finalize(st);
    }
    // Closing is needed even after a failed open, because SQLite usually hands back a handle then
    // as well.
    sqlite3_close(h);
    return out;
}

// A command line the game refuses, and a word the message must hold.
struct Refused {
    // Printed by PrintTo to tell which case failed.
    const char* what;
    // One element per word, as the program would receive them, so spaces inside a value such as "
    // 5" survive.
    std::vector<std::string> args;
    // Only a part of the message, so the wording around it may change without breaking the case.
    const char* message;
};

// Many of these values, such as nan, 0x10, 1e3, +5 and a leading space, would be accepted by the C
// library's own number readers, so they show that the game's reading is stricter. Limits are tried
// just past the edge: 18446744073709551616 is one more than 64 bits hold, 199 and 8193 lie one
// outside the window sides, and 3155760001 is one second over a hundred years of 365.25 days.
const Refused kRefused[] = {
    {"seconds missing", {"--seconds"}, "--seconds needs S"},
    {"seconds word", {"--seconds", "soon"}, "\"soon\""},
    {"seconds negative", {"--seconds", "-1"}, "\"-1\""},
    {"seconds plus sign", {"--seconds", "+5"}, "\"+5\""},
    {"seconds not a number", {"--seconds", "nan"}, "\"nan\""},
    {"seconds infinite", {"--seconds", "inf"}, "\"inf\""},
    {"seconds hex", {"--seconds", "0x10"}, "\"0x10\""},
    {"seconds exponent", {"--seconds", "1e3"}, "\"1e3\""},
    {"seconds leading space", {"--seconds", " 5"}, "\" 5\""},
    {"seconds trailing space", {"--seconds", "5 "}, "\"5 \""},
    {"seconds two points", {"--seconds", "1.2.3"}, "\"1.2.3\""},
    {"seconds only a point", {"--seconds", "."}, "\".\""},
    {"seconds empty", {"--seconds="}, "--seconds needs a number"},
    {"seconds beyond the longest run", {"--seconds", "10000000.5"}, "from 0 to 10000000"},
    {"after negative", {"--after=-0.5"}, "\"-0.5\""},
    {"after infinite", {"--after", "infinity"}, "\"infinity\""},
    {"seed word", {"--seed", "x"}, "\"x\""},
    {"seed negative", {"--seed", "-3"}, "\"-3\""},
    {"seed hex", {"--seed", "0x10"}, "\"0x10\""},
    {"seed fraction", {"--seed", "1.5"}, "\"1.5\""},
    {"seed leading space", {"--seed", " 7"}, "\" 7\""},
    {"seed trailing space", {"--seed", "7 "}, "\"7 \""},
    {"seed plus sign", {"--seed", "+7"}, "\"+7\""},
    {"seed just beyond 64 bits", {"--seed", "18446744073709551616"}, "from 0 to 18446744073709551615"},
    {"seed far beyond 64 bits", {"--seed=99999999999999999999999999"}, "\"99999999999999999999999999\""},
    {"seed empty", {"--seed", ""}, "--seed needs a whole number"},
    {"data dir missing", {"--data-dir"}, "--data-dir needs DIR"},
    {"data dir empty", {"--data-dir", ""}, "--data-dir needs a folder, not an empty name"},
    {"data dir empty after equals", {"--data-dir="}, "--data-dir needs a folder"},
    {"content empty", {"--content", ""}, "--content needs a folder"},
    {"screenshot empty", {"--screenshot", ""}, "--screenshot needs a file"},
    {"switch given a value", {"--headless=yes"}, "--headless takes no value"},
    {"unknown option", {"--fly"}, "unknown option \"--fly\""},
    {"unknown option with value", {"--fly=high"}, "unknown option \"--fly=high\""},
    {"single dash", {"-headless"}, "unknown option"},
    {"loose word", {"headless"}, "unknown option \"headless\""},
    {"seed with two equals signs", {"--data-dir=x", "--seed=1=2"}, "\"1=2\""},
    {"window size missing", {"--window-size"}, "--window-size needs WxH"},
    {"window size empty", {"--window-size="}, "--window-size needs a width and a height"},
    {"window size one number", {"--window-size", "1080"}, "\"1080\""},
    {"window size capital x", {"--window-size", "1080X2340"}, "\"1080X2340\""},
    {"window size times sign", {"--window-size", "1080\u00d72340"}, "as WxH"},
    {"window size three numbers", {"--window-size", "10x20x30"}, "\"10x20x30\""},
    {"window size no width", {"--window-size", "x960"}, "\"x960\""},
    {"window size no height", {"--window-size", "540x"}, "\"540x\""},
    {"window size spaces", {"--window-size", "540 x 960"}, "\"540 x 960\""},
    {"window size negative", {"--window-size", "-540x960"}, "\"-540x960\""},
    {"window size plus sign", {"--window-size", "540x+960"}, "\"540x+960\""},
    {"window size fraction", {"--window-size", "540.5x960"}, "\"540.5x960\""},
    {"window size hex", {"--window-size", "0x200x960"}, "\"0x200x960\""},
    {"window size just too narrow", {"--window-size", "199x960"}, "from 200 to 8192"},
    {"window size just too tall", {"--window-size", "540x8193"}, "from 200 to 8192"},
    {"window size zero", {"--window-size", "0x0"}, "\"0x0\""},
    {"window size beyond 64 bits", {"--window-size=540x99999999999999999999999"}, "from 200 to 8192"},
    {"clock offset missing", {"--clock-offset"}, "--clock-offset needs S"},
    {"clock offset fraction", {"--clock-offset", "1.5"}, "--clock-offset needs whole seconds"},
    {"clock offset plus sign", {"--clock-offset", "+60"}, "\"+60\""},
    {"clock offset lone minus", {"--clock-offset=-"}, "\"-\""},
    {"clock offset double minus", {"--clock-offset", "--60"}, "\"--60\""},
    {"clock offset exponent", {"--clock-offset", "1e3"}, "\"1e3\""},
    {"clock offset past a hundred years", {"--clock-offset", "3155760001"}, "from -3155760000 to 3155760000"},
    {"clock offset far back", {"--clock-offset", "-99999999999999999999"}, "\"-99999999999999999999\""},
    {"window size without a window",
     {"--headless", "--window-size", "1080x2340"},
     "--window-size needs the window; drop --headless"},
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as Refused.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.what;
}

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

// Refusal takes two things: no options come back, and the error names the cause. The full error is
// printed on a mismatch.
TEST_P(RefusedCommandLine, SaysWhatIsWrong) {
    std::string error;
    EXPECT_FALSE(parseCommandLine(GetParam().args, error).has_value());
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(CommandLine, RefusedCommandLine, ::testing::ValuesIn(kRefused),
                         testing::NamedByWhat());

// Each form is read with several options at once, so a value taken from the wrong word would show
// up in its neighbour. The result is asserted before it is dereferenced, because a refused line
// holds no options.
TEST(CommandLine, ValuesComeAfterASpaceOrAnEqualsSign) {
    std::string error;
    auto o =
        parseCommandLine({"--headless", "--seconds", "2.5", "--seed", "42", "--data-dir", "/tmp/x"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_DOUBLE_EQ(*o->seconds, 2.5);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_TRUE(o->seedGiven);
    EXPECT_EQ(o->dataDir, "/tmp/x");

    // A number may begin or end with its point: .5 reads as 0.5 and 7. as 7, while the point alone
    // is among the refused cases.
    o = parseCommandLine({"--seconds=.5", "--seed=18446744073709551615", "--data-dir=/tmp/a=b", "--after=7.",
                          "--content=c", "--autoplay"},
                         error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_DOUBLE_EQ(*o->seconds, 0.5);
    EXPECT_EQ(o->seed, 18446744073709551615u) << "the largest seed that fits in 64 bits";
    EXPECT_EQ(o->dataDir, "/tmp/a=b") << "only the first equals sign divides";
    EXPECT_DOUBLE_EQ(o->screenshotAfter, 7.0);
    EXPECT_EQ(o->contentDir, "c");
    EXPECT_TRUE(o->autoplay);

    // A seed of 0 is a real choice, so seedGiven is what tells it from no seed at all. The
    // repeated --seconds also puts the longest permitted run, 10000000, to the test.
    o = parseCommandLine({"--seed", "0", "--seconds", "0", "--seconds", "10000000", "-h"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->seed, 0u);
    EXPECT_TRUE(o->seedGiven);
    EXPECT_DOUBLE_EQ(*o->seconds, 1e7) << "the last of a repeated option counts";
    EXPECT_TRUE(o->help);
    EXPECT_FALSE(parseCommandLine({}, error)->seedGiven);

    // The value starts with a dash and follows a space, yet it must be read as a number and not as
    // the next option.
    o = parseCommandLine({"--clock-offset", "-3155760000"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->clockOffset, -3155760000) << "a hundred years back, the farthest";
    o = parseCommandLine({"--clock-offset=7200"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->clockOffset, 7200);
    EXPECT_EQ(parseCommandLine({}, error)->clockOffset, 0) << "the wall clock as it is";
}

// A window size the game takes, and the sides it reads from it.
struct GoodSize {
    const char* what;
    // Option and value in one word; the form with a space is covered in
    // TheWindowIsAPhoneUnlessToldOtherwise.
    std::string arg;
    int width, height;
};

// 200 and 8192 are the last sides accepted, next to the refused 199 and 8193. The pair 200x8192
// shows that each side is limited by itself and the shape is not.
const GoodSize kGoodSizes[] = {
    {"the default phone", "--window-size=540x960", 540, 960},
    {"a tall phone", "--window-size=1080x2340", 1080, 2340},
    {"landscape", "--window-size=1920x1080", 1920, 1080},
    {"the smallest", "--window-size=200x200", 200, 200},
    {"the largest", "--window-size=8192x8192", 8192, 8192},
    {"very narrow", "--window-size=200x8192", 200, 8192},
};

void PrintTo(const GoodSize& c, std::ostream* os) {
    *os << c.what;
}

class WindowSize : public ::testing::TestWithParam<GoodSize> {};

// The 540x960 case matters for windowSizeGiven: it equals the default size, so only the flag shows
// that the player asked for it.
TEST_P(WindowSize, OpensTheWindowAtTheSidesGiven) {
    std::string error;
    const auto o = parseCommandLine({GetParam().arg}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->windowWidth, GetParam().width);
    EXPECT_EQ(o->windowHeight, GetParam().height);
    EXPECT_TRUE(o->windowSizeGiven);
}

INSTANTIATE_TEST_SUITE_P(CommandLine, WindowSize, ::testing::ValuesIn(kGoodSizes), testing::NamedByWhat());

// The same 540 by 960 as in the first good size, but here with windowSizeGiven false because no
// size was passed.
TEST(CommandLine, TheWindowIsAPhoneUnlessToldOtherwise) {
    std::string error;
    const auto o = parseCommandLine({"--autoplay"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->windowWidth, 540);
    EXPECT_EQ(o->windowHeight, 960);
    EXPECT_FALSE(o->windowSizeGiven);
    const auto spaced = parseCommandLine({"--window-size", "720x1280", "--window-size", "1080x2340"}, error);
    ASSERT_TRUE(spaced.has_value()) << error;
    EXPECT_EQ(spaced->windowWidth, 1080) << "the last of a repeated option counts";
    EXPECT_EQ(spaced->windowHeight, 2340);
}

// README's "Command line" section: the code block and the table of options.
struct ReadmeCommandLine {
    // The lines of the code block joined by line breaks, with none at the end, to match what
    // synopsis() returns.
    std::string synopsis;
    std::vector<std::pair<std::string, std::string>> rows; // option cell, meaning
};

// Walks the file once with two flags, one for the section and one for the code block inside it. A
// README that cannot be opened gives an empty result, which then fails the comparison in the test.
ReadmeCommandLine readReadme() {
    std::ifstream in(fs::path(FARMSTEAD_CONTENT_DIR).parent_path() / "README.md");
    ReadmeCommandLine r;
    std::string line;
    bool inSection = false, inBlock = false;
    while (std::getline(in, line)) {
        // The space after the two signs matters: a deeper heading with three does not match, so it
        // leaves the section open. Any other heading of this level closes it.
        if (line.rfind("## ", 0) == 0) {
            inSection = line == "## Command line";
            continue;
        }
        if (!inSection) continue;
        // Fence lines only flip the flag and are never part of the synopsis, whatever language
        // name follows them.
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            continue;
        }
        if (inBlock) {
            r.synopsis += (r.synopsis.empty() ? "" : "\n") + line;
        } else if (line.rfind("| `", 0) == 0) {
            // The search starts at 2, past the opening bar and space. For a row whose first cell
            // has 10 characters, middle is 12: the cell is the 10 characters from 2, and the
            // meaning runs from 15 up to the closing space and bar. The size check keeps size
            // minus middle minus 5 from dropping below zero, which would wrap round to a huge
            // length.
            const auto middle = line.find(" | ", 2);
            if (middle == std::string::npos || line.size() < middle + 5) continue;
            r.rows.emplace_back(line.substr(2, middle - 2),
                                line.substr(middle + 3, line.size() - middle - 5));
        }
    }
    return r;
}

// Whole lists are compared, so a missing row, an extra one, a different order or a changed word in
// a meaning all fail. An option added to commandLineOptions() needs its README row in the same
// place.
TEST(CommandLine, ReadmeListsExactlyTheOptionsTheGameReads) {
    const ReadmeCommandLine readme = readReadme();
    EXPECT_EQ(readme.synopsis, synopsis());
    std::vector<std::pair<std::string, std::string>> table;
    for (const CommandLineOption& option : commandLineOptions()) {
        // Builds the cell as README writes it: name and placeholder share one pair of backquotes,
        // and an alias follows after a comma in a pair of its own.
        std::string cell = "`" + std::string(option.name);
        if (!option.placeholder.empty()) cell += " " + std::string(option.placeholder);
        cell += "`";
        if (!option.alias.empty()) cell += ", `" + std::string(option.alias) + "`";
        table.emplace_back(cell, std::string(option.meaning));
    }
    EXPECT_EQ(readme.rows, table);
}

// Runs the real executable, so it also covers the way from the parsed option to the printed text
// and the exit status of 0.
TEST(CommandLine, HelpListsEveryOption) {
    const ProcessResult r = runGameBinary("--help");
    EXPECT_EQ(r.status, 0);
    for (const CommandLineOption& option : commandLineOptions())
        EXPECT_NE(r.output.find(std::string(option.name)), std::string::npos) << option.name;
    EXPECT_NE(r.output.find(synopsis()), std::string::npos);
}

// The parser cases above never start the game; these few do, to check that a refusal reaches the
// player. Status 2 sets it apart from a normal end.
TEST(CommandLine, ARefusedCommandLineExitsTwoWithItsMessage) {
    for (const char* args :
         {"--fly", "--data-dir ''", "--data-dir=", "--seed 18446744073709551616", "--window-size 100x100"}) {
        const ProcessResult r = runGameBinary(args);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.output;
        // A match at position 0 means that nothing was printed ahead of the message.
        EXPECT_EQ(r.output.rfind("farmstead: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find("--help lists the options"), std::string::npos) << r.output;
    }
}

// Both runs share one data folder and the same arguments, so the save left by the first is the
// only thing that differs for the second.
TEST(CommandLine, HeadlessRunSavesAndTheNextRunIsNoFirstLaunch) {
    TempDir dir;
    const std::string args = "--headless --seconds 6 --seed 3 --data-dir " + dir.path().string();
    const ProcessResult first = runGameBinary(args);
    ASSERT_EQ(first.status, 0) << first.output;
    // Shows that six seconds were enough to get to the game itself; otherwise the checks on the
    // save would say little.
    EXPECT_NE(first.output.find("\"GameScene\" shown"), std::string::npos) << first.output;
    const fs::path db = dir.path() / "prefs.sqlite3";
    ASSERT_TRUE(fs::exists(db));
    const std::string started = readStoredString(db, "incomekey0");
    EXPECT_FALSE(started.empty()) << "the wheat farm's income clock was saved on quit";
    EXPECT_TRUE(fs::exists(dir.path() / "analytics.jsonl"));

    const ProcessResult second = runGameBinary(args);
    ASSERT_EQ(second.status, 0) << second.output;
    // Equality is the proof of continuing: had the second run begun afresh, the farm's clock would
    // have been started again with a new value.
    EXPECT_EQ(readStoredString(db, "incomekey0"), started) << "a second run keeps the first run's progress";
}

// Two hours on the clock between two runs: the run that comes back finds the income panel open
// and the autoplay collects the wheat farm's two hours and the welcome-back gift. The run ends
// a second into the game, with coins still flying: they are in the save all the same.
TEST(CommandLine, ARunTwoHoursAheadCollectsTheIncomeOfTheHoursAway) {
    TempDir dir;
    const std::string args = "--headless --seconds 8 --seed 3 --data-dir " + dir.path().string();
    ASSERT_EQ(runGameBinary(args).status, 0);
    const fs::path db = dir.path() / "prefs.sqlite3";
    const std::string started = readStoredString(db, "incomekey0");
    ASSERT_FALSE(started.empty());
    EXPECT_FALSE(readStoredString(db, "dataquit").empty()) << "quitting marks the time away";

    // 7200 seconds are the two hours away, so the test need not wait for them. The save is found
    // through the same data folder.
    const ProcessResult back = runGameBinary("--headless --seconds 6 --seed 3 --autoplay --clock-offset 7200 "
                                             "--data-dir " +
                                             dir.path().string());
    ASSERT_EQ(back.status, 0) << back.output;
    const std::string collected = readStoredString(db, "incomekey0");
    // Both values are compared as text, character by character, which puts the later time higher
    // as long as the two are equally long. In the balance below, 10 + 2 * 150 + 50 makes 360, and
    // the space after it keeps a longer number such as 3600 from matching.
    EXPECT_GT(collected, started) << "the wheat farm's income was collected, restarting its clock";
    // The wheat farm earns 150 an hour at its first levels: 10 to start, two hours, the gift of 50.
    EXPECT_NE(back.output.find("summary: balance=360 "), std::string::npos) << back.output;
}

TEST(CommandLine, DamagedSaveIsSetAsideAndTheGameStartsFresh) {
    TempDir dir;
    {
        // The inner block closes the file before the game starts, so all the bytes are on disk by
        // then. They lack the header of an SQLite database.
        std::ofstream f(dir.path() / "prefs.sqlite3", std::ios::binary);
        f << "this is not a saved game at all, just bytes \x01\x02\x03";
    }
    const ProcessResult r = runGameBinary("--headless --seconds 1 --data-dir " + dir.path().string());
    EXPECT_EQ(r.status, 0) << r.output;
    // Exactly one file must carry the new name. Only its beginning is compared, so the ending may
    // vary.
    int setAside = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find("prefs.sqlite3.damaged-") == 0) ++setAside;
    EXPECT_EQ(setAside, 1) << r.output;
    EXPECT_NE(r.output.find("damaged"), std::string::npos) << r.output;
}

// Templates and the loading scene are copied from the real content, which leaves GameScene.json as
// the only thing the game can object to.
TEST(CommandLine, UnusableContentStopsTheGameWithOneMessage) {
    TempDir content;
    // The scenes folder has to exist before a file is copied into it; the templates folder is
    // created by its own copy.
    fs::create_directories(content.path() / "scenes");
    fs::copy(fs::path(FARMSTEAD_CONTENT_DIR) / "templates", content.path() / "templates");
    fs::copy(fs::path(FARMSTEAD_CONTENT_DIR) / "scenes" / "Loading.json",
             content.path() / "scenes" / "Loading.json");
    {
        std::ofstream f(content.path() / "scenes" / "GameScene.json");
        // The object's one field points to /Nowhere, and the scene holds no object of that name,
        // so the reference cannot be resolved.
        f << R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager", "farmButtonControl": "/Nowhere"}]}]})";
    }
    TempDir data;
    const ProcessResult r = runGameBinary("--headless --seconds 1 --content " + content.path().string() +
                                          " --data-dir " + data.path().string());
    // Any failing status will do here. What counts is that the output leads to the spot by file,
    // object and field.
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("GameScene.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/GameManager"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("farmButtonControl"), std::string::npos) << r.output;
}

} // namespace
} // namespace farmstead
