// The physics world step by step: forces and drag, falling onto the ground, being pushed out
// of fences and trees, trigger contacts and who hears of them, the layer matrix, box queries,
// and volumes loaded from content.
#include "engine/Physics.h"
#include "EngineTestKit.h"
#include "engine/Body.h"
#include "engine/BoxVolume.h"
#include "engine/CapsuleVolume.h"
#include "engine/SphereVolume.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

namespace farmstead::enginetest {
namespace {

using engine::Body;
using engine::BoxVolume;
using engine::CapsuleVolume;
using engine::SceneObject;
using engine::SphereVolume;
using engine::vec3;
using engine::Volume;
using Lines = std::vector<std::string>;

// Notes every trigger hook as "<object>.<hook> <other volume's object>"; a test may add what
// the hook does besides.
class TriggerProbe : public engine::Component {
public:
    // These run after the note is written, so lines a hook causes, such as an exit from a volume
    // it disables, stand below its own line. An empty one means the probe only notes.
    std::function<void(Volume&)> onEnter, onStay, onExit;

    void onTriggerEnter(Volume& other) override {
        note(object().name + ".enter " + other.object().name);
        if (onEnter) onEnter(other);
    }
    void onTriggerStay(Volume& other) override {
        note(object().name + ".stay " + other.object().name);
        if (onStay) onStay(other);
    }
    void onTriggerExit(Volume& other) override {
        note(object().name + ".exit " + other.object().name);
        if (onExit) onExit(other);
    }
};

// The builders return references to the new components, so a test can go on to set fields such as
// mass or center before the first step. Googletest makes a fresh fixture, and so a fresh world,
// for each test; within a test, the order of the builder calls is the creation order that many
// expected lists depend on.
class PhysicsWorld : public ::testing::Test {
protected:
    engine::World& world() { return w.world(); }
    engine::Physics& physics() { return w.world().physics(); }

    // One frame of exactly one physics step.
    void step(int n = 1) {
        // The same 0.02 s is written into the expected speeds and distances below, so a different
        // step time would shift them all.
        for (int i = 0; i < n; ++i) world().frame(0.02f);
    }
    // What the probes heard during the next step.
    Lines heard() {
        // Whatever was noted since the last step is dropped here. Tests that care about hooks
        // called at once, between steps, must read journal() before they call this. The result is
        // a copy, so clearing the journal later leaves it alone.
        journal().clear();
        step();
        return journal();
    }

    // The place is in world space even when a parent is given: a child made at (0, 5, 0) under a
    // parent at (0, 5, 0) stands at height 5, not 10. Tests that want an offset from the parent
    // call setLocalPosition afterwards.
    SceneObject& object(const std::string& name, vec3 at = vec3(0), engine::Transform* parent = nullptr) {
        SceneObject& o = world().createObject(name, parent);
        o.transform().setPosition(at);
        return o;
    }
    // The size is the full edge length, so a fence 0.1 thick reaches 0.05 to either side of its
    // middle. overlapBox differs: it takes half lengths.
    BoxVolume& box(SceneObject& o, vec3 size, bool trigger = false) {
        auto& b = o.addComponent<BoxVolume>();
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    SphereVolume& sphere(SceneObject& o, float radius, bool trigger = false) {
        auto& s = o.addComponent<SphereVolume>();
        s.radius = radius;
        s.isTrigger = trigger;
        return s;
    }
    // The height runs from tip to tip, caps included: with height 1 the lowest point lies 0.5
    // below the center.
    CapsuleVolume& capsule(SceneObject& o, float radius, float height, bool trigger = false) {
        auto& c = o.addComponent<CapsuleVolume>();
        c.radius = radius;
        c.height = height;
        c.isTrigger = trigger;
        return c;
    }
    // By default the body is dynamic and falls. Tests that place an object by hand make it
    // kinematic, which still counts as a body for trigger contacts but is moved by neither forces
    // nor gravity.
    Body& body(SceneObject& o, bool gravity = true, bool kinematic = false) {
        auto& b = o.addComponent<Body>();
        b.useGravity = gravity;
        b.isKinematic = kinematic;
        return b;
    }
    // Listening is kept apart from the volumes, so a test can leave an object silent, start
    // listening in the middle of a contact, or put a second probe on the same object.
    TriggerProbe& listen(SceneObject& o) { return o.addComponent<TriggerProbe>(); }

    EngineWorld w;
};

// ---- bodies ----

TEST_F(PhysicsWorld, ForceModesChangeVelocityByMassAndStepTime) {
    struct Case {
        engine::ForceKind mode;
        vec3 expected;
    };
    // A force of 10 on a mass of 4: Continuous divides by the mass and multiplies by the step, 10
    // / 4 * 0.02 = 0.05; Impulse only divides by the mass, 2.5; VelocityDelta ignores both, 10.
    const Case cases[] = {
        {engine::ForceKind::Continuous, vec3(10.0f / 4 * 0.02f, 0, 0)},
        {engine::ForceKind::Impulse, vec3(2.5f, 0, 0)},
        {engine::ForceKind::VelocityDelta, vec3(10, 0, 0)},
    };
    for (const Case& c : cases) {
        SceneObject& o = object("Crate", vec3(0, 3, 0));
        Body& b = body(o, false);
        b.mass = 4;
        b.addForce(vec3(10, 0, 0), c.mode);
        // Checked before any step: the force changes the velocity at once, so the mass has to be
        // set before the call.
        EXPECT_TRUE(near(b.velocity, c.expected)) << static_cast<int>(c.mode);
        step();
        EXPECT_TRUE(near(o.transform().position(), vec3(0, 3, 0) + c.expected * 0.02f))
            << "one step moves it by velocity times the step";
        Body& pinned = body(object("Pinned"), false, true);
        pinned.addForce(vec3(10, 0, 0), c.mode);
        EXPECT_EQ(pinned.velocity, vec3(0)) << "kinematic bodies take no force";
    }
}

TEST_F(PhysicsWorld, DragScalesVelocityEachStepAndNeverReversesIt) {
    SceneObject& o = object("Cart", vec3(0, 1, 0));
    Body& b = body(o, false);
    // Each step multiplies the velocity by 1 - drag * 0.02. Here that is 0.9, so 10 becomes 9, and
    // the move made with the new speed is 9 * 0.02 = 0.18.
    b.drag = 5;
    b.velocity = vec3(10, 0, 0);
    step();
    EXPECT_NEAR(b.velocity.x, 9.0f, 1e-4f);
    EXPECT_NEAR(o.transform().position().x, 0.18f, 1e-4f) << "drag applies before the move";
    // 1000 * 0.02 = 20 would give a factor of -19 and throw the cart backwards. The factor must
    // stop at zero, which is why the velocity is compared exactly.
    b.drag = 1000;
    step();
    EXPECT_EQ(b.velocity, vec3(0));
}

TEST_F(PhysicsWorld, GravityPullsBodiesDownUntilTheyRestOnTheGround) {
    SceneObject& o = object("Ball", vec3(0, 5, 0));
    Body& b = body(o);
    sphere(o, 0.5f);
    step();
    // Gravity is added before the move, so the very first step already covers 9.81 * 0.02 * 0.02,
    // about 4 mm.
    EXPECT_NEAR(b.velocity.y, -9.81f * 0.02f, 1e-5f);
    EXPECT_NEAR(o.transform().position().y, 5 - 9.81f * 0.02f * 0.02f, 1e-5f);
    // 150 steps are 3 s. The ball has 4.5 units to fall, which takes just under one second, so it
    // has long been at rest when it is looked at.
    step(150);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 1e-4f)
        << "the lowest point of its solid volumes rests on y = 0";
    // Landing clears the falling speed altogether. Were gravity left to pile up while the ball
    // rests, the ten steps that follow would be the place to see it sink.
    EXPECT_EQ(b.velocity.y, 0.0f);
    step(10);
    EXPECT_NEAR(o.transform().position().y, 0.5f, 1e-4f);
}

TEST_F(PhysicsWorld, WhatRestsOnTheGroundIsTheLowestSolidPoint) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> build;
        float restingY;
    };
    // Each resting height is the distance from the object's origin down to its lowest solid point,
    // or zero when nothing solid reaches below the origin.
    const Case cases[] = {
        {"no volumes: the origin", [](SceneObject&) {}, 0.0f},
        {"a trigger does not hold it up", [this](SceneObject& o) { sphere(o, 2.0f, true); }, 0.0f},
        {"a box turned on its edge",
         [this](SceneObject& o) {
             // Half the edge is 1, so a corner of the turned square lies sqrt(2) from the middle.
             box(o, vec3(2));
             o.transform().setEulerAngles(vec3(0, 0, 45));
         },
         std::sqrt(2.0f)},
        {"a capsule on a child, lifted",
         [this](SceneObject& o) {
             // The child sits 1 below the farmer, its capsule is raised 0.2 and reaches 0.5 down
             // from there: the farmer's origin comes to rest at 1 - 0.2 + 0.5 = 1.3. This shows
             // that volumes on children count for the body above them.
             SceneObject& feet = object("Feet", vec3(0), &o.transform());
             feet.transform().setLocalPosition(vec3(0, -1, 0));
             capsule(feet, 0.25f, 1.0f).center = vec3(0, 0.2f, 0);
         },
         1.0f - 0.2f + 0.5f},
    };
    for (const Case& c : cases) {
        SceneObject& o = object("Farmer", vec3(3, 4, 0));
        body(o);
        c.build(o);
        // 120 steps are 2.4 s, while the fall from height 4 lasts about 0.9 s.
        step(120);
        EXPECT_NEAR(o.transform().position().y, c.restingY, 1e-3f) << c.name;
        world().destroy(o);
        // A destroyed object goes only when a frame is run, so this step clears the place for the
        // next case.
        step();
    }
}

// The swimmer starts below y = 0 on purpose. Ten steps at -1 per second take it 0.2 further down;
// if the ground held it, it would be lifted out instead.
TEST_F(PhysicsWorld, BodiesWithoutGravityAreNotHeldByTheGround) {
    SceneObject& swimmer = object("Swimmer", vec3(0, -1, 0));
    Body& b = body(swimmer, false);
    capsule(swimmer, 0.3f, 1.8f);
    b.velocity = vec3(0, -1, 0);
    step(10);
    EXPECT_NEAR(swimmer.transform().position().y, -1.2f, 1e-4f);
}

TEST_F(PhysicsWorld, OnlyActiveEnabledDynamicBodiesMove) {
    SceneObject& kinematic = object("Gate", vec3(0, 5, 0));
    // The velocity is there to show that a kinematic body is not carried along by its own velocity
    // either, not just spared by gravity.
    body(kinematic, true, true).velocity = vec3(1, 0, 0);
    SceneObject& disabled = object("Sleeper", vec3(0, 5, 0));
    body(disabled).setEnabled(false);
    SceneObject& parent = object("Shed", vec3(0, 5, 0));
    SceneObject& inactive = object("Stored", vec3(0, 5, 0), &parent.transform());
    body(inactive);
    // Only the parent is switched off; the child's body has to stop because of it. In the 20 steps
    // that follow, a falling body would have dropped about 0.8.
    parent.setActive(false);
    step(20);
    for (SceneObject* o : {&kinematic, &disabled, &inactive})
        EXPECT_TRUE(near(o->transform().position(), vec3(0, 5, 0))) << o->name;
}

// ---- pushing out ----

enum class Mover { Sphere, Capsule, Box };
// A failure's label gives mover and obstacle by number, counted from 0 in the order written here.
enum class Obstacle { Fence, TurnedFence, Tree, Rock, KinematicCart };

TEST_F(PhysicsWorld, WalkingBodiesStopAtSolidVolumesAndNeverPassThem) {
    const Mover movers[] = {Mover::Sphere, Mover::Capsule, Mover::Box};
    const Obstacle obstacles[] = {Obstacle::Fence, Obstacle::TurnedFence, Obstacle::Tree, Obstacle::Rock,
                                  Obstacle::KinematicCart};
    for (Mover mover : movers)
        for (Obstacle obstacle : obstacles) {
            const std::string label = "mover " + std::to_string(static_cast<int>(mover)) + ", obstacle " +
                                      std::to_string(static_cast<int>(obstacle));
            // The obstacle, and a slightly smaller copy of it on an inactive object: the mover
            // may touch the first but must never reach the second.
            SceneObject& wall = object("Wall", vec3(5, 0, 0));
            // Resting against a wall means touching it, so an overlap test with the wall itself
            // could not tell a stop from an intrusion. The core's surface lies a little deeper, 5
            // mm for the boxes (0.01 shared by two faces) and 10 mm for the round ones, which
            // leaves room for contact but not for passing.
            SceneObject& core = object("Core", vec3(5, 0, 0));
            const float shrink = 0.01f;
            switch (obstacle) {
            case Obstacle::Fence:
            case Obstacle::TurnedFence:
            case Obstacle::KinematicCart:
                // The center lifts the box so that it stands on the ground from y = 0 to 2. It is
                // long in z because a mover slides along the turned fence and must not run past
                // its end within the 100 steps; adding steps or shortening it needs that worked
                // out again.
                box(wall, vec3(0.1f, 2, 60)).center = vec3(0, 1, 0);
                box(core, vec3(0.1f - shrink, 2, 60)).center = vec3(0, 1, 0);
                if (obstacle == Obstacle::TurnedFence) {
                    wall.transform().setEulerAngles(vec3(0, 30, 0));
                    core.transform().setEulerAngles(vec3(0, 30, 0));
                }
                // A kinematic body turns the wall into part of a body that nothing can push, and
                // it has to stop walkers just like a wall without one.
                if (obstacle == Obstacle::KinematicCart) body(wall, false, true);
                break;
            case Obstacle::Tree:
                capsule(wall, 0.2f, 6);
                capsule(core, 0.2f - shrink, 6);
                break;
            case Obstacle::Rock:
                // At the walkers' height: a lower rock lifts them over it.
                wall.transform().setPosition(vec3(5, 0.3f, 0));
                core.transform().setPosition(vec3(5, 0.3f, 0));
                sphere(wall, 0.6f);
                sphere(core, 0.6f - shrink);
                break;
            }
            // Inactive, the core pushes nobody, yet the static overlaps() called below still tests
            // its shape.
            core.setActive(false);

            SceneObject& farmer = object("Farmer", vec3(0, 1, 0));
            Body& b = body(farmer);
            Volume* shape = nullptr;
            switch (mover) {
            case Mover::Sphere:
                shape = &sphere(farmer, 0.3f);
                break;
            case Mover::Capsule:
                shape = &capsule(farmer, 0.3f, 1.8f);
                // Half of the height, so that the farmer's origin lies at the soles, as on a
                // walking figure.
                shape->center = vec3(0, 0.9f, 0);
                break;
            case Mover::Box:
                shape = &box(farmer, vec3(0.6f));
                break;
            }
            float furthest = 0;
            for (int i = 0; i < 100; ++i) {
                // Only x is set. The speed along z that a turned fence leaves in the velocity is
                // kept from step to step, so the mover gathers pace as it slides.
                b.velocity.x = 10; // walking speed, set each step as the player's joystick does
                step();
                // Tested after every step, because a mover that dips into the obstacle and is
                // pushed back later would look right at the end.
                ASSERT_FALSE(engine::Physics::overlaps(*shape, *core.getComponent<Volume>()))
                    << label << ": reached into the obstacle at step " << i;
                furthest = std::max(furthest, farmer.transform().position().x);
            }
            // Head on it stops; at a turned fence it slides along, on the near side.
            const vec3 normal = wall.transform().right();
            // The wall's own x axis points through its thickness and turns with it, so a negative
            // product means the near side for the turned fence as well, where x alone would decide
            // nothing.
            EXPECT_LT(glm::dot(farmer.transform().position() - vec3(5, 0, 0), normal), 0.0f)
                << label << ": passed the obstacle";
            // Guards against an obstacle that stops walkers too early, or a mover that never set
            // off. A ball at the rock can come as near as 5 - 0.6 - 0.3 = 4.1, so 3.5 leaves some
            // slack.
            EXPECT_GT(furthest, 3.5f) << label << ": stopped short";
            world().destroy(wall);
            world().destroy(core);
            world().destroy(farmer);
            step();
        }
}

// The ball is 0.2 across and the fence 0.1 thick, 0.3 together, while one step covers 0.5. Looking
// only at where each step ends could therefore miss the fence.
TEST_F(PhysicsWorld, AFastSmallBallDoesNotTunnelThroughAThinFence) {
    SceneObject& fence = object("Fence", vec3(3, 0, 0));
    box(fence, vec3(0.1f, 4, 4));
    SceneObject& ball = object("Ball", vec3(0, 1, 0));
    Body& b = body(ball, false);
    sphere(ball, 0.1f);
    for (int i = 0; i < 20; ++i) {
        // The velocity is set anew each time because being pushed out takes away the part that
        // goes into the fence.
        b.velocity = vec3(25, 0, 0); // half a metre a step, more than ball and fence together
        step();
    }
    // The near face is at 3 - 0.05, and the ball's center stays its radius of 0.1 before it: 2.85.
    EXPECT_NEAR(ball.transform().position().x, 3 - 0.05f - 0.1f, 1e-3f);
}

TEST_F(PhysicsWorld, PushingOutTakesTheVelocityIntoTheSurfaceOnly) {
    SceneObject& fence = object("Fence", vec3(2, 0, 0));
    box(fence, vec3(0.2f, 2, 50));
    SceneObject& farmer = object("Farmer", vec3(0, 0.5f, 0));
    Body& b = body(farmer, false);
    sphere(farmer, 0.5f);
    b.velocity = vec3(5, 0, 3);
    // At 5 per second, 20 steps would carry the farmer to x = 2, the middle of the fence. It has
    // to stop at 1.4, the near face at 1.9 less its radius.
    step(20);
    EXPECT_NEAR(farmer.transform().position().x, 2 - 0.1f - 0.5f, 1e-3f);
    EXPECT_NEAR(b.velocity.x, 0.0f, 1e-4f) << "the part into the fence is gone";
    EXPECT_NEAR(b.velocity.z, 3.0f, 1e-4f) << "the part along it stays";
}

TEST_F(PhysicsWorld, AMovingKinematicVolumePushesDynamicBodies) {
    SceneObject& cart = object("Cart", vec3(-2, 0.5f, 0));
    body(cart, false, true);
    box(cart, vec3(1));
    SceneObject& chicken = object("Chicken", vec3(0, 0.25f, 0));
    body(chicken);
    sphere(chicken, 0.25f);
    for (int i = 0; i < 50; ++i) {
        // The cart is moved through its transform, 0.1 a step for 50 steps, from -2 to 3. The
        // chicken starts in its way on the ground and must be pushed ahead each time, so that at
        // the end their centers are half the cart plus the chicken's radius apart.
        cart.transform().translate(vec3(0.1f, 0, 0));
        step();
    }
    EXPECT_NEAR(chicken.transform().position().x, cart.transform().position().x + 0.5f + 0.25f, 1e-3f);
}

TEST_F(PhysicsWorld, NothingPushesWhereLayersDoNotMeetOrTheVolumeIsATrigger) {
    struct Case {
        const char* name;
        bool trigger;
        int wallLayer;
    };
    // The farmer is on layer 3. The pair stays ignored through the whole loop, but it matters only
    // to the case whose wall is on layer 4.
    physics().ignoreLayerCollision(3, 4);
    const Case cases[] = {
        {"trigger", true, 0}, {"layers ignored", false, 4}, {"layer out of range", false, 40}};
    for (const Case& c : cases) {
        SceneObject& wall = object("Wall", vec3(2, 0, 0));
        wall.layer = c.wallLayer;
        box(wall, vec3(1, 4, 4), c.trigger);
        SceneObject& farmer = object("Farmer", vec3(0, 1, 0));
        farmer.layer = 3;
        body(farmer, false).velocity = vec3(10, 0, 0);
        sphere(farmer, 0.3f);
        // 50 steps of 0.2 make exactly 10, a distance reached only if the wall at 2 never held the
        // farmer up. Gravity is off, so nothing else acts on it.
        step(50);
        EXPECT_NEAR(farmer.transform().position().x, 10.0f, 1e-3f) << c.name;
        world().destroy(wall);
        world().destroy(farmer);
        step();
    }
}

// A body's solid parts are pushed out from where they stand at that moment, whoever moved them:
// a crate on a wagon that rolls into a wall this step, and a buoy so far out that its tiny drift
// never moves it (its float cannot take so small a step) and so its ball never comes nearer.
TEST_F(PhysicsWorld, SolidPartsArePushedFromWhereTheyStandWhoeverMovedThem) {
    SceneObject& wall = object("Wall", vec3(3, 0, 0));
    box(wall, vec3(0.2f, 4, 4));
    SceneObject& core = object("Core", vec3(3, 0, 0));
    // As thick as the wall less 0.01, so each face lies 5 mm inside the wall's: touching the wall
    // is allowed, entering the core is not.
    box(core, vec3(0.19f, 4, 4));
    core.setActive(false);
    SceneObject& wagon = object("Wagon");
    Body& rolling = body(wagon, false);
    SceneObject& crate = object("Crate", vec3(0), &wagon.transform());
    // The crate has a body of its own and no velocity. It reaches the wall only because its
    // parent's transform carries it there, so a check based on its own speed would miss the wall.
    body(crate, false);
    SphereVolume& ball = sphere(crate, 0.3f);
    for (int i = 0; i < 40; ++i) {
        rolling.velocity = vec3(10, 0, 0); // the wagon has nothing solid and passes the wall
        step();
        ASSERT_FALSE(engine::Physics::overlaps(ball, *core.getComponent<Volume>())) << "step " << i;
    }
    // 40 steps of 0.2 take the wagon to about 8, well beyond the wall at 3, while its crate is
    // held back.
    EXPECT_GT(wagon.transform().position().x, 5.0f);

    SceneObject& buoy = object("Buoy", vec3(1000, 0, 20));
    Body& drifting = body(buoy, false);
    // A step adds 5e-4 * 0.02 = 1e-5, but neighboring floats near 1000 are about 6e-5 apart, so
    // the sum rounds back to 1000 each time.
    drifting.velocity = vec3(5e-4f, 0, 0);
    SceneObject& float_ = object("Float", vec3(0), &buoy.transform());
    // The ball hangs 1000 back from the buoy and so stands at x = 0, where a float could well hold
    // the tiny drift. A ball position worked out apart from the transform would creep forward
    // here.
    float_.transform().setLocalPosition(vec3(-1000, 0, 0));
    sphere(float_, 0.5f);
    listen(float_);
    // The mark's near face is at 0.605 - 0.1 = 0.505 and the ball reaches to 0.5. Drift that added
    // up over the 1000 steps would come to 0.01, twice the gap, and would be heard as an enter.
    SceneObject& mark = object("Mark", vec3(0.605f, 0, 20));
    box(mark, vec3(0.2f), true);
    journal().clear();
    step(1000);
    EXPECT_EQ(buoy.transform().position().x, 1000.0f);
    EXPECT_EQ(journal(), Lines{}) << "the ball stayed 5 mm short of the mark";
}

// ---- triggers ----

// A trigger zone at the origin, and a cart (a kinematic body with a ball) the test moves.
class Triggers : public PhysicsWorld {
protected:
    void SetUp() override { build(); }
    // The zone and the cart anew, the last ones gone.
    void build() {
        if (zone) world().destroy(*zone);
        if (cart) world().destroy(*cart);
        // Carries out the destroys, so the old pair is gone before objects of the same names are
        // made.
        step();
        // The zone has to come before the cart: the side whose volume was created first hears
        // first, and the expected lists count on it.
        zone = &object("Zone");
        zoneVolume = &box(*zone, vec3(2), true);
        listen(*zone);
        cart = &object("Cart", vec3(-5, 0, 0));
        body(*cart, false, true);
        cartVolume = &sphere(*cart, 0.5f);
        listen(*cart);
        // This step lets the world see both volumes while they are apart, so the first move in a
        // test is an arrival. With half a zone of 1 and a ball of 0.5, they meet while the cart's
        // x is within 1.5 of the origin.
        step();
        journal().clear();
    }
    void moveCart(float x) { cart->transform().setPosition(vec3(x, 0, 0)); }
    // ASSERT returns only from this helper, not from the test that called it. After a failure here
    // the test runs on, and its later failures may be mere consequences.
    void enterZone() {
        moveCart(0);
        ASSERT_EQ(heard(), (Lines{"Zone.enter Cart", "Cart.enter Zone"}));
    }

    // Plain pointers that build() passes to destroy(). A test that has one of them destroyed and
    // then builds again must set it to null first.
    SceneObject* zone = nullptr;
    SceneObject* cart = nullptr;
    BoxVolume* zoneVolume = nullptr;
    SphereVolume* cartVolume = nullptr;
};

TEST_F(Triggers, EnterOnTheFirstOverlappingStepStayAfterExitWhenApart) {
    EXPECT_EQ(heard(), Lines{});
    // The ball's edge is at -0.95, just inside the zone's face at -1.
    moveCart(-1.45f);
    EXPECT_EQ(heard(), (Lines{"Zone.enter Cart", "Cart.enter Zone"})) << "the older volume hears first";
    EXPECT_EQ(heard(), (Lines{"Zone.stay Cart", "Cart.stay Zone"}));
    moveCart(0.5f);
    EXPECT_EQ(heard(), (Lines{"Zone.stay Cart", "Cart.stay Zone"}));
    // The ball's near edge is at 1.1, past the zone's far face at 1.
    moveCart(1.6f);
    EXPECT_EQ(heard(), (Lines{"Zone.exit Cart", "Cart.exit Zone"}));
    EXPECT_EQ(heard(), Lines{});
}

TEST_F(Triggers, TheShapesDecideNotTheirBounds) {
    // Turned, the zone shows the ball a face; inside its bounds but clear of the box.
    zone->transform().setEulerAngles(vec3(0, 0, 45));
    // The ball's center is 1.2 * sqrt(2), about 1.70, from the middle, straight out from a face
    // that lies at 1. With its radius of 0.5 it ends about 0.2 short of that face, although the
    // turned box's bounds reach about 1.41 along x and y.
    cart->transform().setPosition(vec3(1.2f, 1.2f, 0));
    EXPECT_EQ(heard(), Lines{});
    // Upright, the zone has a corner at (1, 1), only 0.28 from the ball's center and so within its
    // radius.
    zone->transform().setEulerAngles(vec3(0)); // now a corner reaches into the ball
    EXPECT_EQ(heard(), (Lines{"Zone.enter Cart", "Cart.enter Zone"}));
}

TEST_F(Triggers, LeavingOneZoneForAnotherInOneStepExitsFirst) {
    // Made after the cart, unlike the zone, so the two sides hear in the opposite order here.
    SceneObject& yard = object("Yard", vec3(10, 0, 0));
    box(yard, vec3(2), true);
    listen(yard);
    enterZone();
    moveCart(10);
    EXPECT_EQ(heard(), (Lines{"Zone.exit Cart", "Cart.exit Zone", "Cart.enter Yard", "Yard.enter Cart"}))
        << "the cart is older than the yard, so it hears first there";
}

struct RemovalCase {
    const char* name;
    std::function<void(SceneObject& zone, SceneObject& cart, Volume& zoneVolume, Volume& cartVolume)> remove;
    // Notes made during the removal itself, before another frame runs. What comes with the next
    // step is listed separately, because destroying is put off while disabling and deactivating
    // take effect at once.
    Lines heardAtOnce;
    Lines heardOnNextStep;
};

TEST_F(Triggers, DisablingDeactivatingOrDestroyingEitherSideEndsTheContact) {
    engine::World* wp = &world();
    // A disabled volume leaves its object active, so both sides hear the exit. A deactivated or
    // destroyed object hears nothing any more, and only the other side is told.
    const RemovalCase cases[] = {
        {"the zone's volume disabled",
         [](auto&, auto&, Volume& zv, Volume&) { zv.setEnabled(false); },
         {"Zone.exit Cart", "Cart.exit Zone"},
         {}},
        {"the cart's volume disabled",
         [](auto&, auto&, Volume&, Volume& cv) { cv.setEnabled(false); },
         {"Zone.exit Cart", "Cart.exit Zone"},
         {}},
        {"the zone deactivated",
         [](SceneObject& z, auto&, auto&, auto&) { z.setActive(false); },
         {"Cart.exit Zone"},
         {}},
        {"the cart deactivated",
         [](auto&, SceneObject& c, auto&, auto&) { c.setActive(false); },
         {"Zone.exit Cart"},
         {}},
        {"the zone destroyed",
         [wp](SceneObject& z, auto&, auto&, auto&) { wp->destroy(z); },
         {},
         {"Cart.exit Zone"}},
        {"the cart destroyed",
         [wp](auto&, SceneObject& c, auto&, auto&) { wp->destroy(c); },
         {},
         {"Zone.exit Cart"}},
    };
    for (const RemovalCase& c : cases) {
        build();
        enterZone();
        // A stay first makes sure that the contact is an established one when the removal ends it.
        ASSERT_EQ(heard(), (Lines{"Zone.stay Cart", "Cart.stay Zone"}));
        journal().clear();
        c.remove(*zone, *cart, *zoneVolume, *cartVolume);
        EXPECT_EQ(journal(), c.heardAtOnce) << c.name;
        EXPECT_EQ(heard(), c.heardOnNextStep) << c.name;
        EXPECT_EQ(heard(), Lines{}) << c.name << ": one exit only";
        // After a destroy case one of these points at an object that is gone, and build() would
        // pass it to destroy() again. The pointers are dropped, and whatever is still in the scene
        // is looked up by path instead.
        zone = cart = nullptr;
        for (SceneObject* o :
             {w.world().activeScene().findPath("/Zone"), w.world().activeScene().findPath("/Cart")})
            if (o) world().destroy(*o);
    }
}

TEST_F(Triggers, ADestroyCarriedOutBeforeTheNextStepStillTellsTheOtherSide) {
    enterZone();
    world().destroy(*cart);
    journal().clear();
    world().frame(0.005f); // too short for a step: the destroy happens at the frame's end
    // The cart, being destroyed, gets no hook. The step that follows must not report the same exit
    // again.
    EXPECT_EQ(journal(), (Lines{"Zone.exit Cart"}));
    EXPECT_EQ(heard(), Lines{});
}

TEST_F(Triggers, ComingBackAfterBeingDisabledEntersAgain) {
    enterZone();
    zoneVolume->setEnabled(false);
    // Disabling already told both sides to exit, but heard() clears those notes first. The empty
    // list shows that the step itself adds no second exit and no stay.
    EXPECT_EQ(heard(), Lines{});
    zoneVolume->setEnabled(true);
    EXPECT_EQ(heard(), (Lines{"Zone.enter Cart", "Cart.enter Zone"}));
}

TEST_F(Triggers, ObjectsKeptAcrossScenesHearTheExitWhenTheSceneGoes) {
    // Opening a scene throws out the objects of the old one. Marked like this, the cart survives
    // while the zone goes, so one side is left to be told.
    cart->keepAcrossScenes();
    enterZone();
    journal().clear();
    ASSERT_TRUE(w.openText(R"({"objects": [{"name": "Meadow"}]})"));
    EXPECT_EQ(journal(), (Lines{"Cart.exit Zone"}));
    EXPECT_EQ(heard(), Lines{});
}

TEST_F(Triggers, ASceneThatGoesAsAWholeTellsNoneOfItsOwnObjects) {
    // Nothing is marked to be kept here, which is the only difference from the test above it.
    enterZone();
    journal().clear();
    ASSERT_TRUE(w.openText(R"({"objects": [{"name": "Meadow"}]})"));
    EXPECT_EQ(journal(), Lines{}) << "both sides go with the scene: nobody is left to hear";
}

TEST_F(PhysicsWorld, NoContactWithoutABodyATriggerOrMeetingLayers) {
    physics().ignoreLayerCollision(5, 6);
    struct Case {
        const char* name;
        std::function<void(SceneObject& a, SceneObject& b)> build;
        bool heard;
    };
    // Both objects stand at the origin, so the shapes overlap in every case and only the rules
    // decide: one volume at least is a trigger, a body of some kind is involved, the two do not
    // belong to the same body, and their layers meet. The first case satisfies all of them, and
    // each other case breaks one or more.
    const Case cases[] = {
        {"a trigger on a kinematic body and a trigger without one",
         [this](SceneObject& a, SceneObject& b) {
             box(a, vec3(1), true);
             body(b, false, true);
             box(b, vec3(1), true);
         },
         true},
        {"a trigger and a solid volume, neither on a body",
         [this](SceneObject& a, SceneObject& b) {
             box(a, vec3(1), true);
             box(b, vec3(1));
         },
         false},
        {"two triggers without a body",
         [this](SceneObject& a, SceneObject& b) {
             box(a, vec3(1), true);
             sphere(b, 1, true);
         },
         false},
        {"two solid volumes on bodies",
         [this](SceneObject& a, SceneObject& b) {
             body(a, false, true);
             box(a, vec3(1));
             body(b, false);
             box(b, vec3(1));
         },
         false},
        {"layers that do not meet",
         [this](SceneObject& a, SceneObject& b) {
             a.layer = 5;
             box(a, vec3(1), true);
             b.layer = 6;
             body(b, false, true);
             box(b, vec3(1));
         },
         false},
        {"a layer out of range",
         [this](SceneObject& a, SceneObject& b) {
             box(a, vec3(1), true);
             b.layer = 99;
             body(b, false, true);
             box(b, vec3(1));
         },
         false},
        {"one body's own trigger and solid volume",
         [this](SceneObject& a, SceneObject& b) {
             body(a, false, true);
             // Under a, which has the body, b's solid volume belongs to that same body, and a body
             // makes no contact with itself.
             b.transform().setParent(&a.transform());
             box(a, vec3(1), true);
             box(b, vec3(1));
         },
         false},
    };
    for (const Case& c : cases) {
        SceneObject& a = object("A");
        SceneObject& b = object("B");
        listen(a);
        listen(b);
        c.build(a, b);
        journal().clear();
        step(3);
        EXPECT_EQ(!journal().empty(), c.heard) << c.name << ": " << joined(journal());
        world().destroy(a);
        world().destroy(b);
        step();
    }
}

TEST_F(PhysicsWorld, TheBodysObjectHearsForVolumesOnItsChildren) {
    SceneObject& farmer = object("Farmer", vec3(-5, 0, 0));
    body(farmer, false);
    listen(farmer);
    SceneObject& hands = object("Hands", vec3(0), &farmer.transform());
    hands.transform().setLocalPosition(vec3(0, 1, 0));
    sphere(hands, 0.3f, true);
    listen(hands);
    SceneObject& feet = object("Feet", vec3(0), &farmer.transform());
    capsule(feet, 0.3f, 1).center = vec3(0, 0.5f, 0);
    SceneObject& crop = object("Crop", vec3(0, 1, 0));
    box(crop, vec3(1));
    listen(crop);
    // The hands come to the middle of the crop, and the feet, reaching up to y = 1, overlap its
    // lower part from 0.5. Only the hands are a trigger.
    farmer.transform().setPosition(vec3(0, 0, 0));
    // For a volume on a child, its own object hears first, then the object with the body, and then
    // the other side. Both are told about the crop, while the crop is told of the hands, whose
    // volume it met, not of the farmer.
    EXPECT_EQ(heard(), (Lines{"Hands.enter Crop", "Farmer.enter Crop", "Crop.enter Hands"}))
        << "the solid feet meet the solid crop: no trigger, no contact";
}

// A body that stands still keeps what it found around it; still volumes that come to it, grow
// into it, shrink away, go or appear are seen all the same, at the next step.
TEST_F(PhysicsWorld, AStillBodySeesStillVolumesChangeAroundIt) {
    SceneObject& cart = object("Cart");
    body(cart, false, true);
    sphere(cart, 0.5f);
    listen(cart);
    SceneObject& zone = object("Zone", vec3(0.7f, 0, 0));
    // The near face is at 0.6, and the ball reaches to 0.5: a gap that closes when the box grows,
    // without either object moving.
    BoxVolume& zoneBox = box(zone, vec3(0.2f), true);
    SceneObject& far = object("Far", vec3(30, 0, 0));
    SphereVolume& farSphere = sphere(far, 1, true);
    EXPECT_EQ(heard(), Lines{});
    EXPECT_EQ(heard(), Lines{});
    zoneBox.size = vec3(0.4f); // now its near face touches the ball
    EXPECT_EQ(heard(), (Lines{"Cart.enter Zone"}));
    // Centers 1.2 apart with radii of 1 and 0.5: they overlap. Only the cart has a probe, so each
    // contact shows up as one line.
    far.transform().setPosition(vec3(0, 1.2f, 0));
    EXPECT_EQ(heard(), (Lines{"Cart.stay Zone", "Cart.enter Far"}));
    // The zone's near face draws back to 0.65, and in the same step the far sphere shrinks until
    // 0.5 + 0.5 no longer spans 1.2. Both contacts have to end although the cart never moved.
    zoneBox.size = vec3(0.1f);
    farSphere.radius = 0.5f;
    EXPECT_EQ(heard(), (Lines{"Cart.exit Zone", "Cart.exit Far"}));
    SceneObject& near = object("Near", vec3(0, 0, 0.7f));
    sphere(near, 0.3f, true);
    EXPECT_EQ(heard(), (Lines{"Cart.enter Near"}));
    journal().clear();
    near.setActive(false);
    EXPECT_EQ(journal(), (Lines{"Cart.exit Near"})) << "leaving ends the contact at once";
    EXPECT_EQ(heard(), Lines{});
}

// A body that stood still for a while is looked at again as soon as anything of it changes: a
// shape field or the trigger flag of its volume, the object above it, or the body it belongs to.
TEST_F(PhysicsWorld, AStillBodysVolumesAreSeenAgainWhenTheyChange) {
    // The yard has neither body nor volume. It is there so that a move two levels above the bin
    // can be tried.
    SceneObject& yard = object("Yard");
    SceneObject& cart = object("Cart", vec3(0), &yard.transform());
    body(cart, false, true);
    SceneObject& bin = object("Bin", vec3(0), &cart.transform());
    SphereVolume& binBall = sphere(bin, 0.3f);
    listen(bin);
    SceneObject& zone = object("Zone", vec3(1, 0, 0));
    box(zone, vec3(0.2f), true);
    listen(zone);
    SceneObject& wall = object("Wall", vec3(-0.45f, 0, 0));
    // The wall's near face is at -0.3, exactly where the ball ends, so the two touch from the
    // start. Once the ball becomes a trigger, that touch counts.
    box(wall, vec3(0.3f));
    EXPECT_EQ(heard(), Lines{});
    EXPECT_EQ(heard(), Lines{}) << "two solids touching are no contact";
    binBall.isTrigger = true;
    EXPECT_EQ(heard(), (Lines{"Bin.enter Wall"}));
    binBall.isTrigger = false;
    EXPECT_EQ(heard(), (Lines{"Bin.exit Wall"}));
    // The ball now spans 0.3 to 0.9: it has left the wall and just reaches the zone's near face at
    // 0.9.
    binBall.center = vec3(0.6f, 0, 0);
    EXPECT_EQ(heard(), (Lines{"Bin.enter Zone", "Zone.enter Bin"}));
    yard.transform().setPosition(vec3(0, 2, 0));
    EXPECT_EQ(heard(), (Lines{"Bin.exit Zone", "Zone.exit Bin"}));
    yard.transform().setPosition(vec3(0));
    EXPECT_EQ(heard(), (Lines{"Bin.enter Zone", "Zone.enter Bin"}));
    // The bin goes under a body of its own, far off, comes back, and last goes under nothing
    // that moves: two still volumes do not meet.
    SceneObject& van = object("Van", vec3(10, 0, 0));
    body(van, false, true);
    // False keeps the local position, so the bin jumps to the van at x = 10. Had it kept its world
    // position, it would still overlap the zone, and there would be no exit.
    bin.transform().setParent(&van.transform(), false);
    EXPECT_EQ(heard(), (Lines{"Bin.exit Zone", "Zone.exit Bin"}));
    bin.transform().setParent(&cart.transform(), false);
    EXPECT_EQ(heard(), (Lines{"Bin.enter Zone", "Zone.enter Bin"}));
    // The bin stays over the zone this time. The contact ends because neither of them belongs to a
    // body any more.
    bin.transform().setParent(nullptr);
    EXPECT_EQ(heard(), (Lines{"Bin.exit Zone", "Zone.exit Bin"}));
    // A volume further down goes with the transform above it, onto the body and off again.
    SceneObject& crate = object("Crate");
    SceneObject& lid = object("Lid", vec3(0), &crate.transform());
    // From 0.75 the lid's ball reaches 1.05, into the zone, whose near face is at 0.9. It still
    // makes no contact until the crate above it comes under the cart's body.
    lid.transform().setLocalPosition(vec3(0.75f, 0, 0));
    sphere(lid, 0.3f);
    listen(lid);
    EXPECT_EQ(heard(), Lines{});
    crate.transform().setParent(&cart.transform(), false);
    // The zone is older than the lid and hears first, whereas the bin, made before the zone, was
    // told ahead of it.
    EXPECT_EQ(heard(), (Lines{"Zone.enter Lid", "Lid.enter Zone"}));
    crate.transform().setParent(nullptr);
    EXPECT_EQ(heard(), (Lines{"Zone.exit Lid", "Lid.exit Zone"}));
}

// Stays go only where someone listens, and whoever comes to listen during a contact hears
// the very next step: a listener added to either object, or the body the volume comes under.
TEST_F(PhysicsWorld, ListenersThatComeDuringAContactHearItsStays) {
    SceneObject& zone = object("Zone");
    box(zone, vec3(2), true);
    SceneObject& wagon = object("Wagon", vec3(0.5f, 0, 0));
    body(wagon, false, true);
    SceneObject& cart = object("Cart", vec3(0), &wagon.transform());
    sphere(cart, 0.3f);
    EXPECT_EQ(heard(), Lines{}) << "nobody listens";
    EXPECT_EQ(heard(), Lines{});
    // The contact already exists, so the new listener gets a stay at the next step, not an enter
    // for something that began earlier.
    listen(zone);
    EXPECT_EQ(heard(), (Lines{"Zone.stay Cart"}));
    listen(wagon);
    EXPECT_EQ(heard(), (Lines{"Zone.stay Cart", "Wagon.stay Zone"}));
    // The cart moves under a body of its own, whose object listens.
    SceneObject& cab = object("Cab", vec3(0.5f, 0, 0));
    body(cab, false, true);
    listen(cab);
    // The overlap with the zone lasts, so changing bodies neither ends nor restarts the contact.
    // From the next step the stays go to the cab, and the wagon is no longer told.
    cart.transform().setParent(&cab.transform());
    EXPECT_EQ(heard(), (Lines{"Zone.stay Cart", "Cab.stay Zone"}));
    // The cart is the volume's own object, so it is heard before the cab, although its probe was
    // added later.
    listen(cart);
    EXPECT_EQ(heard(), (Lines{"Zone.stay Cart", "Cart.stay Zone", "Cab.stay Zone"}));
}

TEST_F(Triggers, HooksMayDestroyTheOtherSide) {
    zone->getComponent<TriggerProbe>()->onEnter = [this](Volume& other) { world().destroy(other.object()); };
    // Turns false once the object is really gone, which the plain cart pointer cannot show.
    engine::Ref<SceneObject> gone(*cart);
    moveCart(0);
    EXPECT_EQ(heard(), (Lines{"Zone.enter Cart", "Zone.exit Cart"}))
        << "the cart, being destroyed, hears nothing; the zone hears the exit as the cart goes";
    EXPECT_FALSE(gone);
    cart = nullptr;
    EXPECT_EQ(heard(), Lines{});
}

TEST_F(Triggers, AHookThatEndsTheContactSpareTheOtherSideBothHooks) {
    // Disabling ends the contact while its enter is still being delivered: the zone has heard the
    // enter and gets its exit at once, and the cart's turn never comes.
    zone->getComponent<TriggerProbe>()->onEnter = [this](Volume&) { cartVolume->setEnabled(false); };
    // Made after the cart and overlapping it at the origin too, so its pair waits behind the
    // zone's when the hook runs.
    SceneObject& shed = object("Shed", vec3(0.5f, 0, 0));
    box(shed, vec3(2), true);
    listen(shed);
    moveCart(0);
    EXPECT_EQ(heard(), (Lines{"Zone.enter Cart", "Zone.exit Cart"}))
        << "the cart never heard the enter, so it hears no exit; the later shed pair is dropped";
    EXPECT_EQ(heard(), Lines{});
}

TEST_F(Triggers, HooksMayAddVolumesThatCountFromTheNextStep) {
    zone->getComponent<TriggerProbe>()->onEnter = [this](Volume&) {
        // The hay appears on top of the cart while hooks are being delivered. enterZone() expects
        // just the two usual lines, so it also checks that the hay is not entered in that same
        // step.
        SceneObject& hay = object("Hay", vec3(0.2f, 0, 0));
        box(hay, vec3(1), true);
        listen(hay);
    };
    enterZone();
    EXPECT_EQ(heard(), (Lines{"Zone.stay Cart", "Cart.stay Zone", "Cart.enter Hay", "Hay.enter Cart"}));
}

TEST_F(Triggers, OnlyActiveEnabledComponentsHear) {
    // A second probe on the cart, switched off. If it were called, the exact list in enterZone()
    // would hold the cart's line twice.
    auto& muted = cart->addComponent<TriggerProbe>();
    muted.setEnabled(false);
    enterZone();
    zone->getComponent<TriggerProbe>()->setEnabled(false);
    EXPECT_EQ(heard(), (Lines{"Cart.stay Zone"}));
}

// Hooks run after the step, pair by pair; whatever an earlier hook destroys or disables is
// looked at again before each later pair is told. The cart at the origin overlaps the zone,
// a shed and a barn at once; by creation order the pairs go zone-cart, cart-shed, cart-barn.
struct DeliveryCase {
    const char* what;
    // Gets the hooks ready (and may move things); the cart then moves to the origin.
    std::function<void(engine::World&, SceneObject& zone, SceneObject& cart, SceneObject& shed,
                       SceneObject& barn)>
        arrange;
    // Exact and in order, since the point of these cases is where an exit falls between the other
    // lines.
    Lines heardOnArrival;
    // The step after the arrival, with the cart left where it is; the hooks stay installed and may
    // act again.
    Lines heardOnNextStep;
};

// Googletest finds this by the argument's type and prints the text for a parameter instead of its
// raw bytes.
void PrintTo(const DeliveryCase& c, std::ostream* os) {
    *os << c.what;
}

// Triggers is already a test fixture, so the parameter comes in through the interface class
// instead of TestWithParam.
class TriggerDelivery : public Triggers, public ::testing::WithParamInterface<DeliveryCase> {
protected:
    void SetUp() override {
        // Has to come first: the zone and the cart must be older than the shed and the barn for
        // the pairs to go in the order the cases expect.
        Triggers::SetUp();
        shed = &object("Shed", vec3(0.5f, 0, 0));
        box(*shed, vec3(2), true);
        listen(*shed);
        barn = &object("Barn", vec3(-0.5f, 0, 0));
        box(*barn, vec3(2), true);
        listen(*barn);
        step();
        journal().clear();
    }
    SceneObject* shed = nullptr;
    SceneObject* barn = nullptr;
};

TEST_P(TriggerDelivery, LaterPairsSeeWhatEarlierHooksDid) {
    const DeliveryCase& c = GetParam();
    // The hooks are set while the cart is still at -5, so none of them can run before the move;
    // notes made while arranging are cleared away.
    c.arrange(world(), *zone, *cart, *shed, *barn);
    journal().clear();
    moveCart(0);
    EXPECT_EQ(heard(), c.heardOnArrival);
    EXPECT_EQ(heard(), c.heardOnNextStep);
}

// The object must already have a probe, as there is no check for null.
TriggerProbe& probe(SceneObject& o) {
    return *o.getComponent<TriggerProbe>();
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerDelivery,
    ::testing::Values(
        DeliveryCase{"nothing done: every pair is told in order",
                     [](auto&, auto&, auto&, auto&, auto&) {},
                     {"Zone.enter Cart", "Cart.enter Zone", "Cart.enter Shed", "Shed.enter Cart",
                      "Cart.enter Barn", "Barn.enter Cart"},
                     {"Zone.stay Cart", "Cart.stay Zone", "Cart.stay Shed", "Shed.stay Cart",
                      "Cart.stay Barn", "Barn.stay Cart"}},
        DeliveryCase{"the first hook disables a later pair's volume",
                     [](auto&, SceneObject& zone, auto&, SceneObject& shed, auto&) {
                         probe(zone).onEnter = [&shed](Volume&) {
                             // The cart and the shed had not yet been told of each other, so
                             // dropping their pair leaves no exit to report either.
                             shed.getComponent<BoxVolume>()->setEnabled(false);
                         };
                     },
                     {"Zone.enter Cart", "Cart.enter Zone", "Cart.enter Barn", "Barn.enter Cart"},
                     {"Zone.stay Cart", "Cart.stay Zone", "Cart.stay Barn", "Barn.stay Cart"}},
        DeliveryCase{"the first hook destroys a later pair's object",
                     [](engine::World& world, SceneObject& zone, auto&, SceneObject& shed, auto&) {
                         // The shed is not removed until later, but from this call on it counts as
                         // gone for the pairs still waiting.
                         probe(zone).onEnter = [&world, &shed](Volume&) { world.destroy(shed); };
                     },
                     {"Zone.enter Cart", "Cart.enter Zone", "Cart.enter Barn", "Barn.enter Cart"},
                     {"Zone.stay Cart", "Cart.stay Zone", "Cart.stay Barn", "Barn.stay Cart"}},
        DeliveryCase{"a later pair's hook deactivates the first pair's zone",
                     [](auto&, SceneObject& zone, auto&, SceneObject& shed, auto&) {
                         // The zone's pair was told in full before this, so the cart is owed an
                         // exit and gets it on the spot, ahead of the barn's enter. The zone is
                         // inactive by then and hears nothing.
                         probe(shed).onEnter = [&zone](Volume&) { zone.setActive(false); };
                     },
                     {"Zone.enter Cart", "Cart.enter Zone", "Cart.enter Shed", "Shed.enter Cart",
                      "Cart.exit Zone", "Cart.enter Barn", "Barn.enter Cart"},
                     {"Cart.stay Shed", "Shed.stay Cart", "Cart.stay Barn", "Barn.stay Cart"}},
        DeliveryCase{"the first hook switches a later pair's volume off and on: that pair still enters",
                     [](auto&, SceneObject& zone, auto&, SceneObject& shed, auto&) {
                         probe(zone).onEnter = [&shed](Volume&) {
                             // No enter has been told for this pair, so switching off brings no
                             // exit, and because the volume is on again when its turn comes, the
                             // enter is told once as usual.
                             shed.getComponent<BoxVolume>()->setEnabled(false);
                             shed.getComponent<BoxVolume>()->setEnabled(true);
                         };
                     },
                     {"Zone.enter Cart", "Cart.enter Zone", "Cart.enter Shed", "Shed.enter Cart",
                      "Cart.enter Barn", "Barn.enter Cart"},
                     {"Zone.stay Cart", "Cart.stay Zone", "Cart.stay Shed", "Shed.stay Cart",
                      "Cart.stay Barn", "Barn.stay Cart"}},
        DeliveryCase{"a stay that switches a later pair's volume off and on ends it and enters it anew",
                     [](auto&, SceneObject& zone, auto&, SceneObject& shed, auto&) {
                         probe(zone).onStay = [&shed](Volume&) {
                             // Here the contact is an established one, so switching off tells both
                             // sides the exit inside the zone's own hook, before the cart's stay
                             // for the zone. Switched on again, the pair counts as new and enters
                             // when its turn comes, in the same step.
                             shed.getComponent<BoxVolume>()->setEnabled(false);
                             shed.getComponent<BoxVolume>()->setEnabled(true);
                         };
                     },
                     {"Zone.enter Cart", "Cart.enter Zone", "Cart.enter Shed", "Shed.enter Cart",
                      "Cart.enter Barn", "Barn.enter Cart"},
                     {"Zone.stay Cart", "Cart.exit Shed", "Shed.exit Cart", "Cart.stay Zone",
                      "Cart.enter Shed", "Shed.enter Cart", "Cart.stay Barn", "Barn.stay Cart"}},
        DeliveryCase{"the cart's hook destroys the cart: no later pair is told, the others hear it go",
                     [](engine::World& world, auto&, SceneObject& cart, auto&, auto&) {
                         // The zone has heard its enter and so hears the exit when the cart goes.
                         // The shed and the barn never heard an enter, so they hear nothing at
                         // all.
                         probe(cart).onEnter = [&world, &cart](Volume&) { world.destroy(cart); };
                     },
                     {"Zone.enter Cart", "Cart.enter Zone", "Zone.exit Cart"},
                     {}}),
    testing::NamedByWhat());

// An exit delivered first may destroy what the cart is entering in the same step.
TEST_F(Triggers, AnExitHookMayDestroyTheZoneBeingEntered) {
    SceneObject& yard = object("Yard", vec3(10, 0, 0));
    box(yard, vec3(2), true);
    listen(yard);
    enterZone();
    // Works because all exits of a step are told before its enters: the yard is already being
    // destroyed when its own pair comes up.
    probe(*zone).onExit = [this, &yard](Volume&) { world().destroy(yard); };
    moveCart(10);
    EXPECT_EQ(heard(), (Lines{"Zone.exit Cart", "Cart.exit Zone"}))
        << "the yard, being destroyed, is not entered";
    EXPECT_EQ(heard(), Lines{});
}

// ---- layers and queries ----

TEST_F(PhysicsWorld, TheLayerMatrixIsSymmetricAndIgnoresLayersOutOfRange) {
    EXPECT_TRUE(physics().layersMeet(2, 7));
    // Set as (7, 2) but asked both ways round, so a matrix that stored only one direction would
    // fail.
    physics().ignoreLayerCollision(7, 2);
    EXPECT_FALSE(physics().layersMeet(2, 7));
    EXPECT_FALSE(physics().layersMeet(7, 2));
    // Ignoring a pair must leave a layer's meeting with itself alone.
    EXPECT_TRUE(physics().layersMeet(2, 2));
    // The third argument set to false takes the ignoring back.
    physics().ignoreLayerCollision(2, 7, false);
    EXPECT_TRUE(physics().layersMeet(7, 2));
    // Valid layers are 0 to 31, one for each bit of a query mask. Anything outside meets nothing,
    // not even itself, as the pair (1000, 1000) shows.
    for (auto [a, b] : {std::pair{-1, 0}, std::pair{0, 32}, std::pair{1000, 1000}})
        EXPECT_FALSE(physics().layersMeet(a, b)) << a << ", " << b;
    w.log().lines.clear();
    // A bad layer leads to a single warning in the log, not to a failure.
    physics().ignoreLayerCollision(40, 1);
    ASSERT_EQ(w.log().lines.size(), 1u);
    EXPECT_EQ(w.log().lines[0].level, engine::LogLevel::Warning);
}

TEST_F(PhysicsWorld, OverlapBoxFindsVolumesInCreationOrderByMaskAndShape) {
    // Created first but out of reach of the first queries. When the turned box finds it, it has to
    // come ahead of the gate.
    SceneObject& silo = object("Silo", vec3(0, 0, 3));
    capsule(silo, 0.5f, 4);
    SceneObject& hen = object("Hen", vec3(0.5f, 0, 0));
    body(hen, false);
    sphere(hen, 0.3f);
    SceneObject& gate = object("Gate", vec3(-0.5f, 0, 0));
    gate.layer = 4;
    box(gate, vec3(1), true);
    SceneObject& far = object("Far", vec3(3, 0, 0));
    box(far, vec3(1));
    SceneObject& off = object("Off", vec3(0));
    box(off, vec3(1)).setEnabled(false);
    SceneObject& odd = object("Odd", vec3(0));
    odd.layer = 77;
    box(odd, vec3(1));

    auto names = [](const std::vector<Volume*>& found) {
        Lines out;
        for (Volume* v : found) out.push_back(v->object().name);
        return out;
    };
    EXPECT_EQ(names(physics().overlapBox(vec3(0), vec3(1))), (Lines{"Hen", "Gate"}))
        << "creation order, triggers included, disabled volumes and bad layers left out";
    EXPECT_EQ(names(physics().overlapBox(vec3(0), vec3(1), 1u << 4)), (Lines{"Gate"}));
    EXPECT_EQ(names(physics().overlapBox(vec3(0), vec3(1), ~(1u << 4))), (Lines{"Hen"}));
    // A long thin box along x finds the far box; turned a quarter it points at the silo instead.
    EXPECT_EQ(names(physics().overlapBox(vec3(0, 0, 0), vec3(3, 0.1f, 0.1f))), (Lines{"Hen", "Gate", "Far"}));
    // The second argument holds half lengths, so this box reaches 3 along z after the turn and
    // only 0.1 along x. The hen's ball starts at x = 0.2 and is left out, while the gate ends at x
    // = 0 and is still found.
    EXPECT_EQ(names(physics().overlapBox(vec3(0, 0, 0), vec3(3, 0.1f, 0.1f), engine::Physics::kAllLayers,
                                         engine::euler(0, 90, 0))),
              (Lines{"Silo", "Gate"}));
    // Moving a volume or adding one shows at once, without waiting for a step.
    far.transform().setPosition(vec3(0, 0, -0.8f));
    // Made last and therefore listed last. The far box, just moved in to z = -0.8, keeps the place
    // its creation gave it.
    SceneObject& late = object("Late", vec3(0.2f, 0, 0));
    sphere(late, 0.1f);
    EXPECT_EQ(names(physics().overlapBox(vec3(0), vec3(1))), (Lines{"Hen", "Gate", "Far", "Late"}));
    world().destroy(hen);
    EXPECT_EQ(names(physics().overlapBox(vec3(0), vec3(1))), (Lines{"Gate", "Far", "Late"}))
        << "an object being destroyed is already gone from queries";
}

TEST_F(PhysicsWorld, CopiesTakeTheirOwnPlaceInTheQueryOrder) {
    w.world().registry().add<TriggerProbe>("TriggerProbe");
    SceneObject& first = object("First");
    Volume& original = box(first, vec3(1), true);
    SceneObject& second = object("Second");
    box(second, vec3(1), true);
    // Made after the second box, so the expected order is first, second, copy. Had the copy taken
    // over the original's number along with its other fields, it could not be relied on to come
    // last.
    SceneObject& copy = world().instantiate(first);
    copy.name = "Copy";
    Volume* copied = copy.getComponent<Volume>();
    ASSERT_NE(copied, nullptr);
    EXPECT_GT(copied->creationOrder(), original.creationOrder());
    EXPECT_EQ(physics().volumeCount(), 3u);
    const auto found = physics().overlapBox(vec3(0), vec3(1));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[2], copied);
}

// ---- content ----

TEST_F(PhysicsWorld, VolumesAndBodiesLoadFromContent) {
    ASSERT_TRUE(w.openText(R"({
      "objects": [
        {"name": "Barn", "layer": 2, "components": [
          {"type": "BoxVolume", "size": [4, 3, 6], "center": [0, 1.5, 0]}]},
        {"name": "Pond", "components": [
          {"type": "SphereVolume", "radius": 2.5, "isTrigger": true, "center": [10, 0, 0]}]},
        {"name": "Farmer", "position": [10, 5, 0], "components": [
          {"type": "Body", "mass": 70, "drag": 0.5},
          {"type": "CapsuleVolume", "radius": 0.4, "height": 1.8, "upright": true, "center": [0, 0.9, 0]}]}
      ]
    })"))
        << world().contentError();
    auto& barn = w.get<BoxVolume>("/Barn");
    EXPECT_EQ(barn.size, vec3(4, 3, 6));
    EXPECT_EQ(barn.center, vec3(0, 1.5f, 0));
    EXPECT_FALSE(barn.isTrigger);
    auto& pond = w.get<SphereVolume>("/Pond");
    EXPECT_TRUE(pond.isTrigger);
    EXPECT_EQ(pond.radius, 2.5f);
    auto& legs = w.get<CapsuleVolume>("/Farmer");
    EXPECT_EQ(legs.height, 1.8f);
    EXPECT_TRUE(legs.upright);
    EXPECT_EQ(physics().volumeCount(), 3u);
    // A body on the volume's own object counts as its body; the barn has none on it or above it,
    // hence the null.
    EXPECT_EQ(legs.attachedBody(), w.find("/Farmer").getComponent<Body>());
    EXPECT_EQ(barn.attachedBody(), nullptr);
    // Two seconds are ample for a fall of 5, even with drag. The capsule's center is half its
    // height above the origin, so the farmer's origin comes to rest at y = 0, and the pond, a
    // trigger, does not hold it up.
    w.seconds(2);
    EXPECT_NEAR(w.find("/Farmer").transform().position().y, 0, 1e-3f) << "fell onto the ground";
    // The pond's sphere is centered 10 away from its object, so it surrounds this small box, and
    // the farmer has landed on the same spot. The barn ends at x = 2 and is not found.
    EXPECT_EQ(physics().overlapBox(vec3(10, 0, 0), vec3(0.1f)).size(), 2u);
}

} // namespace
} // namespace farmstead::enginetest
