// Objects and scenes: handles that empty when their target goes, copying trees with their
// references, templates, scene changes and the objects kept across them, finding by tag.
#include "EngineTestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>

#include <optional>

namespace farmstead::enginetest {
namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using Lines = std::vector<std::string>;

// ---- handles ----

// Kinds of component for lookups by type: a base, two kinds made from it, and an unrelated one.
struct Crop : engine::Component {};
struct Wheat : Crop {};
struct Corn : Crop {};
struct Fence : engine::Component {};
// A kind whose component part does not start the object, and a type beside it that a lookup
// reaches across the object: both lie some way from the component part.
struct Gauge {
    virtual ~Gauge() = default;
    int reading = 0;
};
// Gauge comes first among the bases, so the Crop part starts further in, and a pointer to one part
// has to be shifted to reach the other.
struct Scarecrow : Gauge, Crop {};

// A lookup remembers what it found for each kind of component; the answers must be the runtime's
// own whatever was asked before, the first match in the object's order, for a base type as for
// the exact one, and for a type that lies elsewhere in the object.
TEST(ComponentLookup, FindsTheFirstOfTheTypeOrMadeFromItWhateverWasAskedBefore) {
    EngineWorld w;
    SceneObject& field = w.world().createObject("Field");
    Fence& fence = field.addComponent<Fence>();
    // Corn goes in before Wheat, which makes it the expected answer for Crop although Wheat fits
    // as well.
    Corn& corn = field.addComponent<Corn>();
    Wheat& wheat = field.addComponent<Wheat>();
    SceneObject& yard = w.world().createObject("Yard");
    yard.addComponent<Fence>();
    Scarecrow& scarecrow = yard.addComponent<Scarecrow>();
    // The second round repeats the questions once answers may have been remembered, so a wrong
    // memory shows even if the first answers were right.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(yard.getComponent<Scarecrow>(), &scarecrow);
        // The cast gives the address of the Gauge part itself; an answer that kept the component's
        // address unshifted would differ from it.
        EXPECT_EQ(yard.getComponent<Gauge>(), static_cast<Gauge*>(&scarecrow));
        EXPECT_EQ(yard.getComponent<Crop>(), static_cast<Crop*>(&scarecrow));
        // A miss on one object straight after a hit on another for the same type: what was found
        // in yard must not leak into field.
        EXPECT_EQ(field.getComponent<Gauge>(), nullptr);
        EXPECT_EQ(field.getComponent<Wheat>(), &wheat);
        EXPECT_EQ(field.getComponent<Crop>(), &corn) << "the first made from the base";
        EXPECT_EQ(field.getComponent<Corn>(), &corn);
        EXPECT_EQ(field.getComponent<Fence>(), &fence);
        // Each component here is made from this base, so the answer is simply the first one added.
        EXPECT_EQ(field.getComponent<engine::Component>(), &fence);
        EXPECT_EQ(field.getComponents<Crop>(), (std::vector<Crop*>{&corn, &wheat}));
    }
}

TEST(Handles, EmptyAtTheEndOfTheFrameTheirTargetIsDestroyed) {
    EngineWorld w;
    SceneObject& root = w.world().createObject("Root");
    // Only the root is destroyed below; the child, its transform and its probe have to go because
    // they belong to the root's tree.
    SceneObject& child = w.world().createObject("Child", &root.transform());
    Ref<SceneObject> rootRef(root), childRef(child);
    Ref<Transform> childTransform(child.transform());
    Ref<Probe> probe(child.addComponent<Probe>());
    // Made from another handle and typed as the base, it must empty along with the one it came
    // from.
    Ref<engine::Component> asBase(probe);
    w.world().destroy(root);
    EXPECT_TRUE(rootRef && childRef && childTransform && probe && asBase) << "still there this frame";
    // The whole tree is marked as soon as destroy is called, while the handles stay full until the
    // frame ends. Code that must skip doomed objects has to ask isDestroyed, not the handle.
    EXPECT_TRUE(child.isDestroyed());
    w.frames(1);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(childTransform);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(probe.get(), nullptr);
}

TEST(Handles, DelayedDestroyCountsScaledSeconds) {
    EngineWorld w;
    Ref<SceneObject> later(w.world().createObject("Later"));
    Ref<SceneObject> frozen(w.world().createObject("Frozen"));
    // At 60 frames a second, 0.5 s is 30 frames: after 29 the object is untouched, and the 30th
    // frees it.
    w.world().destroy(*later, 0.5);
    w.frames(29);
    EXPECT_TRUE(later);
    EXPECT_FALSE(later->isDestroyed()) << "not marked before its time";
    w.frames(1);
    EXPECT_FALSE(later);

    w.world().time().timeScale = 0.0f;
    w.world().destroy(*frozen, 0.1);
    // Two seconds' worth of frames, far beyond the 0.1 s wait, but each adds nothing at a time
    // scale of 0.
    w.frames(120);
    EXPECT_TRUE(frozen) << "no scaled time passes while the game is stopped";
    w.world().time().timeScale = 1.0f;
    // The wait starts counting only now: 0.1 s * 60 is 6 frames.
    w.frames(6);
    EXPECT_FALSE(frozen);
}

// Takes its object's first child out of the tree as the object goes: the child stays, doomed.
struct Leaver : engine::Component {
    void onDeactivate() override {
        // Moving the child to the top level takes it out of reach when the tree is freed, but does
        // not undo the mark it got with the tree.
        if (transform().childCount() > 0) transform().child(0)->setParent(nullptr);
    }
};

// Each waiting destroy goes at its own time, whatever was asked before or after it, and one whose
// object is doomed with a tree (a tree that lets it out as it goes) goes at the next frame's end.
TEST(Handles, WaitingDestroysGoEachAtItsOwnTimeOrWithTheirTree) {
    struct Case {
        const char* name;
        std::vector<double> delays; // one object each, asked in this order
        // This is the delay times 60, less one, as the object goes at the end of the frame its
        // time is up: 0.5 s is frame 30, so it is last seen after 29; 0.05 s is frame 3, so after
        // 2.
        std::vector<int> lastFrame; // the last frame (1/60 s) each object is still there
    };
    const Case cases[] = {
        {"a sooner one asked after a later one", {0.5, 0.1}, {29, 5}},
        {"the later one still goes after the sooner", {0.1, 0.5}, {5, 29}},
        {"three apart", {0.2, 0.05, 0.4}, {11, 2, 23}},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so that no wait or elapsed time carries over from the one
        // before.
        EngineWorld w;
        std::vector<Ref<SceneObject>> objects;
        for (double delay : c.delays) {
            objects.emplace_back(w.world().createObject("Waiting"));
            w.world().destroy(*objects.back(), delay);
        }
        // Forty frames run past the longest wait, 30 frames, so each object is seen both present
        // and gone.
        for (int frame = 1; frame <= 40; ++frame) {
            w.frames(1);
            for (std::size_t i = 0; i < objects.size(); ++i)
                EXPECT_EQ(static_cast<bool>(objects[i]), frame <= c.lastFrame[i])
                    << c.name << ": object " << i << " after frame " << frame;
        }
    }

    EngineWorld w;
    SceneObject& tree = w.world().createObject("Tree");
    tree.addComponent<Leaver>();
    const Ref<SceneObject> child(w.world().createObject("Child", &tree.transform()));
    const Ref<SceneObject> treeRef(tree);
    // Ten seconds is 600 frames and only four run below, so if the child goes, its own wait cannot
    // be the cause.
    w.world().destroy(*child, 10.0);
    // Doomed only as its own wait ends, while the child's wait goes on.
    w.world().destroy(tree, 0.05);
    // The tree's 0.05 s is up at the end of the third frame, when Leaver lets the child out.
    w.frames(3);
    ASSERT_FALSE(treeRef);
    ASSERT_TRUE(child) << "let out of the tree as it went";
    EXPECT_TRUE(child->isDestroyed());
    w.frames(1);
    EXPECT_FALSE(child) << "doomed with its tree, it does not wait for its own time";
}

// The least a handle can point at, with no world or object around it, so that slot reuse can be
// watched alone.
struct Token : engine::Handled {};

TEST(Handles, AReusedSlotDoesNotReviveAnOldRef) {
    // An optional ends and restarts the token's life in the same storage. The new token even has
    // the old one's address, so a handle cannot tell them apart by address.
    std::optional<Token> token;
    token.emplace();
    const Ref<Token> old(*token);
    const auto slot = token->handleIndex();
    token.reset();
    token.emplace();
    // The checks below mean something only if the slot really was reused; otherwise the old handle
    // would be empty for a simpler reason.
    ASSERT_EQ(token->handleIndex(), slot) << "the freed slot is the one reused";
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    // The reused slot works for a handle taken now; only the older one stays empty.
    EXPECT_EQ(Ref<Token>(*token).get(), &*token);
}

TEST(Handles, AReusedObjectSlotDoesNotReviveAnOldRef) {
    EngineWorld w;
    SceneObject& first = w.world().createObject("First");
    const auto slot = first.handleIndex();
    const Ref<SceneObject> old(first);
    w.world().destroy(first);
    w.frames(1);
    bool reused = false;
    // Which new object gets the freed slot is left open, so up to 20 are made until one reports
    // it.
    for (int i = 0; i < 20 && !reused; ++i)
        reused = w.world().createObject("New " + std::to_string(i)).handleIndex() == slot;
    // Without a reuse the old handle would be empty anyway and the last check would show nothing.
    ASSERT_TRUE(reused);
    EXPECT_FALSE(old);
}

// Components of very different sizes, for memory handed from a freed one to the next.
struct Pebble : engine::Component {
    // Not zero, so that a fresh start can be told from memory that was merely cleared as well as
    // from leftovers.
    int mark = 7;
};
struct Boulder : engine::Component {
    std::array<int, 200> marks{}; // within the sizes whose memory is kept
};
struct Mountain : engine::Component {
    std::array<int, 400> marks{}; // beyond them
};

// Freed components' memory goes to later ones: each must start from its own defaults and never
// share memory with a live component of another size.
TEST(ComponentMemory, LaterComponentsStartFreshAndKeepToTheirOwnMemory) {
    EngineWorld w;
    // Puts one component of each size on each new object and hands back plain pointers, which hold
    // only until the objects are freed.
    const auto makeRound = [&](int count) {
        std::vector<Pebble*> pebbles;
        std::vector<Boulder*> boulders;
        std::vector<Mountain*> mountains;
        for (int i = 0; i < count; ++i) {
            SceneObject& o = w.world().createObject("Heap " + std::to_string(i));
            boulders.push_back(&o.addComponent<Boulder>());
            pebbles.push_back(&o.addComponent<Pebble>());
            mountains.push_back(&o.addComponent<Mountain>());
        }
        return std::tuple{pebbles, boulders, mountains};
    };
    auto [pebbles, boulders, mountains] = makeRound(40);
    for (std::size_t i = 0; i < pebbles.size(); ++i) {
        // Each component gets values that differ from its defaults, so anything left behind in the
        // memory would show in the second round.
        pebbles[i]->mark = 1000 + static_cast<int>(i);
        boulders[i]->marks.fill(-1);
        mountains[i]->marks.fill(-2);
        // Destroying the object takes its boulder and mountain along with the pebble.
        w.world().destroy(pebbles[i]->object());
    }
    // The memory comes free at the end of this frame; from here on the first round's pointers must
    // not be followed.
    w.frames(1);
    // The same count in the same order gives the new components every chance to take over the
    // freed memory.
    auto [again, bigAgain, hugeAgain] = makeRound(40);
    for (std::size_t i = 0; i < again.size(); ++i) {
        ASSERT_EQ(again[i]->mark, 7) << "a fresh component, whatever memory it took";
        ASSERT_EQ(bigAgain[i]->marks.back(), 0);
        ASSERT_EQ(hugeAgain[i]->marks.back(), 0);
        again[i]->mark = static_cast<int>(i);
    }
    // The large components are filled only after all the marks are set. If one overlapped a
    // pebble, its mark would turn into -3 or -4, which no index from 0 to 39 equals.
    for (std::size_t i = 0; i < again.size(); ++i) {
        bigAgain[i]->marks.fill(-3);
        hugeAgain[i]->marks.fill(-4);
    }
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i]->mark, static_cast<int>(i)) << "no larger component wrote over it";
}

// ---- instantiate ----

// A crate whose probes point inside the crate, at the crate itself and outside it.
const char* kCrateYard = R"({
  "objects": [
    {"name": "Outside", "components": [{"type": "Probe", "label": "outside"}]},
    {"name": "Crate", "tag": "Loot", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
     "components": [
       {"type": "Probe", "label": "crate", "count": 4, "speed": 2.5, "offset": [1, 0, -1],
        "steps": [3, 1, 2], "mood": "Busy", "other": "Lid", "anchor": "Lid", "peer": "/Outside",
        "crowd": ["Lid", "/Outside", "."]},
       {"type": "Probe", "label": "spare", "enabled": false}
     ],
     "children": [
       {"name": "Lid", "position": [0, 1, 0],
        "components": [{"type": "Probe", "label": "lid", "peer": "..", "other": "/Outside", "anchor": "/Crate"}]},
       {"name": "Hidden", "active": false, "components": [{"type": "Probe", "label": "hidden"}]}
     ]}
  ]
})";

class Instantiate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.openText(kCrateYard)) << w.world().contentError();
        // This gets the loaded objects' first frame over with, and the journal is then emptied, so
        // tests compare only lines they cause themselves.
        w.frames(1);
        journal().clear();
    }
    EngineWorld w;
};

TEST_F(Instantiate, CopiesTheTreeWithItsFieldValues) {
    SceneObject& crate = w.find("/Crate");
    Probe& original = w.probe("/Crate");
    EXPECT_EQ(original.count, 4) << "read from content";
    // Content gave 4; the copy must show 9, which proves it is made from the live component and
    // not from the content again.
    original.count = 9; // copies take the values as they are now
    SceneObject& copy = w.world().instantiate(crate);

    EXPECT_NE(&copy, &crate);
    EXPECT_EQ(copy.name, "Crate");
    EXPECT_EQ(copy.tag, "Loot");
    EXPECT_EQ(copy.layer, 3);
    EXPECT_TRUE(near(copy.transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(sameRotation(copy.transform().localRotation(), engine::euler(0, 90, 0)));
    EXPECT_TRUE(near(copy.transform().localScale(), {2, 2, 2}));
    // Inactive children are copied too: Lid and Hidden, in their order.
    ASSERT_EQ(copy.transform().childCount(), 2);
    EXPECT_EQ(copy.transform().child(0)->object().name, "Lid");
    // This asks for the child's own flag, which is copied as off although its new parent is
    // active.
    EXPECT_FALSE(copy.transform().child(1)->object().activeFlag());

    const auto probes = copy.getComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    const Probe& c = *probes[0];
    EXPECT_NE(&c, &original);
    EXPECT_EQ(c.label, "crate");
    EXPECT_EQ(c.count, 9);
    EXPECT_FLOAT_EQ(c.speed, 2.5f);
    EXPECT_TRUE(near(c.offset, {1, 0, -1}));
    EXPECT_EQ(c.steps, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(c.mood, Mood::Busy);
    EXPECT_FALSE(probes[1]->enabled()) << "the enabled flag is copied";
}

TEST_F(Instantiate, RepointsReferencesIntoTheCopyAndKeepsOthers) {
    SceneObject& crate = w.find("/Crate");
    SceneObject& copy = w.world().instantiate(crate);
    SceneObject& copiedLid = copy.transform().child(0)->object();
    const Probe& c = *copy.getComponent<Probe>();
    const Probe& lid = *copiedLid.getComponent<Probe>();
    Probe& outside = w.probe("/Outside");

    // Content wrote this as the path Lid, but by now it is a reference to an object. The copy's
    // must lead to the copied Lid, not the original one.
    EXPECT_EQ(c.other.get(), &copiedLid);
    EXPECT_EQ(c.anchor.get(), &copiedLid.transform());
    EXPECT_EQ(c.peer.get(), &outside) << "outside the copied tree: unchanged";
    // Lid's peer was written as "..", its parent, and means the first of the two probes there.
    EXPECT_EQ(lid.peer.get(), &c) << "the copied root's own component";
    // Written as the full path /Crate, it still moves to the copy: what counts is whether the
    // target lies in the copied tree, not how content spelled it.
    EXPECT_EQ(lid.anchor.get(), &copy.transform());
    EXPECT_EQ(lid.other.get(), &outside.object());
    // The list keeps its order, Lid, Outside and the crate itself (written "."), and only the two
    // inside the tree change.
    EXPECT_EQ(c.crowd, (std::vector<Ref<SceneObject>>{copiedLid, outside.object(), copy}))
        << "references held in a list are re-pointed too";
    // The original still points at its own.
    EXPECT_EQ(w.probe("/Crate").other.get(), &w.find("/Crate/Lid"));
}

TEST_F(Instantiate, ActiveCopiesStartAtOnce) {
    SceneObject& copy = w.world().instantiate(w.find("/Crate"));
    // All of this has happened by the time instantiate returns, with no frame run. Creation needs
    // only an active object, while activation needs an enabled component too, so spare gets one
    // line and not two.
    EXPECT_EQ(journal(),
              (Lines{"crate.create", "crate.activate", "spare.create", "lid.create", "lid.activate"}))
        << "inactive Hidden waits, disabled spare is created only";
    journal().clear();
    // The first-frame call is the one step that waits for a frame, and it comes only to the
    // activated probes.
    w.frames(1);
    EXPECT_EQ(journal(), (Lines{"crate.firstFrame", "lid.firstFrame"}));
    journal().clear();
    // The first switch-on is what creates the probe of a child copied inactive, so code must not
    // count on its onCreate having run before.
    copy.transform().child(1)->object().setActive(true);
    EXPECT_EQ(journal(), (Lines{"hidden.create", "hidden.activate"}));
}

TEST_F(Instantiate, AnInactiveSourceGivesADormantCopy) {
    SceneObject& crate = w.find("/Crate");
    crate.setActive(false);
    // Emptied after the switch-off, so that whatever follows in the journal comes from the
    // copying.
    journal().clear();
    SceneObject& copy = w.world().instantiate(crate);
    EXPECT_TRUE(journal().empty()) << joined(journal());
    EXPECT_FALSE(copy.isActiveInTree());
    // The copy took over the inactive flag, and its creation was put off until this call.
    copy.setActive(true);
    // Picks out the lines that begin with the crate's label, leaving aside those of spare and lid.
    EXPECT_EQ(journalOf("crate."), (Lines{"crate.create", "crate.activate"}));
}

TEST_F(Instantiate, PlacesTheCopyUnderAParentInLocalOrWorldPose) {
    SceneObject& holder = w.world().createObject("Holder");
    // Ten to the side, so that a local and a world position under this parent cannot be mistaken
    // for each other.
    holder.transform().setPosition({10, 0, 0});
    SceneObject& crate = w.find("/Crate");

    // By default the source's local pose is kept, so under the holder the copy lands at (11, 2, 3)
    // in the world.
    SceneObject& local = w.world().instantiate(crate, &holder.transform());
    EXPECT_EQ(local.transform().parent(), &holder.transform());
    EXPECT_TRUE(near(local.transform().localPosition(), {1, 2, 3}));

    // With true the world pose is kept instead: the copy stays at (1, 2, 3), which is (-9, 2, 3)
    // as seen from the holder.
    SceneObject& kept = w.world().instantiate(crate, &holder.transform(), true);
    EXPECT_TRUE(near(kept.transform().position(), {1, 2, 3}));

    // A pose given outright is a world pose even with a parent: the position reads (-10, 0, 5)
    // from the holder.
    SceneObject& placed =
        w.world().instantiate(crate, engine::vec3(0, 0, 5), engine::euler(0, 180, 0), &holder.transform());
    EXPECT_TRUE(near(placed.transform().position(), {0, 0, 5}));
    EXPECT_TRUE(sameRotation(placed.transform().rotation(), engine::euler(0, 180, 0)));
    EXPECT_EQ(holder.transform().childCount(), 3);
}

TEST_F(Instantiate, UnderTheSourceOrItsDescendantCopiesTheTreeAsItWas) {
    SceneObject& crate = w.find("/Crate");
    SceneObject& lid = w.find("/Crate/Lid");

    // The copy becomes a child of the very tree being copied. It must hold just the two children
    // the crate had before, or the copying would run into its own result.
    SceneObject& inside = w.world().instantiate(crate, &crate.transform());
    EXPECT_EQ(crate.transform().childCount(), 3);
    EXPECT_EQ(inside.transform().childCount(), 2);

    // The crate now has three children, and the copy goes one level deeper, below Lid, which is
    // itself among the things copied.
    SceneObject& deeper = w.world().instantiate(crate, &lid.transform());
    ASSERT_EQ(deeper.transform().childCount(), 3) << "Lid, Hidden, and the copy made a moment ago";
    EXPECT_EQ(deeper.transform().child(0)->object().transform().childCount(), 0)
        << "the copied Lid holds no copy of the copy";
    // The reference leads to the Lid in this copy, not to the original Lid the copy hangs under.
    EXPECT_EQ(deeper.getComponent<Probe>()->other.get(), &deeper.transform().child(0)->object());
}

// ---- templates ----

const char* kCrateTemplate = R"(// A crate with a lid that knows its crate.
{
  "name": "Crate",
  "components": [{"type": "Probe", "label": "crate", "other": "Lid"}],
  "children": [{"name": "Lid", "components": [{"type": "Probe", "label": "lid", "peer": ".."}]}]
})";

TEST(Templates, InstantiateCopiesTheTemplateIntoTheActiveScene) {
    ContentDir dir;
    // The template is written before the scene that names it is opened, as the Spawner's prefab
    // field is filled from it.
    dir.templ("Crate", kCrateTemplate);
    dir.scene("Yard",
              R"({"objects": [{"name": "Yard", "components": [{"type": "Spawner", "prefab": "Crate"}]}]})");
    EngineWorld w(dir.path());
    ASSERT_TRUE(w.world().openScene("Yard")) << w.world().contentError();
    // Opening the scene loads the template's probes as well, yet none of them may be created or
    // activated.
    EXPECT_TRUE(journal().empty()) << "templates are dormant: " << joined(journal());

    Spawner& spawner = w.get<Spawner>("/Yard");
    ASSERT_TRUE(spawner.prefab);
    EXPECT_EQ(spawner.prefab.name, "Crate");
    SceneObject* stored = w.world().findTemplate("Crate");
    // The field holds a reference to the one stored tree, not a tree of its own, so spawners
    // naming the same template share it.
    EXPECT_EQ(spawner.prefab.root.get(), stored);
    EXPECT_EQ(w.world().findTemplate("Missing"), nullptr);

    SceneObject* first = w.world().instantiate(spawner.prefab, &w.find("/Yard").transform());
    // With no parent given, the copy stands at the top of the active scene.
    SceneObject* second = w.world().instantiate(spawner.prefab);
    ASSERT_TRUE(first && second);
    // The same four lines twice, one set for each copy, and none from the template itself.
    EXPECT_EQ(journal(), (Lines{"crate.create", "crate.activate", "lid.create", "lid.activate",
                                "crate.create", "crate.activate", "lid.create", "lid.activate"}));
    EXPECT_EQ(&first->scene(), &w.world().activeScene());
    EXPECT_EQ(first->path(), "/Yard/Crate");
    EXPECT_EQ(second->path(), "/Crate");
    SceneObject& firstLid = first->transform().child(0)->object();
    // The references inside a template are re-pointed as for any copied tree: each crate knows its
    // own lid.
    EXPECT_EQ(first->getComponent<Probe>()->other.get(), &firstLid) << "not the template's lid";
    EXPECT_EQ(firstLid.getComponent<Probe>()->peer.get(), first->getComponent<Probe>());
    EXPECT_NE(second->getComponent<Probe>()->other.get(), &firstLid);
    EXPECT_FALSE(stored->isActiveInTree()) << "the template itself stays dormant";
    // An empty template gives null and not an error, so callers have to check the pointer they get
    // back.
    EXPECT_EQ(w.world().instantiate(engine::Template{}), nullptr);
}

// ---- scene loading ----

class SceneChanges : public ::testing::Test {
protected:
    void SetUp() override {
        dir.scene("First", R"(// The first scene.
{"objects": [
  {"name": "Keeper", "components": [{"type": "Probe"}], "children": [
    {"name": "Pocket", "components": [{"type": "Probe"}]}
  ]},
  {"name": "Stay", "components": [{"type": "Probe", "everyFrame": true}]}
]})");
        dir.scene("Second", R"({"objects": [{"name": "Newcomer", "components": [{"type": "Probe"}]}]})");
        // The world is built only once both scene files are in the directory it is given.
        w.emplace(dir.path());
        // A scene's place in this list is its build index: First is 0 and Second is 1.
        world().setBuildList({"First", "Second"});
        ASSERT_TRUE(world().openScene("First")) << world().contentError();
        // Gets the first-frame calls over with, so that the journal starts empty for each test.
        w->frames(1);
        journal().clear();
    }
    engine::World& world() { return w->world(); }
    // Declared before the world so that it is destroyed after it: the directory outlives the world
    // that was given its path.
    ContentDir dir;
    std::optional<EngineWorld> w;
};

TEST_F(SceneChanges, LoadSceneByNameReplacesTheSceneAtTheEndOfTheFrame) {
    world().loadScene("Second");
    // The call only asks for the change; until the frame ends, the old scene is still the active
    // one.
    EXPECT_EQ(world().activeScene().name(), "First");
    w->frames(1);
    EXPECT_EQ(world().activeScene().name(), "Second");
    EXPECT_EQ(world().activeScene().buildIndex(), 1);
    const Lines got = journal();
    // The afterFrame line must come before the first sign of leaving.
    EXPECT_LT(indexIn(got, "Stay.afterFrame"), indexIn(got, "Stay.deactivate"))
        << "the old scene runs its whole frame first: " << joined(got);
    for (const char* line : {"Keeper.deactivate", "Pocket.deactivate", "Stay.deactivate", "Keeper.destroyed",
                             "Pocket.destroyed", "Stay.destroyed"})
        EXPECT_TRUE(journalHas(line)) << line;
    // The new scene's lines come last of all, so its objects are created only once the old ones
    // have been destroyed.
    EXPECT_EQ(Lines(got.end() - 2, got.end()), (Lines{"Newcomer.create", "Newcomer.activate"}));
    journal().clear();
    w->frames(1);
    // The newcomer was created as the last frame ended, so its first frame is the next one.
    EXPECT_EQ(journal(), (Lines{"Newcomer.firstFrame"}));
}

TEST_F(SceneChanges, LoadSceneByIndex) {
    world().loadScene(1);
    w->frames(1);
    EXPECT_EQ(world().activeScene().name(), "Second");
    // Going back loads First anew, children included, though its objects went when Second came in.
    world().loadScene(0);
    w->frames(1);
    EXPECT_EQ(world().activeScene().name(), "First");
    EXPECT_EQ(world().activeScene().buildIndex(), 0);
    EXPECT_NE(world().activeScene().findPath("/Keeper/Pocket"), nullptr);
}

TEST_F(SceneChanges, ScenesOutsideTheBuildListAreRefused) {
    world().loadScene("Elsewhere");
    // With two scenes listed the valid indexes are 0 and 1, so this is one past the end and the
    // next is below the start.
    world().loadScene(2);
    world().loadScene(-1);
    // A refused background load still gives back a load to look at, already marked failed before
    // any frame runs.
    const auto load = world().loadSceneInBackground("Elsewhere");
    EXPECT_TRUE(load->failed);
    w->frames(2);
    EXPECT_EQ(world().activeScene().name(), "First");
    EXPECT_TRUE(w->log().contains("Elsewhere"));
}

TEST_F(SceneChanges, AsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    const auto load = world().loadSceneInBackground("Second");
    // Set before the first frame runs, so the scene has no chance to become active first.
    load->holdActivation = true;
    w->frames(1);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    // However long it is held, the load stays at 0.9 and is not done, so a caller must not wait
    // for 1.0 before allowing activation.
    w->frames(100);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(world().activeScene().name(), "First");
    EXPECT_TRUE(journalOf("Newcomer").empty()) << "a held scene's objects are dormant";
    // One frame and then a hundred more: the old scene kept running in each while the other was
    // held.
    EXPECT_EQ(journalOf("Stay.frame").size(), 101u);

    load->holdActivation = false;
    // Once allowed, a single frame finishes the load and replaces the old scene.
    w->frames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(world().activeScene().name(), "Second");
    EXPECT_TRUE(journalHas("Newcomer.create"));
    EXPECT_TRUE(journalHas("Stay.destroyed"));
}

TEST_F(SceneChanges, KeptObjectsSurviveWhileTheRestGo) {
    SceneObject& pocket = w->find("/Keeper/Pocket");
    // Called on the child, yet it is the root, Keeper, that moves with everything under it.
    pocket.keepAcrossScenes(); // takes its whole tree along
    Ref<SceneObject> keeper(w->find("/Keeper")), kept(pocket), stay(w->find("/Stay"));
    world().loadScene("Second");
    w->frames(1);
    EXPECT_TRUE(keeper && kept);
    EXPECT_FALSE(stay);
    // No lines at all: the kept objects are moved as they are, not switched off and created again.
    EXPECT_TRUE(journalOf("Keeper").empty()) << joined(journalOf("Keeper"));
    EXPECT_TRUE(journalOf("Pocket").empty());
    EXPECT_TRUE(journalHas("Stay.deactivate"));
    EXPECT_TRUE(journalHas("Stay.destroyed"));
    // Kept objects live in a scene of their own, where their paths stay the same.
    EXPECT_EQ(&keeper->scene(), &world().persistentScene());
    EXPECT_EQ(world().persistentScene().findPath("/Keeper/Pocket"), kept.get());
    EXPECT_TRUE(kept->getComponent<Probe>()->isActivated());
    // Keeper's probe is older and still active, but the active scene is searched before the kept
    // objects.
    EXPECT_EQ(world().findFirst<Probe>(), world().activeScene().findPath("/Newcomer")->getComponent<Probe>());
}

TEST(Scene, FindWithTagFindsOnlyActiveObjects) {
    EngineWorld w;
    ASSERT_TRUE(w.openText(R"({"objects": [
      {"name": "Off", "tag": "Marker", "active": false},
      {"name": "Shut", "active": false, "children": [{"name": "Inside", "tag": "Marker"}]},
      {"name": "One", "tag": "Marker"},
      {"name": "Two", "tag": "Marker"},
      {"name": "Plain"}
    ]})"));
    SceneObject& one = w.find("/One");
    SceneObject& two = w.find("/Two");
    EXPECT_EQ(w.world().findByTag("Marker"), &one);
    // Off is inactive itself and Inside only through its parent, and both are left out. The other
    // two come in tree order.
    EXPECT_EQ(w.world().findAllByTag("Marker"), (std::vector<SceneObject*>{&one, &two}));
    one.setActive(false);
    EXPECT_EQ(w.world().findByTag("Marker"), &two);
    // No frame runs before the next check: the mark alone hides the object from searches.
    w.world().destroy(two);
    EXPECT_EQ(w.world().findByTag("Marker"), nullptr) << "an object being destroyed is not found";
    w.find("/Shut").setActive(true);
    // Inside was active in its own right all along; switching on its parent is enough for it to be
    // found.
    EXPECT_EQ(w.world().findByTag("Marker"), &w.find("/Shut/Inside"));
    EXPECT_EQ(w.world().findByTag("Nothing"), nullptr);
}

// The world answers searches by tag from an index it keeps as objects are made, tagged, retagged and
// freed; each case changes the tree a way the index must follow, then both searches must agree with
// what a walk of the tree would find (the first in tree order, only active ones not being destroyed).
TEST(Scene, FindWithTagFollowsObjectsAsTheyAreMadeTaggedAndGone) {
    struct Case {
        const char* what;
        std::function<void(EngineWorld&)> change;
        std::vector<std::string> found; // paths, in tree order
    };
    // Creates the object first and tags it afterwards, so the index has to notice a plain
    // assignment to the tag of an object that already exists.
    const auto make = [](EngineWorld& w, const char* name, const char* tag, const char* under = nullptr) {
        SceneObject& o = w.world().createObject(name, under ? &w.find(under).transform() : nullptr);
        o.tag = tag;
    };
    const Case cases[] = {
        {"as loaded", [](EngineWorld&) {}, {"/A"}},
        {"retagged away", [](EngineWorld& w) { w.find("/A").tag = "Other"; }, {}},
        {"retagged to it", [](EngineWorld& w) { w.find("/B").tag = "Marker"; }, {"/A", "/B"}},
        {"made, then tagged", [&](EngineWorld& w) { make(w, "New", "Marker"); }, {"/A", "/New"}},
        {"made under an earlier one",
         [&](EngineWorld& w) { make(w, "New", "Marker", "/B"); },
         {"/A", "/B/New"}},
        {"the first one switched off", [](EngineWorld& w) { w.find("/A").setActive(false); }, {}},
        {"a switched-off parent switched on",
         [](EngineWorld& w) { w.find("/Off").setActive(true); },
         {"/A", "/Off/Inside"}},
        {"copied", [](EngineWorld& w) { w.world().instantiate(w.find("/A"), nullptr, false); }, {"/A", "/A"}},
        {"destroyed, in the frame", [](EngineWorld& w) { w.world().destroy(w.find("/A")); }, {}},
        {"destroyed and freed",
         [](EngineWorld& w) {
             w.world().destroy(w.find("/A"));
             // This frame really frees the object, so the index must have let go of it and not
             // merely skip it as doomed.
             w.frames(1);
         },
         {}},
        {"freed and another made",
         [&](EngineWorld& w) {
             w.world().destroy(w.find("/A"));
             w.frames(1);
             // The new object may take over what the freed one left behind, and must be found as
             // itself under its own path.
             make(w, "Later", "Marker");
         },
         {"/Later"}},
        {"kept across a scene change while the rest go",
         [](EngineWorld& w) {
             w.find("/Off/Inside").tag = "Other";
             w.find("/B").tag = "Marker";
             // B moves to the kept objects, so it outlasts the scene opened next. It is then
             // listed after C, as the active scene comes first.
             w.find("/B").keepAcrossScenes();
             // A failed ASSERT only leaves this function, which must return void for it to
             // compile; the checks after the change still run.
             ASSERT_TRUE(w.openText(R"({"objects": [{"name": "C", "tag": "Marker"}]})"));
         },
         {"/C", "/B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that each change starts from the same tree: A can be
        // found, B has no tag, and Inside is hidden by its parent.
        EngineWorld w;
        ASSERT_TRUE(w.openText(R"({"objects": [
          {"name": "A", "tag": "Marker"},
          {"name": "B"},
          {"name": "Off", "active": false, "children": [{"name": "Inside", "tag": "Marker"}]}
        ]})"));
        // The searches follow at once, with no frame in between unless the change ran one itself,
        // so the index must be up to date immediately.
        c.change(w);
        std::vector<std::string> all;
        for (SceneObject* o : w.world().findAllByTag("Marker")) all.push_back(o->path());
        EXPECT_EQ(all, c.found);
        SceneObject* first = w.world().findByTag("Marker");
        // The single search has to agree with the front of the list; finding nothing, a null
        // pointer, is compared as an empty path.
        EXPECT_EQ(first ? first->path() : "", c.found.empty() ? "" : c.found.front());
    }
}

} // namespace
} // namespace farmstead::enginetest
