// Presentation data the platform draws and the game reads: animation state machines,
// the joystick's deflection, mesh bounds, what players remember of their plays; and
// content checks components ask for.
#include "engine/AnimationController.h"
#include "engine/AudioPlayer.h"
#include "engine/ClipPlayer.h"
#include "engine/Joystick.h"
#include "engine/MeshRenderer.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace farmstead::enginetest {
namespace {

using engine::vec2;
using engine::vec3;

// Each test starts with the figure in Idle, the first state listed. The one transition reads as a
// trigger, then the state it leads to, so setting Walking takes the figure from Idle to Walk.
class Animation : public ::testing::Test {
protected:
    void SetUp() override {
        auto& o = w.world().createObject("Figure");
        anim = &o.addComponent<engine::AnimationController>();
        anim->states = {"Idle", "Walk", "Harvest_0"};
        anim->transitions = {"Walking>Walk"};
        anim->onCreate(); // content sets the states before creation; here they come after
    }
    testing::HeadlessWorld w;
    // Points at the component SetUp adds to an object in w, so it must not be used once that
    // object or w is gone.
    engine::AnimationController* anim = nullptr;
};

TEST_F(Animation, TriggersMoveBetweenStatesAfterTheFrame) {
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->setTrigger("Walking");
    EXPECT_EQ(anim->currentState(), "Idle") << "taken after the frame's updates";
    EXPECT_TRUE(anim->isTriggerSet("Walking"));
    w.frames(1);
    EXPECT_EQ(anim->currentState(), "Walk");
    EXPECT_FALSE(anim->isTriggerSet("Walking"));
    anim->setTrigger("Harvest_0"); // a trigger named after a state leads there
    w.frames(1);
    EXPECT_EQ(anim->currentState(), "Harvest_0");
    // The history holds states entered, so the Idle the figure started in is not listed.
    EXPECT_EQ(anim->stateHistory.list(), (std::vector<std::string>{"Walk", "Harvest_0"}));
}

TEST_F(Animation, AResetTriggerIsWithdrawnAndAnUnknownOneWaits) {
    anim->setTrigger("Walking");
    // Both calls come before a frame runs, so the transition to Walk finds nothing to take.
    anim->resetTrigger("Walking");
    anim->setTrigger("Fly");
    w.frames(2);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_TRUE(anim->isTriggerSet("Fly")) << "no transition takes it, so it stays pending";
    // This history records what was set, not what came of it: the withdrawn Walking stays listed
    // beside the pending Fly.
    EXPECT_EQ(anim->triggerHistory.list(), (std::vector<std::string>{"Walking", "Fly"}));
}

TEST_F(Animation, FloatsAndCrossFades) {
    anim->setFloat("WalkingSpeed", 0.7f);
    EXPECT_FLOAT_EQ(anim->getFloat("WalkingSpeed"), 0.7f);
    // The second argument is what a name that was not set gives back.
    EXPECT_FLOAT_EQ(anim->getFloat("Missing", -1.0f), -1.0f);
    // Unlike a trigger, a cross-fade changes the state at once: no frame runs before the checks
    // below.
    EXPECT_TRUE(anim->crossFade("Walk", 0.25f));
    EXPECT_EQ(anim->currentState(), "Walk");
    EXPECT_FLOAT_EQ(anim->currentFade(), 0.25f);
    // A state the controller does not list is refused with false, and the current state stays as
    // it was.
    EXPECT_FALSE(anim->crossFade("Nowhere", 0.1f));
    EXPECT_EQ(anim->currentState(), "Walk");
}

// A game left running for hours plays sounds, clips and figure triggers without end: the
// players keep the latest few, oldest first, and count them all.
TEST(PresentationHistory, KeepsTheLatestPlaysAndCountsThemAllAfterHoursOfPlay) {
    testing::HeadlessWorld w;
    auto& o = w.world().createObject("Figure");
    auto& audio = o.addComponent<engine::AudioPlayer>();
    auto& clips = o.addComponent<engine::ClipPlayer>();
    clips.clips = {"Pop", "Sweep"};
    auto& anim = o.addComponent<engine::AnimationController>();
    anim.states = {"Idle", "Walk"};
    anim.onCreate();
    const engine::SoundClip clip{"get", 0.2f};
    // Must exceed the history lengths, so that old plays are pushed out, and be even, so that the
    // last turn, 9999, is odd and ends on Sweep and Walk.
    constexpr int kPlays = 10000;
    for (int i = 0; i < kPlays; ++i) {
        // The volume grows with i and so marks each play: the checks below read from it which
        // plays were kept and in what order.
        audio.playOnce(&clip, static_cast<float>(i) / kPlays);
        clips.play(i % 2 ? "Sweep" : "Pop");
        anim.setTrigger(i % 2 ? "Walk" : "Idle");
        // No frame runs in this loop, so the state history fills from these calls and not from the
        // triggers. The first one fades to Idle, where the figure already is, and still counts
        // towards the total.
        anim.crossFade(i % 2 ? "Walk" : "Idle", 0.1f);
    }

    EXPECT_EQ(audio.history.size(), engine::AudioPlayer::kHistoryLength);
    EXPECT_EQ(audio.history.total(), static_cast<std::uint64_t>(kPlays));
    EXPECT_FLOAT_EQ(audio.history.back().volume, static_cast<float>(kPlays - 1) / kPlays);
    // After 10000 plays with room for L, the oldest left is number 10000 - L, counting from 0.
    EXPECT_FLOAT_EQ(audio.history.front().volume,
                    static_cast<float>(kPlays - engine::AudioPlayer::kHistoryLength) / kPlays)
        << "the oldest kept is the one just after those pushed out";
    for (std::size_t i = 1; i < audio.history.size(); ++i)
        EXPECT_LT(audio.history[i - 1].volume, audio.history[i].volume) << "oldest first, at " << i;

    EXPECT_EQ(clips.played.size(), engine::ClipPlayer::kHistoryLength);
    EXPECT_EQ(clips.played.total(), static_cast<std::uint64_t>(kPlays));
    EXPECT_EQ(clips.played.back(), "Sweep");
    EXPECT_EQ(clips.played[clips.played.size() - 2], "Pop");

    for (const auto* list : {&anim.triggerHistory, &anim.stateHistory}) {
        EXPECT_EQ(list->size(), engine::AnimationController::kHistoryLength);
        EXPECT_EQ(list->total(), static_cast<std::uint64_t>(kPlays));
        // Copied once, so that both iterators below come from the same vector.
        const std::vector<std::string> latest = list->list();
        // The last three turns are 9997, 9998 and 9999: odd, even, odd.
        EXPECT_EQ(std::vector<std::string>(latest.end() - 3, latest.end()),
                  (std::vector<std::string>{"Walk", "Idle", "Walk"}));
    }
    // Clearing drops the entries but not the count, so one more trigger makes the total 10001.
    anim.triggerHistory.clear();
    anim.setTrigger("Idle");
    EXPECT_EQ(anim.triggerHistory.list(), std::vector<std::string>{"Idle"}) << "cleared, then one more";
    EXPECT_EQ(anim.triggerHistory.total(), static_cast<std::uint64_t>(kPlays + 1));
}

TEST(JoystickDeflection, IsClampedToTheUnitCircleAndFollowsTheFinger) {
    testing::HeadlessWorld w;
    auto& stick = w.world().createObject("Stick").addComponent<engine::Joystick>();
    stick.handleRange = 100;
    struct Case {
        vec2 set, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A deflection of length 0.5 passes unchanged; (3, 4) has length 5 and is divided by it, which
    // keeps its direction; one NaN axis centres both, even though the other is a valid 1.
    for (const Case& c :
         {Case{{0.3f, -0.4f}, {0.3f, -0.4f}}, Case{{3, 4}, {0.6f, 0.8f}}, Case{{nan, 1}, {0, 0}}}) {
        stick.setDeflection(c.set);
        EXPECT_NEAR(stick.horizontal(), c.expected.x, 1e-5f);
        EXPECT_NEAR(stick.vertical(), c.expected.y, 1e-5f);
    }
    stick.press({500, 500});
    EXPECT_TRUE(stick.isHeld());
    EXPECT_EQ(stick.direction(), vec2(0, 0)) << "a fresh press starts centred where the finger lands";
    // The finger is 50 from where it pressed, and 50 / 100 of the handle range is 0.5.
    stick.drag({550, 500});
    EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-5f);
    // Measured from the press point, not from the last drag: 400 / 100 is 4, cut to 1, with
    // nothing left sideways.
    stick.drag({500, 900});
    EXPECT_NEAR(stick.vertical(), 1.0f, 1e-5f) << "dragging past the handle range is a full deflection";
    // The press point plus the deflection times the range: 500 + 1 * 100 upwards in y.
    EXPECT_EQ(stick.knobPosition(), vec2(500, 600));
    stick.release();
    EXPECT_FALSE(stick.isHeld());
    EXPECT_EQ(stick.direction(), vec2(0, 0));
    stick.drag({600, 600});
    EXPECT_EQ(stick.direction(), vec2(0, 0)) << "a drag without a press does nothing";
}

TEST(MeshBounds, SizeAndOffsetGiveTheLocalBoxAndFlatMeshesHaveNoHeight) {
    engine::MeshRenderer mesh;
    mesh.size = vec3(0.6f, 0.3f, 0.4f);
    // The offset moves the middle of the box: 0.3 high around 0.15 runs from 0 to 0.3.
    mesh.offset = vec3(0, 0.15f, 0);
    engine::Aabb b = mesh.localBounds();
    EXPECT_NEAR(b.max.y - b.min.y, 0.3f, 1e-6f);
    EXPECT_NEAR(b.min.y, 0.0f, 1e-6f);
    // size.y is still 0.3 here; the plane shape alone makes the height exactly zero.
    mesh.mesh = engine::Primitive::Plane;
    b = mesh.localBounds();
    EXPECT_EQ(b.max.y - b.min.y, 0.0f);
    mesh.setFloat("_Arc2", 0.25f);
    // Setting a name again replaces its value, so one parameter remains.
    mesh.setFloat("_Arc2", 0.5f);
    EXPECT_FLOAT_EQ(mesh.getFloat("_Arc2"), 0.5f);
    EXPECT_EQ(mesh.parameters().size(), 1u);
}

} // namespace
} // namespace farmstead::enginetest
