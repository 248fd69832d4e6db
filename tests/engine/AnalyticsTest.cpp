// Gameplay reports as the file sink writes them (one JSON object a line, its keys in order)
// and as the recording sink keeps them for tests.
#include "engine/Analytics.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>

namespace farmstead {
namespace {

namespace fs = std::filesystem;

struct ReportCase {
    const char* what;
    std::function<void(engine::Analytics&)> send;
    const char* line;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside ReportCase.
// Without it, a failure would print the case as raw bytes.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.what;
}

// Gives each case a file of its own, which the destructor removes.
class ReportLines : public ::testing::TestWithParam<ReportCase> {
protected:
    // The process id separates test processes running at the same time, and the counter separates
    // the cases within one process.
    ReportLines()
        : file(fs::temp_directory_path() / ("farmstead-analytics-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter++) + ".jsonl")) {}
    ~ReportLines() override {
        // With an error code, a file that is missing or cannot be removed does not throw out of
        // the destructor.
        std::error_code ec;
        fs::remove(file, ec);
    }
    // Returns the whole file, final newline included, or an empty string if it cannot be opened.
    std::string lines() const {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static inline int counter = 0;
    fs::path file;
};

TEST_P(ReportLines, AreWrittenOneObjectALine) {
    {
        // The block ends the sink's life before the file is read back.
        engine::JsonLinesAnalytics sink(file.string());
        EXPECT_TRUE(sink.isInitialized());
        GetParam().send(sink);
        sink.flush();
    }
    // Compares the entire content, so a second report or a missing newline fails as well.
    EXPECT_EQ(lines(), std::string(GetParam().line) + "\n");
}

// The keys are expected in alphabetical order, not in the order of the arguments:
// itemObtained("Coin", "Shop", 20) starts with "amount" and ends with "where". A level that was
// not given leaves its key out instead of writing null.
INSTANTIATE_TEST_SUITE_P(
    Analytics, ReportLines,
    ::testing::Values(
        ReportCase{"gameplay start", [](engine::Analytics& a) { a.gameplayStart(); },
                   R"({"event":"gameplay_start"})"},
        ReportCase{"level start", [](engine::Analytics& a) { a.levelStart(3); },
                   R"({"event":"level_start","level":3})"},
        ReportCase{"level complete without a level", [](engine::Analytics& a) { a.levelComplete(); },
                   R"({"event":"level_complete"})"},
        ReportCase{"checkpoint with a name to escape",
                   [](engine::Analytics& a) { a.checkpoint("say \"hi\""); },
                   R"({"event":"checkpoint","name":"say \"hi\""})"},
        ReportCase{"item obtained", [](engine::Analytics& a) { a.itemObtained("Coin", "Shop", 20); },
                   R"({"amount":20,"event":"item_obtained","item":"Coin","where":"Shop"})"},
        ReportCase{"item upgraded", [](engine::Analytics& a) { a.itemUpgraded("Tractor", "Farm", 2); },
                   R"({"event":"item_upgraded","item":"Tractor","level":2,"where":"Farm"})"},
        ReportCase{"mission complete", [](engine::Analytics& a) { a.missionComplete("Sell 5"); },
                   R"({"event":"mission_complete","name":"Sell 5"})"}),
    testing::NamedByWhat());

TEST(RecordedReports, KeepTheirFieldsByNameAndLackWhatTheyWereNotGiven) {
    engine::RecordingAnalytics rec;
    rec.menuOpen("Shop");
    rec.itemObtained("Coin", "Shop", 20);
    rec.menuClose("Shop");
    ASSERT_EQ(rec.reports.size(), 3u);
    // Picks the one matching report out of the three, leaving out the menu reports around it.
    const std::vector<engine::Report> got = rec.ofKind("item_obtained");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["amount"], 20);
    EXPECT_EQ(got[0]["item"], "Coin");
    EXPECT_FALSE(got[0]["item"] == 20) << "a text is no number";
    EXPECT_FALSE(got[0].contains("level"));
    // Because of this, a test expecting 0 cannot pass merely because the field was not reported.
    EXPECT_FALSE(got[0]["level"] == 0) << "a missing field equals nothing";
    EXPECT_EQ(rec.ofKind("menu_close").size(), 1u);
    // A kind that was not reported gives an empty list, so callers must check the size before
    // indexing or taking back().
    EXPECT_TRUE(rec.ofKind("level_start").empty());
}

} // namespace
} // namespace farmstead
