// The placement aids: a prop's random size and turn each time it is shown, and the box
// check that keeps an egg off another (tests/fixtures/pond.json).
#include "farm/OverlapChecker.h"
#include "farm/RandomPlacing.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace farmstead {
namespace {

using engine::vec3;

bool onHundredths(float s) {
    // Hundredths such as 0.83 have no exact binary float, so the scaled value may lie up to 0.001
    // from a whole number.
    return std::fabs(s * 100.0f - std::round(s * 100.0f)) < 1e-3f;
}

TEST(RandomPlacing, APropTakesANewSizeInHundredthsAndAWholeDegreeTurnEachTimeItIsShown) {
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.openFixture(testing::SceneFixture("pond"))) << w.world().contentError();
    engine::SceneObject& stone = w.find("/Beach/Stone");
    std::set<int> sizes, yaws;
    // The first pass sees the draw made when the scene loaded, later ones the draw of the last
    // reactivation. 2000 draws give about 5.6 per whole degree and 49 per size, which the counts
    // below rely on.
    for (int shown = 0; shown < 2000; ++shown) {
        const vec3 s = stone.transform().localScale();
        ASSERT_EQ(s.x, s.y);
        ASSERT_EQ(s.x, s.z);
        ASSERT_GE(s.x, 0.8f - 1e-6f);
        ASSERT_LE(s.x, 1.2f + 1e-6f);
        ASSERT_TRUE(onHundredths(s.x)) << s.x;
        sizes.insert(static_cast<int>(std::lround(s.x * 100.0f)));
        // A turn about the vertical leaves the up vector alone; any tilt lowers its y below 1.
        const vec3 up = stone.transform().localRotation() * vec3(0, 1, 0);
        ASSERT_NEAR(up.y, 1.0f, 1e-5f) << "a turn about the vertical only";
        const float yaw = stone.transform().localEulerDegrees().y;
        const long whole = std::lround(yaw) % 360;
        ASSERT_NEAR(yaw, static_cast<float>(std::lround(yaw)), 1e-2f);
        yaws.insert(static_cast<int>(whole));
        stone.setActive(false);
        stone.setActive(true);
    }
    EXPECT_TRUE(sizes.count(80) && sizes.count(120)) << "both ends come up";
    // There are 41 sizes from 80 to 120 and 360 whole degrees; the limits leave room for a few
    // that the draws miss.
    EXPECT_GT(sizes.size(), 35u) << "sizes from 0.80 to 1.20 in steps of 0.01";
    EXPECT_GT(yaws.size(), 340u) << "any whole degree";
    EXPECT_TRUE(yaws.count(0) && yaws.count(359) && !yaws.count(360));
}

TEST(RandomPlacing, WithRotationAPropMayFaceAnyWay) {
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.openFixture(testing::SceneFixture("pond"))) << w.world().contentError();
    engine::SceneObject& shell = w.find("/Beach/Shell");
    float lowestUp = 1.0f;
    for (int shown = 0; shown < 200; ++shown) {
        const vec3 s = shell.transform().localScale();
        ASSERT_TRUE(s.x == s.y && s.y == s.z && onHundredths(s.x) && s.x >= 0.8f - 1e-6f &&
                    s.x <= 1.2f + 1e-6f)
            << s.x;
        // The y of the turned up vector is 1 for an upright shell, 0 for one on its side and -1
        // upside down; below -0.8 it is within about 37 degrees of upside down.
        lowestUp = std::min(lowestUp, (shell.transform().localRotation() * vec3(0, 1, 0)).y);
        shell.setActive(false);
        shell.setActive(true);
    }
    EXPECT_LT(lowestUp, -0.8f) << "some shells lie upside down";
}

TEST(RandomPlacing, ASizeHalfwayBetweenTwoHundredthsGoesToTheEvenOne) {
    struct Case {
        float size;
        float shown;
    };
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true halves: they go to 12 and 38.
    // The other two are hundredths already and have to come through unchanged.
    for (const Case c : {Case{0.125f, 0.12f}, Case{0.375f, 0.38f}, Case{1.0f, 1.0f}, Case{0.8f, 0.8f}}) {
        testing::HeadlessWorld w;
        const std::string v = std::to_string(c.size);
        // With equal limits the draw has a single outcome, which leaves the rounding as the thing
        // under test.
        ASSERT_TRUE(w.openFixture(testing::SceneFixture("pond").set(
            "/Beach/Stone", "RandomPlacing", R"("minScale": )" + v + R"(, "maxScale": )" + v)))
            << w.world().contentError();
        EXPECT_FLOAT_EQ(w.find("/Beach/Stone").transform().localScale().x, c.shown) << c.size;
    }
}

TEST(RandomPlacing, ASizeRangeTheWrongWayRoundIsRefusedWhenTheSceneLoads) {
    testing::HeadlessWorld w;
    EXPECT_FALSE(w.openFixture(testing::SceneFixture("pond").set("/Beach/Stone", "RandomPlacing",
                                                                 R"("minScale": 1.5, "maxScale": 1)")));
    // The load has to fail with a message that names the field.
    EXPECT_NE(w.world().contentError().find("minScale"), std::string::npos) << w.world().contentError();
}

// The probe's box is (2, 1, 1) × 0.5 half-size at (0, 0, 20); the rock is 0.2 wide.
TEST(OverlapChecker, ABoxOfTheObjectsScaleFindsWhatLiesOnTheCheckedLayers) {
    struct Case {
        const char* name;
        vec3 rock;
        int rockLayer;
        float checkDistance;
        vec3 probeScale;
        float probeYaw;
        bool overlapped;
    };
    const vec3 at(0, 0, 20);
    const vec3 wide(2, 1, 1);
    // The half-size is the scale times checkDistance, here 1 by 0.5 by 0.5, and the rock adds 0.1
    // on each side. Along x the limit is 1.1: 0.95 overlaps and 1.15 does not, until a
    // checkDistance of 1 doubles the half-size to 2. Along z 0.6 is exactly the limit and counts.
    // Were the box turned with the object, 0.95 along x would lie beyond the short side's 0.6. The
    // scale of -2 acts by its size.
    const Case cases[] = {
        {"nothing near", at + vec3(0, 0, 10), 5, 0.5f, wide, 0, false},
        {"inside, far along the long side", at + vec3(0.95f, 0, 0), 5, 0.5f, wide, 0, true},
        {"just past the long side", at + vec3(1.15f, 0, 0), 5, 0.5f, wide, 0, false},
        {"past the short side", at + vec3(0, 0.65f, 0), 5, 0.5f, wide, 0, false},
        {"touching the short side", at + vec3(0, 0, 0.6f), 5, 0.5f, wide, 0, true},
        {"another layer", at, 4, 0.5f, wide, 0, false},
        {"a wider check", at + vec3(1.15f, 0, 0), 5, 1.0f, wide, 0, true},
        {"a turned object keeps its box on the world axes", at + vec3(0.95f, 0, 0), 5, 0.5f, wide, 90, true},
        {"a mirrored object", at + vec3(0.95f, 0, 0), 5, 0.5f, vec3(-2, 1, 1), 0, true},
    };
    for (const Case& c : cases) {
        testing::HeadlessWorld w;
        ASSERT_TRUE(w.openFixture(testing::SceneFixture("pond"))) << w.world().contentError();
        auto& probe = w.get<OverlapChecker>("/Probe");
        probe.checkDistance = c.checkDistance;
        probe.transform().setLocalScale(c.probeScale);
        probe.transform().setEulerAngles(vec3(0, c.probeYaw, 0));
        engine::SceneObject& rock = w.find("/Rock");
        rock.layer = c.rockLayer;
        rock.transform().setPosition(c.rock);
        // No frame runs between placing the two objects and asking, so the check has to work on
        // the transforms as they stand now.
        EXPECT_EQ(probe.CheckIfEggOverlapped(), c.overlapped) << c.name;
    }
}

// An egg asks about its own place: its volume, and those of what hangs under it, lie on the
// checked layer too and must not count, while a neighbour's still does.
TEST(OverlapChecker, TheObjectsOwnVolumesDoNotCount) {
    for (const bool neighbour : {false, true}) {
        testing::HeadlessWorld w;
        testing::SceneFixture pond("pond");
        // The mask 32 is bit 5, the layer given to the object and its nest. Both of their boxes
        // lie within the checked box, so counting either would report an overlap with nobody near.
        pond.remove("/Probe").add("", R"({"name": "Probe", "layer": 5, "position": [0, 0, 20], "components": [
                {"type": "OverlapChecker", "m_LayerMask": 32, "checkDistance": 0.5},
                {"type": "BoxVolume", "isTrigger": true, "size": [0.3, 0.3, 0.3]}],
              "children": [{"name": "Nest", "layer": 5, "components": [
                {"type": "BoxVolume", "isTrigger": true, "size": [0.4, 0.4, 0.4]}]}]})");
        ASSERT_TRUE(w.openFixture(pond)) << w.world().contentError();
        // At the default scale, 0.3 away is well within the half-size of 0.5.
        if (neighbour) w.find("/Rock").transform().setPosition(vec3(0.3f, 0, 20));
        EXPECT_EQ(w.get<OverlapChecker>("/Probe").CheckIfEggOverlapped(), neighbour)
            << (neighbour ? "a neighbour" : "alone");
    }
}

TEST(OverlapChecker, ANegativeFactorIsRefusedWhenTheSceneLoads) {
    testing::HeadlessWorld w;
    EXPECT_FALSE(w.openFixture(
        testing::SceneFixture("pond").set("/Probe", "OverlapChecker", R"("checkDistance": -1)")));
    EXPECT_NE(w.world().contentError().find("checkDistance"), std::string::npos) << w.world().contentError();
}

} // namespace
} // namespace farmstead
