// Poses in the scene tree and the math helpers under them: the axis and euler conventions
// content is written in, springs, rotation steps and seeded random numbers.
#include "EngineTestKit.h"
#include "engine/Math.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace farmstead::enginetest {
namespace {

using engine::quat;
using engine::SceneObject;
using engine::Transform;
using engine::vec3;

// ---- transforms ----

class Transforms : public ::testing::Test {
protected:
    // The three objects below Parent are created before Parent gets its pose. They hold local
    // values, so the pose set afterwards reaches them: Child and Sibling hang under Parent,
    // Grandchild under Child.
    Transforms()
        : parent(w.world().createObject("Parent")),
          child(w.world().createObject("Child", &parent.transform())),
          grandchild(w.world().createObject("Grandchild", &child.transform())),
          sibling(w.world().createObject("Sibling", &parent.transform())) {
        parent.transform().setLocalPosition({1, 2, 3});
        parent.transform().setLocalRotation(engine::euler(0, 90, 0));
        parent.transform().setLocalScale(vec3(2));
        // Child is the one object below Parent with an offset. Grandchild adds nothing of its own,
        // so its world position equals Child's, and later tests rely on that.
        child.transform().setLocalPosition({0, 0, 1});
    }
    // Must stay declared ahead of the references: members are initialised in declaration order,
    // and each reference is bound by asking this world to create an object.
    EngineWorld w;
    SceneObject& parent;
    SceneObject& child;
    SceneObject& grandchild;
    SceneObject& sibling;
};

// Local (0, 0, 1) is doubled to (0, 0, 2), turned by the yaw of 90 to (2, 0, 0), then moved by (1,
// 2, 3) to (3, 2, 3). Scale comes first, then rotation, then translation.
TEST_F(Transforms, WorldPoseComposesTheParentsPose) {
    Transform& t = child.transform();
    EXPECT_TRUE(near(t.position(), {3, 2, 3}))
        << "one forward of a turned, doubled parent is two to the right";
    EXPECT_TRUE(sameRotation(t.rotation(), engine::euler(0, 90, 0)));
    EXPECT_TRUE(near(t.worldScale(), vec3(2)));
    // Setting a world position runs the same chain backwards. The offset from the parent is (0, 0,
    // 4); undoing the yaw gives (-4, 0, 0), and halving it for the scale gives (-2, 0, 0).
    t.setPosition({1, 2, 7});
    EXPECT_TRUE(near(t.localPosition(), {-2, 0, 0}));
    // No world rotation means the local one has to cancel the parent's, hence a yaw of -90.
    t.setRotation(engine::euler(0, 0, 0));
    EXPECT_TRUE(sameRotation(t.localRotation(), engine::euler(0, -90, 0)));
    // Three different sizes and one negative sign, so a swapped or mirrored axis would show. With
    // the pose set above, p lands at (1, 2, 7) + 2 * (0.5, -1, 2) = (2, 0, 11) in the world.
    const vec3 p(0.5f, -1, 2);
    EXPECT_TRUE(near(t.toLocal(t.toWorld(p)), p));
    EXPECT_TRUE(near(vec3(t.localToWorldMatrix() * engine::vec4(p, 1)), t.toWorld(p)));
    EXPECT_TRUE(near(t.toWorldDirection({0, 0, 1}), t.forward()));
}

TEST_F(Transforms, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    SceneObject& other = w.world().createObject("Other");
    other.transform().setPosition({-5, 0, 0});
    other.transform().setRotation(engine::euler(30, 0, 0));
    const vec3 pos = child.transform().position();
    const quat rot = child.transform().rotation();

    // Without a second argument the world pose is kept and the local one is worked out anew. Other
    // is unscaled, so the doubling that came from Parent has to move into Child's own scale.
    child.transform().setParent(&other.transform());
    EXPECT_EQ(child.transform().parent(), &other.transform());
    EXPECT_TRUE(near(child.transform().position(), pos));
    EXPECT_TRUE(sameRotation(child.transform().rotation(), rot));
    EXPECT_TRUE(near(child.transform().worldScale(), vec3(2)));
    EXPECT_TRUE(near(grandchild.transform().position(), pos)) << "the subtree moves along";

    // Passing false keeps the local values as they are. A null parent makes Child a root, placed
    // after the roots already in the scene.
    child.transform().setParent(nullptr, false);
    EXPECT_TRUE(near(child.transform().position(), child.transform().localPosition()));
    EXPECT_EQ(child.transform().siblingIndex(), static_cast<int>(w.world().activeScene().roots().size()) - 1);
    // Sibling is the one left; Child went away with the first move.
    EXPECT_EQ(parent.transform().childCount(), 1);
}

// Accepting this would close a loop Parent, Child, Grandchild, Parent, and a loop has no root. The
// refusal leaves both ends as they were: Parent is still a root, and Grandchild still finds it at
// the top.
TEST_F(Transforms, SetParentUnderItsOwnSubtreeIsRefused) {
    parent.transform().setParent(&grandchild.transform());
    EXPECT_EQ(parent.transform().parent(), nullptr);
    EXPECT_EQ(grandchild.transform().root().object().name, "Parent");
}

TEST_F(Transforms, SetParentUnderAnInactiveParentDeactivates) {
    SceneObject& off = w.world().createObject("Off");
    off.setActive(false);
    Probe& p = grandchild.addComponent<Probe>();
    // Emptied here so that the exact comparison below sees just what the move writes, and nothing
    // from adding the probe.
    journal().clear();
    grandchild.transform().setParent(&off.transform());
    EXPECT_FALSE(grandchild.isActiveInTree());
    // One line and no more: the probe is told once, though the object's own active flag was not
    // touched. The state comes from the new parent, so moving back under an active one is enough
    // to activate it again.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Grandchild.deactivate"}));
    grandchild.transform().setParent(&parent.transform());
    EXPECT_TRUE(p.isActivated());
}

TEST_F(Transforms, ChildrenAreFoundByIndexNameAndPath) {
    const Transform& t = parent.transform();
    ASSERT_EQ(t.childCount(), 2);
    EXPECT_EQ(t.child(0), &child.transform());
    EXPECT_EQ(t.child(1), &sibling.transform());
    // An index past the end or below zero answers null, so callers may probe without asking for
    // the count first.
    EXPECT_EQ(t.child(2), nullptr);
    EXPECT_EQ(t.child(-1), nullptr);
    EXPECT_EQ(sibling.transform().siblingIndex(), 1);
    EXPECT_EQ(t.find("Child/Grandchild"), &grandchild.transform());
    EXPECT_EQ(grandchild.transform().find(".."), &child.transform());
    EXPECT_EQ(grandchild.transform().find("../../Sibling"), &sibling.transform());
    // From Grandchild the first two steps reach Child and Parent. Parent is a root, so the third
    // has nowhere to go and the whole lookup gives null.
    EXPECT_EQ(grandchild.transform().find("../../.."), nullptr);
    EXPECT_EQ(t.find("Child/Nobody"), nullptr);
    EXPECT_EQ(t.find(""), &t);
    // A path with a leading slash starts at the scene's roots and yields the object, where find
    // starts at a transform and yields a transform. The line below checks that path() writes the
    // form findPath reads.
    EXPECT_EQ(w.world().activeScene().findPath("/Parent/Child/Grandchild"), &grandchild);
    EXPECT_EQ(grandchild.path(), "/Parent/Child/Grandchild");
    EXPECT_TRUE(grandchild.transform().isChildOf(parent.transform()));
    EXPECT_FALSE(parent.transform().isChildOf(grandchild.transform()));
}

// Angles in degrees, with the world directions the object's own +z, +x and +y should point to
// afterwards.
struct DirectionCase {
    vec3 euler;
    vec3 forward, right, up;
};

// A pose whose parts do not add up to a number is put together as the product of three
// matrices, so a NaN in one part reaches every column as it always has; any other pose gives
// the same numbers the straight way. Ten parts below 2^123 cannot add up past the largest float.
TEST(Transform, ALocalPoseThatIsNotANumberSpreadsAsAProduct) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        vec3 position, scale;
        quat rotation;
    } cases[] = {
        {"plain", {1, 2, 3}, {1, 2, 1}, engine::euler(10, 20, 30)},
        {"a NaN position", {nan, 0, 0}, vec3(1), quat(1, 0, 0, 0)},
        {"an infinite scale", {0, 0, 0}, {1, inf, 1}, quat(1, 0, 0, 0)},
        {"a NaN rotation", {0, 0, 0}, vec3(1), quat(nan, 0, 0, 0)},
        {"large parts that overflow when added", {3e38f, 3e38f, 0}, vec3(1), quat(1, 0, 0, 0)},
        {"large parts that still add up", {1e37f, -1e37f, 0}, vec3(1), quat(1, 0, 0, 0)},
        {"just below the bound", {9e36f, 9e36f, 9e36f}, {9e36f, 9e36f, 9e36f}, quat(1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EngineWorld w;
        Transform& t = w.world().createObject("Posed").transform();
        t.setLocalPosition(c.position);
        t.setLocalScale(c.scale);
        t.setLocalRotation(c.rotation);
        // Translation, rotation, scale, each as a full matrix. With a NaN position the last column
        // of the translation holds the NaN; the product multiplies that column by the zeros in the
        // fourth row of the other factors, and NaN times 0 is NaN, so the first three columns
        // catch it too.
        const glm::mat4 product = glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(c.rotation) *
                                  glm::scale(glm::mat4(1.0f), c.scale);
        const glm::mat4 m = t.localToWorldMatrix(); // a root: its local matrix
        // One sum over all ten parts stands in for ten checks, since a NaN or an infinity in one
        // of them makes the sum non-finite. Finite parts can do so as well: 3e38 + 3e38 passes the
        // largest float, about 3.4e38. Six parts of 9e36 come to 5.4e37 and stay finite.
        const float sum = c.position.x + c.position.y + c.position.z + c.scale.x + c.scale.y + c.scale.z +
                          c.rotation.x + c.rotation.y + c.rotation.z + c.rotation.w;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                // Finite poses are compared by value, which lets 0 and -0 match. The others are
                // compared by their bits, because a NaN is unequal to itself and a plain
                // comparison would fail even on identical results.
                if (std::isfinite(sum))
                    EXPECT_EQ(m[col][row], product[col][row]) << c.what << " [" << col << "][" << row << "]";
                else
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(m[col][row]),
                              std::bit_cast<std::uint32_t>(product[col][row]))
                        << c.what << " [" << col << "][" << row << "]";
            }
    }
}

TEST(Transform, DirectionVectorsFollowTheRotation) {
    EngineWorld w;
    Transform& t = w.world().createObject("Looker").transform();
    for (const DirectionCase& c : {
             DirectionCase{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
             DirectionCase{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, // positive yaw: +z towards +x
             DirectionCase{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, // positive pitch looks down
             DirectionCase{{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, // positive roll: +x towards +y
             DirectionCase{{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
         }) {
        // Each case sets all three angles, so nothing of the previous case carries over and one
        // object serves them all.
        t.setEulerAngles(c.euler);
        EXPECT_TRUE(near(t.forward(), c.forward)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_TRUE(near(t.right(), c.right)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_TRUE(near(t.up(), c.up)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
}

// ---- euler angles ----

const vec3 kAngles[] = {{0, 0, 0},      {30, 0, 0},     {0, 45, 0},   {0, 0, 60},     {30, 45, 60},
                        {-30, 200, 10}, {80, 300, 250}, {-85, 10, 5}, {10, 359, 359}, {45, -45, 45}};

TEST(Euler, AppliesZThenXThenY) {
    for (const vec3& a : kAngles) {
        // The factor on the right acts on a vector first, so the product Y * X * Z turns about z,
        // then x, then y.
        const glm::mat4 expected = glm::rotate(glm::mat4(1), glm::radians(a.y), {0, 1, 0}) *
                                   glm::rotate(glm::mat4(1), glm::radians(a.x), {1, 0, 0}) *
                                   glm::rotate(glm::mat4(1), glm::radians(a.z), {0, 0, 1});
        EXPECT_TRUE(sameRotation(engine::euler(a), glm::quat_cast(expected)))
            << a.x << " " << a.y << " " << a.z;
    }
    // A check that does not lean on the matrices: a yaw of 30 takes +z to (sin 30, 0, cos 30),
    // which is (0.5, 0, 0.866).
    EXPECT_TRUE(near(engine::euler(0, 30, 0) * vec3(0, 0, 1), {0.5f, 0, std::sqrt(3.0f) / 2}));
}

TEST(Euler, AnglesReadBackGiveTheSameRotation) {
    for (const vec3& a : kAngles) {
        const quat q = engine::euler(a);
        const vec3 back = engine::eulerDegrees(q);
        // The range is half open: a full turn has to come back as 0, not as 360.
        for (float d : {back.x, back.y, back.z}) {
            EXPECT_GE(d, 0.0f);
            EXPECT_LT(d, 360.0f);
        }
        EXPECT_TRUE(sameRotation(engine::euler(back), q, 0.05f)) << a.x << " " << a.y << " " << a.z;
        // Pitch within a quarter turn comes back as written, wrapped into [0, 360).
        auto wrap = [](float d) { return std::fmod(std::fmod(d, 360.0f) + 360.0f, 360.0f); };
        // The wrap adds a turn between two remainders because fmod keeps the sign of its input:
        // -30 stays -30, becomes 330, and stays 330, while 0 becomes 360 and then 0. The pitches
        // in kAngles end at 85 either way, short of the quarter turn where yaw and roll can no
        // longer be told apart.
        EXPECT_NEAR(back.x, wrap(a.x), 0.01f) << a.x << " " << a.y << " " << a.z;
        EXPECT_NEAR(back.y, wrap(a.y), 0.01f) << a.x << " " << a.y << " " << a.z;
        EXPECT_NEAR(back.z, wrap(a.z), 0.01f) << a.x << " " << a.y << " " << a.z;
    }
}

// At a pitch of 90 or -90 yaw and roll turn about the same line, so many angle triples give one
// rotation: (90, 0, 40) equals (90, 320, 0), and (270, 120, 15) equals (270, 135, 0). Only the
// rotation is compared, since the angles need not come back as written.
TEST(Euler, StraightUpOrDownStillReadsBackTheRotation) {
    for (const vec3& a : {vec3(90, 30, 0), vec3(-90, 30, 0), vec3(90, 0, 40), vec3(270, 120, 15)}) {
        const quat q = engine::euler(a);
        EXPECT_TRUE(sameRotation(engine::euler(engine::eulerDegrees(q)), q, 0.1f))
            << a.x << " " << a.y << " " << a.z;
    }
}

// Rotations are kept by their angles for the next ask: whatever came before, an ask gives the
// product of the three turns bit for bit. Angles that differ in one part only, or only in a
// zero's sign, are asked in turn many times over, so kept rotations meet angles close to theirs.
TEST(Euler, ARepeatedAskGivesTheRotationOfItsOwnAngles) {
    // The multiplication order has to match the one euler uses, y then x then z from the left.
    // Another grouping or order could round differently, and the comparison below allows no
    // difference at all.
    const auto product = [](vec3 a) {
        return engine::angleAxis(a.y, {0, 1, 0}) * engine::angleAxis(a.x, {1, 0, 0}) *
               engine::angleAxis(a.z, {0, 0, 1});
    };
    std::vector<vec3> asks;
    // Each pass varies pitch, yaw and roll in turn while the other two parts stay fixed, which
    // gives 900 triples; the four added below make 904.
    for (int i = 0; i < 300; ++i) {
        const float f = static_cast<float>(i);
        asks.push_back({f * 1.7f, 0.25f, -3.0f});
        asks.push_back({0.25f, f * 1.7f, -3.0f});
        asks.push_back({0.25f, -3.0f, f * 1.7f});
    }
    asks.push_back({0.0f, 0.0f, 0.0f});
    // Equal to the triple before it under ==, yet different in its bits. A lookup that compared by
    // value could hand out the rotation kept for the other zero.
    asks.push_back({-0.0f, 0.0f, 0.0f});
    asks.push_back({0.0f, 0.0f, -0.0f});
    asks.push_back({std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < asks.size(); ++i) {
            // 7 shares no factor with 904, so each round visits every triple once, in a scattered
            // order: 0, 7, 14 and so on, wrapping from 903 to 6. The 13 moves the start, so rounds
            // begin at 0, 13 and 26.
            const vec3 a = asks[(i * 7 + static_cast<std::size_t>(round) * 13) % asks.size()];
            const quat want = product(a), got = engine::euler(a);
            // Compares raw bytes, which tells 0 from -0 and lets equal NaN patterns match.
            ASSERT_EQ(std::memcmp(&want, &got, sizeof(quat)), 0) << a.x << " " << a.y << " " << a.z;
        }
}

// ---- rotations ----

TEST(Rotation, LookRotationPointsForwardAndKeepsUpUp) {
    // None of these is vertical, which the checks on right and up depend on. Two are longer than
    // one, so the expected direction is normalised before comparing.
    for (const vec3& f :
         {vec3(0, 0, 1), vec3(1, 0, 0), vec3(-1, 0, -1), vec3(0.3f, -0.8f, 0.5f), vec3(0, 0, -4)}) {
        const quat q = engine::lookRotation(f);
        EXPECT_TRUE(near(q * vec3(0, 0, 1), glm::normalize(f))) << f.x << " " << f.y << " " << f.z;
        EXPECT_NEAR((q * vec3(1, 0, 0)).y, 0.0f, 1e-5f) << "right stays level";
        EXPECT_GT((q * vec3(0, 1, 0)).y, 0.0f) << "up stays up";
    }
    EXPECT_TRUE(sameRotation(engine::lookRotation({1, 0, 0}), engine::euler(0, 90, 0)));
    // Forward and up are parallel here, so they fix no right axis. Only the forward direction is
    // checked; the roll is left open.
    const quat upward = engine::lookRotation({0, 1, 0});
    EXPECT_TRUE(near(upward * vec3(0, 0, 1), {0, 1, 0})) << "looking along up still looks that way";
    // A zero vector names no direction and gives no rotation rather than NaN.
    EXPECT_TRUE(sameRotation(engine::lookRotation({0, 0, 0}), quat(1, 0, 0, 0)));
}

TEST(Rotation, RotateTowardsTurnsAtMostTheGivenAngle) {
    const quat from = engine::euler(0, 0, 0);
    const quat to = engine::euler(0, 90, 0);
    quat q = engine::rotateTowards(from, to, 30);
    EXPECT_NEAR(engine::angleBetween(from, q), 30.0f, 0.01f);
    EXPECT_NEAR(engine::angleBetween(q, to), 60.0f, 0.01f);
    // Two more steps of 30 use up the remaining 60, so the third step in all ends on the target.
    q = engine::rotateTowards(q, to, 30);
    q = engine::rotateTowards(q, to, 30);
    EXPECT_TRUE(sameRotation(q, to));
    EXPECT_TRUE(sameRotation(engine::rotateTowards(from, to, 500), to)) << "no overshoot";
    // A quaternion and its negation are the same rotation. Taken as it stands, -to would lie 270
    // degrees away instead of 90.
    EXPECT_TRUE(sameRotation(engine::rotateTowards(from, -to, 30), engine::euler(0, 30, 0)))
        << "the short way, whatever the sign";
    // A yaw of -170 is also 190, so the gap is 20 degrees and a step of 10 ends at 180.
    EXPECT_TRUE(sameRotation(engine::rotateTowards(engine::euler(0, 170, 0), engine::euler(0, -170, 0), 10),
                             engine::euler(0, 180, 0)))
        << "across the back, not the long way round";
}

TEST(Rotation, NlerpBlendsTheShortWayAndStaysNormalised) {
    const quat a = engine::euler(0, 0, 0);
    const quat b = engine::euler(0, 90, 0);
    EXPECT_TRUE(sameRotation(engine::nlerp(a, b, 0), a));
    EXPECT_TRUE(sameRotation(engine::nlerp(a, b, 1), b));
    // Halfway is where a normalised straight blend agrees exactly with an even turn; at other
    // fractions the angle would differ a little from 90 * t.
    EXPECT_TRUE(sameRotation(engine::nlerp(a, b, 0.5f), engine::euler(0, 45, 0)));
    EXPECT_TRUE(sameRotation(engine::nlerp(a, b, 3), b)) << "t is clamped";
    EXPECT_TRUE(sameRotation(engine::nlerp(a, b, -1), a));
    EXPECT_TRUE(sameRotation(engine::nlerp(a, -b, 0.5f), engine::euler(0, 45, 0)));
    // The plain blend at 0.3 has a length of about 0.94, so this holds only because the result is
    // scaled back to one.
    EXPECT_NEAR(glm::length(engine::nlerp(a, b, 0.3f)), 1.0f, 1e-6f);
    // These two quaternions have a dot product of cos 170, about -0.98. One has to be negated
    // before blending, or the middle would come out at a yaw of 0 instead of 180.
    const quat far = engine::euler(0, 170, 0), back = engine::euler(0, -170, 0);
    EXPECT_TRUE(sameRotation(engine::nlerp(far, back, 0.5f), engine::euler(0, 180, 0)));
}

// ---- springs ----

struct SpringCase {
    float from, to, smoothTime, dt, velocity;
};

TEST(SmoothDamp, NeverOvershootsAndConverges) {
    for (const SpringCase& c : {SpringCase{0, 10, 0.3f, 1.0f / 60, 0}, SpringCase{10, -4, 1.0f, 1.0f / 60, 0},
                                SpringCase{0, 1, 0.1f, 0.5f, 0}, SpringCase{0, 5, 0.5f, 0.02f, 80},
                                SpringCase{5, 0, 0.2f, 1.0f / 30, -100}, SpringCase{0, 1, 2.0f, 0.1f, -3}}) {
        float x = c.from, v = c.velocity;
        // The sign of the way to go, so that (x - to) * side is positive only past the target.
        // From 10 to -4 it is -1, and x = -5 gives (-1) * (-1) = 1, an overshoot.
        const float side = c.to > c.from ? 1.0f : -1.0f;
        float t = 0;
        float atFourSmoothTimes = NAN;
        // Long enough for the slowest case to settle: 2000 steps of 1/60 are about 33 seconds, 33
        // times its smoothing time of 1.
        for (int i = 0; i < 2000; ++i) {
            // The velocity goes in and comes back changed through v; the next step needs it.
            x = engine::smoothDampStep(x, c.to, v, c.smoothTime, c.dt);
            t += c.dt;
            ASSERT_LE((x - c.to) * side, 1e-5f) << "overshot at step " << i << " from " << c.from;
            // NaN means not yet taken, so only the first position at or after that time is kept.
            // With steps of 0.5 and a smoothing time of 0.1 that is the very first step.
            if (std::isnan(atFourSmoothTimes) && t >= 4 * c.smoothTime) atFourSmoothTimes = x;
        }
        EXPECT_NEAR(x, c.to, 1e-4f) << "from " << c.from;
        EXPECT_NEAR(v, 0.0f, 1e-3f) << "from " << c.from;
        // Starts that already race towards the target are left out of this check. From 10 to -4
        // the allowed rest is 0.02 * 14 + 0.05 = 0.33.
        if (c.velocity * side <= 0) {
            EXPECT_LT(std::abs(atFourSmoothTimes - c.to), 0.02f * std::abs(c.to - c.from) + 0.05f)
                << "from " << c.from << ": most of the way after four smoothing times";
        }
    }
}

TEST(SmoothDamp, VectorsStopOnTheTargetRatherThanPassIt) {
    // At this speed a step of 0.1 would cover 50 units, and the target is 1 away. The velocity has
    // to be cleared along with the stop, or the next step would leave the target again.
    vec3 v(0, 0, 500);
    const vec3 x = engine::smoothDampStep(vec3(0), vec3(0, 0, 1), v, 0.2f, 0.1f);
    EXPECT_TRUE(near(x, {0, 0, 1}));
    EXPECT_TRUE(near(v, vec3(0)));
}

// ---- random ----

TEST(Random, TheSameSeedGivesTheSameNumbers) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const auto x = a.next();
        EXPECT_EQ(x, b.next());
        // Judged over the whole run, since two seeds may agree on a single draw. Once a difference
        // is found, c is no longer drawn from.
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
    a.setSeed(42);
    b.setSeed(42);
    EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    EngineWorld w1, w2;
    EXPECT_EQ(w1.world().random().next(), w2.world().random().next()) << "the fixture's seed is fixed";
}

TEST(Random, RangesStayWithinTheirBounds) {
    engine::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // Whole arguments pick the range without its upper end, -3 to 3 here, which are the seven
        // values counted below. The float range further down may return its upper end.
        const int n = r.range(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 4) << "the upper bound of a whole-number range is excluded";
        seen.insert(n);
        const float f = r.range(2.5f, 3.0f);
        ASSERT_GE(f, 2.5f);
        ASSERT_LE(f, 3.0f);
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_LE(glm::length(r.pointInUnitSphere()), 1.0f);
        ASSERT_LE(glm::length(r.pointInUnitCircle()), 1.0f);
        ASSERT_NEAR(glm::length(r.rotation()), 1.0f, 1e-5f);
    }
    EXPECT_EQ(seen.size(), 7u) << "every value of the range comes up";
    // An empty or reversed range gives its lower bound instead of failing.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
}

} // namespace
} // namespace farmstead::enginetest
