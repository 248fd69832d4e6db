// Farm configuration: level values inside and beyond the tables, what a configuration
// hands to the plots, farmer, helpers and output area, the upgrade tour, and the content
// the controller refuses.
#include "core/RunStatistics.h"
#include "farm/FarmFixture.h"

#include "core/DataManager.h"
#include "core/SoundManager.h"
#include "economy/UpgradeRoom.h"
#include "engine/ClipPlayer.h"
#include "engine/Ui.h"
#include "presentation/MultipleTargetsCamera.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "workers/Helper.h"

#include <gtest/gtest.h>

#include <climits>

namespace farmstead {
namespace {

using engine::vec3;

// Opens the farm in a headless world and compares the numbers the controller derives from upgrade
// levels with expected ones, first at the controller and then at the plots, farmer, helper and
// output area. Levels come from saved preferences or are written straight into the controller's
// fields. A saved level counts when the farm loads; after that it takes SetData or ExecuteUpgrade
// to bring it in. The last two tests do without the fixture because their scenes must fail to
// load, which open() would report as an error.
class FarmConfig : public ::testing::Test {
protected:
    // The text is a JSON object merged into the controller's fields. One frame runs before the
    // controller is looked up.
    void open(const std::string& extra = "") {
        ASSERT_TRUE(w.openFixture(testing::farmScene(extra))) << w.world().contentError();
        w.frames(1);
        farm = &w.get<FarmManager>("/Farm");
    }
    // Changes the saved value alone. A farm that is already open keeps its numbers until it is
    // configured again.
    void setLevel(FarmUpgradeType type, int lv) {
        w.prefs().setInt(std::string("upgradekeyWheat") + farmUpgradeTypeName(type), lv);
    }
    testing::HeadlessWorld w;
    FarmManager* farm = nullptr;
};

TEST_F(FarmConfig, LevelValuesFollowTheTablesThenTheMargins) {
    open();
    struct Case {
        FarmUpgradeType type;
        // A pointer to member lets each row name the level field it sets, so one loop serves all
        // kinds of upgrade.
        int FarmManager::*level;
        int lv;
        float expected;
    };
    // Levels 0 to 9 read the ten-entry tables; later levels add a fixed margin to the last entry.
    // Player speed goes 7, 9, 11 from level 9 on. Growth time drops 0.2 s a level from 2.6 s,
    // reaches 1.0 s at level 17 (2.6 - 8 * 0.2) and stays there at level 500.
    const Case cases[] = {
        {FarmUpgradeType::Player, &FarmManager::playerSpeedLv, 0, 40},
        {FarmUpgradeType::Player, &FarmManager::playerSpeedLv, 9, 7},
        {FarmUpgradeType::Player, &FarmManager::playerSpeedLv, 10, 9},
        {FarmUpgradeType::Player, &FarmManager::playerSpeedLv, 11, 11},
        {FarmUpgradeType::Helper, &FarmManager::helperSpeedLv, 12, 5.5f},
        {FarmUpgradeType::GrowthSpeed, &FarmManager::producitionRebornLv, 9, 2.6f},
        {FarmUpgradeType::GrowthSpeed, &FarmManager::producitionRebornLv, 10, 2.4f},
        {FarmUpgradeType::GrowthSpeed, &FarmManager::producitionRebornLv, 17, 1.0f},
        {FarmUpgradeType::GrowthSpeed, &FarmManager::producitionRebornLv, 500, 1.0f},
        {FarmUpgradeType::ProductPrice, &FarmManager::producitionPriceLv, 10, 14.5f},
        {FarmUpgradeType::PlayerCapacity, &FarmManager::playerCapacityLv, 13, 34},
        {FarmUpgradeType::Helper2Speed, &FarmManager::helper2SpeedLv, 10, 3.02f},
        {FarmUpgradeType::Helper2Capacity, &FarmManager::helper2CapacityLv, 10, 11},
        // Far past the table the whole-number kinds stop at the int range instead of wrapping.
        {FarmUpgradeType::PlayerCapacity, &FarmManager::playerCapacityLv, INT_MAX,
         static_cast<float>(INT_MAX)},
    };
    for (const Case& c : cases) {
        farm->*c.level = c.lv;
        // Tolerates the last bits of a float, since sums of margins such as 0.2 are not exact in
        // binary.
        EXPECT_FLOAT_EQ(farm->GetLvData(c.type), c.expected)
            << farmUpgradeTypeName(c.type) << " at level " << c.lv;
        // Back to 0, so that a row does not leave its level behind for the next one.
        farm->*c.level = 0;
    }
    // Unlocking the helper is a yes or no, and asking for its level value yields 0.
    EXPECT_EQ(farm->GetLvData(FarmUpgradeType::UnlockHelper), 0.0f);
}

TEST_F(FarmConfig, TheUpgradeMenuShowsWholeSecondsWithAFloorOfThree) {
    open();
    EXPECT_EQ(farm->GetGrowthSpeed(0), 6);
    // The entry is 2.6 s, as the table test shows, and the menu drops the fraction. The floor of
    // three applies only from level 10 on, which is why a higher level can show a larger number.
    EXPECT_EQ(farm->GetGrowthSpeed(9), 2) << "table entries are taken as they are";
    EXPECT_EQ(farm->GetGrowthSpeed(10), 3) << "2.4 s computed, 3 s shown";
    // The computed time is 1.0 s by now, so the 3 comes from the floor.
    EXPECT_EQ(farm->GetGrowthSpeed(40), 3);
    EXPECT_FLOAT_EQ(farm->GetProductPrice(11), 15.0f);
}

TEST_F(FarmConfig, ConfigurationHandsEveryObjectItsNumbers) {
    // The levels are saved before open() because configuration reads them while the scene loads.
    setLevel(FarmUpgradeType::Player, 10);
    setLevel(FarmUpgradeType::GrowthSpeed, 10);
    setLevel(FarmUpgradeType::ProductPrice, 2);
    setLevel(FarmUpgradeType::PlayerCapacity, 1);
    setLevel(FarmUpgradeType::UnlockHelper, 1);
    setLevel(FarmUpgradeType::Helper, 12);
    w.prefs().setInt("upgradekeyWheatHelper2Speed", -4); // a damaged save reads as level 0
    open();
    EXPECT_EQ(farm->playerSpeedLv, 10);
    EXPECT_EQ(farm->helper2SpeedLv, 0);
    EXPECT_TRUE(w.log().contains("upgradekeyWheatHelper2Speed"));
    Player& farmer = *farm->player;
    // Both speed fields have to carry the configured value: level 10 is one margin of 2 above the
    // last entry, 7.
    EXPECT_FLOAT_EQ(farmer.speed, 9.0f);
    EXPECT_FLOAT_EQ(farmer.orignalSpeed, 9.0f);
    EXPECT_EQ(farmer.capacity, 6);
    for (auto& plot : farm->allFields) {
        EXPECT_FLOAT_EQ(plot->rebornTime, 2.4f);
        EXPECT_FLOAT_EQ(plot->price, 7.0f);
        EXPECT_EQ(plot->farmManager.get(), farm);
        // The plots keep the objects of the farmer and the helper, not their components, so the
        // comparison goes through object().
        EXPECT_EQ(plot->playerObj.get(), &farmer.object());
        EXPECT_EQ(plot->helperObj.get(), &farm->helper->object());
    }
    EXPECT_FLOAT_EQ(farm->productOut->productPrice, 7.0f);
    EXPECT_FLOAT_EQ(farm->helper->walkingSpeed, 5.5f);
    EXPECT_FLOAT_EQ(farm->helper->equipmentAniSpeed, 4.0f) << "level 12 works at the top tempo";
}

TEST_F(FarmConfig, AnUnhiredHelperStaysHidden) {
    open();
    // Hidden by hand first; otherwise the next check could not tell a helper left alone from one
    // that was never hidden.
    farm->helper->object().setActive(false);
    farm->SetData();
    EXPECT_FALSE(farm->helper->object().activeFlag());
    // Nothing but the saved level changes between the two SetData calls, so this also shows that
    // SetData reads the preferences anew each time.
    setLevel(FarmUpgradeType::UnlockHelper, 1);
    farm->SetData();
    EXPECT_TRUE(farm->helper->object().activeFlag());
}

TEST_F(FarmConfig, PriceAndGrowthUpgradesTourThePlotsThenTheOutputArea) {
    open();
    farm->SetActive(true);
    auto& rig = w.get<MultipleTargetsCamera>("/Main Camera");
    // Puts the camera on the farmer beforehand, since the end of the tour is checked by its return
    // there.
    rig.SwtichFarmPlayer(farm->player->transform(), true);
    setLevel(FarmUpgradeType::ProductPrice, 3);
    // The purchases are bit flags joined in one call and served by one tour. No frame has run when
    // the next line reads the price, so the values must be applied inside this call.
    farm->ExecuteUpgrade(PendingUpgrade::ProductPrice | PendingUpgrade::GrowthSpeed);
    EXPECT_FLOAT_EQ(farm->productOut->productPrice, 8.0f) << "the new values apply before the tour arrives";
    w.frames(1);
    ASSERT_TRUE(rig.isCamZooming);
    EXPECT_TRUE(farm->player->isZooming);
    ASSERT_EQ(rig.targets.size(), 2u) << "first group: both unlocked plots";
    EXPECT_EQ(rig.targets[0].get(), &farm->allFields[0]->transform());

    // Counts effects among the direct children only, which is where each stop of the tour gets its
    // own.
    auto effectsUnder = [](engine::Transform& t) {
        int n = 0;
        for (engine::Transform* c : t.children())
            n += c->object().getComponent<engine::ParticleEffect>() != nullptr;
        return n;
    };
    bool plotsDone = false;
    // Gives the tour at most 20 seconds, so a camera that never comes back fails the checks below
    // instead of hanging the test.
    for (int i = 0; i < 60 * 20 && rig.isCamZooming; ++i) {
        w.frames(1);
        // Catches the first frame in which the second plot has its effect; the output area must
        // still have none at that moment.
        if (!plotsDone && effectsUnder(farm->allFields[1]->transform()) == 1) {
            plotsDone = true;
            EXPECT_EQ(effectsUnder(farm->productOut->transform()), 0) << "the plots come first";
        }
    }
    EXPECT_TRUE(plotsDone);
    EXPECT_FALSE(rig.isCamZooming);
    EXPECT_FALSE(farm->player->isZooming);
    ASSERT_EQ(rig.targets.size(), 1u);
    EXPECT_EQ(rig.targets[0].get(), &farm->player->transform()) << "the tour ends on the farmer";
    EXPECT_GE(SoundManager::instance->efxSource->history.total(), 2u) << "an upgrade sound at each arrival";
    w.seconds(5.1);
    EXPECT_EQ(effectsUnder(farm->productOut->transform()), 0) << "effects are gone after 5 s";
}

TEST_F(FarmConfig, NoPurchasedGroupMeansNoTour) {
    open();
    farm->ExecuteUpgrade(PendingUpgrade::None);
    // Two frames are enough, because a real tour is already zooming after one.
    w.frames(2);
    EXPECT_FALSE(w.get<MultipleTargetsCamera>("/Main Camera").isCamZooming);
}

TEST_F(FarmConfig, CollectedMoneyFloatsOverTheFarmer) {
    open();
    farm->player->transform().setPosition(vec3(2, 0, 3));
    farm->AddMoneyEffect(1500.0f);
    // The new text is expected as the farm's last child, so nothing else may be added to the farm
    // between the call and this line.
    engine::Transform* text = farm->transform().children().back();
    EXPECT_EQ(text->object().findInTree<engine::TextLabel>(true)->text,
              "+" + DataManager::MoneyFormatting(1500.0f, true));
    EXPECT_EQ(text->position(), vec3(2, 1, 3));
    // Taken while the text still exists, so its removal after five seconds shows as one child
    // fewer.
    const auto before = farm->transform().children().size();
    w.seconds(5.05);
    EXPECT_EQ(farm->transform().children().size(), before - 1);
}

TEST_F(FarmConfig, HarvestsReachTheWarehouse) {
    open();
    farm->ReceiveHaverst();
    farm->ReceiveHaverst();
    // The count is read from the statistics kept for this world, so harvests in other tests'
    // worlds do not add to it.
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), 2);
}

TEST(FarmContent, RefusedWhenATableIsShortOrTheFarmerMissing) {
    struct Case {
        const char* label;
        std::string extra;
        std::string needle;
    };
    const Case cases[] = {
        {"short table", R"({"PlayerSpeed": [1, 2, 3]})", "'PlayerSpeed': a level table needs 10 entries"},
        {"no farmer", R"({"player": null})", "field 'player'"},
    };
    for (const Case& c : cases) {
        // A fresh world for each row, so that the error text belongs to that row's scene.
        testing::HeadlessWorld w;
        EXPECT_FALSE(w.openFixture(testing::farmScene(c.extra))) << c.label;
        // Looks for a fragment rather than the whole message, which leaves the wording around it
        // free to change.
        EXPECT_NE(w.world().contentError().find(c.needle), std::string::npos) << w.world().contentError();
        EXPECT_NE(w.world().contentError().find("/Farm"), std::string::npos)
            << "the message names the object";
    }
}

TEST(FarmContent, APlotNoFarmListsIsRefused) {
    testing::HeadlessWorld w;
    // Plot2 is still in the scene but no longer in the list. The message has to name both the
    // plot's path and the field to edit.
    EXPECT_FALSE(w.openFixture(testing::farmScene(R"({"allFields": ["Plot1"]})")));
    EXPECT_NE(w.world().contentError().find("/Farm/Plot2"), std::string::npos) << w.world().contentError();
    EXPECT_NE(w.world().contentError().find("allFields"), std::string::npos);
}

} // namespace
} // namespace farmstead
