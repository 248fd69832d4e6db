// Timed sequences and delayed calls: when each kind of wait resumes, how a sequence ends, and
// which of them the time scale freezes.
#include "EngineTestKit.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace farmstead::enginetest {
namespace {

using engine::Sequence;
using engine::SequenceHandle;
using engine::WaitAwaiter;
using engine::waitEndOfFrame;
using engine::waitFor;
using engine::waitFrame;
using engine::waitPhysicsStep;
using engine::waitRealSeconds;
using engine::waitSeconds;
using Lines = std::vector<std::string>;

Sequence twoSteps() {
    note("first");
    co_await waitFrame();
    note("second");
}

// Remembers the frame it resumed in, and whether that was inside a physics step.
Sequence resumeAt(WaitAwaiter wait, const engine::World& world, std::int64_t& frame, bool& inStep) {
    co_await wait;
    frame = world.time().frames;
    inStep = world.time().inPhysicsStep;
}

// Counts frames until stopped.
Sequence ticker(int& ticks, std::string name) {
    Cleanup cleanup{name + " ended"};
    for (;;) {
        co_await waitFrame();
        ++ticks;
    }
}

// Counts physics steps until stopped.
Sequence stepCounter(int& steps) {
    for (;;) {
        co_await waitPhysicsStep();
        ++steps;
    }
}

class Sequences : public ::testing::Test {
protected:
    Sequences()
        : holder(w.world().createObject("Holder")), p(holder.addComponent<Probe>()),
          q(w.world().createObject("Other").addComponent<Probe>()) {}
    EngineWorld w;
    engine::SceneObject& holder;
    Probe& p;
    Probe& q;
};

TEST_F(Sequences, RunAtOnceUpToTheirFirstWait) {
    const SequenceHandle h = p.startSequence(twoSteps());
    EXPECT_EQ(journal(),
              (Lines{"Holder.create", "Holder.activate", "Other.create", "Other.activate", "first"}));
    EXPECT_TRUE(w.world().isSequenceRunning(h));
    w.frames(1);
    EXPECT_EQ(journal().back(), "second");
    EXPECT_FALSE(w.world().isSequenceRunning(h));
    EXPECT_EQ(w.world().runningSequenceCount(), 0u);
}

struct WaitCase {
    const char* what;
    WaitAwaiter wait;
    float timeScale;
    std::int64_t frame; // the frame it resumes in; -1: not within two seconds of frames
    bool inPhysicsStep;
};
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.what;
}

class Waits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(Waits, ResumeInTheirFrame) {
    const WaitCase& c = GetParam();
    EngineWorld w;
    Probe& p = w.world().createObject("Holder").addComponent<Probe>();
    w.world().time().timeScale = c.timeScale;
    std::int64_t frame = -1;
    bool inStep = false;
    const SequenceHandle h = p.startSequence(resumeAt(c.wait, w.world(), frame, inStep));
    w.frames(120);
    EXPECT_EQ(frame, c.frame) << c.what;
    EXPECT_EQ(inStep, c.inPhysicsStep) << c.what;
    EXPECT_EQ(w.world().isSequenceRunning(h), c.frame < 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Sequence, Waits,
    ::testing::Values(WaitCase{"a frame", waitFrame(), 1.0f, 1, false},
                      WaitCase{"the end of the frame", waitEndOfFrame(), 1.0f, 1, false},
                      WaitCase{"a physics step (the second frame has the first)", waitPhysicsStep(), 1.0f, 2,
                               true},
                      WaitCase{"half a second", waitSeconds(0.5), 1.0f, 30, false},
                      WaitCase{"half a second at double speed", waitSeconds(0.5), 2.0f, 15, false},
                      WaitCase{"half a real second at double speed", waitRealSeconds(0.5), 2.0f, 30, false},
                      WaitCase{"half a second, time stopped", waitSeconds(0.5), 0.0f, -1, false},
                      WaitCase{"half a real second, time stopped", waitRealSeconds(0.5), 0.0f, 30, false},
                      WaitCase{"a physics step, time stopped", waitPhysicsStep(), 0.0f, -1, false},
                      WaitCase{"a frame, time stopped", waitFrame(), 0.0f, 1, false},
                      WaitCase{"the end of the frame, time stopped", waitEndOfFrame(), 0.0f, 1, false}),
    testing::NamedByWhat());

TEST_F(Sequences, WaitFrameStartedDuringAFrameResumesInTheNext) {
    std::int64_t frame = -1, endFrame = -1, zeroSecondsFrame = -1;
    bool inStep = false;
    w.frames(3);
    // Started from a frame hook of frame 4.
    class Starter : public engine::Component {
    public:
        std::function<void()> go;
        void onFrame() override {
            if (go) std::exchange(go, {})();
        }
    };
    auto& s = holder.addComponent<Starter>();
    s.go = [&] {
        s.startSequence(resumeAt(waitFrame(), w.world(), frame, inStep));
        s.startSequence(resumeAt(waitEndOfFrame(), w.world(), endFrame, inStep));
        s.startSequence(resumeAt(waitSeconds(0), w.world(), zeroSecondsFrame, inStep));
    };
    w.frames(3); // s starts and runs its frame hook in frame 4
    EXPECT_EQ(frame, 5) << "not the frame it was started in";
    EXPECT_EQ(endFrame, 4) << "the end of the frame it was started in";
    EXPECT_EQ(zeroSecondsFrame, 5) << "a timed wait lasts into a later frame, even at zero seconds";
}

TEST_F(Sequences, WaitForResumesWhenTheOtherFinishesOrIsStopped) {
    std::int64_t afterFinished = -1, afterStopped = -1, afterNothing = -1;
    bool inStep = false;
    int ticks = 0;
    const SequenceHandle finishing = p.startSequence(noteAfter(waitSeconds(0.5), "half a second"));
    SequenceHandle endless = p.startSequence(ticker(ticks, "ticker"));
    p.startSequence(resumeAt(waitFor(finishing), w.world(), afterFinished, inStep));
    q.startSequence(resumeAt(waitFor(endless), w.world(), afterStopped, inStep));
    q.startSequence(resumeAt(waitFor(SequenceHandle{}), w.world(), afterNothing, inStep));
    w.frames(10);
    EXPECT_EQ(afterNothing, 1);
    p.stopSequence(endless);
    EXPECT_FALSE(endless) << "the handle is emptied";
    w.frames(30);
    EXPECT_EQ(afterStopped, 11);
    EXPECT_EQ(afterFinished, 30) << "in the same frame the other finished";
    EXPECT_TRUE(journalHas("half a second"));
}

TEST_F(Sequences, StopSequenceEndsItAndFreesItsFrame) {
    int ticks = 0;
    SequenceHandle h = p.startSequence(ticker(ticks, "ticker"));
    w.frames(5);
    EXPECT_EQ(ticks, 5);
    p.stopSequence(h);
    EXPECT_TRUE(journalHas("ticker ended")) << "locals are destroyed when it is stopped";
    w.frames(5);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(w.world().runningSequenceCount(), 0u);
}

// Handles of ended sequences stay ended: the slot an ended sequence held goes to the next one
// started, and the old handle reaches neither it nor anything else.
TEST_F(Sequences, AnEndedSequencesHandleNeverReachesTheOneThatTakesItsPlace) {
    const SequenceHandle done = p.startSequence(twoSteps());
    w.frames(1);
    ASSERT_FALSE(w.world().isSequenceRunning(done));
    int ticks = 0;
    SequenceHandle next = p.startSequence(ticker(ticks, "next"));
    EXPECT_EQ(next.slot, done.slot) << "the ended sequence's slot is reused";
    EXPECT_FALSE(next == done);
    EXPECT_FALSE(w.world().isSequenceRunning(done));
    SequenceHandle stale = done;
    p.stopSequence(stale);
    std::int64_t waitedFrame = -1;
    bool inStep = false;
    q.startSequence(resumeAt(waitFor(done), w.world(), waitedFrame, inStep));
    w.frames(3);
    EXPECT_EQ(ticks, 3) << "stopping by the old handle left the new sequence running";
    EXPECT_TRUE(w.world().isSequenceRunning(next));
    EXPECT_EQ(waitedFrame, 2) << "waiting for an ended sequence waits one frame, whoever holds its slot";
    p.stopSequence(next);
    EXPECT_FALSE(w.world().isSequenceRunning(next));
}

// Many sequences started and ended keep the table as small as the most that ran at once.
TEST_F(Sequences, HandlesStayDistinctAcrossManyStarts) {
    std::vector<SequenceHandle> seen;
    for (int round = 0; round < 50; ++round) {
        int ticks = 0;
        SequenceHandle a = p.startSequence(ticker(ticks, "a"));
        SequenceHandle b = p.startSequence(ticker(ticks, "b"));
        for (const SequenceHandle& old : seen) {
            EXPECT_FALSE(old == a);
            EXPECT_FALSE(old == b);
        }
        seen.push_back(a);
        seen.push_back(b);
        w.frames(1);
        p.stopSequence(a);
        p.stopSequence(b);
        w.frames(1);
    }
    for (const SequenceHandle& h : seen) {
        EXPECT_LE(h.slot, 2u);
        EXPECT_FALSE(w.world().isSequenceRunning(h));
    }
}

TEST_F(Sequences, StopAllSequencesStopsOnlyThatComponentsOwn) {
    int mine1 = 0, mine2 = 0, theirs = 0;
    p.startSequence(ticker(mine1, "mine1"));
    p.startSequence(ticker(mine2, "mine2"));
    q.startSequence(ticker(theirs, "theirs"));
    w.frames(2);
    p.stopAllSequences();
    w.frames(3);
    EXPECT_EQ(mine1, 2);
    EXPECT_EQ(mine2, 2);
    EXPECT_EQ(theirs, 5);
    EXPECT_EQ(w.world().runningSequenceCount(), 1u);
}

Sequence stopsItself(Probe& owner, SequenceHandle& self) {
    Cleanup cleanup{"self-stopper ended"};
    note("before");
    co_await waitFrame();
    owner.stopSequence(self);
    note("runs on to its next wait");
    co_await waitFrame();
    note("never");
}

Sequence stopsAllOfItsOwner(Probe& owner) {
    Cleanup cleanup{"all-stopper ended"};
    co_await waitFrame();
    owner.stopAllSequences();
    co_await waitEndOfFrame();
    note("never either");
}

TEST_F(Sequences, ASequenceCanStopItself) {
    SequenceHandle self;
    self = p.startSequence(stopsItself(p, self));
    p.startSequence(stopsAllOfItsOwner(p));
    journal().clear();
    w.frames(1);
    EXPECT_FALSE(self);
    EXPECT_TRUE(journalHas("runs on to its next wait"));
    EXPECT_TRUE(journalHas("self-stopper ended"));
    EXPECT_TRUE(journalHas("all-stopper ended"));
    w.frames(3);
    EXPECT_FALSE(journalHas("never"));
    EXPECT_FALSE(journalHas("never either"));
    EXPECT_EQ(w.world().runningSequenceCount(), 0u);
}

// Goes through every kind of wait in turn, noting where it resumed.
Sequence everyWait(std::string name, const engine::World& world) {
    for (int round = 0; round < 2; ++round) {
        co_await waitEndOfFrame();
        note(name + " end " + std::to_string(world.time().frames));
        co_await waitPhysicsStep();
        note(name + " step " + std::to_string(world.time().frames));
        co_await waitFrame();
        note(name + " frame " + std::to_string(world.time().frames));
    }
}

TEST_F(Sequences, PassesWithNothingDueStillResumeWhatComesToWaitOnThem) {
    // Nothing waits on the end of the frame or a step at first; then two sequences take turns
    // at every kind of wait, and each pass resumes them in the order they started.
    w.frames(3);
    journal().clear();
    p.startSequence(everyWait("a", w.world()));
    q.startSequence(everyWait("b", w.world()));
    w.frames(6); // frame 7 has no physics step
    EXPECT_EQ(journal(), (Lines{"a end 4", "b end 4", "a step 5", "b step 5", "a frame 6", "b frame 6",
                                "a end 6", "b end 6", "a step 8", "b step 8", "a frame 9", "b frame 9"}));
    EXPECT_EQ(w.world().runningSequenceCount(), 0u);
}

TEST_F(Sequences, DeactivationStopsWhatIsLeftAfterOthersEnded) {
    int kept = 0, stopped = 0;
    p.startSequence(twoSteps());
    const SequenceHandle h = p.startSequence(ticker(stopped, "stopped"));
    p.startSequence(ticker(kept, "kept"));
    w.frames(2);
    w.world().stopSequence(h);
    w.frames(1);
    holder.setActive(false);
    EXPECT_TRUE(journalHas("kept ended"));
    w.frames(2);
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(w.world().runningSequenceCount(), 0u);
}

TEST_F(Sequences, DisablingTheComponentDoesNotStopThem) {
    int ticks = 0;
    p.startSequence(ticker(ticks, "ticker"));
    w.frames(3);
    p.setEnabled(false);
    w.frames(3);
    EXPECT_EQ(ticks, 6);
    EXPECT_FALSE(journalHas("ticker ended"));
}

TEST_F(Sequences, DeactivatingTheObjectOrAnAncestorStopsThem) {
    engine::SceneObject& child = w.world().createObject("Child", &holder.transform());
    Probe& c = child.addComponent<Probe>();
    int own = 0, below = 0;
    p.startSequence(ticker(own, "own"));
    c.startSequence(ticker(below, "below"));
    w.frames(2);
    holder.setActive(false);
    EXPECT_TRUE(journalHas("own ended"));
    EXPECT_TRUE(journalHas("below ended"));
    holder.setActive(true);
    w.frames(3);
    EXPECT_EQ(own, 2) << "reactivation does not bring a sequence back";
    EXPECT_EQ(below, 2);
}

TEST_F(Sequences, DestroyingTheObjectStopsThem) {
    int ticks = 0;
    q.startSequence(ticker(ticks, "ticker"));
    w.frames(2);
    w.world().destroy(q.object());
    w.frames(1);
    EXPECT_TRUE(journalHas("ticker ended"));
    EXPECT_EQ(ticks, 3) << "it still ran in the frame the destroy was asked in";
    w.frames(2);
    EXPECT_EQ(w.world().runningSequenceCount(), 0u);
}

Sequence deactivatesItsOwnObject(Probe& owner) {
    Cleanup cleanup{"deactivator ended"};
    co_await waitFrame();
    owner.object().setActive(false);
    note("after deactivating");
    co_await waitFrame();
    note("never");
}

Sequence destroysItsOwnObject(Probe& owner) {
    Cleanup cleanup{"destroyer ended"};
    co_await waitFrame();
    owner.world().destroy(owner.object());
    co_await waitSeconds(0.001);
    note("never");
}

TEST_F(Sequences, ASequenceMayDeactivateOrDestroyItsOwnObject) {
    p.startSequence(deactivatesItsOwnObject(p));
    q.startSequence(destroysItsOwnObject(q));
    w.frames(1);
    EXPECT_TRUE(journalHas("after deactivating"));
    EXPECT_TRUE(journalHas("deactivator ended"));
    EXPECT_TRUE(journalHas("destroyer ended"));
    w.frames(3);
    EXPECT_FALSE(journalHas("never"));
    EXPECT_EQ(w.world().activeScene().findPath("/Other"), nullptr);
}

// A sequence that takes its waits in turn, noting each resume and then doing what that step asks;
// it notes its end however it comes.
struct Step {
    WaitAwaiter wait;
    std::function<void()> then;
};
Sequence script(std::string name, std::vector<Step> steps) {
    Cleanup cleanup{name + " ended"};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        co_await steps[i].wait;
        note(name + " " + std::to_string(i + 1));
        if (steps[i].then) steps[i].then();
    }
}

// Every kind of wait at once, with sequences and calls started and stopped from inside passes, due
// times that tie and due times that are met in the same frame out of order: the whole journal is
// the order the game sees, and it must not move.
TEST_F(Sequences, ResumesAndCallsKeepOneOrderAcrossKindsStartsAndStops) {
    SequenceHandle victim, lateVictim, tick;
    auto scriptOn = [](Probe& owner, std::string name, std::vector<Step> steps) {
        return owner.startSequence(script(std::move(name), std::move(steps)));
    };
    auto stopVictims = [&] {
        w.world().stopSequence(victim);
        w.world().stopSequence(lateVictim);
    };
    auto startChild = [&] {
        scriptOn(q, "child", {{waitEndOfFrame(), {}}, {waitFrame(), {}}, {waitSeconds(0), {}}});
    };
    auto callSoon = [&] { p.callLater(&Probe::ping, 0); };

    scriptOn(p, "late", {{waitSeconds(0.2), {}}, {waitSeconds(0.05), {}}});
    scriptOn(q, "early", {{waitSeconds(0.15), callSoon}, {waitSeconds(0.1), {}}});
    tick = scriptOn(p, "tick", {{waitFrame(), {}}, {waitFrame(), {}}, {waitFrame(), {}}});
    scriptOn(q, "step",
             {{waitPhysicsStep(), {}}, {waitPhysicsStep(), {}}, {waitEndOfFrame(), {}}, {waitFrame(), {}}});
    scriptOn(p, "end", {{waitEndOfFrame(), {}}, {waitFrame(), {}}, {waitEndOfFrame(), {}}});
    scriptOn(q, "real", {{waitRealSeconds(0.1), {}}, {waitSeconds(0.05), {}}});
    // The boss stops one sequence that started before it (and has already resumed in that pass)
    // and one that started after it (and is due in the same pass), and starts another.
    victim = scriptOn(p, "victim", {{waitFrame(), {}}, {waitFrame(), {}}, {waitFrame(), {}}});
    scriptOn(p, "beforeBoss", {{waitFor(victim), {}}});
    scriptOn(q, "boss", {{waitFrame(), {}}, {waitFrame(), [&] {
                                                 stopVictims();
                                                 startChild();
                                             }}});
    lateVictim = scriptOn(q, "lateVictim", {{waitFrame(), {}}, {waitFrame(), {}}, {waitFrame(), {}}});
    scriptOn(q, "afterBoss", {{waitFor(victim), {}}});
    scriptOn(p, "afterLateVictim", {{waitFor(lateVictim), {}}});
    scriptOn(p, "afterTick", {{waitFor(tick), {}}, {waitSeconds(0.05), {}}});
    scriptOn(q, "twin", {{waitSeconds(0.1), {}}, {waitSeconds(0.1), {}}});
    p.callLater(&Probe::pong, 0.1);
    q.callLater(&Probe::ping, 0.05);
    q.callLater(&Probe::pong, 0.1);
    p.callLater(&Probe::ping, 0.05);

    // 0.05 s frames, but the third is 0.1 s long: "late" and "early" are both due in it and
    // resume in the order they started, not in the order of their due times.
    journal().clear();
    for (float dt : {0.05f, 0.05f, 0.1f, 0.05f, 0.05f}) {
        note("frame " + std::to_string(w.world().time().frames + 1));
        w.world().frame(dt);
    }
    EXPECT_EQ(
        journal(),
        (Lines{"frame 1", "Holder.firstFrame", "Other.firstFrame", "step 1", "step 2", "Other.ping",
               "Holder.ping", "tick 1", "victim 1", "boss 1", "lateVictim 1", "step 3", "end 1",
               // the boss stops both victims and starts the child; what waited for a victim
               // resumes in this pass only if it comes after the boss
               "frame 2", "Holder.pong", "Other.pong", "tick 2", "step 4", "step ended", "end 2", "real 1",
               "victim 2", "boss 2", "victim ended", "lateVictim ended", "boss ended", "afterBoss 1",
               "afterBoss ended", "afterLateVictim 1", "afterLateVictim ended", "twin 1", "end 3",
               "end ended", "child 1",
               // "late" is due at 0.2 s and "early" at 0.15 s: both resume here, in the order they started
               "frame 3", "late 1", "early 1", "tick 3", "tick ended", "real 2", "real ended", "beforeBoss 1",
               "beforeBoss ended", "afterTick 1", "twin 2", "twin ended", "child 2", "frame 4", "Holder.ping",
               "late 2", "late ended", "afterTick 2", "afterTick ended", "child 3", "child ended", "frame 5",
               "early 2", "early ended"}));
    EXPECT_EQ(w.world().runningSequenceCount(), 0u);
}

// Stopped sequences leave their places in the wait lists behind; the ones still waiting resume
// in their time and order however many were stopped around them, and a slot taken over by a new
// sequence does not resume it on the old one's wait.
TEST_F(Sequences, StoppedSequencesLeaveNothingBehindInTheWaitLists) {
    std::vector<SequenceHandle> all;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "s" + std::to_string(i);
        all.push_back(p.startSequence(noteAfter(i % 2 ? waitSeconds(0.5) : waitPhysicsStep(), name)));
    }
    w.world().time().timeScale = 0.0f; // no physics steps: their list is not emptied by its pass
    for (int i = 0; i < 200; ++i)
        if (i % 10 != 9 && i % 10 != 0) w.world().stopSequence(all[i]);
    w.frames(5);
    int ticks = 0;
    p.startSequence(ticker(ticks, "ticker")); // takes a stopped one's slot
    w.world().time().timeScale = 1.0f;
    w.frames(30);
    Lines expected;
    for (int i = 0; i < 200; i += 10) expected.push_back("s" + std::to_string(i)); // the first step
    for (int i = 9; i < 200; i += 10) expected.push_back("s" + std::to_string(i)); // half a second on
    EXPECT_EQ(journalOf("s"), expected);
    EXPECT_EQ(ticks, 30);

    w.world().time().timeScale = 0.0f;
    const SequenceHandle stepper = q.startSequence(noteAfter(waitPhysicsStep(), "stepper"));
    w.world().stopSequence(stepper);
    w.frames(1);
    std::int64_t laterFrame = -1;
    bool inStep = false;
    const SequenceHandle next = q.startSequence(resumeAt(waitFrame(), w.world(), laterFrame, inStep));
    ASSERT_EQ(next.slot, stepper.slot);
    int steps = 0;
    q.startSequence(stepCounter(steps)); // so the physics steps' passes run
    w.world().time().timeScale = 1.0f;
    w.world().frame(0.05f); // a frame with physics steps before its frame pass
    EXPECT_GT(steps, 0);
    EXPECT_FALSE(inStep) << "resumed on the physics step the stopped sequence waited for";
}

TEST_F(Sequences, CannotStartOnAnInactiveObject) {
    holder.setActive(false);
    const SequenceHandle h = p.startSequence(twoSteps());
    EXPECT_FALSE(h);
    EXPECT_FALSE(journalHas("first")) << "not even its first part runs";
    EXPECT_TRUE(w.log().contains("/Holder"));
}

// ---- delayed calls ----

class DelayedCalls : public Sequences {};

TEST_F(DelayedCalls, FireOnceAfterScaledSeconds) {
    p.callLater(&Probe::ping, 0.5);
    EXPECT_TRUE(p.isCallPending(&Probe::ping));
    EXPECT_FALSE(p.isCallPending(&Probe::pong));
    w.frames(29);
    EXPECT_EQ(p.pings, 0);
    w.frames(1);
    EXPECT_EQ(p.pings, 1);
    EXPECT_FALSE(p.isCallPending(&Probe::ping));
    w.frames(60);
    EXPECT_EQ(p.pings, 1);
}

TEST_F(DelayedCalls, WaitWhileTimeStandsStill) {
    w.world().time().timeScale = 0.0f;
    p.callLater(&Probe::ping, 0.5);
    w.frames(120);
    EXPECT_EQ(p.pings, 0);
    EXPECT_TRUE(p.isCallPending(&Probe::ping));
    w.world().time().timeScale = 1.0f;
    w.frames(30);
    EXPECT_EQ(p.pings, 1);
}

TEST_F(DelayedCalls, FireOnInactiveObjectsAndDisabledComponents) {
    p.callLater(&Probe::ping, 0.1);
    q.callLater(&Probe::ping, 0.1);
    holder.setActive(false);
    q.setEnabled(false);
    w.frames(10);
    EXPECT_EQ(p.pings, 1);
    EXPECT_EQ(q.pings, 1);
    p.callLater(&Probe::ping, 0.1); // asked while inactive
    w.frames(10);
    EXPECT_EQ(p.pings, 2);
}

TEST_F(DelayedCalls, CancelOneMethodOrAllOfAComponent) {
    p.callLater(&Probe::ping, 0.1);
    p.callLater(&Probe::pong, 0.1);
    p.cancelCallLater(&Probe::ping);
    EXPECT_FALSE(p.isCallPending(&Probe::ping));
    EXPECT_TRUE(p.isCallPending(&Probe::pong));
    w.frames(10);
    EXPECT_EQ(journalOf("Holder.p"), (Lines{"Holder.pong"}));

    journal().clear();
    p.callLater(&Probe::ping, 0.1);
    p.callLater(&Probe::pong, 0.1);
    q.callLater(&Probe::ping, 0.1);
    p.cancelAllCallsLater();
    EXPECT_FALSE(p.isCallPending(&Probe::pong));
    EXPECT_TRUE(q.isCallPending(&Probe::ping)) << "another component's calls stay";
    w.frames(10);
    EXPECT_EQ(journal(), (Lines{"Other.ping"}));
}

// A cancelled call's place in the queue outlives it; the call asked for next, which may take over
// its entry, still waits for its own time. Many at once make the queue comb out what was cancelled.
TEST_F(DelayedCalls, CancelledCallsLeaveNothingBehind) {
    p.callLater(&Probe::ping, 0.1);
    p.cancelCallLater(&Probe::ping);
    p.callLater(&Probe::pong, 0.5);
    w.frames(10);
    EXPECT_EQ(journalOf("Holder.p"), Lines{}) << "nothing fires at the cancelled call's time";
    w.frames(20);
    EXPECT_EQ(journalOf("Holder.p"), (Lines{"Holder.pong"}));

    journal().clear();
    auto& r = holder.addComponent<Probe>();
    r.label = "r";
    for (int i = 0; i < 300; ++i) {
        Probe& who = i % 3 == 0 ? q : r;
        who.callLater(i % 2 ? &Probe::ping : &Probe::pong, 1.0 + 0.01 * (i % 7));
        if (i % 3 != 0) who.cancelAllCallsLater();
    }
    r.callLater(&Probe::ping, 2.0);
    w.frames(180);
    EXPECT_EQ(journalOf("r.p"), (Lines{"r.ping"}));
    EXPECT_EQ(journalOf("Other.").size(), 100u);
    EXPECT_EQ(journalOf("Other.").front(), "Other.pong") << "the first asked of the earliest due";
}

TEST_F(DelayedCalls, DestructionEndsThem) {
    q.callLater(&Probe::ping, 0.5);
    p.callLater(&Probe::ping, 0.2);
    w.world().destroy(q.object());
    w.world().destroy(holder, 0.3); // destroyed after its call is due
    w.frames(60);
    EXPECT_EQ(journalOf("Other.ping").size(), 0u);
    EXPECT_EQ(journalOf("Holder.ping").size(), 1u);
}

TEST_F(DelayedCalls, DueInTheSameFrameFireByDueTimeThenByOrderAsked) {
    w.frames(1);
    p.callLater(&Probe::ping, 0.2);
    p.callLater(&Probe::pong, 0.1);
    q.callLater(&Probe::pong, 0.2);
    q.callLater(&Probe::ping, 0.2);
    journal().clear();
    w.world().frame(0.3f);
    EXPECT_EQ(journal(), (Lines{"Holder.pong", "Holder.ping", "Other.pong", "Other.ping"}));
}

// Asks for its own next call while it runs, and cancels a sibling call due alongside it.
class Repeater : public engine::Component {
public:
    int calls = 0;
    void tick() {
        ++calls;
        cancelCallLater(&Repeater::other);
        if (calls < 3) callLater(&Repeater::tick, 0.1);
    }
    void other() { note("other"); }
};

TEST_F(DelayedCalls, ACallMayScheduleAndCancelCalls) {
    auto& r = holder.addComponent<Repeater>();
    r.callLater(&Repeater::tick, 0.1);
    r.callLater(&Repeater::other, 0.1);
    w.frames(6);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(journalHas("other")) << "cancelled by the call due before it";
    EXPECT_TRUE(r.isCallPending(&Repeater::tick));
    w.frames(60);
    EXPECT_EQ(r.calls, 3);
    EXPECT_FALSE(r.isCallPending(&Repeater::tick));
}

} // namespace
} // namespace farmstead::enginetest
