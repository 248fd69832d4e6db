// One physics step of a farm-sized yard: N volumes that stand still (fences, sheds, trees, a
// tenth of them trigger zones) spread over 200 x 200 units, and 40 moving bodies (farmers and
// animals walking, a few kinematic carts). The time per step should grow about linearly with N.
#include "engine/Body.h"
#include "engine/BoxVolume.h"
#include "engine/CapsuleVolume.h"
#include "engine/Physics.h"
#include "engine/SceneObject.h"
#include "engine/SphereVolume.h"
#include "engine/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Builds random but repeatable yards and times two things over them: a full physics step with its
// trigger delivery, and a single box query. Both benchmarks call the same builder and run one
// untimed step before their loop, so first-time work stays out of the figures. In the step
// benchmark each round sets the walkers' velocities and shifts the carts, then steps, then
// delivers triggers, all inside the timed part.
constexpr float kYard = 200.0f;
constexpr int kBodies = 40;

// The pointers refer to objects inside the world, so they last only as long as it does. Moving a
// Yard is fine, since the world stays at its heap address.
struct Yard {
    std::unique_ptr<engine::World> world;
    std::vector<engine::Body*> walkers;
    std::vector<engine::SceneObject*> carts;
    std::vector<engine::vec3> headings;
};

Yard buildYard(int statics) {
    engine::WorldServices s;
    s.log = std::make_unique<engine::RecordingLog>();
    Yard y;
    y.world = std::make_unique<engine::World>(std::move(s));
    engine::World& w = *y.world;
    // The fixed seed makes repeated runs of one build time the same yard for a given count.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> at(-kYard / 2, kYard / 2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < statics; ++i) {
        engine::SceneObject& o = w.createObject("Static");
        o.transform().setPosition(engine::vec3(at(rng), 0, at(rng)));
        o.transform().setEulerAngles(engine::vec3(0, unit(rng) * 360.0f, 0));
        // One draw picks both shape and role: 0.05 gives a trigger box, 0.5 a solid box, 0.8 a
        // capsule, 0.9 a solid sphere and 0.97 a trigger sphere.
        const float kind = unit(rng);
        if (kind < 0.7f) {
            auto& b = o.addComponent<engine::BoxVolume>();
            b.size = engine::vec3(0.2f + unit(rng) * 3, 1 + unit(rng) * 2, 0.2f + unit(rng) * 3);
            // Half the height lifts the box onto the ground: a height of 2 puts the centre at 1,
            // so it spans 0 to 2.
            b.center = engine::vec3(0, b.size->y / 2, 0);
            b.isTrigger = kind < 0.1f;
        } else if (kind < 0.85f) {
            auto& c = o.addComponent<engine::CapsuleVolume>();
            c.radius = 0.2f + unit(rng) * 0.4f;
            c.height = 3;
        } else {
            auto& sp = o.addComponent<engine::SphereVolume>();
            sp.radius = 0.3f + unit(rng);
            sp.isTrigger = kind > 0.95f;
        }
    }
    for (int i = 0; i < kBodies; ++i) {
        engine::SceneObject& o = w.createObject("Mover");
        // Halving keeps the starts within 50 units of the middle, well away from the edge.
        o.transform().setPosition(engine::vec3(at(rng) * 0.5f, 0, at(rng) * 0.5f));
        auto& body = o.addComponent<engine::Body>();
        // Indexes 0, 8, 16, 24 and 32 become carts, leaving 35 walkers. With one volume per cart
        // and two per walker, the movers add 75 volumes to the static ones.
        if (i % 8 == 0) {
            body.isKinematic = true;
            auto& b = o.addComponent<engine::BoxVolume>();
            b.size = engine::vec3(1.5f, 1, 2.5f);
            y.carts.push_back(&o);
        } else {
            auto& c = o.addComponent<engine::CapsuleVolume>();
            c.radius = 0.35f;
            c.height = 1.8f;
            c.center = engine::vec3(0, 0.9f, 0);
            auto& reach = o.addComponent<engine::SphereVolume>();
            reach.radius = 1.0f;
            reach.isTrigger = true;
            y.walkers.push_back(&body);
        }
        const float angle = unit(rng) * 6.2831853f;
        // Sine and cosine give a unit direction, so the speed is 6 and a step of 0.02 covers 0.12
        // units.
        y.headings.push_back(engine::vec3(std::sin(angle), 0, std::cos(angle)) * 6.0f);
    }
    return y;
}

void BM_PhysicsStep(benchmark::State& state) {
    Yard y = buildYard(static_cast<int>(state.range(0)));
    engine::Physics& physics = y.world->physics();
    physics.step(0.02f);
    std::size_t k = 0;
    for (auto _ : state) {
        // Walkers keep walking as the joystick would drive them; carts are moved by hand.
        for (std::size_t i = 0; i < y.walkers.size(); ++i) {
            engine::Body& b = *y.walkers[i];
            b.velocity.x = y.headings[i].x;
            b.velocity.z = y.headings[i].z;
            engine::Transform& t = b.transform();
            if (std::abs(t.position().x) > kYard / 2 || std::abs(t.position().z) > kYard / 2)
                y.headings[i] = -y.headings[i];
        }
        // The z shift changes sign every 100 rounds, so it cancels out over 200, while x gains 10
        // units in that time.
        for (engine::SceneObject* cart : y.carts)
            cart->transform().translate(engine::vec3(0.05f, 0, (k % 200 < 100) ? 0.05f : -0.05f));
        ++k;
        physics.step(0.02f);
        physics.deliverTriggers();
    }
    state.counters["volumes"] = static_cast<double>(physics.volumeCount());
    // The rate divides volumes times iterations by the elapsed time, and the inversion turns that
    // into time per volume. With 1000 volumes and 20 microseconds a step it shows 20 ns; a flat
    // figure across the sizes means linear growth.
    state.counters["ns/volume"] = benchmark::Counter(
        static_cast<double>(physics.volumeCount()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->ArgName("statics")->Unit(benchmark::kMicrosecond);

// A box query as the game makes it, over the same yards.
void BM_PhysicsOverlapBox(benchmark::State& state) {
    Yard y = buildYard(static_cast<int>(state.range(0)));
    engine::Physics& physics = y.world->physics();
    physics.step(0.02f);
    float x = -kYard / 2;
    for (auto _ : state) {
        auto found = physics.overlapBox(engine::vec3(x, 1, 0), engine::vec3(2, 1, 2));
        benchmark::DoNotOptimize(found.data());
        // The query box slides one unit a round from -100 to 101 and then starts again, so crowded
        // and empty spots are averaged.
        x = x > kYard / 2 ? -kYard / 2 : x + 1.0f;
    }
}
BENCHMARK(BM_PhysicsOverlapBox)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("statics")
    ->Unit(benchmark::kMicrosecond);

} // namespace
