// The carried stack: where products come to rest, how they fly in (also onto a carrier that
// walks on), when the stack counts as full and the MAX sign, taking products off, the
// settling glide, the farmer's pick-up sound and pulse, the vehicles' stacking-point poses,
// and taking from an empty stack.
#include "PlayerTestKit.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace farmstead::playertest {
namespace {

using engine::quat;

// Google Test builds a new fixture for each test, so each one starts with its own headless world.
// A test places a carrier and products, hands the products to the stack, runs whole physics steps
// and then looks at parents, local positions and flags.
class CollectedStack : public ::testing::Test {
protected:
    engine::World& world() { return w.world(); }

    // A carrier turned a quarter to the right, its stacking point one up and half back.
    Collected& carrier(vec3 at = vec3(0), bool isPlayer = false) {
        SceneObject& o = world().createObject("Carrier");
        o.transform().setPosition(at);
        o.transform().setRotation(engine::euler(0, 90, 0));
        SceneObject& point = world().createObject("StackPoint", &o.transform());
        // With the quarter turn, the local half unit back becomes world -x. A carrier at the
        // origin has its stacking point at (-0.5, 1, 0), so code that mixed up local and world
        // axes would miss the slots.
        point.transform().setLocalPosition({0, 1, -0.5f});
        Collected& c = o.addComponent<Collected>();
        c.isPlayer = isPlayer;
        c.stackingStartPoint = point.transform();
        return c;
    }
    // A product of the given mesh height, lying turned somewhere on the ground; the mesh sits on
    // a child model when asked, and a scale never changes the height that counts.
    SceneObject& product(float height, vec3 at = vec3(4, 0, 3), bool meshOnChild = false, float scale = 1) {
        SceneObject& o = world().createObject("Product");
        o.transform().setPosition(at);
        // The lying pose is deliberately tilted: landedAt asks for no local rotation, so a product
        // that flew in without turning would fail.
        o.transform().setRotation(engine::euler(20, 70, 0));
        o.transform().setLocalScale(vec3(scale));
        SceneObject& holder = meshOnChild ? world().createObject("Model", &o.transform()) : o;
        auto& mesh = holder.addComponent<engine::MeshRenderer>();
        mesh.size = {0.6f, height, 0.6f};
        mesh.offset = {0, height, 0}; // where the mesh sits does not matter, only its extent
        return o;
    }
    // One frame of exactly one physics step.
    void step(int n = 1) {
        // A frame as long as stepTime keeps frames and physics steps one to one, which lets the
        // tests count steps and multiply by stepTime to get distances.
        for (int i = 0; i < n; ++i) world().frame(world().time().stepTime);
    }
    // This only has to outlast the slowest flight or glide. At 0.02 seconds a step it is 3
    // seconds, while a product from the default spot needs about 17 steps at the default speed.
    void land() { step(150); }
    static engine::Transform& point(Collected& c) { return *c.stackingStartPoint; }
    // Landed means three things at once: the product is a child of the stacking point, sits
    // straight above it at the slot's height, and has the identity rotation. The parent matters
    // most, since a product in flight can already be at the right place without having been handed
    // over.
    static bool landedAt(SceneObject& o, Collected& c, float slot) {
        return o.transform().parent() == &point(c) && near(o.transform().localPosition(), {0, slot, 0}) &&
               sameRotation(o.transform().localRotation(), quat(1, 0, 0, 0));
    }
    int markers() {
        int n = 0;
        // Looking through the scene's roots alone is enough because the sign is expected at the
        // top level. A sign already marked destroyed is not counted.
        for (engine::Transform* root : world().activeScene().roots())
            if (root->object().name == "MaxMarker" && !root->object().isDestroyed()) ++n;
        return n;
    }

    testing::HeadlessWorld w;
};

TEST_F(CollectedStack, ProductsRestOnSlotsByCountOrByTheirOwnHeights) {
    struct Case {
        const char* what;
        bool withActualHeight;
        std::vector<float> expectedSlots;
    };
    // Heights 0.5, 0.3 (on a child model) and 0.4 (scaled three times).
    const Case cases[] = {
        {"one unit per product", false, {0.8f, 1.8f, 2.8f}},
        {"actual heights, the offset added once", true, {0.2f, 0.7f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one world, so each makes its own carrier and products, and what the
        // first case leaves behind does not count in the second.
        Collected& stack = carrier();
        stack.withAcutalHeight = c.withActualHeight;
        std::vector<SceneObject*> items = {&product(0.5f), &product(0.3f, vec3(-2, 0, 1), true),
                                           &product(0.4f, vec3(0, 0, -5), false, 3)};
        // All three are added before any has landed, so their slots must already allow for
        // products still in the air. With actual heights the slots are 0.2, then 0.2 + 0.5 = 0.7,
        // then 0.7 + 0.3 = 1.0.
        for (SceneObject* p : items) stack.AddResouces(*p);
        land();
        ASSERT_EQ(stack.count(), 3);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(stack.collectedResources[i].get(), items[i]) << "bottom first";
            EXPECT_TRUE(landedAt(*items[i], stack, c.expectedSlots[i])) << "product " << i;
            EXPECT_TRUE(sameRotation(items[i]->transform().rotation(), point(stack).rotation()));
        }
        if (c.withActualHeight) {
            // 0.5 + 0.3 + 0.4 = 1.2: the product scaled three times adds 0.4 and not 1.2, and the
            // 0.2 offset below the first product is not part of the sum.
            EXPECT_NEAR(stack.totalObjectsHeight, 1.2f, 1e-5f);
        }
    }
}

TEST_F(CollectedStack, FlyInRisesTwoAboveTheMidpointAndTurnsHalfWayThere) {
    Collected& stack = carrier();
    SceneObject& p = product(0.5f, vec3(4, 0, 3));
    const vec3 start = p.transform().position();
    const quat startRotation = p.transform().rotation();
    // The carrier is only turned about the vertical axis, so the first slot's local 0.8 up is also
    // 0.8 up in the world.
    const vec3 slot = point(stack).position() + vec3(0, 0.8f, 0);
    const vec3 apex = (start + slot) * 0.5f + vec3(0, 2, 0);
    stack.AddResouces(p);

    int apexStep = -1, landingStep = -1;
    float highest = start.y;
    for (int s = 1; s <= 100; ++s) {
        step();
        // The landing is checked before the height and the apex, so only positions in flight are
        // measured.
        if (p.transform().parent() == &point(stack)) {
            landingStep = s;
            break;
        }
        highest = std::max(highest, p.transform().position().y);
        if (apexStep < 0 && near(p.transform().position(), apex)) {
            apexStep = s;
            const float turned = engine::angleBetween(startRotation, p.transform().rotation());
            const float whole = engine::angleBetween(startRotation, point(stack).rotation());
            // The turn is shared out by leg, not by distance. Here the rise is about 3.97 of 6.88
            // units, some 58% of the path, so a turn spread evenly along the way would fall
            // outside the tolerance.
            EXPECT_NEAR(turned / whole, 0.5f, 0.06f) << "half-way towards the stack at the apex";
        }
    }
    ASSERT_GT(apexStep, 0) << "the rise ends exactly on the apex";
    EXPECT_NEAR(highest, apex.y, 1e-4f) << "nothing flies higher than the apex";
    ASSERT_GT(landingStep, apexStep);
    // Each leg goes at twice the moving speed: 20 units a second by default.
    const float perStep = 2 * stack.resourcesMovingSpeed * world().time().stepTime;
    // With 0.4 units a step the legs take about 9.9 and 7.3 steps, 17.2 together. The tolerance
    // leaves room for each leg ending in a part step and for the step that hands the product over.
    const float legs = engine::distance(start, apex) / perStep + engine::distance(apex, slot) / perStep;
    EXPECT_NEAR(landingStep, legs, 2.5f);
    EXPECT_TRUE(landedAt(p, stack, 0.8f));
}

TEST_F(CollectedStack, FlyInHomesInOnACarrierThatWalksOn) {
    Collected& stack = carrier();
    // At this speed a leg covers 5 * 2 * 0.02 = 0.2 units a step, twice what the carrier walks, so
    // the product can catch up.
    stack.resourcesMovingSpeed = 5;
    SceneObject& p = product(0.5f, vec3(3, 0, 0));
    const vec3 firstSlot = point(stack).position() + vec3(0, 0.8f, 0);
    stack.AddResouces(p);

    // The carrier walks on every step until the product has landed.
    vec3 lastInFlight(0), slotThen(0);
    bool landed = false;
    for (int s = 1; s <= 200 && !landed; ++s) {
        stack.transform().translate({0.1f, 0, 0});
        step();
        landed = p.transform().parent() == &point(stack);
        if (!landed) {
            // These two are overwritten on each step before the landing, so after the loop they
            // hold the last step in flight. The product is expected on the slot by then and
            // becomes a child of the point one step later.
            lastInFlight = p.transform().position();
            slotThen = point(stack).position() + vec3(0, 0.8f, 0);
        }
    }
    ASSERT_TRUE(landed);
    EXPECT_TRUE(near(lastInFlight, slotThen)) << "the drop ended where the slot was on that step";
    EXPECT_TRUE(landedAt(p, stack, 0.8f));
    EXPECT_GT(engine::distance(p.transform().position(), firstSlot), 2.0f)
        << "not where the slot was at the start";
}

TEST_F(CollectedStack, FullAsSoonAsTheCountReachesCapacityAndStillTakesMore) {
    Collected& stack = carrier();
    stack.capacity = 2;
    SceneObject& a = product(0.5f);
    SceneObject& b = product(0.5f);
    SceneObject& extra = product(0.5f);
    stack.AddResouces(a);
    EXPECT_FALSE(stack.isFull);
    // Fullness follows the number of products accepted, not the number landed, so whoever hands
    // products over can stop in time without waiting for the flights.
    stack.AddResouces(b);
    EXPECT_TRUE(stack.isFull) << "before the product has landed";
    EXPECT_NE(b.transform().parent(), &point(stack));
    stack.AddResouces(extra);
    EXPECT_TRUE(stack.isFull);
    land();
    EXPECT_EQ(stack.count(), 3) << "a full stack does not refuse";
    // The third product takes the third slot, 3 - 0.2 = 2.8, as if there were no capacity.
    EXPECT_TRUE(landedAt(extra, stack, 2.8f));
}

TEST_F(CollectedStack, MaxSignShowsOnceAndFollowsTheCarrierWithoutTurning) {
    Collected& stack = carrier(vec3(2, 0, 1));
    stack.MaxObj = {"MaxMarker", engine::Ref<SceneObject>(world().findTemplate("MaxMarker"))};
    ASSERT_TRUE(stack.MaxObj);
    // The offset is added in world axes: from a carrier at (2, 0, 1) the sign stands at (2, 3.6,
    // -0.3), and after the move to (-3, 0, 4) at (-3, 3.6, 2.7), however the carrier is turned.
    const vec3 offset(0, 3.6f, -1.3f);

    stack.AddMax();
    ASSERT_TRUE(stack.IsMaxShown);
    engine::Ref<SceneObject> sign = stack.MaxIndicator;
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->transform().parent(), nullptr) << "at the top level of the scene";
    EXPECT_TRUE(near(sign->transform().position(), vec3(2, 0, 1) + offset));
    const quat signRotation = sign->transform().rotation();
    stack.AddMax();
    EXPECT_EQ(stack.MaxIndicator.get(), sign.get());
    EXPECT_EQ(markers(), 1);

    stack.transform().setPosition({-3, 0, 4});
    stack.transform().setRotation(engine::euler(0, -120, 0));
    // The sign catches up during a frame, not at the moment the carrier is moved.
    w.frames(1);
    EXPECT_TRUE(near(sign->transform().position(), vec3(-3, 0, 4) + offset))
        << "world axes, not the carrier's";
    EXPECT_TRUE(sameRotation(sign->transform().rotation(), signRotation));

    stack.RemoveMax();
    EXPECT_FALSE(stack.IsMaxShown);
    w.frames(1);
    EXPECT_FALSE(sign) << "destroyed";
    // Removing a sign that is not shown must do no harm, and must not keep the next AddMax from
    // making one.
    stack.RemoveMax();
    EXPECT_EQ(markers(), 0);
    stack.AddMax();
    EXPECT_EQ(markers(), 1) << "a fresh sign next time";
}

TEST_F(CollectedStack, FarmerCapacityChangesRecheckFullness) {
    // The farmer comes with a world of its own, separate from the fixture's. Frames must therefore
    // be run on f.w; running w would leave this sign untouched.
    FarmerWorld f;
    Collected& stack = f.collected();
    f.player().UpdateCapacity(3);
    EXPECT_EQ(stack.capacity, 3);
    // Bare objects without a mesh will do, because only the count matters here.
    for (int i = 0; i < 3; ++i) stack.AddResouces(f.world().createObject("Product"));
    ASSERT_TRUE(stack.isFull);
    stack.AddMax();
    engine::Ref<SceneObject> sign = stack.MaxIndicator;
    ASSERT_TRUE(sign);

    f.player().UpdateCapacity(5);
    EXPECT_EQ(f.player().capacity, 5);
    EXPECT_EQ(stack.capacity, 5);
    EXPECT_FALSE(stack.isFull);
    EXPECT_FALSE(stack.IsMaxShown) << "room again: the sign goes";
    f.w.frames(1);
    EXPECT_FALSE(sign);

    // Two is below the three products held, so the stack turns full at once, yet nothing is
    // dropped and no sign appears.
    f.player().UpdateCapacity(2);
    EXPECT_TRUE(stack.isFull) << "lowered below the count";
    EXPECT_FALSE(stack.IsMaxShown) << "but only the warehouse shows the sign";
}

// The stack must not be empty when this is called; the contract names this function.
SceneObject* takeTopOf(Collected& stack) {
    // The function's name is part of the test: the death test and the log check below both look
    // for it in the message, so a rename must be made there too.
    return stack.RemoveLastResources();
}

TEST_F(CollectedStack, TakingTheTopKeepsTheSignAndTheHeightsInStep) {
    Collected& stack = carrier();
    stack.withAcutalHeight = true;
    stack.capacity = 2;
    stack.MaxObj = {"MaxMarker", engine::Ref<SceneObject>(world().findTemplate("MaxMarker"))};
    SceneObject& bottom = product(0.5f);
    SceneObject& top = product(0.3f);
    stack.AddResouces(bottom);
    stack.AddResouces(top);
    land();
    stack.AddMax();
    const vec3 where = top.transform().position();

    EXPECT_EQ(takeTopOf(stack), &top);
    EXPECT_EQ(stack.count(), 1);
    // This carrier is not the farmer, yet taking the top clears the full flag. RemoveResources
    // behaves differently for a helper, as the next test shows.
    EXPECT_FALSE(stack.isFull);
    EXPECT_TRUE(stack.IsMaxShown) << "the sign stays until the farmer leaves the warehouse";
    EXPECT_EQ(top.transform().parent(), &point(stack)) << "the caller re-parents it";
    EXPECT_TRUE(near(top.transform().position(), where));
    // The taken product's 0.3 leaves the sum, 0.8 - 0.3 = 0.5, and the next product's slot is
    // worked out from that: 0.2 + 0.5 = 0.7.
    EXPECT_NEAR(stack.totalObjectsHeight, 0.5f, 1e-5f);

    SceneObject& next = product(0.4f);
    stack.AddResouces(next);
    land();
    EXPECT_TRUE(landedAt(next, stack, 0.7f)) << "on the product below, not on the one taken";
}

TEST_F(CollectedStack, RemovingAProductLetsTheRestGlideDownAtSpeedTen) {
    struct Case {
        const char* what;
        bool isPlayer;
        bool withActualHeight;
        float bottomSlot, topFrom, topTo;
        bool fullAfter;
    };
    // The last column is the difference between carriers: after RemoveResources only the farmer's
    // stack stops being full, while a helper's or customer's keeps the flag with two products of
    // three. With actual heights the top drops by the middle product's 0.3, from 1.0 to 0.7.
    const Case cases[] = {
        {"farmer, one unit per product", true, false, 0.8f, 2.8f, 1.8f, false},
        {"helper, one unit per product", false, false, 0.8f, 2.8f, 1.8f, true},
        {"customer, actual heights", false, true, 0.2f, 1.0f, 0.7f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Collected& stack = carrier(vec3(0), c.isPlayer);
        stack.withAcutalHeight = c.withActualHeight;
        stack.capacity = 3;
        stack.resourcesMovingSpeed = 4; // the glide does not use it
        SceneObject& bottom = product(0.5f);
        SceneObject& middle = product(0.3f);
        SceneObject& top = product(0.4f);
        for (SceneObject* p : {&bottom, &middle, &top}) stack.AddResouces(*p);
        land();
        ASSERT_TRUE(stack.isFull);
        // Turned by hand after landing, so the final check also proves that the glide straightens
        // a product.
        top.transform().setLocalRotation(engine::euler(0, 30, 0));

        stack.RemoveResources(middle);
        EXPECT_EQ(stack.isFull, c.fullAfter);
        ASSERT_EQ(stack.count(), 2);
        EXPECT_EQ(stack.collectedResources[1].get(), &top);
        // 10 units a second: 0.2 a physics step, the first at once.
        const float distance = c.topFrom - c.topTo;
        // The check comes before the step, because RemoveResources itself already makes the first
        // move. A drop of 1.0 reads 0.2, 0.4, 0.6; the customer's drop of 0.3 reads 0.2, 0.3, 0.3,
        // since the glide stops at the slot.
        for (int k = 0; k < 3; ++k) {
            const float moved = std::min(0.2f * static_cast<float>(k + 1), distance);
            EXPECT_NEAR(top.transform().localPosition().y, c.topFrom - moved, 1e-4f)
                << "after " << k << " steps";
            step();
        }
        step(5);
        EXPECT_TRUE(landedAt(top, stack, c.topTo));
        EXPECT_TRUE(landedAt(bottom, stack, c.bottomSlot));
        if (c.withActualHeight) {
            EXPECT_NEAR(stack.totalObjectsHeight, 0.9f, 1e-5f);
        }
    }
}

TEST_F(CollectedStack, OnlyTheFarmersStackSoundsAndPulsesOncePerLanding) {
    SoundManager& sound = soundOn(w);
    for (bool isPlayer : {true, false}) {
        SCOPED_TRACE(isPlayer ? "farmer" : "helper");
        // Both rounds share one world, so sounds and pulses are compared with the numbers before
        // the round.
        const int soundsBefore = pickUpSounds(sound);
        const std::size_t pulsesBefore = w.haptics().pulses.size();
        Collected& stack = carrier(vec3(0), isPlayer);
        for (int i = 0; i < 3; ++i) stack.AddResouces(product(0.5f));
        EXPECT_EQ(w.haptics().pulses.size(), pulsesBefore) << "nothing before a product lands";
        land();
        // The second wait would show a product that sounds or pulses again after it has come to
        // rest.
        land();
        const int expected = isPlayer ? 3 : 0;
        EXPECT_EQ(pickUpSounds(sound) - soundsBefore, expected);
        ASSERT_EQ(w.haptics().pulses.size() - pulsesBefore, static_cast<std::size_t>(expected));
        for (std::size_t i = pulsesBefore; i < w.haptics().pulses.size(); ++i) {
            EXPECT_FALSE(w.haptics().pulses[i].preset) << "the light pulse";
            EXPECT_FLOAT_EQ(w.haptics().pulses[i].amplitude, 0.05f);
        }
    }
}

TEST_F(CollectedStack, VehiclesMoveTheStackingPointToFixedPoses) {
    for (ProductionType kind : kAllFarms) {
        SCOPED_TRACE(productionTypeName(kind));
        Collected& stack = carrier();
        for (bool upper : {false, true}) {
            // The point is put in an odd pose before each call, so a call that left the position
            // or the angles unset could not pass on what the previous one had set.
            point(stack).setLocalPosition(kOddPosition);
            point(stack).setLocalEulerAngles(kOddAngles);
            if (upper)
                stack.ChangeUpperStackingPoint(kind);
            else
                stack.ChangeNormalStackingPoint(kind);
            // The pose tables are indexed by the enum's value, so their rows must stay in the
            // order of ProductionType.
            const int i = static_cast<int>(kind);
            EXPECT_TRUE(hasPose(point(stack), upper ? kUpperPose[i] : kNormalPose[i]))
                << (upper ? "upper" : "normal");
        }
    }
}

TEST_F(CollectedStack, ResetForgetsProductsButNotFullnessOrTheSign) {
    Collected& stack = carrier();
    stack.withAcutalHeight = true;
    stack.capacity = 1;
    stack.MaxObj = {"MaxMarker", engine::Ref<SceneObject>(world().findTemplate("MaxMarker"))};
    SceneObject& p = product(0.5f);
    stack.AddResouces(p);
    land();
    stack.AddMax();
    // The count and the height sum go back to zero, but the full flag is not worked out again: the
    // stack is empty and still says it is full.
    stack.ResetCollected();
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(stack.totalObjectsHeight, 0.0f);
    EXPECT_TRUE(stack.isFull);
    EXPECT_TRUE(stack.IsMaxShown);
    EXPECT_FALSE(p.isDestroyed()) << "the products themselves are left alone";
}

TEST_F(CollectedStack, ProductsStillFlyingWhenTheStackIsResetLandAllTheSame) {
    // A customer leaving with its order forgets its stack while the last product may still
    // be on its way; that product lands on the figure instead of hanging in the air.
    Collected& stack = carrier();
    SceneObject& landed = product(0.5f);
    stack.AddResouces(landed);
    land();
    SceneObject& flying = product(0.5f);
    stack.AddResouces(flying);
    // Two steps cover about 0.8 units, well short of the apex, so the product is surely in the air
    // when the stack is reset.
    step(2);
    stack.ResetCollected();
    const vec3 midAir = flying.transform().position();
    land();
    EXPECT_NE(flying.transform().position(), midAir);
    // The slot belongs to the product from the moment it was added: second in line, 2 - 0.2 = 1.8,
    // although the list is empty by the time it lands.
    EXPECT_TRUE(landedAt(flying, stack, 2 - stack.spaceYAdj));
    EXPECT_TRUE(landedAt(landed, stack, 1 - stack.spaceYAdj));
    EXPECT_EQ(stack.count(), 0) << "forgotten all the same";

    // Taken off before landing, as an unload at once does, a product still flies no further.
    SceneObject& taken = product(0.5f);
    stack.AddResouces(taken);
    step(2);
    const vec3 where = taken.transform().position();
    // Unlike a reset, removing a product ends its flight. Without that, it would later be pulled
    // back onto the stack after its new owner had taken it.
    stack.RemoveResources(taken);
    land();
    EXPECT_EQ(taken.transform().position(), where);
}

using CollectedStackDeathTest = CollectedStack;

TEST_F(CollectedStackDeathTest, TakingFromAnEmptyStackIsACallersFault) {
#ifndef NDEBUG
    // The threadsafe style runs the test program afresh for the dying child instead of carrying on
    // from a fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(takeTopOf(carrier()), "empty carried stack.*takeTopOf");
#else
    Collected& stack = carrier();
    stack.capacity = 0;
    // The flag is set by hand because a normal take clears it, as the test of taking the top
    // shows; on an empty stack it must stay as it was.
    stack.isFull = true;
    EXPECT_EQ(takeTopOf(stack), nullptr);
    EXPECT_TRUE(stack.isFull) << "nothing changes";
    EXPECT_EQ(stack.count(), 0);
    int errors = 0;
    // With assertions compiled out, the fault must leave exactly one error in the log, and its
    // text must name both the empty stack and the calling function.
    for (const auto& line : w.log().lines)
        if (line.level == engine::LogLevel::Error) {
            ++errors;
            EXPECT_NE(line.text.find("empty carried stack"), std::string::npos) << line.text;
            EXPECT_NE(line.text.find("takeTopOf"), std::string::npos) << "names the caller: " << line.text;
        }
    EXPECT_EQ(errors, 1);
#endif
}

} // namespace
} // namespace farmstead::playertest
