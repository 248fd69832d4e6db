// The scene other engines are measured on: N still trigger spheres (radius 0.5) on a grid of
// 1.5 units and 50 kinematic capsules (radius 0.4, 1.0 end to end, upright) walking through
// them by (0.02, 0, 0.03) a frame, one physics step a frame. The capsules wrap around at the
// far edge of the field, so they walk among the spheres at every N. Ours is timed as a step
// alone and as a whole frame; Bullet (when the build found it) on the same positions, step by
// step, so the ratio comes from one run. Both count the enters over the same warm-up steps:
// the counts must agree, or the two are not doing the same work.
#include "engine/Body.h"
#include "engine/CapsuleVolume.h"
#include "engine/Component.h"
#include "engine/Physics.h"
#include "engine/SceneObject.h"
#include "engine/SphereVolume.h"
#include "engine/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#if FARMSTEAD_HAVE_BULLET
#include <btBulletCollisionCommon.h>
#endif

namespace {

using engine::vec3;

constexpr int kWalkers = 50;
constexpr float kSpacing = 1.5f;
constexpr float kSphereRadius = 0.5f;
constexpr float kCapsuleRadius = 0.4f;
constexpr float kCapsuleLength = 1.0f;
constexpr float kHeight = 0.5f;
const vec3 kStride{0.02f, 0.0f, 0.03f};
// Steps before the clock starts; the enters counted over them are the ones compared.
constexpr int kWarmUp = 2000;

// Where everything stands, shared by both engines so they see the very same numbers.
struct PeerLayout {
    std::vector<vec3> spheres;
    std::vector<vec3> walkers;
    float side = 0; // the field is [0, side) along x and z

    explicit PeerLayout(int n) {
        const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        side = static_cast<float>(cols) * kSpacing;
        for (int i = 0; i < n; ++i)
            spheres.emplace_back(static_cast<float>(i % cols) * kSpacing, kHeight,
                                 static_cast<float>(i / cols) * kSpacing);
        std::mt19937 rng(20260101);
        std::uniform_real_distribution<float> at(0.0f, side);
        for (int i = 0; i < kWalkers; ++i) walkers.emplace_back(at(rng), kHeight, at(rng));
    }

    void walk() {
        for (vec3& p : walkers) {
            p += kStride;
            if (p.x >= side) p.x -= side;
            if (p.z >= side) p.z -= side;
        }
    }
};

// On each capsule: hears the enters, and walks when the frame moves it.
class PeerWalker : public engine::Component {
public:
    std::uint64_t* enters = nullptr;
    PeerLayout* layout = nullptr;
    int index = 0;
    bool walksByFrame = false;

    void onTriggerEnter(engine::Volume&) override { ++*enters; }
    void onFrame() override {
        if (!walksByFrame) return;
        // The first walker moves the whole layout once a frame; each walker then takes its place.
        if (index == 0) layout->walk();
        transform().setPosition(layout->walkers[static_cast<std::size_t>(index)]);
    }
};

struct OurPeerScene {
    PeerLayout layout;
    std::unique_ptr<engine::World> world;
    std::vector<engine::Transform*> walkers;
    std::uint64_t enters = 0;

    OurPeerScene(int n, bool walksByFrame) : layout(n) {
        engine::WorldServices s;
        s.log = std::make_unique<engine::RecordingLog>();
        world = std::make_unique<engine::World>(std::move(s));
        for (const vec3& p : layout.spheres) {
            engine::SceneObject& o = world->createObject("Sphere");
            o.transform().setPosition(p);
            auto& sphere = o.addComponent<engine::SphereVolume>();
            sphere.radius = kSphereRadius;
            sphere.isTrigger = true;
        }
        for (int i = 0; i < kWalkers; ++i) {
            engine::SceneObject& o = world->createObject("Walker");
            o.transform().setPosition(layout.walkers[static_cast<std::size_t>(i)]);
            auto& body = o.addComponent<engine::Body>();
            body.isKinematic = true;
            body.useGravity = false;
            auto& capsule = o.addComponent<engine::CapsuleVolume>();
            capsule.radius = kCapsuleRadius;
            capsule.height = kCapsuleLength;
            auto& walker = o.addComponent<PeerWalker>();
            walker.enters = &enters;
            walker.layout = &layout;
            walker.index = i;
            walker.walksByFrame = walksByFrame;
            walkers.push_back(&o.transform());
        }
    }

    void step() {
        layout.walk();
        for (std::size_t i = 0; i < walkers.size(); ++i) walkers[i]->setPosition(layout.walkers[i]);
        engine::Physics& physics = world->physics();
        physics.step(world->time().stepTime);
        physics.deliverTriggers();
    }
};

void BM_PeerSceneStep(benchmark::State& state) {
    OurPeerScene scene(static_cast<int>(state.range(0)), false);
    for (int i = 0; i < kWarmUp; ++i) scene.step();
    state.counters["enters"] = static_cast<double>(scene.enters);
    for (auto _ : state) scene.step();
}
BENCHMARK(BM_PeerSceneStep)->Arg(500)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMicrosecond);

void BM_PeerSceneFrame(benchmark::State& state) {
    OurPeerScene scene(static_cast<int>(state.range(0)), true);
    const float frame = scene.world->time().stepTime;
    for (int i = 0; i < kWarmUp; ++i) scene.world->frame(frame);
    state.counters["enters"] = static_cast<double>(scene.enters);
    for (auto _ : state) scene.world->frame(frame);
}
BENCHMARK(BM_PeerSceneFrame)->Arg(500)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMicrosecond);

#if FARMSTEAD_HAVE_BULLET

// Bullet as a team would set it up for triggers: a collision world with the dynamic AABB tree,
// the spheres static and asleep (no AABB update unless moved), the capsules kinematic and
// meeting only the spheres; each step reads the manifolds for pairs that touch.
struct BulletPeerScene {
    PeerLayout layout;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btSphereShape sphere{kSphereRadius};
    btCapsuleShape capsule{kCapsuleRadius, kCapsuleLength - 2 * kCapsuleRadius};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btCollisionObject>> walkers;
    std::vector<std::pair<const void*, const void*>> touching, touchingBefore;
    std::uint64_t enters = 0;

    explicit BulletPeerScene(int n) : layout(n) {
        world.setForceUpdateAllAabbs(false);
        for (const vec3& p : layout.spheres) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&sphere);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::KinematicFilter);
            statics.push_back(std::move(o));
        }
        for (const vec3& p : layout.walkers) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&capsule);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            o->setActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(o.get(), btBroadphaseProxy::KinematicFilter,
                                     btBroadphaseProxy::StaticFilter);
            walkers.push_back(std::move(o));
        }
    }

    void step() {
        layout.walk();
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            const vec3& p = layout.walkers[i];
            walkers[i]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
        }
        world.performDiscreteCollisionDetection();
        touching.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            bool touches = false;
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= 1e-5f) touches = true;
            if (!touches) continue;
            const void* a = m->getBody0();
            const void* b = m->getBody1();
            touching.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::sort(touching.begin(), touching.end());
        for (const auto& pair : touching)
            if (!std::binary_search(touchingBefore.begin(), touchingBefore.end(), pair)) ++enters;
        std::swap(touching, touchingBefore);
    }
};

void BM_BulletPeerSceneStep(benchmark::State& state) {
    BulletPeerScene scene(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmUp; ++i) scene.step();
    state.counters["enters"] = static_cast<double>(scene.enters);
    for (auto _ : state) scene.step();
}
BENCHMARK(BM_BulletPeerSceneStep)->Arg(500)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMicrosecond);

#endif

} // namespace
