// Where a scene object stands: local pose under its parent, world pose on demand. The world
// pose is kept once worked out; a change to a local pose marks it stale in that transform and
// everything under it, so reading the pose of something whose parents stood still is a load.
#pragma once

#include "engine/Handle.h"
#include "engine/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class Volume;

class Transform : public Handled {
public:
    explicit Transform(SceneObject& owner) : object_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *object_; }

    vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(vec3 p);
    quat localRotation() const { return localRotation_; }
    void setLocalRotation(quat q);
    vec3 localScale() const { return localScale_; }
    void setLocalScale(vec3 s);
    vec3 localEulerDegrees() const { return engine::eulerDegrees(localRotation_); }
    void setLocalEulerAngles(vec3 degrees);

    // A read of a pose that is up to date costs a test and a load; only a stale one goes out of line.
    vec3 position() const { return (cached_ & kPosition) ? worldPosition_ : workOutPosition(); }
    void setPosition(vec3 p);
    quat rotation() const { return (cached_ & kRotation) ? worldRotation_ : workOutRotation(); }
    void setRotation(quat q);
    vec3 eulerDegrees() const { return engine::eulerDegrees(rotation()); }
    void setEulerAngles(vec3 degrees) { setRotation(euler(degrees)); }
    vec3 worldScale() const { return (cached_ & kScale) ? worldScale_ : workOutScale(); }

    glm::mat4 localToWorldMatrix() const { return worldMatrix(); }
    glm::mat4 worldToLocalMatrix() const { return inverseWorldMatrix(); }
    vec3 toWorld(vec3 local) const;
    vec3 toLocal(vec3 world) const;
    vec3 toWorldDirection(vec3 local) const { return rotation() * local; }
    vec3 toLocalDirection(vec3 world) const { return glm::inverse(rotation()) * world; }

    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }
    void translate(vec3 worldDelta) { setPosition(position() + worldDelta); }

    Transform* parent() const { return parent_; }
    // Re-parents this transform; with keepWorldPose the object stays where it is on screen.
    // A null parent makes it a root of its scene.
    void setParent(Transform* newParent, bool keepWorldPose = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or a path of names separated by '/'; null when there is none.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const;
    Transform& root();

private:
    friend class SceneObject;
    friend class Scene;
    friend class World;
    friend class Physics;
    friend class ContentLoader;

    // Which parts of the world pose are up to date. A transform with any of them up to date
    // has a parent with some up to date too, so marking stops where it finds nothing to mark.
    enum Cached : std::uint8_t {
        kMatrix = 1,
        kInverse = 2,
        kPosition = 4,
        kRotation = 8,
        kScale = 16,
    };
    // The local pose changed, or the parent did: everything below must work its pose out again.
    void poseChanged();
    vec3 workOutPosition() const;
    quat workOutRotation() const;
    vec3 workOutScale() const;
    void assignRotation(quat q); // as given: the callers have normalised it
    const glm::mat4& worldMatrix() const;
    glm::mat4 localMatrix() const;
    const glm::mat4& inverseWorldMatrix() const;

    SceneObject* object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    vec3 localPosition_{0.0f};
    quat localRotation_{1, 0, 0, 0};
    vec3 localScale_{1.0f};
    mutable std::uint8_t cached_ = 0;
    // Set whenever a child works out a part of its pose from this one (so may have kept it), and
    // cleared as this pose goes stale: a move with no child keeping anything passes the children by.
    mutable bool childKept_ = false;
    // Volumes on this object the physics tracks: they hear when the world pose goes stale.
    Volume* watchers_ = nullptr;
    mutable vec3 worldPosition_{0.0f};
    mutable quat worldRotation_{1, 0, 0, 0};
    mutable vec3 worldScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverse_{1.0f};
};

} // namespace engine
