// Volumes as the physics sees them: world bounds under turned and scaled objects, and the
// overlap of every pair of shapes, touching against just apart, including the cases where the
// bounds meet but the shapes do not.
#include "EngineTestKit.h"
#include "engine/BoxVolume.h"
#include "engine/CapsuleVolume.h"
#include "engine/Physics.h"
#include "engine/SphereVolume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace farmstead::enginetest {
namespace {

using engine::Aabb;
using engine::vec3;
using engine::Volume;

// One description for all three shapes; make reads only the fields its shape uses. The box helper
// fills the first four members by position, so their order matters.
struct ShapeSpec {
    Volume::Shape shape;
    vec3 position{0.0f};
    vec3 euler{0.0f};
    vec3 size{2.0f}; // box
    float radius = 0.5f;
    float height = 2.0f;
    bool upright = true;
};

ShapeSpec box(vec3 at, vec3 euler = vec3(0.0f), vec3 size = vec3(2.0f)) {
    return {Volume::Shape::Box, at, euler, size};
}
ShapeSpec sphere(vec3 at, float radius = 0.5f) {
    ShapeSpec s{Volume::Shape::Sphere, at};
    s.radius = radius;
    return s;
}
// The height includes the round caps. With the defaults the capsule reaches 1 to each end, around
// a core line reaching 0.5. Upright it runs along y, otherwise along z.
ShapeSpec capsule(vec3 at, bool upright = true, float radius = 0.5f, float height = 2.0f) {
    ShapeSpec s{Volume::Shape::Capsule, at};
    s.radius = radius;
    s.height = height;
    s.upright = upright;
    return s;
}

class VolumeShapes : public ::testing::Test {
protected:
    // Builds an object with one volume from the description. The returned reference belongs to the
    // world and is good only until the object is destroyed.
    Volume& make(const ShapeSpec& spec) {
        engine::SceneObject& o = w.world().createObject("Shape");
        o.transform().setPosition(spec.position);
        o.transform().setEulerAngles(spec.euler);
        switch (spec.shape) {
        case Volume::Shape::Box: {
            auto& b = o.addComponent<engine::BoxVolume>();
            b.size = spec.size;
            return b;
        }
        case Volume::Shape::Sphere: {
            auto& s = o.addComponent<engine::SphereVolume>();
            s.radius = spec.radius;
            return s;
        }
        case Volume::Shape::Capsule: {
            auto& c = o.addComponent<engine::CapsuleVolume>();
            c.radius = spec.radius;
            c.height = spec.height;
            c.upright = spec.upright;
            return c;
        }
        }
        // Reached only for a value outside the three handled above; without it the function could
        // end without returning a volume.
        throw std::logic_error("unknown shape");
    }
    EngineWorld w;
};

struct OverlapCase {
    const char* name;
    ShapeSpec a, b;
    bool overlaps;
};

TEST_F(VolumeShapes, EveryPairOfShapesOverlapsOnlyWhereTheShapesMeet) {
    // Half the diagonal of a box of side 2. Turned by 45 degrees, such a box reaches this far
    // along x instead of 1, so its corner meets the face of an unturned box when the centres are 1
    // + r2 apart.
    const float r2 = std::sqrt(2.0f);
    // Touching counts as overlap: two spheres of radius 0.5 meet at a distance of 1. A sphere in
    // the cap corner is 1.06 from the end of the core line, too far, though the bounds meet. At a
    // box's edge, 1.3 leaves a gap of 0.42 and hits, 1.4 leaves 0.57 and misses. The crossing
    // edges each reach 1.414, so 2.8 meets and 2.85 does not; the face directions still overlap
    // there, and only the cross product of the two edges separates the boxes.
    const OverlapCase cases[] = {
        {"spheres touching", sphere(vec3(0)), sphere(vec3(1, 0, 0)), true},
        {"spheres apart", sphere(vec3(0)), sphere(vec3(1.01f, 0, 0)), false},
        {"sphere at a capsule's side", capsule(vec3(0)), sphere(vec3(1, 0.5f, 0)), true},
        {"sphere beside a capsule", capsule(vec3(0)), sphere(vec3(1.01f, 0.5f, 0)), false},
        {"sphere on a capsule's cap", capsule(vec3(0)), sphere(vec3(0, 1.5f, 0)), true},
        {"sphere above a capsule's cap", capsule(vec3(0)), sphere(vec3(0, 1.52f, 0)), false},
        {"sphere in a capsule's cap corner", capsule(vec3(0)), sphere(vec3(0.75f, 1.25f, 0)), false},
        {"crossed capsules touching", capsule(vec3(0)), capsule(vec3(1, 0, 0), false), true},
        {"crossed capsules apart", capsule(vec3(0)), capsule(vec3(1.01f, 0, 0), false), false},
        {"lying capsules end to end", capsule(vec3(0), false), capsule(vec3(0, 0, 2), false), true},
        {"sphere at a box's face", box(vec3(0)), sphere(vec3(1.5f, 0, 0)), true},
        {"sphere off a box's face", box(vec3(0)), sphere(vec3(1.51f, 0, 0)), false},
        {"sphere into a box's edge", box(vec3(0)), sphere(vec3(1.3f, 1.3f, 0)), true},
        {"sphere beyond a box's edge", box(vec3(0)), sphere(vec3(1.4f, 1.4f, 0)), false},
        {"sphere inside a box", box(vec3(0)), sphere(vec3(0.2f, 0, 0), 0.1f), true},
        {"sphere at a turned box's corner", box(vec3(0), vec3(0, 45, 0)), sphere(vec3(1.2f, 0, 0), 0.1f),
         true},
        {"sphere beside a turned box's face", box(vec3(0), vec3(0, 45, 0)),
         sphere(vec3(1.0f, 0, 1.0f), 0.25f), false},
        {"capsule at a box's face", box(vec3(0)), capsule(vec3(1.5f, 0, 0), false), true},
        {"capsule standing on a box", box(vec3(0)), capsule(vec3(0, 2.0f, 0)), true},
        {"capsule above a box", box(vec3(0)), capsule(vec3(0, 2.02f, 0)), false},
        {"capsule beyond a box's edge", box(vec3(0)), capsule(vec3(1.4f, 1.4f, 0), false), false},
        {"capsule through a box", box(vec3(0), vec3(0), vec3(0.2f, 4, 4)), capsule(vec3(0), false, 0.1f, 6),
         true},
        {"capsule along a turned box", box(vec3(0), vec3(0, 45, 0), vec3(4, 1, 0.5f)),
         capsule(vec3(0.9f, 0, 0.9f), false, 0.1f), false},
        {"boxes face to face", box(vec3(0)), box(vec3(2, 0, 0)), true},
        {"boxes apart", box(vec3(0)), box(vec3(2.01f, 0, 0)), false},
        {"box at a turned box's corner", box(vec3(0)), box(vec3(1 + r2, 0, 0), vec3(0, 45, 0)), true},
        {"box off a turned box's corner", box(vec3(0)), box(vec3(1.02f + r2, 0, 0), vec3(0, 45, 0)), false},
        {"turned box by a corner, bounds meet", box(vec3(0)), box(vec3(2.3f, 0, 2.3f), vec3(0, 45, 0)),
         false},
        {"edges crossing", box(vec3(0), vec3(0, 0, 45)), box(vec3(0, 2.8f, 0), vec3(45, 0, 0)), true},
        {"edges apart, only their cross tells", box(vec3(0), vec3(0, 0, 45)),
         box(vec3(0, 2.85f, 0), vec3(45, 0, 0)), false},
        // A point deep inside both boxes settles it at once; these sit close to such a point.
        {"small box inside a turned box's bounds, off its corner", box(vec3(0), vec3(0, 45, 0)),
         box(vec3(0.9f, 0, 0.9f), vec3(0), vec3(0.2f)), false},
        {"small box just inside a turned box's corner", box(vec3(0), vec3(0, 45, 0)),
         box(vec3(0.75f, 0, 0.75f), vec3(0), vec3(0.2f)), true},
        {"thin slab lying into a box's top", box(vec3(0)),
         box(vec3(0.5f, 1.04f, 0), vec3(0), vec3(3, 0.1f, 0.5f)), true},
        {"thin slab just above a box's top", box(vec3(0)),
         box(vec3(0.5f, 1.06f, 0), vec3(0), vec3(3, 0.1f, 0.5f)), false},
        {"turned slab through a turned box", box(vec3(0), vec3(0, 30, 0)),
         box(vec3(0, 0.5f, 0), vec3(20, 0, 10), vec3(6, 0.05f, 6)), true},
    };
    for (const OverlapCase& c : cases) {
        Volume& a = make(c.a);
        Volume& b = make(c.b);
        EXPECT_EQ(engine::Physics::overlaps(a, b), c.overlaps) << c.name;
        // The answer must not depend on the order of the arguments, so each mixed pair is asked
        // both ways.
        EXPECT_EQ(engine::Physics::overlaps(b, a), c.overlaps) << c.name << ", the other way round";
        // Clears the pair away before the next one is made. The references a and b must not be
        // used after this.
        w.world().destroy(a.object());
        w.world().destroy(b.object());
        w.frames(1);
    }
}

// Cart doubles x only, so a mix-up between local and world axes changes the numbers. Load's origin
// lies at x = 10 + 2 * 1, which is (12, 1, 0) in the world.
TEST_F(VolumeShapes, WorldBoundsFollowPositionRotationAndScale) {
    engine::SceneObject& parent = w.world().createObject("Cart");
    parent.transform().setPosition(vec3(10, 0, 0));
    parent.transform().setLocalScale(vec3(2, 1, 1));
    engine::SceneObject& child = w.world().createObject("Load", &parent.transform());
    child.transform().setLocalPosition(vec3(1, 1, 0));

    auto& crate = child.addComponent<engine::BoxVolume>();
    crate.size = vec3(1, 2, 4);
    // The centre is an offset in the object's own space and is scaled with it: 0.5 becomes 1, so
    // the box is centred at x = 13. Its half width of 0.5 becomes 1 as well, giving 12 to 14.
    crate.center = vec3(0.5f, 0, 0);
    Aabb b = crate.worldBounds();
    EXPECT_TRUE(near(b.min, vec3(12, 0, -2)));
    EXPECT_TRUE(near(b.max, vec3(14, 2, 2)));

    // Turned a quarter about y, the long side lies along x.
    child.transform().setLocalEulerAngles(vec3(0, 90, 0));
    // The turn happens below the parent's scale. The length of 4 spans -1 to 3 in Cart's x, which
    // doubles to 8 to 16. The centre offset turns from +x to -z, so z runs from -1 to 0.
    b = crate.worldBounds();
    EXPECT_TRUE(near(b.min, vec3(8, 0, -1), 1e-3f))
        << "the 4 long side now runs along the parent's doubled x";
    EXPECT_TRUE(near(b.max, vec3(16, 2, 0), 1e-3f));

    // The turn is taken back, so the two shapes below are measured from an unturned object at (12,
    // 1, 0).
    child.transform().setLocalEulerAngles(vec3(0));
    auto& ball = child.addComponent<engine::SphereVolume>();
    // A ball stays round under uneven scale: 0.5 times 2 gives a radius of 1 along y and z too,
    // although those axes are not scaled.
    ball.radius = 0.5f;
    b = ball.worldBounds();
    EXPECT_TRUE(near(b.min, vec3(11, 0, -1))) << "the largest scale axis sets the radius";
    EXPECT_TRUE(near(b.max, vec3(13, 2, 1)));

    // Third volume on the same object; each one reports its own bounds and not those of the
    // others.
    auto& pole = child.addComponent<engine::CapsuleVolume>();
    pole.radius = 0.25f;
    pole.height = 3;
    // Lying along z, the length keeps its 3, as z is not scaled, and reaches 1.5 each way. The
    // radius of 0.25 doubles to 0.5 across.
    pole.upright = false;
    b = pole.worldBounds();
    EXPECT_TRUE(near(b.min, vec3(11.5f, 0.5f, -1.5f))) << "lying along z; radius scaled by x";
    EXPECT_TRUE(near(b.max, vec3(12.5f, 1.5f, 1.5f)));

    // The scaled caps alone take up 1, more than the height of 0.2, so no core line is left and
    // the size is the diameter in each direction. The bounds follow the changed field without a
    // further call.
    pole.height = 0.2f;
    b = pole.worldBounds();
    EXPECT_TRUE(near(b.max - b.min, vec3(1, 1, 1))) << "a capsule shorter than its caps is a ball";
}

} // namespace
} // namespace farmstead::enginetest
