// Missions of each kind on the small farm of tests/fixtures/unlock-farm.json, with a mission
// list, two plots, an output area and a second farm's plot, output area and station beside
// it: a goal already met when the mission is set up, counts that are or are not kept over a
// restart, harvests that count only with a given tool, money earned in fractions, events of
// the other farm that the mission does not watch, and the card that hides itself late in the
// list.
#include "missions/MissionContentControl.h"
#include "economy/MoneyManager.h"
#include "economy/UpgradeRoom.h"
#include "engine/Ui.h"
#include "farm/Production.h"
#include "missions/MissionControl.h"
#include "missions/MissionPointerControl.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"
#include "selling/ProductOutArea.h"
#include "support/CaseName.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace farmstead {
namespace {

using Saved = std::map<std::string, int>;

// The farm with the mission list `panels` (each the fields of its MissionContentControl) and
// the store holding `saved`.
testing::SceneFixture missionScene(const std::vector<std::string>& panels) {
    // The fixture's farm gets two plots, an output area and its money pile, and a second farm is
    // placed 40 units along x with a plot, an output area and a station of its own, so that tests
    // can raise the same events on targets the mission is not given.
    testing::SceneFixture scene("unlock-farm");
    scene.add("/Farm", R"(
        {"template": "WheatPlot", "name": "Plot1", "position": [12, 0, 10]},
        {"template": "WheatPlot", "name": "Plot2", "position": [14, 0, 10]},
        {"name": "Out", "position": [12, 0, -8], "components": [{"type": "ProductOutArea",
           "farmManager": "/Farm", "moneyZone": "/Farm/Pile"}]},
        {"name": "Pile", "position": [12, 0, -12], "components": [{"type": "MoneyZone", "moneyObj": "BankNote"}]})");
    scene.set("/Farm", "FarmManager", R"("allFields": ["Plot1", "Plot2"])");
    scene.add("", R"({"name": "OtherFarm", "position": [40, 0, 0], "components": [{"type": "FarmManager",
        "productionType": "Fish", "player": "Farmer", "allFields": ["Plot"],
        "PlayerSpeed": [40, 40, 40, 40, 40, 40, 40, 40, 40, 40], "HelperSpeed": [3, 3, 3, 3, 3, 3, 3, 3, 3, 3],
        "RebornTime": [6, 6, 6, 6, 6, 6, 6, 6, 6, 6], "ProductPrice": [5, 5, 5, 5, 5, 5, 5, 5, 5, 5],
        "PlayerCapacity": [5, 6, 7, 8, 9, 10, 11, 12, 13, 14], "Helper2Speed": [2, 2, 2, 2, 2, 2, 2, 2, 2, 2],
        "Helper2Capacity": [4, 4, 4, 4, 4, 4, 4, 4, 4, 4]}], "children": [
        {"name": "Farmer", "components": [{"type": "Player", "productionType": "Fish", "collected": "."},
           {"type": "Body", "isKinematic": true}, {"type": "CapsuleVolume", "radius": 0.35, "height": 1.6},
           {"type": "Collected", "isPlayer": true, "MaxObj": "MaxMarker"}]},
        {"template": "WheatPlot", "name": "Plot", "position": [0, 0, 10]},
        {"name": "Out", "components": [{"type": "ProductOutArea", "farmManager": "/Farm",
           "moneyZone": "/OtherFarm/Pile"}]},
        {"name": "Pile", "position": [0, 0, -4], "components": [{"type": "MoneyZone", "moneyObj": "BankNote"}]},
        {"name": "Upgrades", "components": [{"type": "UpgradeRoom", "productionType": "Fish",
           "farmManager": "/OtherFarm", "PlayerSpeed_Prices": [10, 20, 30, 40, 50, 60, 70, 80, 90, 100], "HelperSpeed_Prices": [10, 20, 30, 40, 50, 60, 70, 80, 90, 100], "RebornTime_Prices": [10, 20, 30, 40, 50, 60, 70, 80, 90, 100], "ProductPrice_Prices": [10, 20, 30, 40, 50, 60, 70, 80, 90, 100], "PlayerCapacity_Prices": [10, 20, 30, 40, 50, 60, 70, 80, 90, 100], "Helper2Speed_Prices": [10, 20, 30, 40, 50, 60, 70, 80, 90, 100], "Helper2Capacity_Prices": [10, 20, 30, 40, 50, 60, 70, 80, 90, 100]}]}]})");
    // Two texts grow side by side: the paths that MissionControl takes and the panel objects they
    // point to. They have to keep the same order and names, since a position in the list stands
    // for a panel.
    std::string list, objects;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        // Panel names count from 1 while the position in the list counts from 0, so position 0 is
        // Mission1.
        const std::string name = "Mission" + std::to_string(i + 1);
        list += (i ? ", " : "") + ("\"Panels/" + name + "\"");
        // Each entry is pasted into the component's braces as it stands, so it has to be a
        // comma-separated run of JSON fields without braces and without a trailing comma.
        objects += std::string(i ? ", " : "") + R"({"template": "MissionPanel", "name": ")" + name +
                   R"(", "components": [{"type": "MissionContentControl", )" + panels[i] + "}]}";
    }
    scene.add("/Canvas",
              R"({"name": "Missions", "components": [{"type": "MissionControl", "MissionPanels": [)" + list +
                  R"(], "rewardButton": "RewardButton", "handObj": "RewardButton/Hand",
                             "MissionButton": "MissionButton"}],
        "children": [{"name": "Panels", "children": [)" +
                  objects + R"(]},
          {"name": "RewardButton", "components": [{"type": "UiRect"}], "children": [{"name": "Hand"}]},
          {"name": "MissionButton", "components": [{"type": "UiRect"}]}]})");
    return scene;
}

// Members are public because the play functions in the goal table and the free helpers reach into
// the fixture from outside the class.
class Missions : public ::testing::Test {
public:
    void open(const std::vector<std::string>& panels, const Saved& saved = {}) {
        // The store is filled before the scene opens, because missions read their saved counts and
        // position when they are set up.
        for (const auto& [key, value] : saved) w.prefs().setInt(key, value);
        ASSERT_TRUE(w.openFixture(missionScene(panels))) << w.world().contentError();
        w.frames(2);
    }
    MissionControl& missions() { return w.get<MissionControl>("/Canvas/Missions"); }
    MissionContentControl& mission(int n) {
        return w.get<MissionContentControl>("/Canvas/Missions/Panels/Mission" + std::to_string(n));
    }
    std::string count(int n) { return mission(n).missionProgressText->text; }
    float fill(int n) { return mission(n).BarImg->fillAmount; }
    // Passed: the position moved on and the reward button shows.
    bool passed() { return missions().currentMissionIndex >= 1 && missions().rewardShown(); }
    // Raises the plot's event without a real harvest: nothing has to ripen, and what is tested is
    // which events the mission listens to. Whatever else a harvest does is left out.
    void harvest(const std::string& plot) { w.get<Production>(plot).onHarvest.raise(); }
    void sell(const std::string& out) { w.get<ProductOutArea>(out).onProductSold.raise(); }
    Player& farmer() { return w.get<Player>("/Farm/Farmer"); }

    testing::HeadlessWorld w;
};

// Counts, harvests and upgrades of the wheat farm: the fields of the mission, what the store
// holds when it is set up, what the player then does, and where that leaves the mission.
struct Goal {
    const char* what;
    std::string fields;
    Saved saved;
    std::function<void(Missions&)> play;
    std::string shows; // the count the card shows once the bar has settled
    bool completes;
};

// gtest finds this by the argument's type and prints the case's text instead of the raw bytes of
// the struct.
void PrintTo(const Goal& c, std::ostream* os) {
    *os << c.what;
}

// Three harvests over two plots. These strings are put together at start-up in the order of their
// definition, so each has to stand above the strings and tables that use it.
const std::string kHarvest = R"("amountTarget": 3, "delegateTargets": ["/Farm/Plot1", "/Farm/Plot2"])";
// The harvests that count only with a given tool of this farmer.
const std::string kToolHarvest = kHarvest + R"(, "missionTargetPlayer": "/Farm/Farmer")";

void harvestWith(Missions& m, int equipment, int times) {
    // The tool is set before the first event, since it decides whether a harvest counts. The plots
    // take turns, so three harvests go to Plot1, Plot2 and Plot1 and both watched plots are used.
    m.farmer().equipmentLv = equipment;
    for (int i = 0; i < times; ++i) m.harvest(i % 2 ? "/Farm/Plot2" : "/Farm/Plot1");
}

void buyPlayerSpeed(Missions& m, int times) {
    auto& room = m.w.get<UpgradeRoom>("/Farm/Upgrades");
    // Money comes first so that the purchases are not held up for lack of it; the button is then
    // pressed once for each level.
    m.w.get<MoneyManager>("/GameManager").AddMoney(1000);
    for (int i = 0; i < times; ++i) room.BtnPurchasePressed(static_cast<int>(FarmUpgradeType::Player));
}

// Mission 19 takes harvests with tool 1, 31 with tool 2 and 26 with tool 3, while 29 refuses those
// made by hand. For upgrades the store holds one less than the level shown: a fresh station reads
// 1/3, one purchase 2/3, and two purchases store 2 and read 3/3. Missions 3 and 8 show a plain 0/1
// instead. A saved count of 2 goes on to 3/3 for the harvests of mission 2, whereas the sales of
// 103 and 106 start at 0 and read 1/3 after one.
const Goal kGoals[] = {
    {"harvests with the first tool count for 19",
     R"("missionIndex": 19, )" + kToolHarvest,
     {},
     [](Missions& m) { harvestWith(m, 1, 3); },
     "3/3",
     true},
    {"harvests with the second tool do not count for 19",
     R"("missionIndex": 19, )" + kToolHarvest,
     {},
     [](Missions& m) { harvestWith(m, 2, 3); },
     "0/3",
     false},
    {"harvests by hand do not count for 29",
     R"("missionIndex": 29, )" + kToolHarvest,
     {},
     [](Missions& m) { harvestWith(m, 0, 3); },
     "0/3",
     false},
    {"harvests with the second tool count for 31",
     R"("missionIndex": 31, )" + kToolHarvest,
     {},
     [](Missions& m) { harvestWith(m, 2, 3); },
     "3/3",
     true},
    {"harvests with the third tool do not count for 31",
     R"("missionIndex": 31, )" + kToolHarvest,
     {},
     [](Missions& m) { harvestWith(m, 3, 3); },
     "0/3",
     false},
    {"harvests with the third tool count for 26",
     R"("missionIndex": 26, )" + kToolHarvest,
     {},
     [](Missions& m) { harvestWith(m, 3, 3); },
     "3/3",
     true},
    {"harvests with the first tool do not count for 26",
     R"("missionIndex": 26, )" + kToolHarvest,
     {},
     [](Missions& m) { harvestWith(m, 1, 3); },
     "0/3",
     false},
    {"only the tool's harvests count among others",
     R"("missionIndex": 26, )" + kToolHarvest,
     {},
     [](Missions& m) {
         // Four harvests, of which the first and the last are with tool 3; the two in between must
         // not add up to a finished 3/3.
         harvestWith(m, 3, 1);
         harvestWith(m, 1, 2);
         harvestWith(m, 3, 1);
     },
     "2/3",
     false},
    {"harvests of another farm's plot do not count",
     R"("missionIndex": 2, )" + kHarvest,
     {},
     [](Missions& m) {
         // Three events would meet the target if they were heard.
         for (int i = 0; i < 3; ++i) m.harvest("/OtherFarm/Plot");
     },
     "0/3",
     false},
    {"a harvest count goes on from its saved count",
     R"("missionIndex": 2, )" + kHarvest,
     {{"missioncount2", 2}},
     [](Missions& m) { harvestWith(m, 0, 1); },
     "3/3",
     true},
    {"a sales count starts again at 0 after a restart",
     R"("missionIndex": 103, "amountTarget": 3, "delegateTarget": "/Farm/Out")",
     {{"missioncount103", 2}},
     [](Missions& m) { m.sell("/Farm/Out"); },
     "1/3",
     false},
    {"the other sales count starts again at 0 after a restart",
     R"("missionIndex": 106, "amountTarget": 3, "delegateTarget": "/Farm/Out")",
     {{"missioncount106", 2}},
     [](Missions& m) { m.sell("/Farm/Out"); },
     "1/3",
     false},
    {"sales at another farm's output area do not count",
     R"("missionIndex": 103, "amountTarget": 2, "delegateTarget": "/Farm/Out")",
     {},
     [](Missions& m) {
         // Two sales would complete the mission if the output areas were mixed up.
         m.sell("/OtherFarm/Out");
         m.sell("/OtherFarm/Out");
     },
     "0/2",
     false},
    {"sales at the watched output area complete the count",
     R"("missionIndex": 103, "amountTarget": 2, "delegateTarget": "/Farm/Out")",
     {},
     [](Missions& m) {
         m.sell("/Farm/Out");
         m.sell("/Farm/Out");
     },
     "2/2",
     true},
    {"a level shown without a count reads 0/1 until it is reached",
     R"("missionIndex": 3, "amountTarget": 3, "delegateTarget": "/Farm/Upgrades", "upgradeCheckType": "Player")",
     {},
     [](Missions& m) { buyPlayerSpeed(m, 1); },
     "0/1",
     false},
    {"a hire still to make reads 0/1",
     R"("missionIndex": 8, "amountTarget": 1, "delegateTarget": "/Farm/Upgrades", "upgradeCheckType": "UnlockHelper")",
     {},
     [](Missions&) {},
     "0/1",
     false},
    {"level 3 reached by the purchase that stores level 2",
     R"("missionIndex": 14, "amountTarget": 3, "delegateTarget": "/Farm/Upgrades", "upgradeCheckType": "Player")",
     {},
     [](Missions& m) { buyPlayerSpeed(m, 2); },
     "3/3",
     true},
    {"level 2 of 3 shows its progress",
     R"("missionIndex": 14, "amountTarget": 3, "delegateTarget": "/Farm/Upgrades", "upgradeCheckType": "Player")",
     {},
     [](Missions& m) { buyPlayerSpeed(m, 1); },
     "2/3",
     false},
    {"another upgrade bought at the station does not reach the level",
     R"("missionIndex": 14, "amountTarget": 3, "delegateTarget": "/Farm/Upgrades", "upgradeCheckType": "Player")",
     {},
     [](Missions& m) {
         // Bought at the watched station but of another kind: three purchases leave the level of
         // the watched upgrade at 1.
         m.w.get<MoneyManager>("/GameManager").AddMoney(1000);
         auto& room = m.w.get<UpgradeRoom>("/Farm/Upgrades");
         for (int i = 0; i < 3; ++i) room.BtnPurchasePressed(static_cast<int>(FarmUpgradeType::GrowthSpeed));
     },
     "1/3",
     false},
    {"the same upgrade at another farm's station does not count",
     R"("missionIndex": 14, "amountTarget": 3, "delegateTarget": "/Farm/Upgrades", "upgradeCheckType": "Player")",
     {},
     [](Missions& m) {
         // Both stations draw on the money of the one GameManager, so the purchases can be paid
         // for; what they buy must be kept apart from the watched farm's level.
         m.w.get<MoneyManager>("/GameManager").AddMoney(1000);
         auto& room = m.w.get<UpgradeRoom>("/OtherFarm/Upgrades");
         for (int i = 0; i < 3; ++i) room.BtnPurchasePressed(static_cast<int>(FarmUpgradeType::Player));
     },
     "1/3",
     false},
};

class MissionGoals : public Missions, public ::testing::WithParamInterface<Goal> {};

TEST_P(MissionGoals, CountWhatTheMissionWatches) {
    const Goal& c = GetParam();
    open({c.fields}, c.saved);
    c.play(*this);
    // The bar has a second to settle, so the text is read at its final value.
    w.seconds(1);
    EXPECT_EQ(count(1), c.shows);
    // This makes 2.5 s in all, well past the 1.5 s between reaching a goal and passing it.
    w.seconds(1.5);
    EXPECT_EQ(passed(), c.completes);
}

INSTANTIATE_TEST_SUITE_P(Wheat, MissionGoals, ::testing::ValuesIn(kGoals), testing::NamedByWhat());

// A goal the store already holds at setup completes 1.5 s later, with neither zoom nor pointer;
// one level short it waits.
struct AlreadyMet {
    const char* what;
    std::string fields;
    Saved saved;
    // Also decides the zoom and the pointer: they are expected exactly when this is false.
    bool completes;
};

void PrintTo(const AlreadyMet& c, std::ostream* os) {
    *os << c.what;
}

// Zoom target and pointer are given in full, so their absence for a met goal comes from the goal
// and not from a missing field.
const std::string kPlayerSpeed = R"("delegateTarget": "/Farm/Upgrades", "upgradeCheckType": "Player",
    "zoomTarget": "/Farm/Shed", "withFirstZoom": true, "pointingArrow": "/Farm/Pointer")";

const std::string kHire = R"("delegateTarget": "/Farm/Upgrades", "upgradeCheckType": "UnlockHelper",
    "zoomTarget": "/Farm/Shed", "withFirstZoom": true, "pointingArrow": "/Farm/Pointer")";

// Keys are made of a prefix, the farm's product and the upgrade or piece. An upgrade is stored as
// one less than its level, so 2 is level 3 and meets a target of 3, while 1 is level 2 and falls
// short. A hire stores 1 under its own name, and the second helper's key does not satisfy the
// first's goal. For equipment the target 2 is the number of the piece: shopkeyWheat2 meets it,
// shopkeyWheat1 does not.
const AlreadyMet kAlreadyMet[] = {
    {"level 3 (stored as 2) for a target of 3",
     R"("missionIndex": 3, "amountTarget": 3, )" + kPlayerSpeed,
     {{"upgradekeyWheatPlayer", 2}},
     true},
    {"level 2 (stored as 1) for a target of 3",
     R"("missionIndex": 3, "amountTarget": 3, )" + kPlayerSpeed,
     {{"upgradekeyWheatPlayer", 1}},
     false},
    {"level 3 (stored as 2) for a target of 3 with progress",
     R"("missionIndex": 14, "amountTarget": 3, )" + kPlayerSpeed,
     {{"upgradekeyWheatPlayer", 2}},
     true},
    {"level 2 (stored as 1) for a target of 3 with progress",
     R"("missionIndex": 14, "amountTarget": 3, )" + kPlayerSpeed,
     {{"upgradekeyWheatPlayer", 1}},
     false},
    {"the hire stored",
     R"("missionIndex": 8, "amountTarget": 1, )" + kHire,
     {{"upgradekeyWheatUnlockHelper", 1}},
     true},
    {"the other hire stored",
     R"("missionIndex": 8, "amountTarget": 1, )" + kHire,
     {{"upgradekeyWheatUnlockHelper2", 1}},
     false},
    {"the equipment owned",
     R"("missionIndex": 7, "amountTarget": 2, "delegateTarget": "/Farm/Shop",
       "zoomTarget": "/Farm/Shed", "withFirstZoom": true, "pointingArrow": "/Farm/Pointer")",
     {{"shopkeyWheat2", 1}},
     true},
    {"another equipment owned",
     R"("missionIndex": 7, "amountTarget": 2, "delegateTarget": "/Farm/Shop",
       "zoomTarget": "/Farm/Shed", "withFirstZoom": true, "pointingArrow": "/Farm/Pointer")",
     {{"shopkeyWheat1", 1}},
     false},
    {"the money earned before",
     R"("missionIndex": 40, "amountTarget": 1000, "delegateTarget": "/GameManager",
       "zoomTarget": "/Farm/Shed", "withFirstZoom": true, "pointingArrow": "/Farm/Pointer")",
     {{"missioncount40", 1000}},
     true},
};

class MissionAlreadyMet : public Missions, public ::testing::WithParamInterface<AlreadyMet> {};

TEST_P(MissionAlreadyMet, CompletesSoonAfterSetupWithoutZoomOrPointer) {
    const AlreadyMet& c = GetParam();
    // Done here rather than through open, because the pointer has to be in the scene before it
    // loads.
    for (const auto& [key, value] : c.saved) w.prefs().setInt(key, value);
    testing::SceneFixture scene = missionScene({c.fields});
    // A pointer for the mission to show, where nobody walks.
    scene.add("/Farm", R"({"template": "MissionPointer", "name": "Pointer", "position": [-12, 0, -12]})");
    ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
    w.frames(2);
    EXPECT_EQ(w.find("/Farm/Pointer").activeFlag(), !c.completes)
        << "the pointer shows only for a goal ahead";
    EXPECT_EQ(w.get<MultipleTargetsCamera>("/Main Camera").isCamZooming, !c.completes)
        << "the camera shows the target only for a goal ahead";
    // The checks at 1.3 s and then 1.7 s after setup lie on either side of the 1.5 s delay.
    w.seconds(1.3);
    EXPECT_FALSE(passed()) << "not before 1.5 s";
    w.seconds(0.4);
    EXPECT_EQ(passed(), c.completes);
    // Three more seconds show that a goal one step short does not pass late, and that a passed one
    // keeps its reward button.
    w.seconds(3);
    EXPECT_EQ(passed(), c.completes);
}

INSTANTIATE_TEST_SUITE_P(Stored, MissionAlreadyMet, ::testing::ValuesIn(kAlreadyMet), testing::NamedByWhat());

TEST_F(Missions, AnEquipmentGoalShowsOnePurchaseToMakeWhateverPieceItNames) {
    // The target 2 names a piece and not an amount, so the card counts a single purchase: 0/1.
    open({R"("missionIndex": 11, "amountTarget": 2, "delegateTarget": "/Farm/Shop")"});
    EXPECT_EQ(count(1), "0/1");
    EXPECT_FLOAT_EQ(fill(1), 0.0f);
}

TEST_F(Missions, MoneyEarnedInFractionsCountsItsWholePartsUpToTheTarget) {
    open({R"("missionIndex": 40, "amountTarget": 1000, "delegateTarget": "/GameManager")"});
    auto& money = w.get<MoneyManager>("/GameManager");
    EXPECT_EQ(count(1), "0/1000");
    // 250.9 counts as 250, and 250 of 1000 fills a quarter of the bar.
    money.AddMoneyWithCount(250.9f, 0, false);
    EXPECT_EQ(count(1), "250/1000") << "shown at once, the fraction dropped";
    EXPECT_FLOAT_EQ(fill(1), 0.25f);
    // The default of -1 tells a missing key from a stored count.
    EXPECT_EQ(w.prefs().getInt("missioncount40", -1), 250) << "kept for the next start";
    // 250 and 900 make 1150, past the target, so the cap shows.
    money.AddMoneyWithCount(900, 0, false);
    EXPECT_EQ(count(1), "1000/1000") << "capped at the target";
    EXPECT_FLOAT_EQ(fill(1), 1.0f);
    w.seconds(1.3);
    EXPECT_FALSE(passed());
    w.seconds(0.4);
    EXPECT_TRUE(passed());
}

TEST_F(Missions, MoneyCountedBeforeARestartGoesOnFromThere) {
    open({R"("missionIndex": 40, "amountTarget": 20000, "delegateTarget": "/GameManager")"},
         {{"missioncount40", 12500}});
    EXPECT_EQ(count(1), "12.5k/20k") << "large amounts in their short texts";
    // 12500 and 7499.99 make 19999.99, counted as 19999. The short text cuts to 19.9k where
    // rounding would read 20k for an unfinished goal.
    w.get<MoneyManager>("/GameManager").AddMoneyWithCount(7499.99f, 0, false);
    EXPECT_EQ(count(1), "19.9k/20k");
    w.seconds(3);
    EXPECT_FALSE(passed()) << "19999 of 20000";
    w.get<MoneyManager>("/GameManager").AddMoneyWithCount(1, 0, false);
    w.seconds(2);
    EXPECT_TRUE(passed());
}

TEST_F(Missions, AHarvestCountWithAToolButNoFarmerIsRefused) {
    // kHarvest is used without the farmer that kToolHarvest adds; mission 26 counts by tool and
    // cannot tell without one, so the scene has to be refused with a message naming the field.
    EXPECT_FALSE(w.openFixture(missionScene({R"("missionIndex": 26, )" + kHarvest})));
    EXPECT_NE(w.world().contentError().find("missionTargetPlayer"), std::string::npos)
        << w.world().contentError();
}

TEST_F(Missions, AMissionWhosePointerTheFarmerTookAwayStillPasses) {
    // Both missions name the same pointer, so taking it away once tests two things: finishing the
    // first mission and setting up the second with a pointer that no longer exists.
    testing::SceneFixture scene = missionScene(
        {R"("missionIndex": 102, "amountTarget": 1, "delegateTarget": "/Farm/Out", "pointingArrow": "/Farm/Pointer")",
         R"("missionIndex": 102, "amountTarget": 1, "delegateTarget": "/Farm/Out", "pointingArrow": "/Farm/Pointer")"});
    scene.add("/Farm", R"({"template": "MissionPointer", "name": "Pointer", "position": [-12, 0, -12]})");
    ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
    w.frames(2);
    ASSERT_TRUE(w.find("/Farm/Pointer").activeFlag());
    w.get<MissionPointerControl>("/Farm/Pointer").ClearArrow();
    w.frames(1);
    ASSERT_EQ(w.world().activeScene().findPath("/Farm/Pointer"), nullptr);
    sell("/Farm/Out");
    w.seconds(2.5);
    ASSERT_TRUE(passed());
    // The position already moved on when the first mission passed; pressing the reward button
    // brings up the next panel and leaves the position at 1.
    missions().RewardButtonPressed();
    w.seconds(1.5);
    EXPECT_EQ(missions().currentMissionIndex, 1);
    EXPECT_TRUE(mission(2).object().activeFlag()) << "the next mission, whose pointer is gone too, is set up";
    sell("/Farm/Out");
    w.seconds(2.5);
    EXPECT_TRUE(passed());
    // passed() already holds for position 1 once the button shows, so the position itself is
    // checked for the second mission.
    EXPECT_EQ(missions().currentMissionIndex, 2);
}

// A later farm's harvest or money count shares its kind, and its key, with one passed on a
// farm before: the next starts from nothing, and the store keeps nothing of the first.
void passTheFirstOfTwo(Missions& m, const std::string& fields, const std::string& key,
                       const std::function<void()>& step) {
    // The same fields twice give two missions that share one key. step has to add 1, because three
    // steps are to meet a target of 3.
    m.open({fields, fields});
    for (int i = 0; i < 3; ++i) step();
    m.w.seconds(2.5);
    ASSERT_TRUE(m.passed());
    m.missions().RewardButtonPressed();
    m.w.seconds(1.5);
    ASSERT_EQ(m.missions().currentMissionIndex, 1);
    // If the key kept its value on passing, the second mission would take up the first one's count
    // of 3.
    EXPECT_EQ(m.count(2), "0/3");
    // The fallback -1 shows a key that is missing; 0 has to be really stored.
    EXPECT_EQ(m.w.prefs().getInt(key, -1), 0);
}

TEST_F(Missions, APassedHarvestCountLeavesNothingForTheNextOfItsKey) {
    passTheFirstOfTwo(*this, R"("missionIndex": 2, )" + kHarvest, "missioncount2",
                      [this] { harvestWith(*this, 0, 1); });
}

TEST_F(Missions, APassedMoneyCountLeavesNothingForTheNextOfItsKey) {
    passTheFirstOfTwo(*this, R"("missionIndex": 40, "amountTarget": 3, "delegateTarget": "/GameManager")",
                      "missioncount40",
                      [this] { w.get<MoneyManager>("/GameManager").AddMoneyWithCount(1, 0, false); });
}

// From the position at which the card hides itself, it goes behind the mission button after
// 30 s; a tap on the button brings it back for another 30 s, and progress made while it is
// hidden brings it back too. Before that position it stays.
class MissionCardHiding : public Missions {
protected:
    void openAt(int position) {
        // 35 panels, 33 of them fillers, so that late positions exist. Entries 32 and 33, counted
        // from 0, carry the sales goal that the tests raise events for; if hideMissionPoint
        // changes, they have to follow it.
        std::vector<std::string> list(35, R"("missionIndex": 0)");
        list[33] = list[32] = R"("missionIndex": 103, "amountTarget": 3, "delegateTarget": "/Farm/Out")";
        open(list, {{"missionkey", position}});
        card = &w.find("/Canvas/Missions/Panels/Mission" + std::to_string(position + 1));
        button = &w.find("/Canvas/Missions/MissionButton");
        ASSERT_TRUE(card->activeFlag());
    }
    engine::SceneObject* card = nullptr;
    engine::SceneObject* button = nullptr;
};

TEST_F(MissionCardHiding, FromItsPositionTheCardHidesBehindTheMissionButton) {
    openAt(MissionControl::hideMissionPoint);
    w.seconds(29.5);
    EXPECT_TRUE(card->activeFlag());
    EXPECT_FALSE(button->activeFlag());
    w.seconds(1);
    EXPECT_FALSE(card->activeFlag()) << "hidden after 30 s";
    EXPECT_TRUE(button->activeFlag());

    // The tap swaps card and button back and starts the 30 s anew.
    missions().MissionButtonPressed();
    EXPECT_TRUE(card->activeFlag());
    EXPECT_FALSE(button->activeFlag());
    w.seconds(29.5);
    EXPECT_TRUE(card->activeFlag()) << "shown again for another 30 s";
    w.seconds(1);
    EXPECT_FALSE(card->activeFlag());

    sell("/Farm/Out");
    // Checked without running a frame: the card comes back while the sale's event is being raised.
    EXPECT_TRUE(card->activeFlag()) << "progress shows the hidden card";
    w.seconds(1);
    EXPECT_EQ(count(MissionControl::hideMissionPoint + 1), "1/3") << "its bar moves while shown";
    // With the second before it this makes 30.5 s since the sale, so progress too starts the 30 s
    // anew.
    w.seconds(29.5);
    EXPECT_FALSE(card->activeFlag());
}

TEST_F(MissionCardHiding, AGoalReachedWhileTheCardIsHiddenShowsItAndPasses) {
    openAt(MissionControl::hideMissionPoint);
    w.seconds(31);
    ASSERT_FALSE(card->activeFlag());
    auto& out = w.get<ProductOutArea>("/Farm/Out");
    // The goal is begun with the card hidden: the first sale brings it back, and the third meets
    // the target of 3.
    for (int i = 0; i < 3; ++i) out.onProductSold.raise();
    w.seconds(2);
    EXPECT_TRUE(passed());
    // passed() accepts any position from 1 up, so here the exact step to the next position is what
    // proves the pass.
    EXPECT_EQ(missions().currentMissionIndex, MissionControl::hideMissionPoint + 1);
}

TEST_F(MissionCardHiding, BeforeItsPositionTheCardStays) {
    openAt(MissionControl::hideMissionPoint - 1);
    w.seconds(120);
    EXPECT_TRUE(card->activeFlag());
    EXPECT_FALSE(button->activeFlag());
}

} // namespace
} // namespace farmstead
