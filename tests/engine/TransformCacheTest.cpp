// World poses are kept once worked out and marked stale down the tree as local poses change.
// Random deep trees are moved, turned, scaled and re-hung in every way the game can, with reads
// in between so that some parts of the tree are kept and others stale; every read must equal
// the pose worked out afresh from the local poses (rotations and scales bit for bit). And the
// physics, which never looks at still volumes, must hear of every change above a volume.
#include "EngineTestKit.h"
#include "engine/Body.h"
#include "engine/CapsuleVolume.h"
#include "engine/Physics.h"
#include "engine/SphereVolume.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace farmstead::enginetest {
namespace {

using engine::quat;
using engine::SceneObject;
using engine::Transform;
using engine::vec3;

// The pose as it is worked out with nothing kept: the parent's, combined with the local one.
glm::mat4 freshMatrix(const Transform& t) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                            glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() ? freshMatrix(*t.parent()) * local : local;
}
vec3 freshPosition(const Transform& t) {
    return t.parent() ? vec3(freshMatrix(*t.parent()) * engine::vec4(t.localPosition(), 1.0f))
                      : t.localPosition();
}
quat freshRotation(const Transform& t) {
    return t.parent() ? freshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
vec3 freshScale(const Transform& t) {
    return t.parent() ? freshScale(*t.parent()) * t.localScale() : t.localScale();
}

// Bit for bit, so that a NaN that came out of both ways of working counts as the same.
template <class T>
bool same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
// The same numbers, where a zero may have either sign (a local matrix is put together straight
// rather than multiplied out, which can turn one) and a NaN equals a NaN.
bool sameValue(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
bool sameValues(vec3 a, vec3 b) {
    return sameValue(a.x, b.x) && sameValue(a.y, b.y) && sameValue(a.z, b.z);
}
bool sameValues(const glm::mat4& a, const glm::mat4& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!sameValue(a[i][j], b[i][j])) return false;
    return true;
}

struct Forest {
    int objects;
    int maxDepth;
    int changes;
    unsigned seed;
};

class TransformCache : public ::testing::TestWithParam<Forest> {
protected:
    EngineWorld w;
    std::mt19937 rng;
    std::uniform_real_distribution<float> unit{0.0f, 1.0f};
    std::vector<Transform*> all;

    Transform& pick() { return *all[static_cast<std::size_t>(unit(rng) * static_cast<float>(all.size()))]; }
    vec3 somewhere() { return vec3(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f) * 20.0f; }
    quat someTurn() { return engine::euler(unit(rng) * 360, unit(rng) * 360, unit(rng) * 360); }
    // Some scales are uneven or mirrored, as content may set them.
    vec3 someScale() {
        const float r = unit(rng);
        if (r < 0.3f) return vec3(0.5f + unit(rng) * 2);
        if (r < 0.9f) return vec3(0.5f + unit(rng) * 2, 0.5f + unit(rng), 0.5f + unit(rng) * 3);
        return vec3(-1, 1, 1);
    }
    int depth(const Transform& t) const { return t.parent() ? 1 + depth(*t.parent()) : 0; }

    void expectFresh(const Transform& t, int change) {
        ASSERT_TRUE(sameValues(t.localToWorldMatrix(), freshMatrix(t)))
            << t.object().name << " after change " << change;
        ASSERT_TRUE(sameValues(t.worldToLocalMatrix(), glm::inverse(freshMatrix(t)))) << t.object().name;
        ASSERT_TRUE(sameValues(t.position(), freshPosition(t)))
            << t.object().name << " after change " << change;
        ASSERT_TRUE(same(t.rotation(), freshRotation(t))) << t.object().name << " after change " << change;
        ASSERT_TRUE(same(t.worldScale(), freshScale(t))) << t.object().name << " after change " << change;
    }
};

TEST_P(TransformCache, EveryReadEqualsThePoseWorkedOutAfresh) {
    const Forest forest = GetParam();
    rng.seed(forest.seed);
    for (int i = 0; i < forest.objects; ++i) {
        // Mostly long chains, so that a change high up has far to travel.
        Transform* parent = all.empty() || unit(rng) < 0.05f ? nullptr : all.back();
        if (parent && depth(*parent) >= forest.maxDepth) parent = &pick();
        if (parent && depth(*parent) >= forest.maxDepth) parent = nullptr;
        SceneObject& o = w.world().createObject("t" + std::to_string(i), parent);
        o.transform().setLocalPosition(somewhere() * 0.1f);
        o.transform().setLocalRotation(someTurn());
        all.push_back(&o.transform());
    }
    for (int change = 0; change < forest.changes; ++change) {
        Transform& t = pick();
        const float what = unit(rng);
        if (what < 0.15f) {
            t.setLocalPosition(somewhere());
        } else if (what < 0.3f) {
            t.setLocalRotation(someTurn());
        } else if (what < 0.42f) {
            t.setLocalScale(someScale());
        } else if (what < 0.57f) {
            t.setPosition(somewhere());
        } else if (what < 0.67f) {
            t.setRotation(someTurn());
        } else if (what < 0.72f) {
            t.translate(somewhere() * 0.1f);
        } else if (what < 0.77f) {
            t.setLocalEulerAngles(vec3(unit(rng) * 90, 0, 0));
        } else if (what < 0.92f) {
            // Re-hung under another branch (a refused move, under its own subtree, changes nothing).
            Transform* to = unit(rng) < 0.15f ? nullptr : &pick();
            t.setParent(to, unit(rng) < 0.5f);
        } else {
            t.setLocalPosition(t.localPosition()); // the same again: nothing to mark
        }
        // Read one part or another here and there, so that when the next change comes some of
        // the tree is kept whole, some in part, and some not at all.
        for (int k = 0; k < 6; ++k) {
            const Transform& r = pick();
            switch (static_cast<int>(unit(rng) * 5)) {
            case 0:
                ASSERT_TRUE(sameValues(r.position(), freshPosition(r))) << r.object().name;
                break;
            case 1:
                ASSERT_TRUE(same(r.rotation(), freshRotation(r))) << r.object().name;
                break;
            case 2:
                ASSERT_TRUE(same(r.worldScale(), freshScale(r))) << r.object().name;
                break;
            case 3:
                ASSERT_TRUE(
                    sameValues(r.toWorld(vec3(1, 2, 3)), vec3(freshMatrix(r) * engine::vec4(1, 2, 3, 1))));
                break;
            default:
                ASSERT_TRUE(sameValues(r.toLocal(vec3(1, 2, 3)),
                                       vec3(glm::inverse(freshMatrix(r)) * engine::vec4(1, 2, 3, 1))));
            }
        }
        if (unit(rng) < 0.2f) expectFresh(pick(), change);
    }
    for (Transform* t : all) expectFresh(*t, forest.changes);
}

INSTANTIATE_TEST_SUITE_P(Forests, TransformCache,
                         ::testing::Values(Forest{60, 30, 3000, 1}, Forest{300, 8, 3000, 2},
                                           Forest{20, 20, 1000, 3}));

// ---- the physics hears what changes above a still volume ----

struct Nudge {
    std::string name;
    // Brings the zone (grandparent / parent / zone, 10 units off in x) onto the farmer at the origin.
    std::function<void(SceneObject& grandparent, SceneObject& parent, SceneObject& zone, engine::World&)> act;
};
std::ostream& operator<<(std::ostream& os, const Nudge& n) {
    return os << n.name;
}

class TriggerListener : public engine::Component {
public:
    void onTriggerEnter(engine::Volume& other) override {
        note(object().name + ".enter " + other.object().name);
    }
    void onTriggerExit(engine::Volume& other) override {
        note(object().name + ".exit " + other.object().name);
    }
};

class StillVolumeChanges : public ::testing::TestWithParam<Nudge> {};

TEST_P(StillVolumeChanges, TheNextStepSeesTheZoneWhereTheChangeLeftIt) {
    EngineWorld w;
    engine::World& world = w.world();
    SceneObject& farmer = world.createObject("Farmer");
    auto& body = farmer.addComponent<engine::Body>();
    body.useGravity = false;
    body.isKinematic = true;
    farmer.addComponent<engine::CapsuleVolume>().radius = 0.4f;
    SceneObject& grandparent = world.createObject("Yard");
    grandparent.transform().setPosition(vec3(5, 0, 0));
    SceneObject& parent = world.createObject("Shed", &grandparent.transform());
    parent.transform().setLocalPosition(vec3(5, 0, 0));
    SceneObject& zone = world.createObject("Zone", &parent.transform());
    auto& sphere = zone.addComponent<engine::SphereVolume>();
    sphere.radius = 0.5f;
    sphere.isTrigger = true;
    zone.addComponent<TriggerListener>();
    for (int i = 0; i < 3; ++i) world.frame(0.02f);
    journal().clear();
    world.frame(0.02f);
    ASSERT_TRUE(journal().empty()) << "the zone starts away from the farmer";

    GetParam().act(grandparent, parent, zone, world);
    world.frame(0.02f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"Zone.enter Farmer"}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StillVolumeChanges,
    ::testing::Values(Nudge{"the grandparent moves",
                            [](SceneObject& g, SceneObject&, SceneObject&, engine::World&) {
                                g.transform().setPosition(vec3(-5, 0, 0));
                            }},
                      Nudge{"the grandparent turns half round",
                            [](SceneObject& g, SceneObject&, SceneObject&, engine::World&) {
                                g.transform().setLocalRotation(engine::euler(0, 180, 0));
                            }},
                      Nudge{"the grandparent shrinks towards the farmer",
                            [](SceneObject& g, SceneObject&, SceneObject&, engine::World&) {
                                g.transform().setPosition(vec3(0));
                                g.transform().setLocalScale(vec3(0.01f, 1, 1));
                            }},
                      Nudge{"the parent grows until the zone reaches the farmer",
                            [](SceneObject& g, SceneObject& p, SceneObject&, engine::World&) {
                                g.transform().setPosition(vec3(0));
                                p.transform().setLocalPosition(vec3(0.5f, 0, 0));
                                p.transform().setLocalScale(vec3(2));
                            }},
                      Nudge{"the zone is hung under something at the farmer",
                            [](SceneObject&, SceneObject&, SceneObject& z, engine::World& world) {
                                SceneObject& cart = world.createObject("Cart");
                                z.transform().setParent(&cart.transform(), false);
                                z.transform().setLocalPosition(vec3(0.2f, 0, 0));
                            }},
                      Nudge{"the zone's radius grows",
                            [](SceneObject&, SceneObject&, SceneObject& z, engine::World&) {
                                z.getComponent<engine::SphereVolume>()->radius = 10.0f;
                            }},
                      Nudge{"the zone's centre moves",
                            [](SceneObject&, SceneObject&, SceneObject& z, engine::World&) {
                                z.getComponent<engine::SphereVolume>()->center = vec3(-10, 0, 0);
                            }}),
    [](const ::testing::TestParamInfo<Nudge>& info) {
        return farmstead::testing::caseName(info.param.name);
    });

} // namespace
} // namespace farmstead::enginetest
