// The crabs of a crab hole on the farm of the farm tests: the start-up crabs scuttling
// about, a new crab climbing out and its pause, and the catch by the farmer or the helper
// with its flip, toss and flight to the catcher.
#include "engine/AnimationController.h"
#include "engine/CapsuleVolume.h"
#include "engine/SphereVolume.h"
#include "farm/CrabControl.h"
#include "farm/FarmFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace farmstead {
namespace {

using engine::vec3;

// Runs the crabs of one hole frame by frame in a headless world and watches their place, size,
// animation and membership in the hole's list. The fixture swaps the farm's plots for this hole,
// its beach and a stray volume. Touches are staged by calling onTriggerEnter with a chosen volume,
// so nobody has to walk into a crab. Tests hold a crab through an engine::Ref, which turns false
// once the crab is gone and must be checked before use after frames in which it may vanish.
const char* kHole = R"({"name": "Hole", "position": [0, 0, 10], "components": [
    {"type": "Production", "productionType": "Crab", "crabObj": "Crab", "walkingAreaBox": "/Farm/Beach", "looseNum": 0}]},
  {"name": "Beach", "position": [0, 0, 10], "components": [
    {"type": "BoxVolume", "isTrigger": true, "center": [20, 0, 0], "size": [8, 0, 6]}]},
  {"name": "Stray", "position": [30, 0, 30], "components": [{"type": "SphereVolume", "isTrigger": true}]})";

// The area is half of 8 by 6 around the Beach object's own position (0, 0, 10), not around the
// box's centre, which is 20 to the side. The 0.001 absorbs float rounding.
bool onBeach(vec3 p) {
    return std::abs(p.x) <= 4.001f && std::abs(p.z - 10) <= 3.001f;
}

class Crabs : public ::testing::Test {
protected:
    // Has to return void because ASSERT_TRUE leaves by a plain return. The hole is allFields[0]
    // because a scene built from kHole lists a single plot.
    void open(const testing::SceneFixture& scene = testing::farmWithPlots(kHole, R"("Hole")")) {
        ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
        w.frames(1);
        farm = &w.get<FarmManager>("/Farm");
        farm->SetActive(true);
        farmer = farm->player.get();
        hole = farm->allFields[0].get();
    }
    engine::Volume& farmerVolume() { return w.get<engine::CapsuleVolume>("/Farm/Farmer"); }
    engine::Volume& helperVolume() { return w.get<engine::CapsuleVolume>("/Farm/Helper"); }
    engine::Volume& strayVolume() { return w.get<engine::SphereVolume>("/Farm/Stray"); }

    // The pointers below refer into this world and stay null until open() has run.
    testing::HeadlessWorld w;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
    Production* hole = nullptr;
};

TEST_F(Crabs, StartUpCrabsScuttleAboutTheBeachWithoutStoppingOrTurning) {
    open();
    ASSERT_EQ(hole->crabs.size(), 5u);
    engine::Ref<CrabControl> crab = hole->crabs.front();
    const engine::quat facing = engine::euler(0, -90, 0);
    EXPECT_FALSE(crab->isCaught) << "a start-up crab can be caught at once";
    vec3 last = crab->transform().position();
    int still = 0, steps = 0;
    std::set<float> xs;
    // 7200 frames are two minutes at 60 frames a second.
    for (int frame = 0; frame < 60 * 120; ++frame) {
        const auto before = w.world().time().physicsSteps;
        w.frames(1);
        const vec3 p = crab->transform().position();
        ASSERT_TRUE(onBeach(p)) << p.x << ", " << p.z;
        ASSERT_EQ(p.y, 0.0f);
        // Two unit quaternions describe the same rotation when their dot product is 1 or -1, hence
        // the absolute value.
        ASSERT_GT(std::abs(glm::dot(crab->transform().rotation(), facing)), 1 - 1e-6f) << "frame " << frame;
        // A frame can pass without a physics step, and a crab that rests then must not count as
        // standing still. The distance limit below allows for one step per frame at 1.8 units a
        // second.
        if (w.world().time().physicsSteps != before) {
            ++steps;
            if (p == last) ++still;
            ASSERT_LE(engine::distance(p, last), 1.2f * 1.5f * w.world().time().stepTime + 1e-4f);
        }
        last = p;
        // Rounded to whole units, x has at most nine values, -4 to 4; seven of them must turn up.
        xs.insert(std::round(p.x));
    }
    EXPECT_LT(still, steps / 50) << "it picks its next spot at once";
    EXPECT_GE(xs.size(), 7u) << "it gets about the whole beach";
}

TEST_F(Crabs, ANewCrabClimbsOutGrowingAndCannotBeCaughtUntilItHasStoodASecond) {
    open();
    w.seconds(2.05);
    ASSERT_EQ(hole->crabs.size(), 6u);
    engine::Ref<CrabControl> crab = hole->crabs.back();
    EXPECT_LT(engine::distance(crab->transform().localPosition(), vec3(0)), 0.31f)
        << "it is still climbing out of the hole";
    EXPECT_EQ(crab->animator->currentState(), "ClimbUp");
    float lastScale = crab->transform().localScale().x;
    // Stays -1 until the scale is exactly 1. The loop then runs 0.9 s longer, or ends at 3 s if
    // the crab does not finish growing.
    double grown = -1;
    for (double t = 0; t < 3 && !(grown >= 0 && t > grown + 0.9); t += 1.0 / 60) {
        w.frames(1);
        // Both catchers touch the crab in each frame, and none of these touches may remove it.
        crab->onTriggerEnter(farmerVolume());
        crab->onTriggerEnter(helperVolume());
        ASSERT_TRUE(crab) << "caught at " << t;
        // The flag is already true while the crab climbs and pauses, so it also bars a catch; true
        // alone does not mean that somebody has caught it.
        ASSERT_TRUE(crab->isCaught) << t;
        const float s = crab->transform().localScale().x;
        EXPECT_GE(s, lastScale);
        lastScale = s;
        if (grown < 0 && s == 1.0f) grown = t;
    }
    EXPECT_GE(grown, 0.0) << "it grows to its full size";
    EXPECT_NEAR(std::abs(crab->transform().localPosition().x), 0.3f, 1e-4f) << "a short climb sideways";
    EXPECT_EQ(hole->crabs.size(), 6u);
    // With the 0.9 s from the loop this makes about 1.1 s at full size, just past the one-second
    // pause.
    w.seconds(0.2);
    EXPECT_FALSE(crab->isCaught) << "catchable after its second outside";
    EXPECT_EQ(crab->animator->currentState(), "Walk");
    crab->onTriggerEnter(farmerVolume());
    EXPECT_TRUE(crab->isCaught);
    // The crab leaves the hole's list within the touch itself, while its object lives on for the
    // flight.
    EXPECT_EQ(hole->crabs.size(), 5u);
}

// One touch and its expected outcome. The name picks the volume and also becomes the test's
// suffix, so it must be unique and made of letters, digits or underscores. For a row with caught
// false, byHelper is not read.
struct Catch {
    const char* who;
    bool farmerActive;
    bool caught;
    bool byHelper;
};

// Adds just the parameter interface, because Crabs already derives from ::testing::Test and
// TestWithParam would bring in a second copy of that base.
class Catches : public Crabs, public ::testing::WithParamInterface<Catch> {};

INSTANTIATE_TEST_SUITE_P(Crabs, Catches,
                         ::testing::Values(Catch{"farmer", true, true, false},
                                           Catch{"idleFarmer", false, false, false},
                                           Catch{"helper", true, true, true},
                                           Catch{"stray", true, false, false}),
                         [](const auto& info) { return std::string(info.param.who); });

TEST_P(Catches, TheFarmerOrTheHelperCatchesACrabWhichFliesToThemAndIsGone) {
    const Catch c = GetParam();
    {
        open();
        farmer->isActive = c.farmerActive;
        engine::Ref<CrabControl> crab = hole->crabs.front();
        // Counted before the touch so that the comparison below sees new pulses alone.
        const std::size_t pulses = w.haptics().pulses.size();
        const std::string who = c.who;
        engine::Volume& v = who == "stray"    ? strayVolume()
                            : who == "helper" ? helperVolume()
                                              : farmerVolume();
        crab->onTriggerEnter(v);
        EXPECT_EQ(crab->isCaught, c.caught) << c.who;
        if (!c.caught) {
            EXPECT_EQ(hole->crabs.size(), 5u) << c.who;
            // The wait would reveal a crab that is removed late although the touch did not count.
            w.seconds(3);
            EXPECT_TRUE(crab) << c.who;
            return;
        }
        EXPECT_EQ(hole->crabs.size(), 4u) << c.who;
        EXPECT_EQ(crab->animator->currentState(), "Caught") << c.who;
        EXPECT_EQ(w.haptics().pulses.size() > pulses, !c.byHelper)
            << c.who << ": vibration only for the farmer";
        EXPECT_EQ(farmer->inHaverst, !c.byHelper) << c.who;
        const vec3 caughtAt = crab->transform().position();
        w.seconds(0.5);
        EXPECT_GT(crab->transform().position().y, caughtAt.y + 0.1f) << c.who << ": tossed up";
        w.seconds(0.5);
        // Compares the angles as plain numbers, so a y angle of -90 would fail although it is the
        // same turn as 270.
        EXPECT_LT(engine::distance(engine::eulerDegrees(crab->transform().rotation()), vec3(0, 270, 180)),
                  1.0f)
            << c.who << ": on its back";
        engine::Transform& catcher =
            w.get<engine::CapsuleVolume>(c.byHelper ? "/Farm/Helper" : "/Farm/Farmer").transform();
        // The crab aims one unit above the catcher's origin.
        const vec3 goal = catcher.position() + vec3(0, 1, 0);
        const float before = engine::distance(crab->transform().position(), goal);
        // Allows ten seconds for the flight. The bound is the distance at the start, so the crab
        // may not stray farther away than that, but it need not come closer in each frame.
        for (int frame = 0; frame < 600 && crab; ++frame) {
            w.frames(1);
            // The crab can vanish during the frame just run, and its position must not be read
            // after that.
            if (!crab) break;
            EXPECT_LE(engine::distance(crab->transform().position(), goal), before + 0.05f) << c.who;
        }
        EXPECT_FALSE(crab) << c.who << ": gone once it reaches its catcher";
    }
}

// A box of no size leaves a single point to walk to, so the way to the next goal has length 0.
// Dividing by that length would give NaN, which is unequal even to itself and would fail the exact
// comparison after 20 seconds.
TEST_F(Crabs, ACrabOnABeachOfNoSizeStaysWhereItIs) {
    open(testing::farmWithPlots(kHole, R"("Hole")").set("/Farm/Beach", "BoxVolume", R"("size": [0, 0, 0])"));
    engine::Ref<CrabControl> crab = hole->crabs.front();
    const vec3 p = crab->transform().position();
    w.seconds(20);
    ASSERT_TRUE(crab);
    EXPECT_EQ(crab->transform().position(), p);
}

} // namespace
} // namespace farmstead
