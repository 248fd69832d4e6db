// The balance report: on the real game scene its rows and farm openings follow the game's own
// counters, and the farmstead_balance command writes a report of a short autoplay whose columns,
// counters, farm times and plot hold together, and refuses a bad command line with one message.
#include "tools/BalanceReport.h"
#include "core/RunStatistics.h"

#include "core/GameManager.h"
#include "core/RunStatistics.h"
#include "economy/MoneyManager.h"
#include "support/HeadlessWorld.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace farmstead {
namespace {

namespace fs = std::filesystem;

// The tests look at the report from two sides. In process, a fixture steps the headless game one
// frame at a time and hands the world to BalanceReport after each, so rows and openings can be
// held against events the test itself caused. From outside, the built command is run and its
// status, output and files are read back. The helpers turn those files into values to compare: CSV
// lines into cells, the plot into a verdict on its tags and a number of points.
std::vector<std::vector<std::string>> readCsv(const fs::path& file, std::string& header) {
    std::ifstream in(file);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    // The column line is taken off first, so rows holds data only. A file that does not open gives
    // no rows and leaves header as the caller passed it.
    std::getline(in, header);
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellsOf(line);
        // Cells are split at plain commas, without quoting. An empty last cell is dropped: "a,b,"
        // gives two cells.
        std::string cell;
        while (std::getline(cellsOf, cell, ',')) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every element is closed in the order it was opened, and the root is one <svg>.
bool wellFormed(const std::string& xml, std::string& why) {
    std::vector<std::string> open;
    int roots = 0;
    // Group 1 is the slash of a closing tag, group 2 the name, group 4 the slash of a self-closing
    // one; group 3 is lazy so that this last slash falls to group 4. Declarations and comments do
    // not match, because a letter has to follow the bracket.
    const std::regex tag(R"(<(/?)([A-Za-z][\w:-]*)([^<>]*?)(/?)>)");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const std::string name = m[2];
        if (m[1] == "/") {
            // Only the innermost element may be closed: with g and then text open, a closing g
            // fails because text is at the back.
            if (open.empty() || open.back() != name) {
                why = "</" + name + "> closes nothing open";
                return false;
            }
            open.pop_back();
        } else if (m[4] != "/") {
            // An element that starts while nothing is open is a root, so two side by side count as
            // 2 and fail at the end.
            if (open.empty()) ++roots;
            open.push_back(name);
        } else if (open.empty()) {
            ++roots;
        }
        if (open.size() == 1 && open.back() != "svg") {
            why = "the root is <" + open.back() + ">";
            return false;
        }
    }
    if (!open.empty()) why = "<" + open.back() + "> is never closed";
    if (roots != 1) why = std::to_string(roots) + " root elements";
    return open.empty() && roots == 1;
}

// Returns 0 when no element has this id. The id must stand before points inside the same tag, and
// it enters the pattern unescaped, so it has to be a plain word. Points are the pieces between
// blanks: "0,5 10,7" counts as 2.
std::size_t pointsOf(const std::string& svg, const std::string& id) {
    const std::regex line("id=\"" + id + "\"[^>]*points=\"([^\"]*)\"");
    std::smatch m;
    if (!std::regex_search(svg, m, line)) return 0;
    std::stringstream points(m[1].str());
    std::size_t n = 0;
    for (std::string p; points >> p;) ++n;
    return n;
}

class BalanceOnTheGameScene : public ::testing::Test {
protected:
    void SetUp() override {
        w.world().screen() = {540, 960};
        w.open("GameScene");
    }
    // Takes a moment on the game clock, not a length of time, so a moment already reached runs
    // nothing. The report sees each frame, which lets it date an opening to the frame. The 1e-9
    // keeps rounding in the summed frame times from adding a frame.
    void playUntil(double gameSeconds) {
        while (w.world().time().gameSeconds + 1e-9 < gameSeconds) {
            w.frames(1);
            report.observe(w.world());
        }
    }
    testing::HeadlessWorld w;
    BalanceReport report;
};

TEST_F(BalanceOnTheGameScene, RowsAndOpeningsFollowTheGamesOwnCounters) {
    playUntil(30.0);
    GameManager& gm = w.get<GameManager>("/GameManager");
    gm.SetNewFarmUnlocked();
    // Read before another frame runs. The report can notice the opening only at its next observe,
    // hence the tolerance of one frame below.
    const double fishOpened = w.world().time().gameSeconds;
    // 70 s lies between the rows at 60 and 120, so the 500 falls wholly into the second minute;
    // 125 is past the third row and short of a fourth.
    playUntil(70.0);
    w.get<MoneyManager>("/GameManager").AddMoney(500.0f);
    playUntil(125.0);

    ASSERT_EQ(report.samples().size(), 3u) << "rows at 0, 60 and 120 game seconds";
    for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(report.samples()[i].gameSeconds, 60.0 * i);
    EXPECT_EQ(report.samples()[1].farms, 2) << "the fishing farm opened in the first minute";
    EXPECT_EQ(report.samples()[1].incomePerMinute, 0.0) << "nothing was earned in the first minute";
    EXPECT_EQ(report.samples()[2].incomePerMinute, 500.0) << "the money paid in the second minute";
    EXPECT_EQ(report.samples()[2].balance - report.samples()[1].balance, 500);

    ASSERT_EQ(report.farmsOpened().size(), 2u);
    EXPECT_EQ(report.farmsOpened()[0].name, "Wheat");
    EXPECT_LT(report.farmsOpened()[0].gameSeconds, 1.0) << "the first farm is open from the start";
    EXPECT_EQ(report.farmsOpened()[1].name, "Fish");
    EXPECT_NEAR(report.farmsOpened()[1].gameSeconds, fishOpened, 1.0 / 60 + 1e-9)
        << "noted on the frame the farm buttons count it";
    const std::string svg = report.svg();
    std::string why;
    EXPECT_TRUE(wellFormed(svg, why)) << why;
    EXPECT_NE(svg.find(">Fish "), std::string::npos) << "the opening is marked on the plot";
}

// Zones, upgrades and equipment all count as purchases; the wait after the last one is not a
// stretch the player spent unable to buy, since the run may simply have ended there.
TEST_F(BalanceOnTheGameScene, TheLongestStretchWithoutAPurchaseRunsBetweenTwoPurchases) {
    RunStatistics& run = RunStatistics::of(w.world());
    playUntil(10.0);
    // Purchases at 10, 40 and 50 s leave gaps of 30 and 10 s, so the answer is 10 to 40. The wait
    // from 50 to 200 would win if it were counted.
    run.upgradeBought();
    playUntil(40.0);
    run.areaUnlocked();
    playUntil(50.0);
    run.equipmentBought();
    playUntil(200.0);
    const auto& dry = report.longestWithoutPurchase();
    EXPECT_NEAR(dry.from, 10.0, 0.05);
    EXPECT_NEAR(dry.to, 40.0, 0.05);
}

// The process id keeps test programs running at the same time apart. The folder is only named
// here, not created: the autoplay test relies on the command to make it.
class TempFolder {
public:
    TempFolder() : path_(fs::temp_directory_path() / ("farmstead-balance-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(BalanceCommand, AShortAutoplayWritesAReportThatHoldsTogether) {
    TempFolder folder;
    // 0.05 hours are 180 game seconds, so rows are due at 0, 60, 120 and 180.
    const auto run = testing::runCommand(std::string(FARMSTEAD_BALANCE_BINARY) +
                                         " --hours 0.05 --seed 1 --report " + folder.path().string());
    ASSERT_TRUE(run.exited && run.status == 0) << run.output;

    std::string header;
    const auto rows = readCsv(folder.path() / "balance.csv", header);
    EXPECT_EQ(header, BalanceReport::kColumns);
    EXPECT_EQ(header, "game_seconds,balance,income_per_minute,unlocks,upgrades,missions,farms_unlocked");
    ASSERT_EQ(rows.size(), 4u) << "a row each game minute from 0 to 3";
    // Holds the last value seen in each counter column, 3 to 6. These are running totals, so they
    // may stand still but not fall.
    std::vector<long> before(7, 0);
    long earned = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 7u) << "row " << r;
        EXPECT_EQ(std::stol(rows[r][0]), 60L * static_cast<long>(r));
        EXPECT_GE(std::stol(rows[r][1]), 0) << "row " << r;
        EXPECT_GE(std::stol(rows[r][2]), 0) << "row " << r;
        earned += std::stol(rows[r][2]);
        for (std::size_t c = 3; c < 7; ++c) {
            EXPECT_GE(std::stol(rows[r][c]), before[c]) << "column " << c << " fell at row " << r;
            before[c] = std::stol(rows[r][c]);
        }
    }
    EXPECT_GT(earned, 0) << "three minutes of autoplay sell something";
    EXPECT_EQ(before[6], 1) << "only the wheat farm is open after three minutes";

    const auto farms = readCsv(folder.path() / "farms.csv", header);
    ASSERT_EQ(farms.size(), 1u);
    EXPECT_EQ(farms[0][1], "Wheat");
    EXPECT_NE(run.output.find("farm 0 (Wheat) opened at " + farms[0][2]), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("peak memory "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" s for 0.05 game hours"), std::string::npos) << run.output;
    // The summary line the game prints at the end agrees with the last row's counters.
    std::smatch m;
    // Equipment is matched but not captured, because the CSV has no column for it.
    ASSERT_TRUE(std::regex_search(run.output, m,
                                  std::regex(R"(unlocks=(\d+) upgrades=(\d+) equipment=\d+ missions=(\d+))")))
        << run.output;
    EXPECT_EQ(m[1].str(), rows.back()[3]);
    EXPECT_EQ(m[2].str(), rows.back()[4]);
    EXPECT_EQ(m[3].str(), rows.back()[5]);

    const std::string svg = readFile(folder.path() / "balance.svg");
    std::string why;
    EXPECT_TRUE(wellFormed(svg, why)) << why;
    EXPECT_EQ(pointsOf(svg, "balance"), rows.size());
    // The counter is drawn as steps: one point for the first row and two for each later one, so 4
    // rows give 1 + 2 * 3 = 7.
    EXPECT_EQ(pointsOf(svg, "unlocks"), 2 * rows.size() - 1) << "a step per row after the first";
}

TEST(BalanceCommand, ABadCommandLineGetsOneMessageAndStatusTwo) {
    TempFolder folder;
    fs::create_directories(folder.path());
    std::ofstream(folder.path() / "file") << "x";
    struct Case {
        std::string args;
        const char* says;
    };
    const std::string dir = (folder.path() / "out").string();
    // Each case has one thing wrong. The one with equals signs also shows that this spelling is
    // taken, since the complaint is about the seed.
    const Case cases[] = {
        {"--report " + dir, "--hours is missing"},
        {"--hours 1", "--report is missing"},
        {"--hours abc --report " + dir, "--hours takes"},
        {"--hours 0 --report " + dir, "--hours takes"},
        {"--hours -1 --report " + dir, "--hours takes"},
        {"--hours 1e3 --report " + dir, "--hours takes"},
        {"--hours 200 --report " + dir, "--hours takes"},
        {"--hours=1 --report=" + dir + " --seed x", "--seed takes"},
        {"--hours 1 --report " + dir + " --fast", "unknown argument '--fast'"},
        {"--hours 1 --report", "--report needs a value"},
        {"--hours 1 --report " + (folder.path() / "file").string(), "is a file"},
    };
    for (const Case& c : cases) {
        const auto run = testing::runCommand(std::string(FARMSTEAD_BALANCE_BINARY) + " " + c.args);
        EXPECT_TRUE(run.exited && run.status == 2) << c.args << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << ": " << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << c.args << ": " << run.output;
    }
    EXPECT_FALSE(fs::exists(dir)) << "a refused run writes nothing";
}

} // namespace
} // namespace farmstead
