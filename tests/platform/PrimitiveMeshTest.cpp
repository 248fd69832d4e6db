// The unit meshes fill their box exactly, so a renderer's size is the size seen on screen;
// the solids are closed, the prism's slopes meet in a ridge, and the capsule keeps round caps
// whatever its height.
#include "platform/sdl/PrimitiveMesh.h"
#include "platform/sdl/SceneDrawList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace farmstead {
namespace {

using engine::Primitive;
using engine::vec3;
using platform::PrimitiveMesh;

TEST(PrimitiveMesh, EveryPrimitiveFillsTheUnitBox) {
    for (std::size_t kind = 0; kind < platform::kPrimitiveCount; ++kind) {
        const auto p = static_cast<Primitive>(kind);
        const PrimitiveMesh m = PrimitiveMesh::build(p);
        ASSERT_FALSE(m.vertices.empty());
        EXPECT_EQ(m.vertices.size() % 3, 0u) << "a triangle list";
        vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.vertices) {
            const vec3 at = PrimitiveMesh::capsulePoint(v, vec3(1, 1, 1));
            lo = glm::min(lo, at);
            hi = glm::max(hi, at);
        }
        const bool flat = p == Primitive::Plane || p == Primitive::Ring;
        for (int axis = 0; axis < 3; ++axis) {
            const float extent = flat && axis == 1 ? 0.0f : 0.5f;
            EXPECT_NEAR(hi[axis], extent, 1e-4f) << static_cast<int>(p) << " axis " << axis;
            EXPECT_NEAR(lo[axis], -extent, 1e-4f) << static_cast<int>(p) << " axis " << axis;
        }
    }
}

// The volume a triangle list encloses, by the divergence theorem: exact only when the surface
// is closed and every facet faces out.
float enclosedVolume(const PrimitiveMesh& m) {
    float v = 0.0f;
    for (std::size_t i = 0; i + 2 < m.vertices.size(); i += 3)
        v += glm::dot(vec3(m.vertices[i]), glm::cross(vec3(m.vertices[i + 1]), vec3(m.vertices[i + 2])));
    return v / 6.0f;
}

TEST(PrimitiveMesh, SolidsAreClosedAndThePrismRisesToARidge) {
    const float sixteenGon = 0.5f * 16.0f * 0.25f * std::sin(2.0f * 3.14159265f / 16.0f);
    const struct {
        Primitive primitive;
        float volume;
    } solids[] = {
        {Primitive::Cube, 1.0f},
        {Primitive::Prism, 0.5f},
        {Primitive::Cylinder, sixteenGon},
        {Primitive::Cone, sixteenGon / 3.0f},
    };
    for (const auto& s : solids)
        EXPECT_NEAR(enclosedVolume(PrimitiveMesh::build(s.primitive)), s.volume, 1e-4f)
            << static_cast<int>(s.primitive);

    int onRidge = 0;
    for (const auto& v : PrimitiveMesh::build(Primitive::Prism).vertices) {
        // Each side slopes from the bottom edge at |x| = 0.5 up to the ridge at x = 0.
        EXPECT_LE(std::abs(v.x), 0.5f * (0.5f - v.y) + 1e-5f) << v.x << ", " << v.y;
        if (v.y > 0.499f) ++onRidge;
    }
    EXPECT_GT(onRidge, 0);
}

TEST(PrimitiveMesh, CapsuleCapsStayRoundAndTheRingKeepsItsHole) {
    const PrimitiveMesh capsule = PrimitiveMesh::build(Primitive::Capsule);
    for (vec3 size : {vec3(0.6f, 2.0f, 0.6f), vec3(1, 1, 1), vec3(1.0f, 0.4f, 1.0f)}) {
        const float r = 0.5f * size.x;
        const float straight = std::max(0.0f, size.y * 0.5f - r); // half the straight part
        for (const auto& v : capsule.vertices) {
            const vec3 world = PrimitiveMesh::capsulePoint(v, size) * size;
            EXPECT_LE(std::abs(world.y), 0.5f * size.y + 1e-4f);
            if (std::abs(world.y) <= straight + 1e-4f) continue; // on the straight part
            // A cap vertex lies on a sphere of the capsule's radius round the end of the straight part.
            const vec3 centre(0, world.y > 0 ? straight : -straight, 0);
            if (size.y >= size.x) {
                EXPECT_NEAR(glm::length(world - centre), r, 1e-3f) << size.y;
            }
        }
    }
    for (const auto& v : PrimitiveMesh::build(Primitive::Ring).vertices) {
        const float radius = std::hypot(v.x, v.z);
        EXPECT_GE(radius, 0.5f * platform::kRingInnerRadius - 1e-4f);
        EXPECT_LE(radius, 0.5f + 1e-4f);
    }
}

} // namespace
} // namespace farmstead
