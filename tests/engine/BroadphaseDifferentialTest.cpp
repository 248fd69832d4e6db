// The physics world's grid against the plainest possible search: every volume tested against
// every moving one, shape by shape. Random yards of a couple of thousand volumes over many grid
// cells (small ones, long ones, a few wider than the grid keeps in cells) change between steps
// as a game would change them: walkers move and jump, still volumes are moved, resized, turned
// into triggers and back, put on other layers, disabled and enabled, created and destroyed. The
// hooks every object hears must come in exactly the order the plain search predicts.
#include "EngineTestKit.h"
#include "engine/Body.h"
#include "engine/BoxVolume.h"
#include "engine/CapsuleVolume.h"
#include "engine/Physics.h"
#include "engine/SphereVolume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace farmstead::enginetest {
namespace {

using engine::SceneObject;
using engine::vec3;
using engine::Volume;
using Lines = std::vector<std::string>;

class Heard : public engine::Component {
public:
    void onTriggerEnter(Volume& other) override { note(object().name + ".enter " + other.object().name); }
    void onTriggerStay(Volume& other) override { note(object().name + ".stay " + other.object().name); }
    void onTriggerExit(Volume& other) override { note(object().name + ".exit " + other.object().name); }
};

struct Yard {
    int statics;
    int walkers;
    float side;
    int steps;
    unsigned seed;
};

// Where two lists part, for a message that shows it.
std::string firstDifference(const Lines& got, const Lines& want) {
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    return "line " + std::to_string(i) + ": heard \"" + (i < got.size() ? got[i] : "(end)") +
           "\", expected \"" + (i < want.size() ? want[i] : "(end)") + "\"";
}

// One volume per object, so an object's name names its volume. The name and the order are
// kept here too: they are still wanted for the exits once a destroyed object is gone.
struct Thing {
    SceneObject* object;
    Volume* volume;
    engine::Body* body; // null for the still ones
    vec3 velocity{0};
    bool doomed = false;
    std::string name = object->name;
    std::uint64_t order = volume->creationOrder();
};

class BroadphaseDifferential : public ::testing::TestWithParam<Yard> {
protected:
    engine::World& world() { return w.world(); }

    Volume& addShape(SceneObject& o, float scale) {
        const float kind = unit(rng);
        if (kind < 0.4f) {
            auto& b = o.addComponent<engine::BoxVolume>();
            b.size = vec3(0.2f + unit(rng) * 3, 0.5f + unit(rng) * 2, 0.2f + unit(rng) * 3) * scale;
            return b;
        }
        if (kind < 0.7f) {
            auto& c = o.addComponent<engine::CapsuleVolume>();
            c.radius = 0.2f + unit(rng) * 0.5f;
            c.height = (1 + unit(rng) * 3) * scale;
            c.upright = unit(rng) < 0.5f;
            return c;
        }
        auto& s = o.addComponent<engine::SphereVolume>();
        s.radius = (0.2f + unit(rng)) * scale;
        return s;
    }

    vec3 anywhere(float side) {
        return vec3((unit(rng) - 0.5f) * side, unit(rng) * 2, (unit(rng) - 0.5f) * side);
    }

    Thing& addStatic(float side) {
        SceneObject& o = world().createObject("s" + std::to_string(serial++));
        o.transform().setPosition(anywhere(side));
        o.transform().setEulerAngles(vec3(0, unit(rng) * 360, unit(rng) < 0.2f ? unit(rng) * 90 : 0));
        o.layer = static_cast<int>(unit(rng) * 3);
        // Most are small; some run over several cells; a few are wider than the grid keeps.
        const float r = unit(rng);
        const float scale = r < 0.9f ? 1.0f : r < 0.99f ? 8.0f : 60.0f;
        Volume& v = addShape(o, scale);
        v.isTrigger = unit(rng) < 0.5f;
        o.addComponent<Heard>();
        things.push_back({&o, &v, nullptr});
        return things.back();
    }

    Thing& addWalker(float side) {
        SceneObject& o = world().createObject("w" + std::to_string(serial++));
        o.transform().setPosition(anywhere(side * 0.5f));
        o.layer = static_cast<int>(unit(rng) * 3);
        auto& body = o.addComponent<engine::Body>();
        body.useGravity = false;
        // Most walk by hand (kinematic); some are moved by the physics and pushed out of solids.
        body.isKinematic = unit(rng) < 0.8f;
        Volume& v = addShape(o, 1.0f);
        v.isTrigger = unit(rng) < 0.5f;
        o.addComponent<Heard>();
        const float angle = unit(rng) * 6.2831853f;
        things.push_back(
            {&o, &v, &body, vec3(std::sin(angle), 0, std::cos(angle)) * (0.2f + unit(rng) * 0.6f)});
        if (!body.isKinematic) body.velocity = things.back().velocity * 50.0f;
        return things.back();
    }

    // The pairs that overlap now, found by testing every moving volume against every volume.
    std::set<std::pair<std::uint64_t, std::uint64_t>> plainSearch() {
        std::set<std::pair<std::uint64_t, std::uint64_t>> out;
        const engine::Physics& physics = world().physics();
        for (const Thing& x : things) {
            if (!x.body || !takesPart(x)) continue;
            for (const Thing& y : things) {
                if (&x == &y || !takesPart(y)) continue;
                if (y.body && y.order < x.order) continue; // met from y's side
                if (!x.volume->isTrigger && !y.volume->isTrigger) continue;
                if (!physics.layersMeet(x.object->layer, y.object->layer)) continue;
                if (!engine::Physics::overlaps(*x.volume, *y.volume)) continue;
                out.insert(std::minmax(x.order, y.order));
            }
        }
        return out;
    }

    bool takesPart(const Thing& t) const { return !t.doomed && t.volume->enabled(); }

    const Thing& byOrder(std::uint64_t order) const {
        for (const Thing& t : things)
            if (t.order == order) return t;
        ADD_FAILURE() << "no volume with order " << order;
        return things.front();
    }

    void expectPair(Lines& out, const std::string& hook, std::pair<std::uint64_t, std::uint64_t> key,
                    bool toFirst = true, bool toSecond = true) const {
        const Thing& a = byOrder(key.first);
        const Thing& b = byOrder(key.second);
        if (toFirst) out.push_back(a.name + "." + hook + " " + b.name);
        if (toSecond) out.push_back(b.name + "." + hook + " " + a.name);
    }

    // Disabling a volume ends its contacts at once: both sides hear the exit, but for one whose
    // object is being destroyed.
    Lines disable(Thing& t) {
        Lines expected;
        const std::uint64_t mine = t.order;
        for (auto it = contacts.begin(); it != contacts.end();) {
            if (it->first == mine || it->second == mine) {
                expectPair(expected, "exit", *it, !byOrder(it->first).doomed, !byOrder(it->second).doomed);
                it = contacts.erase(it);
            } else {
                ++it;
            }
        }
        t.volume->setEnabled(false);
        return expected;
    }

    // The changes a game makes between two steps, told in the journal where they end contacts.
    void change(float side, Lines& expected) {
        const int moves = 1 + static_cast<int>(unit(rng) * 40);
        for (int k = 0; k < moves; ++k) {
            Thing& t = things[static_cast<std::size_t>(unit(rng) * static_cast<float>(things.size()))];
            if (t.doomed) continue;
            const float what = unit(rng);
            if (what < 0.3f) {
                t.object->transform().setPosition(anywhere(side));
            } else if (what < 0.45f) {
                if (auto* s = dynamic_cast<engine::SphereVolume*>(t.volume)) s->radius = 0.1f + unit(rng) * 3;
                if (auto* b = dynamic_cast<engine::BoxVolume*>(t.volume))
                    b->size = b->size * (0.5f + unit(rng));
                if (auto* c = dynamic_cast<engine::CapsuleVolume*>(t.volume))
                    c->height = 0.5f + unit(rng) * 6;
            } else if (what < 0.55f) {
                t.volume->center = vec3(unit(rng) - 0.5f, 0, unit(rng) - 0.5f) * 2.0f;
            } else if (what < 0.65f) {
                t.volume->isTrigger = !t.volume->isTrigger;
            } else if (what < 0.72f) {
                t.object->layer = static_cast<int>(unit(rng) * 3);
            } else if (what < 0.8f) {
                t.object->transform().setLocalScale(vec3(0.5f + unit(rng) * 1.5f));
            } else if (what < 0.88f) {
                if (t.volume->enabled()) {
                    Lines exits = disable(t);
                    expected.insert(expected.end(), exits.begin(), exits.end());
                } else {
                    t.volume->setEnabled(true);
                }
            } else if (what < 0.94f) {
                // Destroyed at the end of the frame: it takes no part in the step before that.
                t.doomed = true;
                world().destroy(*t.object);
            } else {
                if (unit(rng) < 0.5f)
                    addStatic(side);
                else
                    addWalker(side);
            }
        }
    }

    EngineWorld w;
    std::mt19937 rng;
    std::uniform_real_distribution<float> unit{0.0f, 1.0f};
    std::vector<Thing> things;
    std::set<std::pair<std::uint64_t, std::uint64_t>> contacts;
    int serial = 0;
};

TEST_P(BroadphaseDifferential, HooksFollowThePlainSearchStepByStep) {
    const Yard yard = GetParam();
    rng.seed(yard.seed);
    things.reserve(static_cast<std::size_t>(yard.statics + yard.walkers) * 2);
    world().physics().ignoreLayerCollision(1, 2);
    for (int i = 0; i < yard.statics; ++i) addStatic(yard.side);
    for (int i = 0; i < yard.walkers; ++i) addWalker(yard.side);
    std::size_t enters = 0, exits = 0;
    for (int step = 0; step < yard.steps; ++step) {
        journal().clear();
        Lines expected;
        if (step > 0) change(yard.side, expected);
        for (Thing& t : things) {
            if (t.doomed || !t.body || !t.body->isKinematic) continue;
            // Walkers walk, and now and then one is carried off somewhere else.
            engine::Transform& at = t.object->transform();
            at.setPosition(unit(rng) < 0.03f ? anywhere(yard.side) : at.position() + t.velocity);
        }
        ASSERT_TRUE(journal() == expected)
            << "while changing before step " << step << ", " << firstDifference(journal(), expected);

        journal().clear();
        world().frame(0.02f);
        const auto now = plainSearch();
        expected.clear();
        for (const auto& key : contacts)
            if (!now.contains(key)) {
                expectPair(expected, "exit", key, !byOrder(key.first).doomed, !byOrder(key.second).doomed);
                ++exits;
            }
        for (const auto& key : now) {
            expectPair(expected, contacts.contains(key) ? "stay" : "enter", key);
            if (!contacts.contains(key)) ++enters;
        }
        ASSERT_TRUE(journal() == expected)
            << "at step " << step << ", " << firstDifference(journal(), expected);
        contacts = now;
        std::erase_if(things, [](const Thing& t) { return t.doomed; });
    }
    // A yard where nothing ever met would prove nothing.
    EXPECT_GT(enters, 50u);
    EXPECT_GT(exits, 25u);
}

INSTANTIATE_TEST_SUITE_P(Yards, BroadphaseDifferential,
                         ::testing::Values(Yard{2000, 40, 160.0f, 60, 1}, Yard{3000, 25, 400.0f, 40, 2},
                                           Yard{600, 60, 40.0f, 80, 3}));

} // namespace
} // namespace farmstead::enginetest
