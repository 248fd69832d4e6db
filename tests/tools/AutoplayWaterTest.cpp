// The autoplay at the water, on farms written by hand: which way it takes into and out of the
// water, what brings it out, and that every other farm is played as before.
#include "tools/Autoplay.h"

#include "engine/BoxVolume.h"
#include "farm/FarmManager.h"
#include "player/Player.h"
#include "player/WaterOnOffControl.h"
#include "support/HeadlessWorld.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace farmstead {
namespace {

using engine::vec3;
using Errand = Autoplay::Errand;
using Goal = Autoplay::Goal;
using Snapshot = Autoplay::FarmSnapshot;
using Edge = Snapshot::Edge;

// North is +z. The stations lie at z = 0 and z = -10, the shore at z = 5 and the fish at z = 9, so
// a straight way between a station and the fish has to cross z = 5. Yard and area sit on opposite
// sides in x, which lets the crossing point tell which of the two the farmer was heading for.
const vec3 kYard{-10, 0, 0};
const vec3 kArea{10, 0, 0};
const vec3 kPile{10, 0, -10};
const vec3 kFish{2, -1, 9};
// The shore: an edge 8 long at z = 5 with the water to the north, its trigger 0.4 deep.
const Edge kShore{{0, 0, 5}, {0, 0, 1}, 4.0f, 0.2f};
// The far bank at z = 20, the water to its south.
const Edge kFarBank{{0, 0, 20}, {0, 0, -1}, 4.0f, 0.2f};

// A fishing farm between errands: the farmer ashore with an empty stack of 5, a warehouse of
// one stored object per product with nothing in it, an empty output area, a bare pile, the
// shore, and one fish ripe in the water.
Snapshot shoreFarm() {
    // The farmer's place is left at the snapshot's default. The first case below counts on that
    // being the origin: its way to the fish at (2, 9) meets z = 5 at x = 2 * 5 / 9.
    Snapshot s;
    s.hasStack = true;
    s.capacity = 5;
    s.yard = kYard;
    s.area = kArea;
    s.areaCapacity = 6;
    s.pile = kPile;
    s.ripeInWater = true;
    s.edges = {kShore};
    s.ripePlots = {kFish};
    return s;
}

// Sets the flag and the place together, since a farmer in the water must also stand on the water
// side of the shore. The default place, z = 8, is 3 north of the shore, and the crossings worked
// out below start from there.
void swimming(Snapshot& s, vec3 at = {0, -0.9f, 8}) {
    s.inWater = true;
    s.farmer = at;
}

// One change to the shore farm and the goal it must lead to. An empty errand means that no goal at
// all is expected, and the point is then not looked at.
struct Case {
    const char* what;
    std::function<void(Snapshot&)> farm;
    std::optional<Errand> errand;
    vec3 point{0};
};

TEST(AutoplayWater, CrossesTheShoreOnTheShortestWayAndFishesUntilTheLandCalls) {
    // A crossing point lies 0.8 beyond the edge's middle line, on the side the farmer is going to:
    // 5.8 into the water at the shore and 4.2 out of it, 19.2 and 20.8 at the far bank. That is
    // 0.6 more than the trigger's half depth of 0.2, so the farmer passes right through it.
    const Case cases[] = {
        // Ashore.
        {"a fish ripe: in where the way to it meets the shore, aiming past the edge",
         [](Snapshot&) {},
         Errand::EnterWater,
         {2 * 5.0f / 9.0f, 0, 5.8f}},
        {"a fish beyond the end of the shore: in just inside the end",
         [](Snapshot& s) {
             // The straight way would meet the shore at x = 12 * 5 / 9, about 6.7, but the edge
             // ends at x = 4. The crossing is held 1 inside the end, hence 3. In the next case the
             // half length of 0.8 is less than that margin, so the middle is what remains.
             s.ripePlots = {{12, -1, 9}};
         },
         Errand::EnterWater,
         {3, 0, 5.8f}},
        {"a shore too short to cross off its middle: in at its middle",
         [](Snapshot& s) { s.edges[0].halfLength = 0.8f; },
         Errand::EnterWater,
         {0, 0, 5.8f}},
        {"notes on the pile come first", [](Snapshot& s) { s.notes = 1, s.notesSettled = true; },
         Errand::Collect, kPile},
        {"the yard fills the stack: load before going in", [](Snapshot& s) { s.yardStock = 5; }, Errand::Load,
         kYard},
        {"nothing ripe: wait ashore", [](Snapshot& s) { s.ripePlots.clear(); }, std::nullopt},
        {"the way in from the far side: through the far bank",
         [](Snapshot& s) {
             // From z = 26 the fish at z = 12 is straight ahead through the far bank at z = 20,
             // while the shore at z = 5 would mean going past the water and back.
             s.farmer = {0, 0, 26};
             s.edges = {kShore, kFarBank};
             s.ripePlots = {{0, -1, 12}};
         },
         Errand::EnterWater,
         {0, 0, 19.2f}},
        {"the far bank to be avoided: round to the shore",
         [](Snapshot& s) {
             s.farmer = {0, 0, 26};
             s.edges = {kShore, kFarBank};
             // Avoiding an edge outweighs the length of the way: the same farmer and fish as in
             // the case before now give the shore.
             s.edges[1].avoid = true;
             s.ripePlots = {{0, -1, 12}};
         },
         Errand::EnterWater,
         {0, 0, 5.8f}},
        {"every edge to be avoided: the shortest way still",
         [](Snapshot& s) {
             s.farmer = {0, 0, 26};
             s.edges = {kShore, kFarBank};
             // With both edges marked there is nothing better to turn to, so the marks cancel out
             // and the length decides again. The farmer is never left without a way in.
             s.edges[0].avoid = s.edges[1].avoid = true;
             s.ripePlots = {{0, -1, 12}};
         },
         Errand::EnterWater,
         {0, 0, 19.2f}},
        // In the water.
        {"a fish: catch it", [](Snapshot& s) { swimming(s); }, Errand::Harvest, kFish},
        {"the only fish under the farmer: swim off it",
         [](Snapshot& s) {
             // The fish is at x = 2 and the farmer half a unit east of it. The expected point lies
             // 2 further east, on the line from the fish through the farmer.
             swimming(s, {2.5f, -1, 9});
         },
         Errand::Harvest,
         {4.5f, -1, 9}},
        {"the yard could fill the stack: out on the way to it",
         [](Snapshot& s) {
             swimming(s);
             // Five in the yard is a full stack for the capacity of 5. The line from (0, 8) to the
             // yard at (-10, 0) meets z = 5 at x = -3.75, which the margin at the end of the shore
             // brings back to -3.
             s.yardStock = 5;
         },
         Errand::LeaveWater,
         {-3, 0, 4.2f}},
        {"too little in the yard: fishing goes on",
         [](Snapshot& s) {
             swimming(s);
             // One short of the capacity of 5, the last count that doesn't call the farmer out.
             s.yardStock = 4;
         },
         Errand::Harvest, kFish},
        {"a few notes: fishing goes on",
         [](Snapshot& s) {
             swimming(s);
             s.notes = 4, s.notesSettled = true;
         },
         Errand::Harvest, kFish},
        {"a stack's worth of notes: out to the pile",
         [](Snapshot& s) {
             swimming(s);
             // The threshold is again the stack's capacity, 5. From z = 8 to the pile at z = -10
             // is 18, of which 3 are swum before the shore, so x = 10 * 3 / 18, inside the margin
             // and not held back.
             s.notes = 5, s.notesSettled = true;
         },
         Errand::LeaveWater,
         {10 * 3.0f / 18.0f, 0, 4.2f}},
        {"nothing ripe: out towards the warehouse",
         [](Snapshot& s) {
             swimming(s);
             s.ripePlots.clear();
         },
         Errand::LeaveWater,
         {-3, 0, 4.2f}},
        {"a part stack and nothing left to catch: out to sell it",
         [](Snapshot& s) {
             // Starting at x = 10 tells the two stations apart: the way to the area runs along x =
             // 10 and is held at 3, whereas the way to the yard would cross at x = 2.5.
             swimming(s, {10, -0.9f, 8});
             s.carried = 2;
             s.ripePlots.clear();
         },
         Errand::LeaveWater,
         {3, 0, 4.2f}},
        {"the way out nearest the goal: the far bank for a goal beyond it",
         [](Snapshot& s) {
             swimming(s, {0, -0.9f, 15});
             s.edges = {kShore, kFarBank};
             // The yard is moved north of the far bank. By that bank the way from z = 15 is 15
             // long, by the shore it would be 10 out and 25 back.
             s.yard = vec3(0, 0, 30);
             s.ripePlots.clear();
         },
         Errand::LeaveWater,
         {0, 0, 20.8f}},
        // Farms without water to cross.
        {"a fishing farm without an edge: straight at the fish", [](Snapshot& s) { s.edges.clear(); },
         Errand::Harvest, kFish},
        {"a farm whose ripe plots stand on land: no water at all", [](Snapshot& s) { s.ripeInWater = false; },
         Errand::Harvest, kFish},
    };
    // One autoplay answers all the cases in turn, so nothing it remembers from one farm may colour
    // its answer for the next. It has no spending policy, which keeps spending goals out of the
    // table.
    Autoplay autoplay;
    autoplay.setSpendingPolicy(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot s = shoreFarm();
        c.farm(s);
        const std::optional<Goal> goal = autoplay.choose(s);
        // Ends the test on a mismatch, because the lines below read both optionals.
        ASSERT_EQ(goal.has_value(), c.errand.has_value());
        if (!goal) continue;
        EXPECT_EQ(goal->errand, *c.errand);
        // The distance takes in the height too: crossing points are expected at y = 0, though the
        // farmer swims at -0.9.
        EXPECT_NEAR(glm::length(goal->point - c.point), 0.0f, 1e-4f)
            << goal->point.x << ", " << goal->point.y << ", " << goal->point.z;
        if (goal->errand == Errand::EnterWater || goal->errand == Errand::LeaveWater) {
            EXPECT_FALSE(goal->station) << "an edge is walked through, not stood on";
        }
    }
}

// Spends as soon as there is money: its goals, like every station, lie ashore.
class SpendAtOnce : public Autoplay::SpendingPolicy {
public:
    std::optional<Goal> spend(const Snapshot& farm) const override {
        if (farm.balance < 100.0f) return std::nullopt;
        // The errand is left at None, yet the test below expects Spend from choose, so the
        // autoplay names the errand itself and takes the place from the policy.
        return Goal{Errand::None, vec3(-6, 0, -4), true};
    }
};

TEST(AutoplayWater, SpendingCallsTheFarmerOutOfTheWater) {
    Autoplay autoplay;
    autoplay.setSpendingPolicy(std::make_unique<SpendAtOnce>());
    Snapshot s = shoreFarm();
    swimming(s);
    EXPECT_EQ(autoplay.choose(s)->errand, Errand::Harvest);
    // The fish is still ripe and the yard still empty, so the balance alone turns the answer from
    // Harvest to LeaveWater.
    s.balance = 150; // a mission's reward, paid while the farmer swims
    const std::optional<Goal> out = autoplay.choose(s);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->errand, Errand::LeaveWater);
    // Flag and place change together again: z = 3.6 is on the land side of the shore. With the
    // balance still at 150, spending now comes before going back in for the fish.
    s.inWater = false;
    s.farmer = vec3(-1, 0, 3.6f);
    EXPECT_EQ(autoplay.choose(s)->errand, Errand::Spend);
}

TEST(AutoplayWater, AFarmerStuckOnACrossingMarksTheEdgeItWasCrossing) {
    Snapshot s = shoreFarm();
    // The order matters, since the expected values are indices into this list: 0 for the shore, 1
    // for the far bank.
    s.edges = {kShore, kFarBank};
    const struct {
        const char* what;
        Goal goal;
        std::optional<std::size_t> edge;
    } cases[] = {
        {"into the water at the shore", {Errand::EnterWater, {3, 0, 5.8f}, false}, 0},
        {"out of it at the far bank", {Errand::LeaveWater, {-2, 0, 20.8f}, false}, 1},
        {"on the way to a station", {Errand::Load, {0, 0, 19}, true}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Autoplay::edgeCrossed(s, c.goal), c.edge);
    }
}

// The edges as the snapshot reads them from a farm: the fishing water's shore (8 by 0.4, the
// water north), a short edge turned a quarter round (the water to its east), and one turned
// an eighth round with the water to the north-east; one more edge is switched off.
TEST(AutoplayWater, TheSnapshotReadsEachEdgeAsTheFarmerCrossesIt) {
    testing::SceneFixture scene("water");
    // The tables stand apart from the rest of the component so that they can be joined in between
    // its two halves below.
    const char* tables = R"("PlayerSpeed": [40, 40, 40, 40, 40, 40, 40, 40, 40, 40],
        "HelperSpeed": [3, 3, 3, 3, 3, 3, 3, 3, 3, 3], "RebornTime": [6, 6, 6, 6, 6, 6, 6, 6, 6, 6],
        "ProductPrice": [5, 5, 5, 5, 5, 5, 5, 5, 5, 5], "PlayerCapacity": [5, 5, 5, 5, 5, 5, 5, 5, 5, 5],
        "Helper2Speed": [2, 2, 2, 2, 2, 2, 2, 2, 2, 2], "Helper2Capacity": [4, 4, 4, 4, 4, 4, 4, 4, 4, 4])";
    scene.setObject("/Farm", std::string(R"({"components": [{"type": "FarmManager", "productionType": "Fish",
        "player": "Farmer", "pier": "Pier", "waterOnOffs": ["Shore", "Side", "Corner", "Closed"], )") +
                                 tables + "}]}");
    // The water's direction is given in the world's axes and doesn't turn with the edge: Side is
    // turned by 90 degrees, and its Right is still expected as (1, 0, 0). The box's first size
    // runs along the edge and its last across it, so 3 by 0.4 reads as halves of 1.5 and 0.2.
    scene.add("/Farm", R"(
        {"name": "Side", "position": [-6, 0, 9], "rotation": [0, 90, 0], "components": [
          {"type": "WaterOnOffControl", "waterDirection": "Right"},
          {"type": "BoxVolume", "isTrigger": true, "size": [3, 2, 0.4]}]},
        {"name": "Corner", "position": [6, 0, 6], "rotation": [0, 45, 0], "components": [
          {"type": "WaterOnOffControl", "waterDirection": "Forward_Right"},
          {"type": "BoxVolume", "isTrigger": true, "size": [2, 2, 0.4]}]},
        {"name": "Closed", "active": false, "position": [0, 0, 20], "components": [
          {"type": "WaterOnOffControl", "waterDirection": "Backward"},
          {"type": "BoxVolume", "isTrigger": true, "size": [8, 2, 0.4]}]})");
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
    w.frames(1);
    auto& farm = w.get<FarmManager>("/Farm");
    Player& farmer = *farm.player;
    // Set by hand, without swimming the farmer there, to see that the snapshot passes the flag on.
    farmer.isInWater = true;
    Autoplay autoplay;
    const Snapshot s = autoplay.snapshotOf(w.world(), farm, farmer, Errand::None);
    EXPECT_TRUE(s.ripeInWater);
    EXPECT_TRUE(s.inWater);
    const float r = std::sqrt(0.5f);
    // In the order of the farm's waterOnOffs, which the snapshot is expected to keep.
    const Edge expected[] = {
        {{0, 0, 5}, {0, 0, 1}, 4.0f, 0.2f},
        {{-6, 0, 9}, {1, 0, 0}, 1.5f, 0.2f},
        {{6, 0, 6}, {r, 0, r}, 1.0f, 0.2f},
    };
    ASSERT_EQ(s.edges.size(), 3u) << "the edge switched off is not crossed";
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The height of the centre is left out of the comparison; the expected centres are given
        // on the ground plane.
        EXPECT_NEAR(glm::length(vec3(s.edges[i].centre.x, 0, s.edges[i].centre.z) - expected[i].centre), 0,
                    1e-4f);
        EXPECT_NEAR(glm::length(s.edges[i].intoWater - expected[i].intoWater), 0, 1e-4f);
        EXPECT_NEAR(s.edges[i].halfLength, expected[i].halfLength, 1e-4f);
        EXPECT_NEAR(s.edges[i].halfDepth, expected[i].halfDepth, 1e-4f);
        EXPECT_FALSE(s.edges[i].avoid);
    }

    // The edges are kept between frames: one moved, turned, reshaped, turned to other water,
    // opened or closed shows in the next snapshot as a fresh autoplay reads it.
    const auto edgeOf = [&](const char* name) -> engine::SceneObject& {
        return w.get<WaterOnOffControl>(name).object();
    };
    const auto boxOf = [&](const char* name) { return edgeOf(name).getComponent<engine::BoxVolume>(); };
    // The changes are made one after another and not undone, so each snapshot sees all the earlier
    // ones as well. The edge opened in the fifth is still open when Side's box is switched off.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"an edge moved", [&] { edgeOf("/Farm/Side").transform().setPosition(vec3(-7, 0, 10)); }},
        {"an edge turned", [&] { edgeOf("/Farm/Corner").transform().setEulerAngles(vec3(0, 30, 0)); }},
        {"a box resized", [&] { boxOf("/Farm/Corner")->size = vec3(4, 2, 0.6f); }},
        {"the water on another side",
         [&] { w.get<WaterOnOffControl>("/Farm/Side").waterDirection = WaterDirection::Left; }},
        {"a closed edge opened", [&] { edgeOf("/Farm/Closed").setActive(true); }},
        {"a box switched off", [&] { boxOf("/Farm/Side")->setEnabled(false); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        // Made after the change, so it has no edges kept from before and must read them all from
        // the scene. The older autoplay has carried its own since the first snapshot and has to
        // notice the change.
        Autoplay fresh;
        const Snapshot now = autoplay.snapshotOf(w.world(), farm, farmer, Errand::None);
        const Snapshot wanted = fresh.snapshotOf(w.world(), farm, farmer, Errand::None);
        ASSERT_EQ(now.edges.size(), wanted.edges.size());
        for (std::size_t i = 0; i < now.edges.size(); ++i) {
            SCOPED_TRACE(i);
            // Compared exactly, unlike the handwritten values above: both snapshots work from the
            // same scene, so even the rounding should agree.
            EXPECT_EQ(now.edges[i].centre, wanted.edges[i].centre);
            EXPECT_EQ(now.edges[i].intoWater, wanted.edges[i].intoWater);
            EXPECT_EQ(now.edges[i].halfLength, wanted.edges[i].halfLength);
            EXPECT_EQ(now.edges[i].halfDepth, wanted.edges[i].halfDepth);
        }
    }
}

} // namespace
} // namespace farmstead
