// The last line of a timed run: the saved balance and what the run's stations reported as it
// went, still counted once the objects that reported it are gone.
#include "app/GameApp.h"
#include "core/RunStatistics.h"
#include "selling/SellingFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace farmstead {
namespace {

class RunSummary : public testing::SellingFarm {};

TEST_F(RunSummary, CountsWhatTheStationsReportedInTheLineReadmeGives) {
    open();
    EXPECT_EQ(runSummary(w.world()),
              "summary: balance=10 harvests=0 sold=0 orders=0 unlocks=0 upgrades=0 equipment=0 missions=0");
    harvests(3);
    RunStatistics::of(w.world()).productSold();
    RunStatistics::of(w.world()).orderPaid();
    RunStatistics::of(w.world()).areaUnlocked();
    RunStatistics::of(w.world()).upgradeBought();
    RunStatistics::of(w.world()).upgradeBought();
    RunStatistics::of(w.world()).equipmentBought();
    RunStatistics::of(w.world()).missionPassed();
    w.world().destroy(w.find("/Farm"));
    w.frames(1);
    EXPECT_EQ(runSummary(w.world()),
              "summary: balance=10 harvests=3 sold=1 orders=1 unlocks=1 upgrades=2 equipment=1 missions=1")
        << "the farm that reported them is gone; the counts stay";
}

// README writes the line with a placeholder for each number: the same words, in the same order.
TEST_F(RunSummary, ReadmeDescribesTheLineTheGamePrints) {
    open();
    std::ifstream in(std::filesystem::path(FARMSTEAD_CONTENT_DIR).parent_path() / "README.md");
    ASSERT_TRUE(in) << "README.md";
    std::stringstream text;
    text << in.rdbuf();
    std::smatch described;
    const std::string readme = text.str();
    ASSERT_TRUE(std::regex_search(readme, described, std::regex("`(summary: [^`]*)`")))
        << "README has no summary line";
    const std::string printed = std::regex_replace(runSummary(w.world()), std::regex("=[0-9]+"), "=<n>");
    EXPECT_EQ(std::regex_replace(described[1].str(), std::regex("=<money>"), "=<n>"), printed);
}

TEST_F(RunSummary, EachWorldCountsItsOwnRun) {
    open();
    harvests(2);
    testing::HeadlessWorld other;
    EXPECT_EQ(RunStatistics::of(other.world()).harvests(), 0);
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), 2);
}

} // namespace
} // namespace farmstead
