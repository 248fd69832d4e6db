// When components hear of their object's life: creation and activation as a scene loads,
// the first frame, deactivation with an ancestor, enabling, and destruction.
#include "EngineTestKit.h"

#include <gtest/gtest.h>

namespace farmstead::enginetest {
namespace {

using Lines = std::vector<std::string>;

// A (active), B with an active and an inactive child, C inactive with an active child,
// D active with a disabled probe.
const char* kYard = R"({
  "objects": [
    {"name": "A", "components": [{"type": "Probe"}]},
    {"name": "B", "components": [{"type": "Probe"}], "children": [
      {"name": "B1", "components": [{"type": "Probe"}]},
      {"name": "B2", "active": false, "components": [{"type": "Probe"}]}
    ]},
    {"name": "C", "active": false, "components": [{"type": "Probe"}], "children": [
      {"name": "C1", "components": [{"type": "Probe"}]}
    ]},
    {"name": "D", "components": [{"type": "Probe", "enabled": false}]}
  ]
})";

// Each test gets its own world with the yard already loaded. The world's constructor empties the
// journal before the load, so on entry the journal holds just the lines from loading.
class Lifecycle : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes looking for
    // objects in a scene that did not load.
    void SetUp() override { ASSERT_TRUE(w.openText(kYard)) << w.world().contentError(); }
    EngineWorld w;
};

// The walk goes depth first, and each object is both created and activated before the next one is
// touched. A component therefore cannot count on later objects having been created when its own
// activate hook runs.
TEST_F(Lifecycle, SceneLoadCreatesAndActivatesObjectByObjectInFileOrder) {
    EXPECT_EQ(journal(), (Lines{"A.create", "A.activate", "B.create", "B.activate", "B1.create",
                                "B1.activate", "D.create"}))
        << "inactive objects wait; a disabled component is created but not activated";
    journal().clear();
    w.frames(1);
    EXPECT_EQ(journal(), (Lines{"A.firstFrame", "B.firstFrame", "B1.firstFrame"}));
    journal().clear();
    w.frames(5);
    EXPECT_TRUE(journal().empty()) << joined(journal());
}

TEST_F(Lifecycle, InactiveObjectsAreCreatedWhenFirstActive) {
    w.frames(3);
    journal().clear();
    // The hooks run before `setActive` returns. C1's own flag was already on, so it comes to life
    // together with its parent.
    w.find("/C").setActive(true);
    EXPECT_EQ(journal(), (Lines{"C.create", "C.activate", "C1.create", "C1.activate"}));
    journal().clear();
    w.find("/B/B2").setActive(true);
    EXPECT_EQ(journal(), (Lines{"B2.create", "B2.activate"}));
    journal().clear();
    w.frames(1);
    // First frames follow the order of activation, not the file: C was switched on before B2,
    // although B2 stands earlier in the scene.
    EXPECT_EQ(journal(), (Lines{"C.firstFrame", "C1.firstFrame", "B2.firstFrame"}));
}

// An object's own flag is separate from its state in the tree. B1 keeps its flag while B is off,
// which is how switching B on again brings B1 back and leaves B2 alone.
TEST_F(Lifecycle, DeactivatingAnAncestorDeactivatesTheActiveTreeBelowIt) {
    w.frames(1);
    journal().clear();
    engine::SceneObject& b = w.find("/B");
    b.setActive(false);
    EXPECT_EQ(journal(), (Lines{"B.deactivate", "B1.deactivate"})) << "B2 was never active";
    EXPECT_FALSE(w.find("/B/B1").isActiveInTree());
    EXPECT_TRUE(w.find("/B/B1").activeFlag());
    EXPECT_FALSE(w.probe("/B/B1").isActivated());
    journal().clear();
    b.setActive(true);
    w.frames(2);
    EXPECT_EQ(journal(), (Lines{"B.activate", "B1.activate"})) << "no second onCreate or onFirstFrame";
}

TEST_F(Lifecycle, ActivationRequestsThatChangeNothingAreSilent) {
    w.frames(1);
    journal().clear();
    w.find("/A").setActive(true);
    w.find("/C/C1").setActive(false); // under an inactive parent: was not active anyway
    w.find("/C/C1").setActive(true);
    EXPECT_TRUE(journal().empty()) << joined(journal());
}

// A still has its first frame pending when it is switched off and on, and must not be queued
// twice. B misses a whole frame while off and has to get its first frame later, with B1 following
// its parent.
TEST_F(Lifecycle, FirstFrameComesOnceEvenWhenDeactivatedBeforeIt) {
    // Switched off and on again before any frame ran.
    w.find("/A").setActive(false);
    w.find("/A").setActive(true);
    // Switched off across a frame, then on again.
    w.find("/B").setActive(false);
    w.frames(1);
    w.find("/B").setActive(true);
    w.frames(3);
    EXPECT_EQ(journalOf("A.firstFrame").size(), 1u);
    EXPECT_EQ(journalOf("B.firstFrame").size(), 1u);
    EXPECT_EQ(journalOf("B1.firstFrame").size(), 1u);
    EXPECT_TRUE(w.probe("/B").hadFirstFrame());
}

// The component's enabled flag works beside the object's active state, and both must be on for
// activation. D was created at load, so enabling it notes an activation but no second creation.
TEST_F(Lifecycle, DisabledComponentIsActivatedOnlyWhileEnabled) {
    Probe& d = w.probe("/D");
    w.frames(2);
    EXPECT_FALSE(d.hadFirstFrame());
    EXPECT_TRUE(d.frameDeltas.empty()) << "a disabled component gets no frame hooks";
    journal().clear();

    d.setEnabled(true);
    EXPECT_EQ(journal(), (Lines{"D.activate"}));
    w.frames(1);
    // The journal was not cleared in between, so the activation line is still there ahead of the
    // first frame.
    EXPECT_EQ(journal(), (Lines{"D.activate", "D.firstFrame"}));
    EXPECT_EQ(d.frameDeltas.size(), 1u);
    journal().clear();

    d.setEnabled(false);
    // With the component disabled, switching its object off and on changes nothing for it, so the
    // single deactivation stays the only line.
    w.find("/D").setActive(false); // already quiet: nothing more to say
    w.find("/D").setActive(true);
    EXPECT_EQ(journal(), (Lines{"D.deactivate"}));
    d.setEnabled(true);
    EXPECT_EQ(journal(), (Lines{"D.deactivate", "D.activate"}));
}

TEST_F(Lifecycle, ComponentAddedAtRunTimeStartsAtOnceOnAnActiveObject) {
    w.frames(1);
    journal().clear();
    Probe& late = w.find("/A").addComponent<Probe>();
    // The label is set after `addComponent` has already run the hooks, so those lines carry the
    // object's name. In the second case the hooks wait for C, by which time the label is set, and
    // the lines begin with "waiting".
    late.label = "late";
    EXPECT_EQ(journal(), (Lines{"A.create", "A.activate"})) << "hooks run inside addComponent";
    journal().clear();
    Probe& waiting = w.find("/C/C1").addComponent<Probe>();
    waiting.label = "waiting";
    EXPECT_TRUE(journal().empty()) << "an inactive object's new component waits";
    w.find("/C").setActive(true);
    EXPECT_TRUE(journalHas("waiting.create"));
    EXPECT_TRUE(journalHas("waiting.activate"));
}

// `destroy` marks the whole tree below the object at once, but its hooks and its removal wait for
// the end of the next frame. Frame recording is switched on for B so that a frame hook running in
// between would show up as an extra line.
TEST_F(Lifecycle, DestroyRunsDeactivateThenDestroyedAtTheEndOfTheFrame) {
    w.frames(1);
    journal().clear();
    Probe& b = w.probe("/B");
    b.everyFrame = true;
    w.world().destroy(w.find("/B"));
    w.world().destroy(w.find("/D"));
    EXPECT_TRUE(journal().empty()) << "nothing happens until the end of the frame";
    EXPECT_TRUE(w.find("/B/B1").isDestroyed());
    w.frames(1);
    // B no longer gets frame hooks once destroy is asked for.
    const Lines got = journal();
    // The slices and `got[4]` below need exactly five lines, so a different count has to end the
    // test here.
    ASSERT_EQ(got.size(), 5u) << joined(got);
    const Lines deactivations(got.begin(), got.begin() + 2);
    const Lines destructions(got.begin() + 2, got.begin() + 4);
    EXPECT_EQ(deactivations, (Lines{"B.deactivate", "B1.deactivate"}));
    // The order in which B and B1 hear of their destruction is left open; what is fixed is that
    // both were deactivated first.
    EXPECT_TRUE(std::is_permutation(destructions.begin(), destructions.end(),
                                    Lines{"B.destroyed", "B1.destroyed"}.begin()))
        << joined(got);
    EXPECT_EQ(got[4], "D.destroyed") << "a disabled but created component is told; B2 never was created";
    EXPECT_EQ(w.world().activeScene().findPath("/B"), nullptr);
    // Of the four roots, A and C are left. C counts although it is inactive.
    EXPECT_EQ(w.world().activeScene().roots().size(), 2u);
}

// Creation and activation happen inside `addComponent`, so they are noted before the destroy.
// Frame recording is on, and still neither a first frame nor a frame hook appears.
TEST_F(Lifecycle, AnObjectDestroyedBeforeItsFirstFrameNeverHasOne) {
    engine::SceneObject& brief = w.world().createObject("Brief");
    brief.addComponent<Probe>().everyFrame = true;
    w.world().destroy(brief);
    w.frames(2);
    EXPECT_EQ(journalOf("Brief."),
              (Lines{"Brief.create", "Brief.activate", "Brief.deactivate", "Brief.destroyed"}));
}

TEST_F(Lifecycle, DestroyingAChildLeavesItsParent) {
    w.frames(1);
    engine::SceneObject& b = w.find("/B");
    w.world().destroy(w.find("/B/B1"));
    w.frames(1);
    // The inactive B2 still counts as a child and moves to index 0. The count is asserted first so
    // that `child(0)` is valid.
    ASSERT_EQ(b.transform().childCount(), 1);
    EXPECT_EQ(b.transform().child(0)->object().name, "B2");
    EXPECT_TRUE(b.isActiveInTree());
    EXPECT_TRUE(w.probe("/B").isActivated());
}

// All first frames come before any step, and each step visits every component before the next step
// begins. B1 does not record per-frame hooks, so it appears only with its first frame.
TEST_F(Lifecycle, FirstFrameComesBeforeTheFirstPhysicsStepAndFrameHook) {
    w.probe("/A").everyFrame = true;
    w.probe("/B").everyFrame = true;
    journal().clear();
    w.world().frame(0.04f); // two physics steps
    EXPECT_EQ(journal(), (Lines{"A.firstFrame", "B.firstFrame", "B1.firstFrame", "A.physicsStep",
                                "B.physicsStep", "A.physicsStep", "B.physicsStep", "A.frame", "B.frame",
                                "A.afterFrame", "B.afterFrame"}));

    // An object made between frames has its first frame before the next physics step.
    engine::SceneObject& n = w.world().createObject("N");
    n.addComponent<Probe>().everyFrame = true;
    journal().clear();
    w.world().frame(0.02f);
    EXPECT_EQ(journal(), (Lines{"N.firstFrame", "A.physicsStep", "B.physicsStep", "N.physicsStep", "A.frame",
                                "B.frame", "N.frame", "A.afterFrame", "B.afterFrame", "N.afterFrame"}));
}

// Makes an object with a frame-recording probe on its first physics step.
class StepSpawner : public engine::Component {
public:
    void onPhysicsStep() override {
        // The hook runs in every step, so this guard limits it to one object however many steps a
        // frame has.
        if (spawned) return;
        spawned = true;
        note("spawn");
        // Creates and activates the object in the middle of the step. Recording is switched on
        // after those hooks have run, in time for the steps that follow.
        world().createObject("Late").addComponent<Probe>().everyFrame = true;
    }
    bool spawned = false;
};

// The first of the three steps makes Late, which does not join that step. It has its first frame
// before the second step, then takes part in the second and third, hence two physics lines.
TEST_F(Lifecycle, ObjectMadeDuringAPhysicsStepHasItsFirstFrameBeforeTheNextStep) {
    w.find("/A").addComponent<StepSpawner>();
    journal().clear();
    w.world().frame(0.06f); // three steps
    EXPECT_EQ(journalOf("spawn").size(), 1u);
    EXPECT_EQ(journalOf("Late."),
              (Lines{"Late.create", "Late.activate", "Late.firstFrame", "Late.physicsStep",
                     "Late.physicsStep", "Late.frame", "Late.afterFrame"}));
}

// Both requests are held until the next frame and delivered in the order they were made, with
// every component hearing of the focus change before any hears of the pause. The frame run first
// matters, because components that have not started would not be told.
TEST_F(Lifecycle, FocusAndPauseReachComponentsThatHaveStarted) {
    w.frames(1);
    journal().clear();
    w.world().applicationFocus(false);
    w.world().applicationPause(true);
    EXPECT_TRUE(journal().empty()) << "hooks run in the next frame's first step";
    w.frames(1);
    EXPECT_EQ(journal(), (Lines{"A.blur", "B.blur", "B1.blur", "A.pause", "B.pause", "B1.pause"}));
    journal().clear();
    w.world().applicationPause(false);
    w.frames(2);
    EXPECT_EQ(journal(), (Lines{"A.resume", "B.resume", "B1.resume"})) << "once per change";
}

} // namespace
} // namespace farmstead::enginetest
