// The fishing farm's water: edges that send the farmer in and out, the pier's choice of boat,
// and the boat that fetches the farmer, carries it and stays where it was left.
#include "engine/EngineTestKit.h"
#include "engine/Joystick.h"
#include "engine/Volume.h"
#include "player/BoatControl.h"
#include "player/PierControl.h"
#include "player/Player.h"
#include "player/WaterOnOffControl.h"
#include "support/HeadlessWorld.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace farmstead {
namespace {

using engine::SceneObject;
using engine::vec3;
using enginetest::near;
using enginetest::sameRotation;

// Drives a small water scene one physics step at a time: a farmer is placed at a shore edge, the
// edge starts a timed jump, and the landing point shows whether the farmer swims or rides. The
// pier holds the boat choice that the edge draws on, so most boat tests set both before moving the
// farmer. A boat aboard hangs under the farmer and returns to the pier's children when left. Since
// each move also runs a step, timing checks count that step too.
class Water : public ::testing::Test {
public:
    void SetUp() override { open(testing::SceneFixture("water")); }

    // Looping tests call this again to start each case from a fresh scene, which is why the boats
    // are looked up anew here. A failed assertion leaves only this method, not the test that
    // called it.
    void open(const testing::SceneFixture& scene) {
        ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
        w.frames(1);
        // Index 0 stays empty so that a boat's index equals its level; `boat()` therefore takes 1
        // to 3 only.
        for (int i = 1; i <= 3; ++i) boats[i] = w.find("/Farm/Pier/Boat" + std::to_string(i));
        player().UpdateSpeed(10, 0);
        player().SetActive(true);
        edge().SetData(0, player(), &pier());
    }
    // Gives the same level to farmer, pier and edge. Tests that need them to disagree call one
    // `SetData` on its own afterwards.
    void withBoat(int lv) {
        player().SetEquipment(lv);
        pier().SetData(lv, player());
        edge().SetData(lv, player(), &pier());
    }

    Player& player() { return w.get<Player>("/Farm/Farmer"); }
    PierControl& pier() { return w.get<PierControl>("/Farm/Pier"); }
    WaterOnOffControl& edge() { return w.get<WaterOnOffControl>("/Farm/Shore"); }
    // Taken at the start: a boat aboard is found under the farmer.
    SceneObject& boat(int lv) { return *boats[lv]; }
    BoatControl& boatControl(int lv) { return *boat(lv).getComponent<BoatControl>(); }
    vec3 at() { return player().transform().position(); }
    float dt() { return w.world().time().stepTime; }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) w.world().frame(dt());
    }
    // Puts the farmer there and lets physics see it.
    void moveTo(vec3 p) {
        player().transform().setPosition(p);
        step();
    }
    // Steps until the farmer is no longer held and returns the game seconds spent in this call, so
    // steps of the jump already run by `moveTo` are not in the result. A farmer not held at the
    // start gives 0. Past the limit the loop stops and the expectation fails, instead of hanging.
    double untilLanded(double limit = 6) {
        const double start = w.world().time().gameSeconds;
        while (player().isHeld() && w.world().time().gameSeconds - start < limit) step();
        EXPECT_FALSE(player().isHeld()) << "the jump never ended";
        return w.world().time().gameSeconds - start;
    }

    testing::HeadlessWorld w;
    engine::Ref<SceneObject> boats[4];
};

// ---- water edges ----

TEST_F(Water, TheSameEdgeSendsTheFarmerInFromLandAndOutFromTheWater) {
    // The jump covers 2 along z in either direction: 4.9 lands at 6.9 going in, and 5.4 lands at
    // 3.4 coming out. The height changes from 0 to -0.9 and back.
    moveTo({0, 0, 4.9f});
    EXPECT_TRUE(player().isInWater);
    EXPECT_TRUE(player().isZooming);
    EXPECT_TRUE(near(player().transform().forward(), {0, 0, 1})) << "facing the water";
    untilLanded();
    EXPECT_TRUE(near(at(), {0, -0.9f, 6.9f}, 1e-4f)) << "swimming: no boat yet";

    moveTo({0, -0.9f, 5.4f});
    EXPECT_TRUE(player().isZooming) << "back at the edge from the water";
    EXPECT_TRUE(near(player().transform().forward(), {0, 0, -1}));
    untilLanded();
    EXPECT_FALSE(player().isInWater);
    EXPECT_TRUE(near(at(), {0, 0, 3.4f}, 1e-4f));
}

TEST_F(Water, AnEdgeIgnoresAllButTheFarmerFreeToJump) {
    struct Case {
        const char* what;
        void (*arrange)(Water&);
        const char* enters;
    };
    const Case cases[] = {
        {"a crate of its own", [](Water&) {}, "/Farm/Crate"},
        {"the farmer's trigger volume alone",
         [](Water& t) {
             t.w.find("/Farm/Farmer/NormalCollider").getComponent<engine::Volume>()->setEnabled(false);
         },
         "/Farm/Farmer"},
        {"the farmer during a camera zoom", [](Water& t) { t.player().isZooming = true; }, "/Farm/Farmer"},
        {"the farmer still in a jump after a zoom ended", [](Water& t) { t.player().inWaterJump = true; },
         "/Farm/Farmer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(testing::SceneFixture("water"));
        c.arrange(*this);
        // Compared only for the crate case; in the others the farmer itself is moved to the edge,
        // so its position has to differ.
        const vec3 farmerWas = at();
        w.find(c.enters).transform().setPosition({0, 0, 5});
        step(3);
        EXPECT_FALSE(player().isInWater);
        if (std::string(c.enters) != "/Farm/Farmer") {
            EXPECT_TRUE(near(at(), farmerWas));
        }
    }
}

TEST_F(Water, AZoomEndingInMidJumpLeavesTheJumpAlone) {
    moveTo({0, 0, 4.9f});
    step(10);
    player().isZooming = false; // the camera rig lets go of the farmer
    // With the zoom flag cleared, a full sideways stick would show as an x offset or leftover
    // velocity if input reached the body during the jump.
    w.get<engine::Joystick>("/Joystick").setDeflection({1, 0});
    const double took = untilLanded();
    // Adds back the 11 steps run before timing began: one inside `moveTo` and ten from `step(10)`.
    EXPECT_NEAR(took + 11 * dt(), 1.5, 0.06) << "the jump keeps its time";
    EXPECT_TRUE(near(at(), {0, -0.9f, 6.9f}, 1e-4f)) << "the stick did not push it off its arc";
    EXPECT_EQ(w.get<engine::Body>("/Farm/Farmer").velocity, vec3(0));
}

TEST_F(Water, AnEdgeWithoutAPierLetsTheFarmerSwim) {
    edge().SetData(0, player(), nullptr);
    moveTo({0, 0, 4.9f});
    EXPECT_TRUE(player().isInWater);
    untilLanded();
    EXPECT_TRUE(near(at(), {0, -0.9f, 6.9f}, 1e-4f));
}

// ---- the pier's boats ----

TEST_F(Water, ThePierKeepsTheChosenBoatReady) {
    struct Choice {
        int lv;
        int inUse; // 0: no boat
    };
    // The order matters, as each choice builds on the last. Level 0 gives no boat at first, but
    // after level 2 both 0 and -1 leave boat 2 in use; only a new positive level replaces it.
    const Choice choices[] = {{0, 0}, {2, 2}, {0, 2}, {-1, 2}, {3, 3}, {1, 1}};
    for (const Choice& c : choices) {
        SCOPED_TRACE("level " + std::to_string(c.lv));
        pier().SetData(c.lv, player());
        EXPECT_EQ(pier().withBoat, c.inUse > 0);
        EXPECT_EQ(pier().currentBoat.get(), c.inUse ? &boat(c.inUse) : nullptr);
        if (c.inUse) {
            for (int i = 1; i <= 3; ++i) EXPECT_EQ(boat(i).activeFlag(), i == c.inUse) << "boat " << i;
        }
    }
}

TEST_F(Water, ABoatLevelThePierDoesNotHaveMeansNoBoat) {
    for (int saved : {4, 9}) {
        SCOPED_TRACE(saved);
        open(testing::SceneFixture("water"));
        // Starts from a valid boat so that clearing it can be seen. Farmer and edge keep level 2
        // afterwards, so the swim below shows that the pier's lack of a boat decides.
        withBoat(2);
        const auto warningsBefore = w.log().lines.size();
        pier().SetData(saved, player());
        EXPECT_FALSE(pier().withBoat);
        EXPECT_EQ(pier().currentBoat.get(), nullptr);
        for (int i = 1; i <= 3; ++i) EXPECT_FALSE(boat(i).activeFlag());
        EXPECT_EQ(w.log().lines.size(), warningsBefore + 1);
        EXPECT_TRUE(w.log().contains("boat level " + std::to_string(saved)));

        moveTo({0, 0, 4.9f});
        untilLanded();
        EXPECT_TRUE(near(at(), {0, -0.9f, 6.9f}, 1e-4f)) << "the farmer swims";
        moveTo({0, -0.9f, 5.4f});
        untilLanded();
        EXPECT_FALSE(player().isInWater) << "and climbs out again";
    }
}

TEST_F(Water, ABoatGivenUpAboardGoesBackToThePier) {
    withBoat(1);
    moveTo({0, 0, 4.9f});
    untilLanded();
    ASSERT_EQ(boat(1).transform().parent(), &player().transform());
    // Read while the boat is still under the farmer, to prove that changing its parent keeps its
    // world position.
    const vec3 left = boat(1).transform().position();
    withBoat(2);
    EXPECT_EQ(boat(1).transform().parent(), &pier().transform());
    EXPECT_TRUE(near(boat(1).transform().position(), left));
    EXPECT_TRUE(boat(1).transform().find("Rod")->object().activeFlag());
    EXPECT_EQ(pier().currentBoat.get(), &boat(2));
}

// ---- the boat ----

TEST_F(Water, TheBoatStaysWhereLeftAndIsFetchedFromThere) {
    withBoat(1);
    const vec3 home = boat(1).transform().position();
    moveTo({0, 0, 4.9f});
    untilLanded();
    EXPECT_TRUE(near(boat(1).transform().position(), {0, -0.5f, 6.9f}, 1e-4f)) << "fetched to the jump";
    EXPECT_FALSE(boat(1).transform().find("Rod")->object().activeFlag()) << "rod away while aboard";

    // Keeps the riding height and changes only x and z. The step inside starts the jump ashore, so
    // the boat is already back under the pier when its position is read next.
    moveTo({0, at().y, 5.4f});
    const vec3 left = boat(1).transform().position();
    ASSERT_EQ(boat(1).transform().parent(), &pier().transform());
    untilLanded();
    EXPECT_TRUE(near(boat(1).transform().position(), left)) << "it stays in the water";
    EXPECT_FALSE(near(left, home));
    EXPECT_TRUE(boat(1).transform().find("Rod")->object().activeFlag());

    moveTo({3, 0, 4.9f});
    step();
    const vec3 pickUp(3, -0.5f, 6.9f);
    const float first = engine::distance(left, pickUp);
    // Two steps have run, one in `moveTo` and one after it, so at speed 5 the gap has shrunk by 5
    // * 2 * dt.
    EXPECT_NEAR(engine::distance(boat(1).transform().position(), pickUp), first - 5 * 2 * dt(), 1e-3f)
        << "the next fetch starts from where it was left";
    untilLanded();
    EXPECT_TRUE(near(boat(1).transform().position(), pickUp, 1e-4f));
}

TEST_F(Water, ABoatSailsStraightAtItsSpeedTurningSideOnToWhereItGoes) {
    withBoat(1);
    const vec3 from = boat(1).transform().position();
    const vec3 to = from + vec3(-6, 0, 0);
    boatControl(1).PickUpPlayer(to, WaterDirection::None, 2);
    // 6 units at speed 2 take 3 seconds, rounded up to whole steps. Halving may drop one step,
    // which the 2 extra steps of the second run make up for.
    const int steps = static_cast<int>(std::ceil(3.0f / dt()));
    step(steps / 2);
    EXPECT_NEAR(boat(1).transform().position().x, from.x - 3, 0.05f) << "half-way at half-time";
    EXPECT_TRUE(sameRotation(boat(1).transform().rotation(), engine::euler(0, 180, 0), 1.0f))
        << "looking west, then a quarter turn more";
    step(steps / 2 + 2);
    EXPECT_EQ(boat(1).transform().position(), to);
}

TEST_F(Water, ABoatAlreadyThereIsPlacedAfterOneStep) {
    withBoat(1);
    boat(1).transform().setRotation(engine::euler(0, 30, 0));
    const vec3 here = boat(1).transform().position();
    boatControl(1).PickUpPlayer(here, WaterDirection::None, 5);
    step();
    EXPECT_EQ(boat(1).transform().position(), here);
    // Leaves time for a turn to show, if one had been started.
    step(40);
    EXPECT_TRUE(sameRotation(boat(1).transform().rotation(), engine::euler(0, 30, 0)))
        << "no way to look along: it keeps its heading";
}

TEST_F(Water, ABoatSentHomeSailsBackAndTurnsToTheShore) {
    withBoat(1);
    const vec3 home = boat(1).transform().position();
    // Must come before the boat is moved, or the displaced spot would be taken as home.
    step(); // its first frame, shown, takes its home
    boat(1).transform().setPosition(home + vec3(0, 0, -4));
    boat(1).transform().setRotation(engine::euler(0, 120, 0));
    boatControl(1).BackToStartPosAndRotation();
    // A turning speed of 2 finishes the turn in half a second, while the 4 units home at speed 2
    // need 2 seconds; the second run supplies the other 1.5.
    step(static_cast<int>(0.5f / dt()) + 2);
    EXPECT_TRUE(sameRotation(boat(1).transform().rotation(), engine::euler(0, 0, 0), 1.0f))
        << "turned at its turning speed of 2";
    step(static_cast<int>(1.5f / dt()) + 2);
    EXPECT_EQ(boat(1).transform().position(), home) << "4 away at its speed of 2";

    struct Case {
        WaterDirection direction;
        float heading;
    };
    const Case cases[] = {{WaterDirection::Right, 90},
                          {WaterDirection::Left, -90},
                          {WaterDirection::Backward, 180},
                          {WaterDirection::Forward_Left, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // Starting from 45 makes every case a real turn, including the one that ends at 0. The 0.6
        // seconds below outlast the half-second turn.
        boat(1).transform().setRotation(engine::euler(0, 45, 0));
        boatControl(1).startSequence(boatControl(1).LookAtCoro(c.direction));
        w.seconds(0.6);
        EXPECT_TRUE(sameRotation(boat(1).transform().rotation(), engine::euler(0, c.heading, 0), 1.0f));
    }
}

} // namespace
} // namespace farmstead
