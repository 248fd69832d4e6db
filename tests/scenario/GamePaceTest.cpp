// The pace of a whole game, played from a fresh install by the autoplay to the tomato farm's
// last zone: the fishing farm opens after twenty-odd minutes and the tomato farm after five to
// six hours, each farm takes longer than the one before it, and no stretch of more than ten
// minutes passes without something bought. The farms' openings and the purchases are read off
// the balance report, which counts them as the game does.
#include "economy/UnlockArea.h"
#include "farm/FarmManager.h"
#include "support/HeadlessWorld.h"
#include "tools/Autoplay.h"
#include "tools/BalanceReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace farmstead {
namespace {

TEST(GamePace, AFreshGameOpensEveryFarmInTurnAndPaysTheLastZone) {
#if defined(__SANITIZE_ADDRESS__)
    // Six game hours, fifteen times slower under the checks; the farms' own scenario tests
    // take their paths there.
    GTEST_SKIP() << "the pace is played in the default build";
#endif
    testing::HeadlessWorld w;
    w.open("GameScene");
    FarmManager& tomato = w.get<FarmManager>("/TomatoFarm");
    const auto tomatoZones = tomato.object().findAllInTree<UnlockArea>(true);
    ASSERT_FALSE(tomatoZones.empty());
    const auto allPaid = [&] {
        for (UnlockArea* zone : tomatoZones)
            if (!zone->isPaidAll) return false;
        return true;
    };
    BalanceReport report;
    Autoplay autoplay;
    const bool finished = w.runUntil(allPaid, 8 * 3600.0, [&] {
        autoplay.drive(w.world());
        report.observe(w.world());
    });
    const double end = w.world().time().gameSeconds;
    const auto& farms = report.farmsOpened();
    for (const auto& farm : farms)
        std::printf("  %-6s opened at %6.1f min\n", farm.name.c_str(), farm.gameSeconds / 60);
    std::printf("  the last zone paid at %.1f min\n", end / 60);
    const auto& dry = report.longestWithoutPurchase();
    std::printf("  longest stretch without a purchase: %.1f min (from %.1f)\n", dry.length() / 60,
                dry.from / 60);

    ASSERT_EQ(farms.size(), 6u) << "every farm opened";
    ASSERT_TRUE(finished) << "the tomato farm's zones were all paid within eight game hours";
    EXPECT_GE(farms[1].gameSeconds, 19 * 60.0) << "the fishing farm";
    EXPECT_LE(farms[1].gameSeconds, 26 * 60.0) << "the fishing farm";
    EXPECT_GE(farms[5].gameSeconds, 4.75 * 3600) << "the tomato farm";
    EXPECT_LE(farms[5].gameSeconds, 6.25 * 3600) << "the tomato farm";
    double before = 0.0;
    for (std::size_t i = 0; i < farms.size(); ++i) {
        const double took = (i + 1 < farms.size() ? farms[i + 1].gameSeconds : end) - farms[i].gameSeconds;
        EXPECT_GT(took, before) << farms[i].name << " took no longer than the farm before it";
        before = took;
    }
    EXPECT_LE(dry.length(), 10 * 60.0) << "nothing was bought from " << dry.from / 60 << " min";
}

} // namespace
} // namespace farmstead
