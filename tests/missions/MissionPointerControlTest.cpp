// The mission pointer behind the small wheat farm of tests/fixtures/unlock-farm.json: its arrow bobs up
// and down at a steady pace, it goes when the farmer walks under it or when its lifetime ends,
// and it goes only once, whichever comes first and however often the farmer steps in.
#include "missions/MissionPointerControl.h"
#include "engine/Joystick.h"
#include "player/Player.h"
#include "support/CaseName.h"
#include "support/Playing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace farmstead {
namespace {

using engine::vec3;

// Behind the farmer, who starts at (0, 0, -4), away from the zones.
const vec3 kPointerAt{-4, 0, -8};

class MissionPointer : public ::testing::Test {
protected:
    // Opens the farm with a shown pointer whose control has `fields` merged in.
    void open(const std::string& fields = "", const std::string& extra = "") {
        testing::SceneFixture scene("unlock-farm");
        scene.add("", R"({"template": "MissionPointer", "name": "Pointer", "active": true,
                          "position": [-4, 0, -8], "components": [{"type": "MissionPointerControl")" +
                          (fields.empty() ? "" : ", " + fields) + "}]}" + extra);
        ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
        if (auto* arrow = w.world().activeScene().findPath("/Pointer/Arrow"))
            arrowStart = arrow->transform().localPosition();
        opened = now();
        w.frames(2);
        farmer = &w.get<Player>("/Farm/Farmer");
        walk.emplace(w, *farmer, w.get<engine::Joystick>("/Joystick"));
    }
    bool present() { return w.world().activeScene().findPath("/Pointer") != nullptr; }
    double now() { return w.world().time().gameSeconds; }

    testing::HeadlessWorld w;
    vec3 arrowStart{0};
    double opened = 0;
    Player* farmer = nullptr;
    std::optional<testing::Steering> walk;
};

TEST_F(MissionPointer, TheArrowBobsItsHeightUpAndDownInTheHalfTimeForever) {
    open(R"("upMargin": 1, "moveTime": 0.5)");
    engine::SceneObject& arrow = w.find("/Pointer/Arrow");
    const vec3 start = arrowStart;
    struct Sample {
        double t;
        vec3 at;
    };
    std::vector<Sample> samples;
    const double t0 = opened;
    w.runUntil([&] { return now() - t0 > 4.0; }, 5.0,
               [&] {
                   samples.push_back({now() - t0, arrow.transform().localPosition()});
               });

    float highest = start.y, lowest = start.y;
    std::vector<double> tops, bottoms; // the moments each half landed on its end point
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const vec3& a = samples[i].at;
        EXPECT_FLOAT_EQ(a.x, start.x);
        EXPECT_FLOAT_EQ(a.z, start.z) << "the bob is along the world's up axis only";
        highest = std::max(highest, a.y);
        lowest = std::min(lowest, a.y);
        const bool landedTop = a.y == start.y + 1.0f && samples[i - 1].at.y < a.y;
        const bool landedBottom = a.y == start.y && samples[i - 1].at.y > a.y;
        if (landedTop) tops.push_back(samples[i].t);
        if (landedBottom) bottoms.push_back(samples[i].t);
    }
    EXPECT_FLOAT_EQ(highest, start.y + 1.0f) << "up by exactly upMargin";
    EXPECT_FLOAT_EQ(lowest, start.y) << "never below where it started";
    ASSERT_GE(tops.size(), 4u) << "four bobs in four seconds";
    ASSERT_GE(bottoms.size(), 3u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(tops[k], 0.5 + k * 1.0, 0.05) << "top " << k;
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(bottoms[k], 1.0 + k * 1.0, 0.05) << "bottom " << k;

    // Linear: a quarter into the first half the arrow is a quarter of the way up.
    const auto quarter =
        std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return s.t >= 0.125; });
    ASSERT_NE(quarter, samples.end());
    EXPECT_NEAR(quarter->at.y - start.y, 0.25f, 1.0f / 30.0f);
}

struct Lifetime {
    const char* what;
    std::string fields;
    double gone; // seconds after which the pointer is away, or < 0 for never
};

class PointerLifetime : public MissionPointer, public ::testing::WithParamInterface<Lifetime> {};

TEST_P(PointerLifetime, GoesAtTheEndOfItsLifetimeOnlyWhenItHasOne) {
    const Lifetime& c = GetParam();
    open(c.fields);
    const double t0 = opened;
    double goneAt = -1;
    w.runUntil([&] { return now() - t0 > 30.0; }, 31.0,
               [&] {
                   if (goneAt < 0 && !present()) goneAt = now() - t0;
               });
    if (c.gone < 0)
        EXPECT_TRUE(present()) << "a pointer without a lifetime stays until the farmer comes";
    else
        EXPECT_NEAR(goneAt, c.gone, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    MissionPointers, PointerLifetime,
    ::testing::Values(Lifetime{"ten seconds", R"("withRemoveTime": true, "removeTime": 10)", 10.0},
                      Lifetime{"a second", R"("withRemoveTime": true, "removeTime": 1)", 1.0},
                      Lifetime{"lifetime set but switched off", R"("withRemoveTime": false, "removeTime": 1)",
                               -1},
                      Lifetime{"no lifetime", "", -1}),
    testing::NamedByWhat());

TEST_F(MissionPointer, GoesWhenTheFarmerWalksInAndOnlyOnce) {
    open(R"("withRemoveTime": true, "removeTime": 6)");
    auto& pointer = w.get<MissionPointerControl>("/Pointer");
    engine::Ref<MissionPointerControl> watched(&pointer);
    double goneAt = -1;
    const double t0 = now();
    ASSERT_TRUE(w.runUntil([&] { return !present(); }, 6.0,
                           [&] {
                               vec3 d = kPointerAt - farmer->transform().position();
                               w.get<engine::Joystick>("/Joystick")
                                   .setDeflection(Autoplay::stickFor(vec3(d.x, 0, d.z), farmer->cameraAngle));
                           }))
        << "the pointer is still there when the farmer stands under it";
    goneAt = now() - t0;
    EXPECT_LT(goneAt, 5.9) << "the farmer took it away, not its lifetime";
    EXPECT_FALSE(watched) << "the pointer's object is destroyed";
    // Walking off and back in, and the lifetime ending later, find nothing to take away.
    ASSERT_TRUE(walk->walkTo({0, 0, -4.5f}));
    ASSERT_TRUE(walk->walkTo(kPointerAt));
    w.seconds(7);
    EXPECT_FALSE(present());
    for (const auto& line : w.log().lines) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST_F(MissionPointer, OnlyTheFarmerTakesItAway) {
    // A body without the farmer's tag walks through the pointer's volume.
    open("", R"(,{"name": "Stranger", "position": [-4, 0, -12], "components": [
                   {"type": "Body", "isKinematic": true},
                   {"type": "CapsuleVolume", "center": [0, 0.8, 0], "radius": 0.35, "height": 1.6}]})");
    auto& stranger = w.find("/Stranger").transform();
    for (int i = 0; i <= 80; ++i) {
        stranger.setPosition({-4, 0, -12 + i * 0.1f});
        w.frames(1);
    }
    EXPECT_TRUE(present());
    EXPECT_FALSE(w.get<MissionPointerControl>("/Pointer").isTriggered);
}

TEST_F(MissionPointer, AnArrowThatIsGoneStopsTheBobAndThePointerStillGoes) {
    open();
    w.seconds(0.3);
    w.world().destroy(w.find("/Pointer/Arrow"));
    w.seconds(1);
    ASSERT_TRUE(present());
    ASSERT_TRUE(walk->walkTo(kPointerAt));
    w.frames(2);
    EXPECT_FALSE(present());
}

TEST_F(MissionPointer, APointerWithoutAnArrowStillGoesWhenReached) {
    open(R"("pointerObj": null)", "");
    w.seconds(1);
    ASSERT_TRUE(present());
    ASSERT_TRUE(walk->walkTo(kPointerAt));
    w.frames(2);
    EXPECT_FALSE(present());
}

} // namespace
} // namespace farmstead
