// The bounce of an interface element: it pops in from nothing, rests three seconds of game
// time, then bounces twice between rests; its scale runs on real time, its rests on game time;
// stopped, it stands at its own size until enabled again.
#include "presentation/UIBoune.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec3;

const char* kBadge = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Badge", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"},
        {"type": "UIBoune", "lightRay": "Ray"}],
     "children": [{"name": "Ray", "active": false, "components": [{"type": "UiRect"}]}]}]}]})";

class UIBouneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.openText(kBadge)) << w.world().contentError();
        badge = &w.find("/Canvas/Badge");
        bounce = badge->getComponent<UIBoune>();
    }
    vec3 scale() { return badge->transform().localScale(); }
    bool squashed() { return scale().y > 1.15f; }

    testing::HeadlessWorld w;
    engine::SceneObject* badge = nullptr;
    UIBoune* bounce = nullptr;
};

TEST_F(UIBouneTest, PopsInThenRestsThenBouncesTwiceBetweenRests) {
    badge->setActive(true);
    EXPECT_EQ(scale(), vec3(0.0f));
    w.seconds(0.6);
    EXPECT_EQ(scale(), vec3(1.0f)) << "the pop-in ends at its own size";
    // The rest of three seconds, then the first squash.
    EXPECT_TRUE(w.runUntil([&] { return squashed(); }, 4.0));
    EXPECT_GT(w.world().time().gameSeconds, 3.4);
    // Two bounces take 1.6 s, then three seconds of stillness at rest scale.
    w.seconds(1.7);
    const vec3 resting = scale();
    w.seconds(2.5);
    EXPECT_EQ(scale(), resting);
    EXPECT_EQ(resting, vec3(1.0f));
    EXPECT_TRUE(w.runUntil([&] { return squashed(); }, 1.0)) << "the next pair of bounces";
}

TEST_F(UIBouneTest, APausedGameStillPopsInButItsRestsDoNotPass) {
    w.world().time().timeScale = 0.0f;
    badge->setActive(true);
    w.seconds(0.6);
    EXPECT_EQ(scale(), vec3(1.0f));
    w.seconds(10.0);
    EXPECT_EQ(scale(), vec3(1.0f)) << "no bounce while the rest is frozen";
    w.world().time().timeScale = 1.0f;
    EXPECT_TRUE(w.runUntil([&] { return squashed(); }, 4.0));
}

TEST_F(UIBouneTest, StopLeavesItsOwnSizeUntilEnabledAgain) {
    bounce->keepBounding = true;
    badge->setActive(true);
    EXPECT_TRUE(w.find("/Canvas/Badge/Ray").activeFlag()) << "the light ray shows with the endless bounce";
    ASSERT_TRUE(w.runUntil([&] { return squashed(); }, 1.0));
    bounce->Stop();
    EXPECT_EQ(scale(), vec3(1.0f));
    EXPECT_FALSE(bounce->enabled());
    EXPECT_FALSE(w.find("/Canvas/Badge/Ray").activeFlag());
    w.seconds(2.0);
    EXPECT_EQ(scale(), vec3(1.0f));
    bounce->setEnabled(true);
    EXPECT_TRUE(bounce->enabled());
    EXPECT_TRUE(w.runUntil([&] { return squashed(); }, 1.0));
}

} // namespace
} // namespace farmstead
