// Plots: ripening, harvests by the farmer and by the helper, the products thrown out and
// their flights, egg placement, and the crab hole's crabs.
#include "core/RunStatistics.h"
#include "farm/FarmFixture.h"

#include "core/SoundManager.h"
#include "engine/Body.h"
#include "farm/CrabControl.h"
#include "selling/Warehouse.h"
#include "workers/Helper.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec3;

class Plots : public ::testing::Test {
protected:
    void open(const testing::SceneFixture& scene = testing::farmScene()) {
        ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
        w.frames(1);
        farm = &w.get<FarmManager>("/Farm");
        // Activating the farm hands the farmer control; without it a walk into a plot harvests
        // nothing, as a test below shows.
        farm->SetActive(true);
        farmer = farm->player.get();
    }
    Production& plot(int i) { return *farm->allFields[static_cast<std::size_t>(i)]; }
    void moveFarmerTo(vec3 p) {
        farmer->transform().setPosition(p);
        w.frames(2);
    }
    // The products currently thrown out by a plot (its children with a body).
    static std::vector<engine::SceneObject*> thrown(Production& p) {
        // A product marked as destroyed may still be listed as a child, so it is filtered out. Do
        // not hold the pointers past a product's arrival, which removes it.
        std::vector<engine::SceneObject*> out;
        for (engine::Transform* c : p.transform().children())
            if (c->object().getComponent<engine::Body>() && !c->object().isDestroyed())
                out.push_back(&c->object());
        return out;
    }
    std::size_t sounds() const { return SoundManager::instance->efxSource->history.total(); }

    testing::HeadlessWorld w;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
};

TEST_F(Plots, TheFarmerHarvestsARipePlotByWalkingIntoIt) {
    open();
    int raised = 0;
    plot(0).onHarvest.add([&] { ++raised; });
    ASSERT_TRUE(plot(0).isBorn);
    ASSERT_TRUE(plot(0).currentBornObj);
    // A Ref is taken so the wheat can be asked about after the harvest, when the plot has let go
    // of it; either an empty handle or a destroyed object passes.
    engine::Ref<engine::SceneObject> ripe = plot(0).currentBornObj;
    const std::size_t soundsBefore = sounds();
    moveFarmerTo(vec3(0, 0, 4));
    EXPECT_FALSE(plot(0).isBorn);
    EXPECT_TRUE(plot(1).isBorn);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), 1);
    EXPECT_TRUE(farmer->inHaverst) << "the farmer plays its harvest animation";
    EXPECT_EQ(sounds(), soundsBefore + 1);
    EXPECT_EQ(SoundManager::instance->efxSource->history.back().clip, SoundManager::instance->audio_harvest);
    EXPECT_EQ(w.haptics().pulses.size(), 1u);
    EXPECT_FALSE(plot(0).currentBornObj);
    EXPECT_TRUE(!ripe || ripe->isDestroyed()) << "the ripe wheat is gone";
    EXPECT_TRUE(w.find("/Farm/Plot1/Seedling").activeFlag()) << "the seedling shows while it regrows";

    // It regrows after the regrow time in force at the harvest.
    w.seconds(plot(0).rebornTime - 0.1);
    EXPECT_FALSE(plot(0).isBorn);
    // The two waits bracket the regrow time: about 0.1 s before it the plot is still bare, 0.1 s
    // after it the plot is ripe.
    w.seconds(0.2);
    EXPECT_TRUE(plot(0).isBorn);
    EXPECT_FALSE(w.find("/Farm/Plot1/Seedling").activeFlag());
}

TEST_F(Plots, APlotThatRipensUnderAStandingFarmerWaitsForTheNextVisit) {
    open();
    moveFarmerTo(vec3(0, 0, 4));
    ASSERT_FALSE(plot(0).isBorn);
    w.seconds(plot(0).rebornTime + 1);
    EXPECT_TRUE(plot(0).isBorn) << "ripe again, and the farmer still stands in it";
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), 1);
    // Stepping out and back in makes a new entry; standing in the plot as it ripened did not
    // harvest it.
    moveFarmerTo(vec3(0, 0, 0));
    moveFarmerTo(vec3(0, 0, 4));
    EXPECT_FALSE(plot(0).isBorn);
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), 2);
}

TEST_F(Plots, AFarmerWithoutControlHarvestsNothing) {
    open();
    farm->SetActive(false);
    moveFarmerTo(vec3(0, 0, 4));
    EXPECT_TRUE(plot(0).isBorn);
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), 0);
}

TEST_F(Plots, TheHelpersHarvestIsCountedQuietlyAndFliesToTheHelper) {
    open();
    int raised = 0;
    plot(1).onHarvest.add([&] { ++raised; });
    const std::size_t soundsBefore = sounds();
    engine::Transform& helper = farm->helper->transform();
    helper.setPosition(vec3(4, 0, 4));
    w.frames(2);
    EXPECT_FALSE(plot(1).isBorn);
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), 1) << "the warehouse still counts it";
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(sounds(), soundsBefore);
    EXPECT_TRUE(w.haptics().pulses.empty());
    EXPECT_FALSE(farmer->inHaverst);

    const auto products = thrown(plot(1));
    ASSERT_FALSE(products.empty());
    helper.setPosition(vec3(10, 0, 4)); // the flight follows the helper where it goes
    // Products fall freely for a second before they fly, so 1.05 s is just past the start of the
    // flight.
    w.seconds(1.05);
    const vec3 start = products[0]->transform().position();
    w.frames(1);
    const vec3 goal = helper.position() + vec3(0, 1, 0);
    // The helper has moved since the harvest, so getting nearer to one unit above its present
    // place shows that the target is read after the throw and not fixed by it.
    EXPECT_LT(engine::distance(products[0]->transform().position(), goal), engine::distance(start, goal));
    w.seconds(2);
    EXPECT_TRUE(thrown(plot(1)).empty()) << "every product is gone once it has arrived";
}

TEST_F(Plots, ThrownCountsFollowLooseNum) {
    open();
    struct Case {
        int looseNum;
        int min, max;
    };
    for (const Case c : {Case{1, 1, 1}, Case{10, 8, 12}, Case{0, 0, 0}}) {
        plot(0).looseNum = c.looseNum;
        int seenMin = 100, seenMax = -1;
        for (int i = 0; i < 40; ++i) {
            const std::size_t before = thrown(plot(0)).size();
            // Set by hand so that 40 harvests need no regrowing in between.
            plot(0).isBorn = true;
            plot(0).BeingHarvest(false);
            // Earlier products are still in the air, since no time passes inside the loop, so each
            // harvest is the difference of two counts.
            const int n = static_cast<int>(thrown(plot(0)).size() - before);
            seenMin = std::min(seenMin, n);
            seenMax = std::max(seenMax, n);
        }
        EXPECT_GE(seenMin, c.min) << "looseNum " << c.looseNum;
        EXPECT_LE(seenMax, c.max) << "looseNum " << c.looseNum;
        w.seconds(3);
    }
}

TEST_F(Plots, ThrownWheatIsPushedUpThenFallsThenFlies) {
    open();
    // No frame runs before the velocity is read, so it holds the push and nothing of the later
    // fall.
    plot(0).BeingHarvest(false);
    const auto products = thrown(plot(0));
    ASSERT_FALSE(products.empty());
    auto* body = products[0]->getComponent<engine::Body>();

    // One step of the push: 200 up, plus up to 60 along the way out from the plot, which
    // starts 45 degrees up.
    const float dt = w.world().time().stepTime;
    // The outward part lies between 30 and 60, and sin 45 degrees, about 0.707, of it goes up. The
    // bounds are therefore 221 and 242.6 times the step, with 0.7 and 0.71 leaving room for
    // rounding.
    EXPECT_GE(body->velocity.y, (200.0f + 0.7f * 30.0f) * dt);
    EXPECT_LE(body->velocity.y, (200.0f + 0.71f * 60.0f) * dt);
    EXPECT_FALSE(body->isKinematic);
    w.seconds(0.98);
    EXPECT_FALSE(body->isKinematic) << "it falls freely for a second";
    w.seconds(0.05);
    EXPECT_TRUE(body->isKinematic) << "then it flies";
}

// Two objects in one string, joined by a comma, to be spliced into the farm's list of children.
// The place for an egg is drawn from the flat 6 by 4 box around (10, 0, 10), and mask 32 makes the
// checker look at layer 5.
const char* kEggPlot = R"({"template": "WheatPlot", "name": "Egg", "position": [0, 0, 30],
   "components": [{"type": "Production", "productionType": "Egg", "egg_Y": 0.3, "fieldAreaBox": "/Farm/EggArea",
                   "overlapChecker": "."},
                  {"type": "OverlapChecker", "m_LayerMask": 32, "checkDistance": 0.5}]},
  {"name": "EggArea", "position": [10, 0, 10], "components": [{"type": "BoxVolume", "isTrigger": true,
   "size": [6, 0, 4]}]})";

TEST_F(Plots, AnEggLooksForAFreePlaceTenTimesAtMost) {
    for (const bool blocked : {false, true}) {
        testing::HeadlessWorld fresh;
        std::string plots = kEggPlot;
        // The blocker lies on the checked layer and covers the whole egg area and well beyond, so
        // each of the ten places is refused.
        if (blocked)
            plots += R"(, {"name": "Blocker", "layer": 5, "position": [10, 0, 10],
                           "components": [{"type": "BoxVolume", "isTrigger": true, "size": [40, 4, 40]}]})";
        ASSERT_TRUE(fresh.openFixture(testing::farmWithPlots(plots, R"("Egg")")))
            << fresh.world().contentError();
        fresh.frames(1);
        auto& egg = fresh.get<Production>("/Farm/Egg");
        ASSERT_TRUE(egg.isBorn);
        // Lays the egg again, replaying its draws: the ripe product, then up to ten places.
        egg.isBorn = false;
        // A copy, taken before the egg is laid: it hands out the same numbers as the world's
        // generator without advancing it. A draw added to or removed from the laying has to be
        // mirrored below.
        engine::Random replay = fresh.world().random();
        egg.SetBorn(false);
        replay.range(0, 1);
        vec3 expected;
        for (int i = 0; i < (blocked ? 10 : 1); ++i) {
            // The declarators run left to right, which gives the draws in the order x, y, z. The y
            // draw is kept although its range is empty, so the sequence matches the one being
            // replayed.
            const float x = replay.range(-3.0f, 3.0f), y = replay.range(-0.0f, 0.0f),
                        z = replay.range(-2.0f, 2.0f);
            // Overwritten on each turn, so the last place tried is what remains: with the blocker,
            // the tenth is kept although it is taken too.
            expected = vec3(10, 0, 10) + vec3(x, y, z);
        }
        EXPECT_NEAR(egg.transform().position().x, expected.x, 1e-4f)
            << (blocked ? "tenth place" : "first place");
        EXPECT_NEAR(egg.transform().position().z, expected.z, 1e-4f);
        EXPECT_EQ(egg.transform().position().y, 0.0f);
        EXPECT_NEAR(egg.currentBornObj->transform().localPosition().y, 0.3f, 1e-5f);
    }
}

TEST_F(Plots, AnEggGoesIntoTheMachineOnlyWithTheTopVehicle) {
    open(testing::farmScene(R"({"allFields": ["Plot1", "Plot2", "Egg"]})").add("/Farm", kEggPlot));
    Production& egg = plot(2);
    engine::SceneObject& machine = w.world().createObject("Machine", &farmer->transform());
    machine.transform().setLocalPosition(vec3(0, 1.5f, -1));
    farmer->EggMachineTransform = machine.transform();
    struct Case {
        int level;
        bool pushed;
    };
    for (const Case c : {Case{3, false}, Case{0, true}}) {
        farmer->equipmentLv = c.level;
        egg.isBorn = true;
        egg.BeingHarvest(false);
        const auto products = thrown(egg);
        ASSERT_FALSE(products.empty());
        auto* body = products.back()->getComponent<engine::Body>();
        // At level 3 the product is kinematic at once and gets no push; at level 0 it is thrown up
        // as wheat is. In both cases it has to be gone within three seconds.
        EXPECT_EQ(body->isKinematic, !c.pushed) << "level " << c.level;
        EXPECT_EQ(body->velocity.y > 0, c.pushed) << "level " << c.level;
        w.seconds(3);
        EXPECT_TRUE(thrown(egg).empty()) << "level " << c.level;
    }
}

// looseNum is 0, so that a catch throws out no products. The beach is 8 by 6 around the hole,
// which gives the limits of 4 and 3 checked for the crabs.
const char* kCrabHole = R"({"name": "Hole", "position": [0, 0, 10], "components": [
    {"type": "Production", "productionType": "Crab", "crabObj": "Crab", "walkingAreaBox": "/Farm/Beach", "looseNum": 0}]},
  {"name": "Beach", "position": [0, 0, 10], "components": [{"type": "BoxVolume", "isTrigger": true, "size": [8, 0, 6]}]})";

TEST_F(Plots, ACrabHoleStartsWithFiveCrabsAndItsSpawnerAddsASixth) {
    open(testing::farmWithPlots(kCrabHole, R"("Hole")"));
    Production& hole = plot(0);
    EXPECT_TRUE(hole.isUnlocked);
    EXPECT_EQ(hole.currentCrabNum, 5);
    for (auto& crab : hole.crabs) {
        const vec3 p = crab->transform().position();
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_LE(std::abs(p.x), 4.0f);
        EXPECT_LE(std::abs(p.z - 10), 3.0f);
        EXPECT_EQ(crab->parentHole.get(), &hole);
        EXPECT_EQ(crab->playerObj.get(), &farmer->object());
    }
    w.seconds(2.05);
    EXPECT_EQ(hole.currentCrabNum, 6) << "the spawner tested the count before the first frame";
    EXPECT_EQ(hole.crabs.size(), 6u);

    int raised = 0;
    hole.onHarvest.add([&] { ++raised; });
    hole.BeingCaught(*hole.crabs.back(), false);
    // back() is looked up anew: once the first catch has taken its crab off the list, the second
    // call catches another one. Six crabs less two gives the 4 below, and both catches count as
    // harvests.
    hole.BeingCaught(*hole.crabs.back(), true);
    EXPECT_EQ(raised, 1) << "only the farmer's catch raises the harvest";
    EXPECT_EQ(hole.currentCrabNum, 4);
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), 2);
}

} // namespace
} // namespace farmstead
