// Low-poly unit meshes, few enough facets to read as flat-shaded figures.
#include "platform/sdl/PrimitiveMesh.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace engine;

namespace {

// Each shape function appends plain triangles to a vertex list, three entries apiece and with no
// index buffer, and PrimitiveMesh::build() picks the function and its facet counts. Round shapes
// take their points from onCircle() and hand them to triangle() and quad(). All but the capsule
// leave w at 0. A capsule's vertices are not final positions: they need capsulePoint() and the
// real size before the caps are round.
constexpr float kPi = 3.14159265358979f;

void triangle(std::vector<vec4>& out, vec3 a, vec3 b, vec3 c, float w = 0.0f) {
    out.emplace_back(a, w);
    out.emplace_back(b, w);
    out.emplace_back(c, w);
}

// Splits into a-b-c and a-c-d, so the corners must follow the outline in order. `wab` goes to the
// first two corners and `wcd` to the last two.
void quad(std::vector<vec4>& out, vec3 a, vec3 b, vec3 c, vec3 d, float wab = 0.0f, float wcd = 0.0f) {
    out.emplace_back(a, wab);
    out.emplace_back(b, wab);
    out.emplace_back(c, wcd);
    out.emplace_back(a, wab);
    out.emplace_back(c, wcd);
    out.emplace_back(d, wcd);
}

// Starts at +z and turns towards +x: with 16 segments, i = 0 gives (0, y, radius) and i = 4 gives
// (radius, y, 0). Passing i = segments closes the circle, so callers can use s + 1 without
// wrapping it.
vec3 onCircle(int i, int segments, float radius, float y) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    return {std::sin(a) * radius, y, std::cos(a) * radius};
}

void cube(std::vector<vec4>& out) {
    const float h = 0.5f;
    // Each face as four corners, counter-clockwise seen from outside.
    const vec3 faces[6][4] = {
        {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}},
        {{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}},
        {{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}},
        {{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}},
        {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}},
        {{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}},
    };
    for (const auto& f : faces) quad(out, f[0], f[1], f[2], f[3]);
}

void sphere(std::vector<vec4>& out, int segments, int rings) {
    auto point = [&](int ring, int seg) {
        const float polar = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        return onCircle(seg, segments, 0.5f * std::sin(polar), 0.5f * std::cos(polar));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // On the first ring a and b are both the pole, on the last c and d are, so one
            // triangle is enough there. With 12 segments and 8 rings that makes 168 triangles.
            const vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            if (r == 0)
                triangle(out, a, c, d);
            else if (r == rings - 1)
                triangle(out, a, b, c);
            else
                quad(out, a, b, c, d);
        }
}

void cylinder(std::vector<vec4>& out, int segments) {
    for (int s = 0; s < segments; ++s) {
        const vec3 b0 = onCircle(s, segments, 0.5f, -0.5f), b1 = onCircle(s + 1, segments, 0.5f, -0.5f);
        const vec3 t0 = onCircle(s, segments, 0.5f, 0.5f), t1 = onCircle(s + 1, segments, 0.5f, 0.5f);
        quad(out, b0, b1, t1, t0);
        triangle(out, {0, 0.5f, 0}, t0, t1);
        triangle(out, {0, -0.5f, 0}, b1, b0);
    }
}

void cone(std::vector<vec4>& out, int segments) {
    for (int s = 0; s < segments; ++s) {
        const vec3 b0 = onCircle(s, segments, 0.5f, -0.5f), b1 = onCircle(s + 1, segments, 0.5f, -0.5f);
        triangle(out, b0, b1, {0, 0.5f, 0});
        triangle(out, {0, -0.5f, 0}, b1, b0);
    }
}

// A unit sphere split at its equator; each half carries the side it belongs to in w, with y
// the height within its cap (-1 to 1 over the whole sphere) and x, z on a circle of 0.5.
void capsule(std::vector<vec4>& out, int segments, int capRings) {
    auto capPoint = [&](int ring, int seg, float side) {
        // ring 0 at the pole, capRings at the equator
        const float polar = 0.5f * kPi * static_cast<float>(ring) / static_cast<float>(capRings);
        // Not round yet: with 3 rings, ring 1 is at 30 degrees, with a radius of 0.25 but a y of
        // 0.87, since y spans a full 1 per cap for capsulePoint() to scale.
        const vec3 p = onCircle(seg, segments, 0.5f * std::sin(polar), side * std::cos(polar));
        return p;
    };
    for (float side : {1.0f, -1.0f})
        for (int r = 0; r < capRings; ++r)
            for (int s = 0; s < segments; ++s) {
                const vec3 a = capPoint(r, s, side), b = capPoint(r, s + 1, side);
                const vec3 c = capPoint(r + 1, s + 1, side), d = capPoint(r + 1, s, side);
                if (r == 0)
                    triangle(out, a, c, d, side);
                else
                    quad(out, a, b, c, d, side, side);
            }
    // The straight part between the two equators.
    for (int s = 0; s < segments; ++s) {
        const vec3 b0 = onCircle(s, segments, 0.5f, 0), b1 = onCircle(s + 1, segments, 0.5f, 0);
        // Both edges sit at y = 0, so this band has no area until capsulePoint() moves them apart
        // by their w.
        quad(out, b0, b1, b1, b0, -1.0f, 1.0f); // bottom edge, then the same points on top
    }
}

void prism(std::vector<vec4>& out) {
    const float h = 0.5f;
    const vec3 front[3] = {{-h, -h, -h}, {h, -h, -h}, {0, h, -h}};
    // Listed from +x to -x, the reverse of the front, so the same 0, 2, 1 order faces outwards at
    // both ends.
    const vec3 back[3] = {{h, -h, h}, {-h, -h, h}, {0, h, h}};
    triangle(out, front[0], front[2], front[1]);
    triangle(out, back[0], back[2], back[1]);
    quad(out, {-h, -h, -h}, {-h, -h, h}, {0, h, h}, {0, h, -h}); // the slope towards -x
    quad(out, {h, -h, h}, {h, -h, -h}, {0, h, -h}, {0, h, h});   // the slope towards +x
    quad(out, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
}

void plane(std::vector<vec4>& out) {
    quad(out, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
}

void ring(std::vector<vec4>& out, int segments) {
    for (int s = 0; s < segments; ++s) {
        // The band runs from radius 0.39 to 0.5.
        const vec3 i0 = onCircle(s, segments, 0.5f * kRingInnerRadius, 0);
        const vec3 i1 = onCircle(s + 1, segments, 0.5f * kRingInnerRadius, 0);
        const vec3 o0 = onCircle(s, segments, 0.5f, 0), o1 = onCircle(s + 1, segments, 0.5f, 0);
        quad(out, i0, o0, o1, i1);
    }
}

} // namespace

PrimitiveMesh PrimitiveMesh::build(Primitive primitive) {
    PrimitiveMesh m;
    switch (primitive) {
    case Primitive::Cube:
        cube(m.vertices);
        break;
    case Primitive::Sphere:
        sphere(m.vertices, 12, 8);
        break;
    case Primitive::Cylinder:
        cylinder(m.vertices, 16);
        break;
    case Primitive::Cone:
        cone(m.vertices, 16);
        break;
    case Primitive::Capsule:
        capsule(m.vertices, 12, 3);
        break;
    case Primitive::Plane:
        plane(m.vertices);
        break;
    case Primitive::Ring:
        ring(m.vertices, 48);
        break;
    case Primitive::Prism:
        prism(m.vertices);
        break;
    }
    // A value outside the cases leaves the list empty.
    return m;
}

vec3 PrimitiveMesh::capsulePoint(vec4 v, vec3 size) {
    // Only a capsule has a nonzero w, written as exactly 1 or -1, so the exact compare holds.
    if (v.w == 0.0f) return vec3(v);
    // The caps' radius as a share of the height, at most half (then it is a sphere).
    const float k = size.y > kEpsilon ? std::min(0.5f, 0.5f * std::max(size.x, size.z) / size.y) : 0.5f;
    // For size (1, 2, 1) k is 0.25: the top pole (y = 1) lands at 0.5 and the upper equator (y =
    // 0) at 0.25. Stretched by the height of 2, the cap is 0.5 tall, which matches its radius.
    return {v.x, v.w * (0.5f - k) + v.y * k, v.z};
}

} // namespace platform
