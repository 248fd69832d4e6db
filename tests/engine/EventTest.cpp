// Game events: handlers in the order added, removal while raising, handlers of destroyed
// components, and subscriptions staying with the object that made them.
#include "EngineTestKit.h"

#include <gtest/gtest.h>

namespace farmstead::enginetest {
namespace {

using Lines = std::vector<std::string>;

// The journal is one list shared by the whole test process, so it is emptied before anything is
// noted. Removing by id takes out the middle handler only: a and c keep their places, and the size
// drops from 3 to 2.
TEST(Event, HandlersRunInTheOrderAddedUntilRemoved) {
    journal().clear();
    engine::Event<int> e;
    EXPECT_TRUE(e.empty());
    e.add([](int n) { note("a " + std::to_string(n)); });
    const auto b = e.add([](int n) { note("b " + std::to_string(n)); });
    e.add([](int n) { note("c " + std::to_string(n)); });
    EXPECT_EQ(e.size(), 3u);
    e.raise(1);
    e.remove(b);
    e.raise(2);
    EXPECT_EQ(journal(), (Lines{"a 1", "b 1", "c 1", "a 2", "c 2"}));
    EXPECT_EQ(e.size(), 2u);
    e.clear();
    EXPECT_TRUE(e.empty());
}

TEST(Event, RemovingOrAddingDuringARaiseIsSafe) {
    journal().clear();
    engine::Event<> e;
    // The ids are declared before the handlers and captured by reference, because the first
    // handler needs b's id before b has been added.
    engine::EventHandlerId a = 0, b = 0;
    a = e.add([&] {
        note("a");
        e.remove(b); // a later handler: not called in this raise
        // The handler goes on to use its captured `e` after removing itself, so the event must
        // keep a running callable alive until it returns.
        e.remove(a); // itself
        e.add([] { note("added during the raise"); });
    });
    b = e.add([] { note("b"); });
    e.add([] { note("c"); });
    e.raise();
    EXPECT_EQ(journal(), (Lines{"a", "c"}));
    journal().clear();
    e.raise();
    EXPECT_EQ(journal(), (Lines{"c", "added during the raise"}));
}

// Only depth 0 raises again, which ends the recursion. The inner raise reaches all three handlers
// before `second` is removed, so `second` hears 1 but not 0, while the outer raise still goes on
// to `third`.
TEST(Event, NestedRaisesKeepTheOuterRaiseWhole) {
    journal().clear();
    engine::Event<int> e;
    engine::EventHandlerId second = 0;
    e.add([&](int depth) {
        note("first " + std::to_string(depth));
        if (depth == 0) {
            e.raise(1);
            e.remove(second);
        }
    });
    second = e.add([](int depth) { note("second " + std::to_string(depth)); });
    e.add([](int depth) { note("third " + std::to_string(depth)); });
    e.raise(0);
    EXPECT_EQ(journal(), (Lines{"first 0", "first 1", "second 1", "third 1", "third 0"}));
    EXPECT_EQ(e.size(), 2u);
}

TEST(Event, MemberHandlerOfADestroyedComponentIsSkipped) {
    EngineWorld w;
    engine::Event<int> e;
    Probe& stays = w.world().createObject("Stays").addComponent<Probe>();
    Probe& goes = w.world().createObject("Goes").addComponent<Probe>();
    e.add(&goes, &Probe::hear);
    e.add(&stays, &Probe::hear);
    w.world().destroy(goes.object());
    // Destruction is carried out during this frame. The clear that follows drops the lifecycle
    // lines, leaving only what the raise notes.
    w.frames(1);
    journal().clear();
    e.raise(5);
    EXPECT_EQ(journal(), (Lines{"Stays.heard 5"}));
    e.remove(&stays, &Probe::hear);
    e.raise(6);
    EXPECT_EQ(journal(), (Lines{"Stays.heard 5"}));
}

TEST(Event, CopyingAnObjectDoesNotCopyItsSubscriptions) {
    EngineWorld w;
    engine::SceneObject& original = w.world().createObject("Original");
    Probe& source = original.addComponent<Probe>();
    Probe& listener = w.world().createObject("Listener").addComponent<Probe>();
    source.changed.add(&listener, &Probe::hear);
    engine::SceneObject& copy = w.world().instantiate(original);
    Probe& copied = *copy.getComponent<Probe>();
    // `changed` is not among the fields Probe reports, and the copy starts with no handlers.
    EXPECT_TRUE(copied.changed.empty());
    journal().clear();
    copied.changed.raise(1);
    source.changed.raise(2);
    EXPECT_EQ(journal(), (Lines{"Listener.heard 2"}));
}

} // namespace
} // namespace farmstead::enginetest
