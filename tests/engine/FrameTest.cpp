// The frame loop: the order of its nine steps, fixed physics steps of scaled time, and the
// clocks hooks read while they run.
#include "EngineTestKit.h"
#include "engine/Body.h"
#include "engine/SphereVolume.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace farmstead::enginetest {
namespace {

using Lines = std::vector<std::string>;
using engine::waitEndOfFrame;
using engine::waitFrame;
using engine::waitPhysicsStep;
using engine::waitRealSeconds;
using engine::waitSeconds;

// The first frame gets P past its first-frame hook, so only Q's shows up in the frame under test.
// Before that frame one piece of work is queued for each kind of wait, plus a delayed call, a
// destroy and a focus change, so that every step has something to note.
TEST(Frame, RunsItsStepsInOrder) {
    EngineWorld w;
    JournalPlatform platform;
    w.world().setPlatform(&platform);
    w.world().physicsStep = [](engine::World&) { note("physics world"); };
    Probe& p = w.world().createObject("P").addComponent<Probe>();
    p.everyFrame = true;
    engine::SceneObject& doomed = w.world().createObject("R");
    doomed.addComponent<Probe>();
    w.world().frame(0.02f); // P starts; exactly one step, nothing left over

    Probe& q = w.world().createObject("Q").addComponent<Probe>();
    q.everyFrame = true;
    p.startSequence(noteAfter(waitPhysicsStep(), "sequence after physics step"));
    p.startSequence(noteAfter(waitFrame(), "sequence after frame"));
    // The waits of 0.01 s are shorter than the 0.02 s frame, so they run out within it. The
    // resulting lines show the order of the steps rather than differences in waiting time.
    p.startSequence(noteAfter(waitSeconds(0.01), "sequence after seconds"));
    p.startSequence(noteAfter(waitRealSeconds(0.01), "sequence after real seconds"));
    p.startSequence(noteAfter(waitEndOfFrame(), "sequence at end of frame"));
    p.callLater(&Probe::ping, 0.01);
    w.world().destroy(doomed);
    // The focus change is only requested here and is heard after input in the next frame. R has
    // had its first frame too, but a destroy is already pending for it, so it notes no blur.
    w.world().applicationFocus(false);
    // Drops the lines from the first frame and from Q's creation and activation, which happened at
    // once.
    journal().clear();

    w.world().frame(0.02f);
    // The platform is declared after the world and so is destroyed before it. Clearing the pointer
    // keeps the world from holding one to a dead object.
    w.world().setPlatform(nullptr);
    EXPECT_EQ(journal(), (Lines{
                             "input",
                             "P.blur", // Q has not started yet
                             "Q.firstFrame",
                             "P.physicsStep",
                             "Q.physicsStep",
                             "physics world",
                             "sequence after physics step",
                             "P.frame",
                             "Q.frame",
                             "P.ping",
                             "sequence after frame",
                             "sequence after seconds",
                             "sequence after real seconds",
                             "P.afterFrame",
                             "Q.afterFrame",
                             "draw",
                             "sequence at end of frame",
                             "R.deactivate",
                             "R.destroyed",
                         }));
}

// One run of equal frames. The expected steps are the whole 0.02 s steps that fit into frames *
// frameTime * timeScale, with each frameTime first capped at a third of a second.
struct StepCase {
    const char* what;
    float frameTime;
    float timeScale;
    int frames;
    int steps;
};
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// StepCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.what;
}

class PhysicsSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PhysicsSteps, FollowScaledTime) {
    const StepCase& c = GetParam();
    EngineWorld w;
    Probe& p = w.world().createObject("P").addComponent<Probe>();
    w.world().time().timeScale = c.timeScale;
    w.world().runFrames(c.frames, c.frameTime);
    EXPECT_EQ(static_cast<int>(p.stepDeltas.size()), c.steps);
    EXPECT_EQ(w.world().time().physicsSteps, c.steps);
    for (std::size_t i = 0; i < p.stepDeltas.size(); ++i) {
        // While a step runs, `time().frameTime` gives the step length instead of the frame's own
        // time, so a hook can use the same expression in both places.
        EXPECT_FLOAT_EQ(p.stepDeltas[i], 0.02f) << "frameTime during a step is the step";
        EXPECT_TRUE(p.stepFlags[i]);
    }
    // This is an ASSERT because `back()` below must not be called on an empty vector.
    ASSERT_EQ(static_cast<int>(p.frameDeltas.size()), c.frames) << "frames run whatever the time scale";
    // The cap comes before the scale. A frame of 1 s at scale 1 gives 0.333 s, and a frame of 1/60
    // s at scale 0.5 gives about 0.0083 s.
    const float frameDelta = std::min(c.frameTime, 1.0f / 3.0f) * c.timeScale;
    EXPECT_FLOAT_EQ(p.frameDeltas.back(), frameDelta) << "frame hooks see the frame's scaled time";
    EXPECT_FALSE(w.world().time().inPhysicsStep);
}

// Time too short for a step carries over: six frames of 1/60 s make 0.1 s and five steps, though a
// single such frame is shorter than 0.02 s. Twelve frames at half speed and three at double speed
// also make 0.1 s. The long frame is cut to 0.333 s, which holds 16 whole steps. Several cases end
// exactly on a step boundary, so time that rounds short would lose the last step.
INSTANTIATE_TEST_SUITE_P(Frame, PhysicsSteps,
                         ::testing::Values(StepCase{"three steps in one frame of 0.06 s", 0.06f, 1.0f, 1, 3},
                                           StepCase{"five steps in six frames", 1.0f / 60, 1.0f, 6, 5},
                                           StepCase{"none while time stands still", 1.0f / 60, 0.0f, 120, 0},
                                           StepCase{"half speed, half the steps", 1.0f / 60, 0.5f, 12, 5},
                                           StepCase{"double speed, twice the steps", 1.0f / 60, 2.0f, 3, 5},
                                           StepCase{"a long frame counts a third of a second", 1.0f, 1.0f, 1,
                                                    16}),
                         testing::NamedByWhat());

TEST(Frame, ClocksAdvanceByRealAndScaledTime) {
    EngineWorld w;
    engine::Time& t = w.world().time();
    w.frames(30);
    // Thirty frames of 1/60 s make half a second. The clocks are compared with a tolerance because
    // they are sums of many small rounded amounts.
    EXPECT_NEAR(t.gameSeconds, 0.5, 1e-5);
    EXPECT_NEAR(t.realSeconds, 0.5, 1e-5);
    EXPECT_EQ(t.frames, 30);

    t.timeScale = 0.0f;
    w.frames(30);
    EXPECT_NEAR(t.gameSeconds, 0.5, 1e-5) << "scaled time stands still";
    EXPECT_NEAR(t.realSeconds, 1.0, 1e-5) << "real time goes on";
    EXPECT_FLOAT_EQ(t.frameTime, 0.0f);
    EXPECT_FLOAT_EQ(t.realFrameTime, 1.0f / 60);
    EXPECT_EQ(t.frames, 60);

    t.timeScale = 1.0f;
    // The cap applies to the real frame time as well as the scaled one. A frame of 2 s moves the
    // game clock from 0.5 to about 0.833 s.
    w.world().frame(2.0f);
    EXPECT_FLOAT_EQ(t.realFrameTime, 1.0f / 3) << "a stalled frame counts at most a third of a second";
    EXPECT_NEAR(t.gameSeconds, 0.5 + 1.0 / 3, 1e-5);
}

// Writes to the store when the game goes to the background, as the game's savers do.
class PauseSaver : public engine::Component {
public:
    // Writes only on the way to the background and does not save by itself, so the test can tell
    // whether quitting saves after the hooks have run.
    void onApplicationPause(bool paused) override {
        if (paused) world().prefs().setInt("written on pause", 1);
    }
};

// One frame runs first so that both components have started. `quit` then calls the pause hooks
// before it returns, without waiting for another frame, and notes neither a deactivation nor a
// destruction.
TEST(Frame, QuitRunsThePauseHooksThenSaves) {
    EngineWorld w;
    engine::SceneObject& o = w.world().createObject("Saver");
    o.addComponent<PauseSaver>();
    o.addComponent<Probe>();
    w.frames(1);
    journal().clear();
    w.world().quit();
    EXPECT_EQ(journal(), (Lines{"Saver.pause"}));
    EXPECT_EQ(w.prefs().getInt("written on pause"), 1);
    EXPECT_EQ(w.prefs().pendingChanges(), 0u) << "what the hooks wrote was saved";
}

// Components that each take some of the frame hooks, as the game's do; each notes "<object>.<hook>".
class Noting : public engine::Component {
protected:
    // Uses the object's name alone, so tests that compare these lines need a distinct name for
    // each object.
    void write(const char* hook) { note(object().name + "." + hook); }
};
class FrameOnly : public Noting {
public:
    void onFrame() override { write("frame"); }
};
// Takes its hooks out of the public view; they must still run.
class HiddenHooks : public Noting {
    // C++ checks access against the type a call is made through, so a virtual call through the
    // base still reaches a private override.
    void onPhysicsStep() override { write("physicsStep"); }
    void onAfterFrame() override { write("afterFrame"); }
};
// Overrides nothing itself: the frame hook comes from its base.
class InheritedFrame : public FrameOnly {};
// Only hears about the application going away and triggers.
class PauseOnly : public Noting {
public:
    void onApplicationPause(bool) override { write("pause"); }
    void onTriggerEnter(engine::Volume&) override { write("enter"); }
};

// Each set is worked out from the type alone, with no instance or world. The empty hooks a type
// inherits from Component do not count, which is why a bare component gives 0. Probe gives the
// full set whatever `everyFrame` says, since that flag only decides what it writes to the journal.
TEST(FrameHooks, AreTakenFromWhatTheTypeOverrides) {
    using engine::Component;
    using engine::FrameHook;
    // Joins one bit per hook, so the order in which hooks are listed does not matter and an empty
    // list would give 0.
    const auto bits = [](std::initializer_list<FrameHook> hooks) {
        engine::FrameHookSet set = 0;
        for (FrameHook h : hooks) set |= engine::frameHookBit(h);
        return set;
    };
    struct Case {
        const char* type;
        engine::FrameHookSet found, expected;
    };
    const Case cases[] = {
        {"a bare component", Component::frameHooksOf<Component>(), 0},
        {"a frame hook", Component::frameHooksOf<FrameOnly>(), bits({FrameHook::Frame})},
        {"hooks declared private", Component::frameHooksOf<HiddenHooks>(),
         bits({FrameHook::PhysicsStep, FrameHook::AfterFrame})},
        {"a hook inherited from a base", Component::frameHooksOf<InheritedFrame>(), bits({FrameHook::Frame})},
        {"pause and a trigger hook", Component::frameHooksOf<PauseOnly>(),
         bits({FrameHook::ApplicationPause})},
        {"the probe, every hook", Component::frameHooksOf<Probe>(), engine::allFrameHooks},
    };
    // The type's description goes into the message, since all cases share this one line.
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.type;
}

// A trigger hook left out of the set is never called, so each must be found where a type or its
// base overrides it, hidden or not, and the volumes' and bodies' empty final hooks count as none.
class HiddenStay : public Noting {
    void onTriggerStay(engine::Volume&) override { write("stay"); }
};
// Enter comes from the base and exit is added here, so the set has to join hooks found at
// different levels of the hierarchy.
class InheritedEnter : public PauseOnly {
public:
    void onTriggerExit(engine::Volume&) override { write("exit"); }
};

// Its three hooks come from three levels: enter from PauseOnly, exit from InheritedEnter and stay
// from itself.
class HearsAll : public InheritedEnter {
public:
    void onTriggerStay(engine::Volume&) override { write("stay"); }
};

// Trigger hooks are kept in a set apart from the frame hooks. PauseOnly therefore gives only Enter
// here and only ApplicationPause in the frame set, although it overrides both.
TEST(TriggerHooks, AreTakenFromWhatTheTypeOverrides) {
    using engine::Component;
    using engine::TriggerHook;
    const auto bits = [](std::initializer_list<TriggerHook> hooks) {
        engine::TriggerHookSet set = 0;
        for (TriggerHook h : hooks) set |= engine::triggerHookBit(h);
        return set;
    };
    struct Case {
        const char* type;
        engine::TriggerHookSet found, expected;
    };
    const Case cases[] = {
        {"a bare component", Component::triggerHooksOf<Component>(), 0},
        {"frame hooks only", Component::triggerHooksOf<FrameOnly>(), 0},
        {"an enter beside a pause hook", Component::triggerHooksOf<PauseOnly>(), bits({TriggerHook::Enter})},
        {"a stay declared private", Component::triggerHooksOf<HiddenStay>(), bits({TriggerHook::Stay})},
        {"an enter from the base, an exit of its own", Component::triggerHooksOf<InheritedEnter>(),
         bits({TriggerHook::Enter, TriggerHook::Exit})},
        {"the probe, no trigger hook", Component::triggerHooksOf<Probe>(), 0},
        {"every trigger hook", Component::triggerHooksOf<HearsAll>(), engine::allTriggerHooks},
        {"a volume", Component::triggerHooksOf<engine::SphereVolume>(), 0},
        {"a body", Component::triggerHooksOf<engine::Body>(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.type;
}

// However a component came to be (added in code, named in content, copied, or handed over made),
// it gets the hooks its type overrides, in the order the components were activated.
TEST(FrameHooks, RunOnEveryComponentThatHasThemInActivationOrder) {
    EngineWorld w;
    engine::World& world = w.world();
    // Content names component types by string, so these two must be registered before the scene
    // text is opened. Types added only in code need no entry here.
    world.registry().add<HiddenHooks>("HiddenHooks");
    world.registry().add<FrameOnly>("FrameOnly");
    ASSERT_TRUE(world.openSceneFromText(R"({"objects": [
        {"name": "Loaded", "components": [{"type": "HiddenHooks"}, {"type": "FrameOnly"}]}
    ]})"));
    engine::SceneObject& a = world.createObject("A");
    a.addComponent<FrameOnly>();
    world.createObject("Quiet").addComponent<PauseOnly>();
    world.createObject("B").addComponent<InheritedFrame>();
    world.createObject("Handed").addComponent(std::make_unique<HiddenHooks>());
    // The copy is renamed because the journal identifies components by object name. Its lines
    // could not otherwise be told from those of Loaded.
    world.instantiate(w.find("/Loaded")).name = "Copy";
    w.frames(1);

    // A leaves and comes back: it now runs after everyone activated before it returned.
    a.setActive(false);
    // Coming back counts as a new activation, so A moves from second place among the frame hooks
    // to last, behind Copy.
    a.setActive(true);
    journal().clear();
    // The earlier frame of 1/60 s was too short for a step and left about 0.0167 s over. Adding
    // 0.02 s gives 0.0367 s, which is exactly one physics step with 0.0167 s left again, so the
    // next frame of 0.02 s also makes one.
    world.frame(0.02f);
    EXPECT_EQ(journal(), (Lines{
                             "Loaded.physicsStep",
                             "Handed.physicsStep",
                             "Copy.physicsStep",
                             "Loaded.frame",
                             "B.frame",
                             "Copy.frame",
                             "A.frame",
                             "Loaded.afterFrame",
                             "Handed.afterFrame",
                             "Copy.afterFrame",
                         }));

    journal().clear();
    // Loaded is missing from the whole of the next frame, so its hooks stop when the destroy is
    // requested and not at that frame's end. Quiet notes its pause from `quit`.
    world.destroy(w.find("/Loaded"));
    world.frame(0.02f);
    world.quit();
    EXPECT_EQ(journal(), (Lines{"Handed.physicsStep", "Copy.physicsStep", "B.frame", "Copy.frame", "A.frame",
                                "Handed.afterFrame", "Copy.afterFrame", "Quiet.pause"}))
        << "a destroyed component leaves every hook it had";
}

} // namespace
} // namespace farmstead::enginetest
