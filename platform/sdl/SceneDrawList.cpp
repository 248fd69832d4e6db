// One walk down the scene trees with world matrices carried from parent to child, and the
// pose of the figure a branch belongs to; inactive branches are skipped whole.
#include "platform/sdl/SceneDrawList.h"

#include "platform/sdl/FigurePose.h"
#include "platform/sdl/PlayTracker.h"

#include "engine/AnimationController.h"
#include "engine/ClipPlayer.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace platform {

using namespace engine;

namespace {

// Turns the live scene objects into the flat lists of a SceneDrawList. gather() clears the lists,
// then runs visit() over both scenes; visit() works out an object's matrix and hands its
// components to mesh(), particles() or label(), which append to the list. Flat ground pieces wait
// in `planes` and `rings` with their height, because they can be sorted only once the walk is
// done. The list, view, tracker and catalogue are held by reference, so a walker must not outlive
// the gather() that made it.
struct Walker {
    SceneDrawList& list;
    const CameraView& view;
    PlayTracker& plays;
    const Catalogue& catalogue;
    double now;
    std::vector<std::pair<float, MeshInstance>> planes, rings;

    static const AnimationController* figureOf(const SceneObject& o) {
        const auto* figure = o.getComponent<AnimationController>();
        return figure && figure->isActivated() ? figure : nullptr;
    }

    // `around` is the pose of the figure this object belongs to, if any: its parts swing.
    void visit(Transform& t, const glm::mat4& parent, const FigurePose* around) {
        SceneObject& o = t.object();
        if (!o.isActiveInTree() || o.isDestroyed()) return;
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                                glm::mat4_cast(t.localRotation()) *
                                glm::scale(glm::mat4(1.0f), t.localScale());
        glm::mat4 world = parent * local;
        std::optional<FigurePose> own;
        // A figure takes its own pose and is not swung as a part of an outer one. `own` sits in
        // this call's frame, so the pointer to it holds for the children visited below.
        if (const AnimationController* figure = figureOf(o)) {
            own.emplace(catalogue, *figure, now);
            world = world * own->whole();
            around = &*own;
        } else if (glm::mat4 swing; around && around->movesParts() && around->part(o.name, swing)) {
            world = world * swing;
        }
        for (const auto& c : o.components()) {
            if (!c->isActivated()) continue;
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get()))
                mesh(*r, world);
            else if (auto* p = dynamic_cast<ParticleEffect*>(c.get()))
                particles(*p, world);
            else if (auto* l = dynamic_cast<TextLabel*>(c.get()); l && l->world)
                label(*l, world);
        }
        // What hangs beside a figure belongs to it too, so a tool its owner carries (a farmer's
        // scythe) swings with the arm that holds it.
        std::optional<FigurePose> beside;
        if (!own)
            for (Transform* child : t.children())
                if (const AnimationController* figure = figureOf(child->object());
                    figure && child->object().isActiveInTree()) {
                    beside.emplace(catalogue, *figure, now);
                    // Replaces any outer figure's pose, for the children only: this object's
                    // matrix and components are already done. The first active figure wins, and it
                    // still uses its own pose when visited.
                    around = &*beside;
                    break;
                }
        for (Transform* child : t.children()) visit(*child, world, around);
    }

    void mesh(const MeshRenderer& r, const glm::mat4& world) {
        MeshInstance m;
        // Size is applied before the offset, so it does not stretch the offset.
        m.model = world * glm::translate(glm::mat4(1.0f), r.offset) * glm::scale(glm::mat4(1.0f), r.size);
        m.color = r.color;
        const vec3 centre(m.model[3]);
        const vec3 ax(m.model[0]), ay(m.model[1]), az(m.model[2]);
        // Half the sum of the axis lengths is never less than half the box's diagonal, so the
        // sphere holds the whole box however it is turned: 1.5 against 0.87 for a unit cube.
        const float radius = 0.5f * (glm::length(ax) + glm::length(ay) + glm::length(az));
        // Comes before the shadow, so a culled object casts none.
        if (!view.mayShow(centre, radius)) {
            ++list.culled;
            return;
        }
        const auto kind = static_cast<std::size_t>(r.mesh);
        if (r.mesh == Primitive::Ring) {
            const float full = catalogue.ringFull();
            const float arc = r.getFloat(catalogue.ringFillParameter(), full) / full;
            // If `full` is 0 the division gives infinity or NaN, and the ring is drawn whole. With
            // a full of 4, a value of 1 fills a quarter.
            m.params.x = std::isfinite(arc) ? std::clamp(arc, 0.0f, 1.0f) : 1.0f;
        }
        if (r.mesh == Primitive::Capsule) {
            // Measured on the world axes, so the object's own scale counts as well as the
            // renderer's size.
            const float width = std::max(glm::length(ax), glm::length(az)), height = glm::length(ay);
            m.params.y = height > kEpsilon ? std::min(0.5f, 0.5f * width / height) : 0.5f;
        }
        if (r.shadow) shadow(m, ax, ay, az);
        const bool flat = r.mesh == Primitive::Plane || r.mesh == Primitive::Ring;
        // The tiny y term keeps a piece with no area from normalizing a zero vector. The 0.9 below
        // allows a tilt of about 26 degrees.
        const vec3 up = glm::normalize(glm::cross(az, ax) + vec3(0, 1e-6f, 0));
        if (flat && std::abs(centre.y) <= SceneDrawList::kGroundHeight && std::abs(up.y) > 0.9f) {
            (r.mesh == Primitive::Plane ? planes : rings).emplace_back(centre.y, m);
            return;
        }
        (m.color.w < 0.999f ? list.transparent : list.solid)[kind].push_back(m);
    }

    void shadow(const MeshInstance& m, vec3 ax, vec3 ay, vec3 az) {
        const vec3 centre(m.model[3]);
        const float footprint = 0.5f * std::max(glm::length(vec2(ax.x, ax.z)), glm::length(vec2(az.x, az.z)));
        const float bottom = centre.y - 0.5f * std::abs(ay.y);
        if (bottom < -0.5f) return; // under the ground
        // Reaches its limit of 0.75 at 6 units up. At 4 units it is 0.5: a unit cube's shadow
        // shrinks from 1.8 to 1.53 wide and its alpha from 0.3 to 0.15.
        const float lift = std::clamp(bottom / 8.0f, 0.0f, 0.75f);
        MeshInstance s;
        // A little wider than the figure, so it shows round it when seen from above and behind.
        const float size = (2.0f * footprint * 1.3f + 0.5f) * (1.0f - 0.3f * lift);
        s.model = glm::translate(glm::mat4(1.0f), vec3(centre.x, 0.0f, centre.z)) *
                  glm::scale(glm::mat4(1.0f), vec3(size, 1.0f, size));
        s.color = Color(0.08f, 0.1f, 0.16f, 0.3f * (1.0f - lift) * m.color.w);
        s.params = vec4(1, 0, 1, 0);
        list.shadows.push_back(s);
    }

    void particles(const ParticleEffect& effect, const glm::mat4& world) {
        if (!effect.isPlaying()) return;
        const float t = static_cast<float>(plays.sinceParticlePlay(effect, now)) * effect.simulationSpeed;
        // The floor keeps `life` above 0, as ages are divided by it.
        const float duration = std::max(effect.duration, 0.05f);
        // A long effect is a fountain of short-lived bits; a short one a single burst.
        const float life = std::min(duration, 1.2f);
        const float window = duration - life;
        // A duration of 1 leaves no window, so 24 bits start together; 3 leaves 1.8, for 52 bits
        // spread over it.
        const int count = std::min(80, 24 + static_cast<int>(16.0f * window));
        const vec3 origin(world[3]);
        // No bit is stored between frames: the same play count gives the same numbers again, so
        // each bit is worked out afresh from its age.
        std::uint32_t seed = static_cast<std::uint32_t>(effect.playCount) * 2654435761u;
        auto next = [&seed] {
            // Unsigned overflow wraps; the top 24 bits give a number from 0 up to but not
            // including 1.
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int i = 0; i < count; ++i) {
            const float born = window * static_cast<float>(i) / static_cast<float>(count);
            const float a = next() * 6.2831853f, up = 0.45f + 0.55f * next(), speed = 3.0f + 3.5f * next();
            const float shade = 0.8f + 0.4f * next(), spin = next() * 8.0f;
            const float age = t - born;
            // Tested only after all five random numbers are drawn; skipping earlier would shift
            // the numbers of later bits as others are born or die.
            if (age < 0.0f || age > life) continue;
            const vec3 velocity =
                speed * vec3(std::cos(a) * (1.0f - up * 0.6f), up * 1.6f, std::sin(a) * (1.0f - up * 0.6f));
            vec3 p = origin + velocity * age + vec3(0, -4.9f, 0) * age * age;
            p.y = std::max(p.y, 0.05f);
            const float k = age / life;
            const float size = 0.28f * (1.0f - k * k);
            MeshInstance m;
            m.model = glm::translate(glm::mat4(1.0f), p) *
                      glm::mat4_cast(angleAxis(spin * age * 57.3f, vec3(0.3f, 1, 0.2f))) *
                      glm::scale(glm::mat4(1.0f), vec3(size));
            // Shade can go up to 1.2, hence the cap. Alpha holds until two thirds of the life,
            // then falls to 0.
            m.color = Color(glm::min(vec3(effect.color) * shade, vec3(1.0f)),
                            effect.color.w * std::min(1.0f, (1.0f - k) * 3.0f));
            list.particles.push_back(m);
        }
    }

    void label(const TextLabel& l, const glm::mat4& world) {
        if (l.text.empty()) return;
        // Only the y axis sets the scale: font size 100 on an object scaled by 2 gives an em of 2.
        const float scale = glm::length(vec3(world[1]));
        list.labels.push_back(
            {vec3(world[3]), l.text, l.color, l.fontSize * SceneDrawList::kWorldFontUnit * scale});
    }
};

} // namespace

void SceneDrawList::clear() {
    for (auto& v : solid) v.clear();
    for (auto& v : transparent) v.clear();
    groundPlanes.clear();
    groundRings.clear();
    shadows.clear();
    particles.clear();
    labels.clear();
    culled = 0;
}

void SceneDrawList::gather(World& world, const CameraView& view, PlayTracker& plays,
                           const Catalogue& catalogue) {
    clear();
    Walker w{*this, view, plays, catalogue, world.time().gameSeconds, {}, {}};
    for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (Transform* root : scene->roots()) w.visit(*root, glm::mat4(1.0f), nullptr);
    // Lowest first; pieces at one height keep their order in the scene.
    auto byHeight = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(w.planes.begin(), w.planes.end(), byHeight);
    std::stable_sort(w.rings.begin(), w.rings.end(), byHeight);
    for (auto& [h, m] : w.planes) groundPlanes.push_back(m);
    for (auto& [h, m] : w.rings) groundRings.push_back(m);
}

// Labels and culled meshes are not counted.
std::size_t SceneDrawList::instanceCount() const {
    std::size_t n = groundPlanes.size() + groundRings.size() + shadows.size() + particles.size();
    for (const auto& v : solid) n += v.size();
    for (const auto& v : transparent) n += v.size();
    return n;
}

} // namespace platform
