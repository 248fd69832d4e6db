// The physics world: integrates dynamic bodies, lets them fall onto the ground and pushes
// them out of solid volumes, and reports trigger contacts after each physics step.
#pragma once

#include "engine/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Body;
class Transform;
class Volume;
class World;

class Physics {
public:
    static constexpr int kLayerCount = 32;
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    vec3 gravity{0, -9.81f, 0};

    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The layer matrix: every pair of layers meets unless told otherwise.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layersMeet(int a, int b) const;

    // Volumes overlapping an axis-aligned box, on the layers of the mask, in creation order.
    // The query box may be turned by `rotation`.
    std::vector<Volume*> overlapBox(vec3 center, vec3 halfExtents, std::uint32_t layerMask = kAllLayers,
                                    quat rotation = quat(1, 0, 0, 0)) const;
    // True when the two volumes, as they now stand, overlap.
    static bool overlaps(const Volume& a, const Volume& b);

    // One physics step: called by the world after the physics-step hooks. Bodies move and
    // trigger contacts are compared; no game code runs during it.
    void step(float dt);
    // The trigger hooks of the last step, in pair order: called by the world right after it.
    void deliverTriggers();

    // Called by volumes and bodies as they are activated and deactivated. Removing a volume
    // ends its trigger contacts at once: both sides hear the exit while both still exist.
    void add(Volume& volume);
    void remove(Volume& volume);
    void add(Body& body);
    void remove(Body& body);
    void bodyCreated(Body& body);
    // A volume that goes without leaving, its scene dropped whole.
    void forget(Volume& volume);
    // What volumes and transforms say as they change, so a volume that stands still is never
    // looked at: the world pose of a transform with volumes went stale; a volume's shape changed.
    void poseChanged(const Transform& transform);
    void shapeChanged(const Volume& volume);
    // A transform changed parent: the body a volume under it belongs to may have changed.
    void treeChanged(const Transform& moved);
    std::uint64_t nextOrder() { return ++orderCounter_; }
    std::size_t volumeCount() const;

private:
    struct Impl;
    static void unwatch(Volume& volume);
    World& world_;
    std::array<std::uint32_t, kLayerCount> matrix_;
    std::uint64_t orderCounter_ = 0;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
