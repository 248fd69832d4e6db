// The mission list on the game's own content: a reward reached but not pressed when the game
// ends comes back at the next start and pays once; saved positions and counts outside what
// the list allows read as the nearest sound value.
#include "missions/MissionControl.h"
#include "economy/MoneyManager.h"
#include "missions/MissionContentControl.h"
#include "selling/TruckManager.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace farmstead {
namespace {

using Saved = std::map<std::string, int>;

// Each Game owns its own world, so nothing carries over from one to the next except the values
// passed in. They are written before the scene opens, because the mission list takes its position
// and counts from them as it sets up; written later, they would come too late for these tests. The
// two frames let that setup run.
struct Game {
    explicit Game(const Saved& saved = {}) {
        for (const auto& [key, value] : saved) w.prefs().setInt(key, value);
        w.open("GameScene");
        w.frames(2);
    }
    MissionControl& missions() { return w.get<MissionControl>("/Canvas/Missions"); }
    testing::HeadlessWorld w;
};

TEST(MissionReward, AReachedRewardNotPressedComesBackAtTheNextStartAndPaysOnce) {
    Saved saved;
    {
        Game first;
        MissionContentControl* mission = first.missions().currentMission();
        ASSERT_NE(mission, nullptr);
        mission->MissionCompleted();
        ASSERT_TRUE(first.missions().rewardShown());
        // Read while the first world still exists. The fallback of -1 keeps a key that was never
        // written apart from a stored 0.
        for (const char* key : {"missionkey", "missionkeyreward"})
            saved[key] = first.w.prefs().getInt(key, -1);
    } // the game ends before the press
    // The position moves on at completion, not at the press, so the second key has to carry the
    // fact that a reward is still owed.
    EXPECT_EQ(saved["missionkey"], 1);

    Game next(saved);
    MissionControl& missions = next.missions();
    EXPECT_TRUE(missions.rewardShown()) << "the reward waits for its press";
    EXPECT_EQ(missions.currentMission(), nullptr) << "the next mission comes with the press";
    // With the saved position at 1, the reward owed belongs to the panel before it, index 0.
    EXPECT_EQ(missions.currentRewardAmount,
              missions.MissionPanels[0]->getComponent<MissionContentControl>()->rewardAmount);
    auto& money = next.w.get<MoneyManager>("/GameManager");
    const float before = money.currentMoney;
    missions.RewardButtonPressed();
    // The second press must add nothing. The two seconds that follow give a payment time to
    // arrive, so a double one would show in the difference.
    missions.RewardButtonPressed();
    next.w.seconds(2);
    EXPECT_FLOAT_EQ(money.currentMoney - before, static_cast<float>(missions.currentRewardAmount))
        << "paid once";
    ASSERT_NE(missions.currentMission(), nullptr);
    EXPECT_EQ(missions.currentMission()->object().name, "Mission02");
    EXPECT_EQ(next.w.prefs().getInt("missionkeyreward", -1), 0);
}

// A saved position just past the last mission, however long the list has grown.
constexpr int kListLength = -1000;

struct BadPosition {
    const char* name;
    int saved;         // kListLength: the number of missions the shipped list holds
    const char* shown; // the panel shown, or "" for none
    bool trucks;
};

class MissionPosition : public ::testing::TestWithParam<BadPosition> {};

TEST_P(MissionPosition, ReadsAsTheNearestPositionTheListHas) {
    const BadPosition& c = GetParam();
    // The list length comes from a throwaway game with no saved values, which is gone before the
    // game under test opens.
    const int saved =
        c.saved == kListLength ? static_cast<int>(Game().missions().MissionPanels.size()) : c.saved;
    Game game({{"missionkey", saved}});
    MissionContentControl* mission = game.missions().currentMission();
    // No current mission becomes an empty string, which matches the "" in the table.
    EXPECT_EQ(mission ? mission->object().name : std::string(), c.shown);
    EXPECT_FALSE(game.missions().rewardShown());
    EXPECT_EQ(game.w.find("/WheatFarm/TruckLine").activeFlag(), c.trucks);
}

// Positions count from 0, so 2 shows Mission03 and 3 shows Mission04, where the truck line first
// turns on. It stays on past the end of the list, while -4 reads as 0.
INSTANTIATE_TEST_SUITE_P(Saved, MissionPosition,
                         ::testing::Values(BadPosition{"Negative", -4, "Mission01", false},
                                           BadPosition{"BeforeTheTrucks", 2, "Mission03", false},
                                           BadPosition{"TheTrucksMission", 3, "Mission04", true},
                                           BadPosition{"AtTheEnd", kListLength, "", true},
                                           BadPosition{"BeyondTheList", 999, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MissionCount, ASavedCountReadsWithinZeroAndTheTarget) {
    {
        Game below({{"missioncount2", -3}});
        MissionContentControl* mission = below.missions().currentMission();
        ASSERT_NE(mission, nullptr);
        EXPECT_EQ(mission->currentAmount, 0);
        EXPECT_EQ(mission->missionProgressText->text, "0/10");
        // Twice the 1.5 s a finished count needs, so a negative count wrongly taken as complete
        // would show its reward here.
        below.w.seconds(3);
        EXPECT_FALSE(below.missions().rewardShown());
    }
    {
        Game halfway({{"missioncount2", 4}});
        halfway.w.seconds(1);
        EXPECT_EQ(halfway.missions().currentMission()->missionProgressText->text, "4/10");
    }
    Game above({{"missioncount2", 99}});
    EXPECT_EQ(above.missions().currentMission()->currentAmount, 10);
    // One second falls short of the 1.5 s delay and the next passes it, which brackets the moment
    // of completion.
    above.w.seconds(1);
    EXPECT_FALSE(above.missions().rewardShown());
    above.w.seconds(1);
    EXPECT_TRUE(above.missions().rewardShown())
        << "a count already at the target completes 1.5 s after setup";
    EXPECT_EQ(above.w.prefs().getInt("missionkey", 0), 1);
}

} // namespace
} // namespace farmstead
