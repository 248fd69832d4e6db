// The harvest helper: its tempo by level, the growing search box and its waits, which target
// it takes, how close it walks and what it does there, giving up, losing a target, the
// fishing helper's entry, and a hired helper harvesting while the farmer stands still.
#include "workers/WorkersFixture.h"

#include "core/RunStatistics.h"
#include "core/SoundManager.h"
#include "engine/AnimationController.h"
#include "engine/SphereVolume.h"
#include "player/Player.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec3;
using testing::crabAt;
using testing::kFrame;
using testing::plotAt;
using testing::Workers;

// Builds the JSON for a Helper component of the given kind. `more` is pasted between the quoted
// kind and the closing brace, so it must start with its own comma, as in `, "equipmentAniSpeed":
// 2.000000`; left empty, it still gives a valid object.
std::string helperAs(ProductionType kind, const std::string& more = "") {
    return std::string(R"({"productionType": ")") + productionTypeName(kind) + "\"" + more + "}";
}

// Runs without a farm scene: both kinds of helper sit on one object and UpdateSpeed is called
// directly. The expected tempos fit 1 + 0.3 per level, so level 1 gives 1.3 and level 10 gives
// 4.0, while level 12 would give 4.6 and is held at 4. Level 0 must leave the tempo as it was.
TEST(HelperTempo, LevelsSetTheTempoOfBothHelpersFromLevelOneAndCapItAtFour) {
    struct Case {
        int lv;
        float expected;
        bool floatsSet;
    };
    for (const Case c :
         {Case{0, 2.0f, false}, Case{1, 1.3f, true}, Case{10, 4.0f, true}, Case{12, 4.0f, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.lv));
        testing::HeadlessWorld w;
        auto& o = w.world().createObject("Worker");
        auto& animator = o.addComponent<engine::AnimationController>();
        auto& harvester = o.addComponent<Helper>();
        auto& carrier = o.addComponent<HelperSelling>();
        harvester.animator = animator;
        carrier.animator = animator;
        // 2.0 matches none of the tempos expected from level 1 up, so the level 0 row can only
        // pass if UpdateSpeed leaves the field alone.
        harvester.equipmentAniSpeed = 2.0f; // the scene's own tempo
        carrier.equipmentAniSpeed = 2.0f;
        harvester.UpdateSpeed(4.5f, c.lv);
        EXPECT_FLOAT_EQ(harvester.walkingSpeed, 4.5f);
        EXPECT_FLOAT_EQ(harvester.equipmentAniSpeed, c.expected);
        // The animator is shared, so its floats are checked before the carrier's UpdateSpeed runs;
        // checked later, they could no longer be put down to the harvester alone.
        EXPECT_EQ(animator.hasFloat("EquipmentSpeed"), c.floatsSet) << "level 0 leaves the animation alone";
        if (c.floatsSet) {
            EXPECT_FLOAT_EQ(animator.getFloat("EquipmentSpeed"), c.expected);
            // The walking animation follows the tempo at half strength on top of 1: a tempo of 1.3
            // gives 1.65 and a tempo of 4 gives 3.
            EXPECT_FLOAT_EQ(animator.getFloat("WalkingSpeed"), c.expected * 0.5f + 1.0f);
        }
        carrier.UpdateSpeed(2.5f, c.lv);
        EXPECT_FLOAT_EQ(carrier.walkingSpeed, 2.5f);
        EXPECT_FLOAT_EQ(carrier.equipmentAniSpeed, c.expected);
    }
}

// A plot (or crab) three units off is first inside the third box: two misses before it.
struct SearchCase {
    const char* what;
    ProductionType kind;
    int speedLv;
    float sceneTempo;
    // Seconds that one miss costs. For plots it is 1 / tempo, so a tempo of 2 waits 0.5 s and a
    // tempo of 4 waits 0.25 s; for crabs it stays at one second.
    double wait;
};
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.what;
}

class Searches : public testing::Workers, public ::testing::WithParamInterface<SearchCase> {};

// Times the search from the hire to the first target. The target is a plot or a crab at the same
// spot, three units to the side, so the number of misses is the same for each row and only the
// wait differs.
TEST_P(Searches, EachMissWaitsBeforeTheNextLargerBox) {
    const SearchCase& c = GetParam();
    scene.set("/Farm/Helper", "Helper",
              helperAs(c.kind, ", \"equipmentAniSpeed\": " + std::to_string(c.sceneTempo)));
    const bool crab = c.kind == ProductionType::Crab;
    if (crab)
        scene.add("/Farm", crabAt("Crab", 3, 0));
    else
        withPlots({plotAt("Plot", 3, 0)});
    // Has to come before open(), because the farm reads the saved levels when it starts.
    setLevel(FarmUpgradeType::Helper, c.speedLv);
    open();
    hire(FarmUpgradeType::UnlockHelper);
    auto found = [&] {
        return crab ? static_cast<bool>(helper->currentTargetCrab)
                    : static_cast<bool>(helper->currentTargetEgg);
    };
    // The first search has already run when hire() returns, so this is a real miss and not a
    // search that has yet to begin.
    EXPECT_FALSE(found()) << "the first box does not reach it";
    // Two misses cost two waits: at level 1 that is 2 / 1.3, about 1.54 s, at level 10 it is 0.5
    // s, and for crabs 2 s. The frames of tolerance cover waits that do not end exactly on a
    // frame.
    EXPECT_NEAR(startedUntil(found, 30), 2 * c.wait, 2.5 * kFrame);
    EXPECT_FALSE(helper->isInIntro) << "it is on its way";
    EXPECT_EQ(helper->animator->triggerHistory.back(), "Walking");
}

const SearchCase kSearches[] = {
    {"level 0 keeps the scene tempo", ProductionType::Wheat, 0, 2.0f, 0.5},
    {"level 1", ProductionType::Wheat, 1, 1.0f, 1.0 / 1.3},
    {"level 10 a quarter", ProductionType::Wheat, 10, 1.0f, 0.25},
    {"level 12 still a quarter", ProductionType::Egg, 12, 1.0f, 0.25},
    {"crabs a second at any level", ProductionType::Crab, 10, 1.0f, 1.0},
};
INSTANTIATE_TEST_SUITE_P(Helper, Searches, ::testing::ValuesIn(kSearches), testing::NamedByWhat());

// Pins down the choice between two targets found by the same search. Both cases use the same
// positions and only swap the order in which the plots are added, so a helper that picked the
// nearer plot would fail the first case.
TEST(HelperSearch, OfTwoRipePlotsInOneBoxTheHelperTakesTheFirstTheQueryListsNotTheNearer) {
    struct Case {
        bool fartherFirst;
        const char* expected;
    };
    for (const Case c : {Case{true, "Far"}, Case{false, "Near"}}) {
        SCOPED_TRACE(c.expected);
        testing::WorkerFarm f;
        // Both lie in the second box and not the first; the near one is 1.9 off, the far 2.6.
        const std::string far = plotAt("Far", 2.6f, 0), near = plotAt("Near", 0, 1.9f);
        f.withPlots(c.fartherFirst ? std::vector<std::string>{far, near}
                                   : std::vector<std::string>{near, far});
        f.open();
        f.hire(FarmUpgradeType::UnlockHelper);
        // More than half a second must pass, which shows that the first box missed both plots. If
        // it had held one of them, the order of the query would not have decided the result.
        ASSERT_GT(f.startedUntil([&] { return static_cast<bool>(f.helper->currentTargetEgg); }, 3), 0.5);
        EXPECT_EQ(f.helper->currentTargetEgg->object().name, c.expected);
    }
}

// The plot is 1.5 off, inside the first box, so the target is set as soon as hire() returns and
// the turn can be timed from there. The helper starts out facing along z and the plot lies along
// x, which makes a turn of 90 degrees over one second.
TEST_F(Workers, TheHelperTurnsToItsTargetOverOneTempoStep) {
    withPlots({plotAt("Plot", 1.5f, 0)});
    open();
    hire(FarmUpgradeType::UnlockHelper);
    ASSERT_TRUE(helper->currentTargetEgg);
    const engine::quat goal = engine::lookRotation(vec3(1.5f, 0, 0));
    w.seconds(0.5);
    EXPECT_NEAR(engine::angleBetween(helper->transform().rotation(), goal), 45.0f, 2.0f)
        << "half-way at half time";
    // Brings the total to 1.05 s, just past the full step, so the turn must be complete and must
    // not overshoot.
    w.seconds(0.55);
    EXPECT_NEAR(engine::angleBetween(helper->transform().rotation(), goal), 0.0f, 0.01f);
}

// Where each kind stops, what it plays there, and when its detection volume is on (at level 10,
// a tempo of 4: on 0.125 s after arriving and off at 0.25 s, or on at once for a second).
struct ArrivalCase {
    const char* what;
    ProductionType kind;
    float arrival;
    const char* work;
    bool volumeLater;
};
void PrintTo(const ArrivalCase& c, std::ostream* os) {
    *os << c.what;
}

class Arrivals : public testing::Workers, public ::testing::WithParamInterface<ArrivalCase> {};

// Follows one helper of each kind from the hire to its work: it finds the target, walks up, stops
// within its distance, starts its animation and switches its detection volume on and off. Level 10
// makes the tempo steps 0.25 s long, and the checks further down count on that.
TEST_P(Arrivals, EachKindStopsAtItsDistanceAndWorksThere) {
    const ArrivalCase& c = GetParam();
    scene.set("/Farm/Helper", "Helper", helperAs(c.kind));
    // The fishing helper searches from where it lands: 1 to the left, 4.75 ahead of its start.
    const vec3 from = c.kind == ProductionType::Fish ? vec3(-1, 0, -4.75f) : vec3(0);
    // The target is placed three units to the side of where the search begins, so the fishing
    // helper has the same distance to cover as the others although it starts searching elsewhere.
    if (c.kind == ProductionType::Crab)
        scene.add("/Farm", crabAt("Crab", from.x + 3, from.z));
    else
        withPlots({plotAt("Plot", from.x + 3, from.z)});
    setLevel(FarmUpgradeType::Helper, 10);
    open();
    // The crab knows the helper, as its hole tells every crab: the touch catches it.
    if (c.kind == ProductionType::Crab) w.get<CrabControl>("/Farm/Crab").helperObj = helper->object();
    hire(FarmUpgradeType::UnlockHelper);
    // Eight seconds leave room for the slowest start, the fishing helper's 4.5 s entry followed by
    // two misses of 0.25 s. Both targets are tested because a crab helper fills a different field
    // from the plot helpers.
    ASSERT_GT(
        startedUntil([&] { return helper->currentTargetEgg || static_cast<bool>(helper->currentTargetCrab); },
                     8),
        0.0);
    // Each kind is measured against its own goal. Fish, sheep and crab helpers keep a separate
    // position for it, while the others use the plot itself. It is a lambda so that the goal is
    // read on arrival and not when the target was chosen.
    auto goal = [&] {
        switch (c.kind) {
        case ProductionType::Fish:
            return helper->swimmingTargetPos;
        case ProductionType::Sheep:
            return helper->targetWoolPos;
        case ProductionType::Crab:
            return helper->targetCrabPos;
        default:
            return helper->currentTargetEgg->transform().position();
        }
    };
    // isInIntro is false while the helper walks and turns true when it stops. The wait relies on
    // the flag being false once a target is taken, or it would end at once with the helper still
    // far away.
    ASSERT_TRUE(w.runUntil([&] { return helper->isInIntro; }, 5));
    const float d = engine::distance(helper->transform().position(), goal());
    EXPECT_LT(d, c.arrival);
    // In the frame before it stopped, the helper was still at least `arrival` away, so it can be
    // closer by one frame's step at most. The extra thousandth absorbs rounding.
    EXPECT_GT(d, c.arrival - helper->walkingSpeed * kFrame - 1e-3f) << "it stops as soon as it is that close";
    if (c.work) {
        EXPECT_EQ(helper->animator->triggerHistory.back(), c.work);
    }

    auto& detect = w.get<engine::SphereVolume>("/Farm/Helper/Detect");
    const vec3 stood = helper->transform().position();
    // The checks fall at 0.1, 0.15 and 0.27 s after arrival, on either side of the switch on at
    // 0.125 s and the switch off at 0.25 s. A change in the tempo of level 10 moves all three.
    if (c.volumeLater) {
        w.seconds(0.1);
        EXPECT_FALSE(detect.enabled());
        w.seconds(0.05);
        EXPECT_TRUE(detect.enabled()) << "on half a tempo step after arriving";
        w.seconds(0.12);
        EXPECT_FALSE(detect.enabled()) << "off with the next search";
    } else {
        // For these kinds the volume stays on for a full second even at level 10, so it is checked
        // at 0.9 s and again at 1.05 s.
        EXPECT_TRUE(detect.enabled());
        w.seconds(0.9);
        EXPECT_TRUE(detect.enabled());
        w.seconds(0.15);
        EXPECT_FALSE(detect.enabled()) << "off with the next search, a second later";
    }
    EXPECT_EQ(helper->transform().position(), stood) << "it stands while it works";
}

const ArrivalCase kArrivals[] = {
    {"wheat", ProductionType::Wheat, 1.0f, "Working_Wheat", true},
    {"tomato", ProductionType::Tomato, 1.0f, "Working_Tomato", true},
    {"fish", ProductionType::Fish, 0.5f, nullptr, true},
    {"sheep", ProductionType::Sheep, 0.5f, "Working_Sheep", false},
    {"egg", ProductionType::Egg, 0.5f, "PickEgg", false},
    {"crab", ProductionType::Crab, 0.5f, "PickEgg", false},
};
INSTANTIATE_TEST_SUITE_P(Helper, Arrivals, ::testing::ValuesIn(kArrivals), testing::NamedByWhat());

// Nothing in reach: ten misses a second apart, then the helper idles and searches again 3 s
// later. A plot search forgets its last target; a crab search keeps its crab.
struct GiveUpCase {
    const char* what;
    ProductionType kind;
    bool keepsTarget;
};
void PrintTo(const GiveUpCase& c, std::ostream* os) {
    *os << c.what;
}

class GivingUp : public testing::Workers, public ::testing::WithParamInterface<GiveUpCase> {};

// Covers one whole round of failure: ten waits of a second, the idle, a pause of 3 s and a new
// round that starts again with the smallest box. Both kinds run in the same scene, with a plot and
// a crab near by and another of each 40 units off.
TEST_P(GivingUp, TenMissesThenIdleAndAFreshSearchThreeSecondsOn) {
    const GiveUpCase& c = GetParam();
    const bool crab = c.kind == ProductionType::Crab;
    scene.set("/Farm/Helper", "Helper", helperAs(c.kind));
    scene.add("/Farm", crabAt("FarCrab", 40, 0)).add("/Farm", crabAt("NearCrab", 1.2f, 0));
    withPlots({plotAt("Far", 40, 5), plotAt("Near", 1.2f, 0)});
    open();
    // Whatever is near is taken for now; what was aimed at before lies far out of reach.
    plot("Near").BeingHarvest(false);
    auto& nearCrab = w.get<CrabControl>("/Farm/NearCrab");
    nearCrab.isCaught = true;
    hire(FarmUpgradeType::UnlockHelper);
    // Set by hand after the hire, so the targets are in place while the search goes on missing.
    // What they hold after the tenth miss then shows whether the search clears them.
    helper->currentTargetEgg = plot("Far");
    helper->currentTargetCrab = w.get<CrabControl>("/Farm/FarCrab");

    w.seconds(9.9);
    EXPECT_EQ(countOf(helper->animator->triggerHistory, "Idle"), 0);
    w.seconds(0.2);
    EXPECT_EQ(countOf(helper->animator->triggerHistory, "Idle"), 1)
        << "idle after the tenth miss and its wait";
    if (crab)
        EXPECT_EQ(helper->currentTargetCrab.get(), &w.get<CrabControl>("/Farm/FarCrab"));
    else
        EXPECT_FALSE(helper->currentTargetEgg);

    // About 11.1 s after the hire, the near plot and crab become available in the middle of the
    // pause. A helper that was still searching would take one of them too early for the 13 s
    // expected below.
    w.seconds(1.0);
    nearCrab.isCaught = false;
    plot("Near").SetBorn(true);
    auto found = [&] {
        return crab ? helper->currentTargetCrab.get() == &nearCrab
                    : helper->currentTargetEgg.get() == &plot("Near");
    };
    // The 13 s count from the hire and not from this call: ten waits of one second plus the pause
    // of 3 s. The target is 1.2 off, so the first box of the new round finds it without a further
    // miss.
    EXPECT_NEAR(startedUntil(found, 15), 13.0, 3 * kFrame) << "the next search starts 3 s after giving up";
}

const GiveUpCase kGiveUps[] = {
    {"a plot search forgets its target", ProductionType::Wheat, false},
    {"a crab search keeps its crab", ProductionType::Crab, true},
};
INSTANTIATE_TEST_SUITE_P(Helper, GivingUp, ::testing::ValuesIn(kGiveUps), testing::NamedByWhat());

// Takes the plot away while the helper is walking to it. The wheat helper gives up on the spot,
// but the sheep helper goes on to the position it was heading for and works there all the same.
TEST(HelperTarget, APlotHarvestedFirstStopsTheWheatHelperButNotTheSheepHelper) {
    for (const ProductionType kind : {ProductionType::Wheat, ProductionType::Sheep}) {
        SCOPED_TRACE(productionTypeName(kind));
        testing::WorkerFarm f;
        f.scene.set("/Farm/Helper", "Helper", helperAs(kind));
        f.withPlots({plotAt("Plot", 4, 0)});
        f.open();
        f.hire(FarmUpgradeType::UnlockHelper);
        Helper& helper = *f.helper;
        ASSERT_GT(f.startedUntil([&] { return !helper.isInIntro; }, 6), 0.0);
        f.w.seconds(0.3);
        f.plot("Plot").BeingHarvest(false); // the farmer got there first
        // One frame lets the helper notice the loss before its position is noted; without it, a
        // last step could make a helper that stops correctly seem to move on.
        f.w.frames(1);
        const vec3 at = helper.transform().position();
        f.w.seconds(0.3);
        if (kind == ProductionType::Wheat) {
            EXPECT_TRUE(helper.isInIntro);
            EXPECT_EQ(helper.transform().position(), at) << "it stops where it noticed";
            EXPECT_EQ(testing::WorkerFarm::countOf(helper.animator->triggerHistory, "Idle"), 1);
        } else {
            EXPECT_GT(engine::distance(helper.transform().position(), at), 0.5f) << "it walks on to the spot";
            ASSERT_TRUE(f.w.runUntil([&] { return helper.isInIntro; }, 3));
            EXPECT_EQ(helper.animator->triggerHistory.back(), "Working_Sheep");
        }
    }
}

// The fish plot lies at the landing point, so the first search finds it without a miss and the
// time measured is that of the entry alone.
TEST_F(Workers, TheFishingHelperWalksDivesAndSplashesDownBeforeItsFirstSearch) {
    scene.set("/Farm/Helper", "Helper", helperAs(ProductionType::Fish));
    withPlots({plotAt("Fish", -1, -4.75f)}); // right where it lands
    open();
    hire(FarmUpgradeType::UnlockHelper);
    // Counts the splash effects still alive under the farm. Objects already marked as destroyed
    // are skipped, since they may still be listed among the children.
    auto splashes = [&] {
        int n = 0;
        for (engine::Transform* c : farm->transform().children())
            if (c->object().name == "HarvestBurst" && !c->object().isDestroyed()) ++n;
        return n;
    };
    const double searched = startedUntil([&] { return static_cast<bool>(helper->currentTargetEgg); }, 8);
    EXPECT_NEAR(searched, 4.5, 3 * kFrame) << "3 s walk, 1 s jump, 0.5 s fall";
    EXPECT_NEAR(helper->transform().position().y, helper->swimY, 1e-4f);
    EXPECT_NEAR(helper->transform().position().x, -1.0f, 1e-4f);
    EXPECT_NEAR(helper->transform().position().z, -4.75f, 0.02f);
    const auto& history = helper->animator->triggerHistory;
    // The whole history is compared, so an extra trigger or a different order fails as well as a
    // missing one.
    EXPECT_EQ((std::vector<std::string>(history.begin(), history.end())),
              (std::vector<std::string>{"Walking", "Dive", "Swim"}));
    EXPECT_EQ(splashes(), 1);
    // The target was found right after landing, so 4.9 s and then 5.1 s lie on either side of the
    // splash's life of 5 s.
    w.seconds(4.9);
    EXPECT_EQ(splashes(), 1);
    w.seconds(0.2);
    EXPECT_EQ(splashes(), 0) << "the splash is gone 5 s after landing";
}

// Calls SetPathPoint directly with no frames in between, so each step shows just what one call
// does. The index goes from 0 to 1, and then back to 0 because the third plot is inactive. The
// detection volume and the animation switch between working and walking along with it.
TEST_F(Workers, PathPointsRunToTheFirstLockedPlotThenStartOver) {
    withPlots({plotAt("P1", 20, 20), plotAt("P2", 22, 20), plotAt("P3", 24, 20)});
    scene.setObject("/Farm/P3", R"({"active": false})");
    scene.set("/Farm/Helper", "Helper", R"({"PathPoints": ["/Farm/P1", "/Farm/P2", "/Farm/P3"]})");
    open();
    hire(FarmUpgradeType::UnlockHelper);
    auto& detect = w.get<engine::SphereVolume>("/Farm/Helper/Detect");
    helper->SetPathPoint();
    EXPECT_EQ(helper->currentPathPoint.get(), &w.find("/Farm/P2").transform());
    EXPECT_TRUE(detect.enabled());
    EXPECT_EQ(helper->animator->triggerHistory.back(), "Working_Wheat");
    helper->SetPathPoint();
    EXPECT_EQ(helper->pathPointIndex, 0) << "the third plot is still locked";
    EXPECT_EQ(helper->currentPathPoint.get(), &w.find("/Farm/P1").transform());
    EXPECT_FALSE(detect.enabled());
    EXPECT_EQ(helper->animator->triggerHistory.back(), "Walking");
}

// Plays a catch from start to end: the helper finds the crab and walks up, its volume touches the
// crab's, the hole lets the crab go, the harvest is counted, and the crab flies to the helper and
// disappears.
TEST_F(Workers, ACrabTouchedByTheHelpersVolumeIsCaughtQuietlyAndFliesToIt) {
    scene.set("/Farm/Helper", "Helper", helperAs(ProductionType::Crab));
    withPlots({R"({"name": "Hole", "components": [{"type": "Production", "productionType": "Crab",
                 "crabObj": "Crab", "walkingAreaBox": "Area", "maxCrabNum": 0}],
                 "children": [{"name": "Area", "position": [30, 0, 0], "components": [{"type": "BoxVolume",
                 "isTrigger": true, "size": [0, 1, 0]}]}]})"}); // an area of no size: the crab stays put
    open();
    auto& hole = plot("Hole");
    // Makes one crab even though maxCrabNum is 0. The size check after it guards the access to
    // crabs[0].
    hole.GenCrab(true);
    ASSERT_EQ(hole.crabs.size(), 1u);
    CrabControl& crab = *hole.crabs[0];
    auto& catchVolume = crab.object().addComponent<engine::SphereVolume>();
    catchVolume.isTrigger = true;
    catchVolume.radius = 0.3f;
    crab.detector = catchVolume;
    crab.transform().setPosition(vec3(3, 0, 0));
    // Noted just before the hire, so sounds played earlier do not count and only the catch could
    // raise the total.
    const std::size_t sounds = SoundManager::instance->efxSource->history.total();
    // Taken before the catch, because the hole drops the crab from its list when it is caught and
    // the object itself is gone after the flight. The Ref can still be asked whether the object
    // exists.
    engine::Ref<engine::SceneObject> crabObject(crab.object());

    hire(FarmUpgradeType::UnlockHelper);
    ASSERT_TRUE(w.runUntil([&] { return crab.isCaught; }, 8));
    EXPECT_EQ(hole.currentCrabNum, 0);
    EXPECT_TRUE(hole.crabs.empty());
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), 1) << "the warehouse counts the catch";
    EXPECT_FALSE(catchVolume.enabled());
    EXPECT_EQ(SoundManager::instance->efxSource->history.total(), sounds) << "a helper's catch is silent";
    w.seconds(1.0);
    const float before = engine::distance(crabObject->transform().position(), helper->transform().position());
    w.frames(3);
    EXPECT_LT(engine::distance(crabObject->transform().position(), helper->transform().position()), before);
    // The Ref is tested first, so isDestroyed is not called through it once the object is gone.
    EXPECT_TRUE(w.runUntil([&] { return !crabObject || crabObject->isDestroyed(); }, 3)) << "gone on arrival";
}

// The hire as the player makes it: the saved level is read when the farm starts.
TEST(HelperScenario, AHiredHelperHarvestsWhileTheFarmerStandsStill) {
    // The run without a hire is the control: the plot must stay ripe and the counts at zero, so
    // the harvest in the other run can only come from the helper.
    for (const bool hired : {false, true}) {
        SCOPED_TRACE(hired ? "hired" : "not hired");
        testing::WorkerFarm f;
        // From here the plot is 5 to the right and 2 ahead, well outside the first box, so within
        // the 8 s the helper has to widen its search, walk over and harvest.
        f.scene.setObject("/Farm/Helper", R"({"position": [-3, 0, 1]})");
        f.withPlots({plotAt("Plot", 2, 3)});
        f.setLevel(FarmUpgradeType::UnlockHelper, hired ? 1 : 0);
        f.open();
        const vec3 farmerAt = f.farm->player->transform().position();
        f.w.seconds(8);
        EXPECT_EQ(f.helper->object().activeFlag(), hired);
        EXPECT_EQ(f.plot("Plot").isBorn, !hired);
        EXPECT_EQ(RunStatistics::of(f.w.world()).harvests(), hired ? 1 : 0);
        EXPECT_EQ(f.yard->currentReceivedHarvest, hired ? 1 : 0) << "the harvest reaches the warehouse";
        EXPECT_EQ(f.farm->player->transform().position(), farmerAt);
    }
}

} // namespace
} // namespace farmstead
