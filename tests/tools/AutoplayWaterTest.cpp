// The autoplay at the water, on farms written by hand: which way it takes into and out of the
// water, what brings it out, and that every other farm is played as before.
#include "tools/Autoplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace farmstead {
namespace {

using engine::vec3;
using Errand = Autoplay::Errand;
using Goal = Autoplay::Goal;
using Snapshot = Autoplay::FarmSnapshot;
using Edge = Snapshot::Edge;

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

void swimming(Snapshot& s, vec3 at = {0, -0.9f, 8}) {
    s.inWater = true;
    s.farmer = at;
}

struct Case {
    const char* what;
    std::function<void(Snapshot&)> farm;
    std::optional<Errand> errand;
    vec3 point{0};
};

TEST(AutoplayWater, CrossesTheShoreOnTheShortestWayAndFishesUntilTheLandCalls) {
    const Case cases[] = {
        // Ashore.
        {"a fish ripe: in where the way to it meets the shore, aiming past the edge",
         [](Snapshot&) {},
         Errand::EnterWater,
         {2 * 5.0f / 9.0f, 0, 5.8f}},
        {"a fish beyond the end of the shore: in just inside the end",
         [](Snapshot& s) {
             s.ripePlots = {{12, -1, 9}};
         },
         Errand::EnterWater,
         {3.5f, 0, 5.8f}},
        {"a shore shorter than the farmer: in at its middle",
         [](Snapshot& s) { s.edges[0].halfLength = 0.3f; },
         Errand::EnterWater,
         {0, 0, 5.8f}},
        {"notes on the pile come first", [](Snapshot& s) { s.notes = 1, s.notesSettled = true; },
         Errand::Collect, kPile},
        {"the yard fills the stack: load before going in", [](Snapshot& s) { s.yardStock = 5; }, Errand::Load,
         kYard},
        {"nothing ripe: wait ashore", [](Snapshot& s) { s.ripePlots.clear(); }, std::nullopt},
        {"the way in from the far side: through the far bank",
         [](Snapshot& s) {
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
             s.edges[1].avoid = true;
             s.ripePlots = {{0, -1, 12}};
         },
         Errand::EnterWater,
         {0, 0, 5.8f}},
        {"every edge to be avoided: the shortest way still",
         [](Snapshot& s) {
             s.farmer = {0, 0, 26};
             s.edges = {kShore, kFarBank};
             s.edges[0].avoid = s.edges[1].avoid = true;
             s.ripePlots = {{0, -1, 12}};
         },
         Errand::EnterWater,
         {0, 0, 19.2f}},
        // In the water.
        {"a fish: catch it", [](Snapshot& s) { swimming(s); }, Errand::Harvest, kFish},
        {"the only fish under the farmer: swim off it",
         [](Snapshot& s) {
             swimming(s, {2.5f, -1, 9});
         },
         Errand::Harvest,
         {4.5f, -1, 9}},
        {"the yard could fill the stack: out on the way to it",
         [](Snapshot& s) {
             swimming(s);
             s.yardStock = 5;
         },
         Errand::LeaveWater,
         {-3.5f, 0, 4.2f}},
        {"too little in the yard: fishing goes on",
         [](Snapshot& s) {
             swimming(s);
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
         {-3.5f, 0, 4.2f}},
        {"a part stack and nothing left to catch: out to sell it",
         [](Snapshot& s) {
             swimming(s, {10, -0.9f, 8});
             s.carried = 2;
             s.ripePlots.clear();
         },
         Errand::LeaveWater,
         {3.5f, 0, 4.2f}},
        {"the way out nearest the goal: the far bank for a goal beyond it",
         [](Snapshot& s) {
             swimming(s, {0, -0.9f, 15});
             s.edges = {kShore, kFarBank};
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
    Autoplay autoplay;
    autoplay.setSpendingPolicy(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot s = shoreFarm();
        c.farm(s);
        const std::optional<Goal> goal = autoplay.choose(s);
        ASSERT_EQ(goal.has_value(), c.errand.has_value());
        if (!goal) continue;
        EXPECT_EQ(goal->errand, *c.errand);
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
        return Goal{Errand::None, vec3(-6, 0, -4), true};
    }
};

TEST(AutoplayWater, SpendingCallsTheFarmerOutOfTheWater) {
    Autoplay autoplay;
    autoplay.setSpendingPolicy(std::make_unique<SpendAtOnce>());
    Snapshot s = shoreFarm();
    swimming(s);
    EXPECT_EQ(autoplay.choose(s)->errand, Errand::Harvest);
    s.balance = 150; // a mission's reward, paid while the farmer swims
    const std::optional<Goal> out = autoplay.choose(s);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->errand, Errand::LeaveWater);
    s.inWater = false;
    s.farmer = vec3(-1, 0, 3.6f);
    EXPECT_EQ(autoplay.choose(s)->errand, Errand::Spend);
}

TEST(AutoplayWater, AFarmerStuckOnACrossingMarksTheEdgeItWasCrossing) {
    Snapshot s = shoreFarm();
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

} // namespace
} // namespace farmstead
