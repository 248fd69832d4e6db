// Transform poses and the scene tree's parent/child links.
#include "engine/Transform.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace

void Transform::setLocalPosition(vec3 p) {
    if (sameBits(p, localPosition_)) return;
    localPosition_ = p;
    poseChanged();
}

void Transform::setLocalRotation(quat q) {
    assignRotation(glm::normalize(q));
}

void Transform::setLocalEulerAngles(vec3 degrees) {
    assignRotation(euler(degrees));
}

void Transform::assignRotation(quat q) {
    if (sameBits(q, localRotation_)) return;
    localRotation_ = q;
    poseChanged();
}

void Transform::setLocalScale(vec3 s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    poseChanged();
}

// Walks down only through transforms that had something up to date: below one that had
// nothing, nothing was up to date either, and the volumes there have been told already.
void Transform::poseChanged() {
    const bool hadAny = cached_ != 0;
    cached_ = 0;
    if (watchers_ && hadAny) object_->world().physics().poseChanged(*this);
    if (!childKept_) return;
    childKept_ = false;
    for (Transform* c : children_)
        if (c->cached_ != 0) c->poseChanged();
}

namespace {

// Whether the parts of a pose add up to a number, as the sum of all ten would tell, without
// waiting on that sum's long chain: ten numbers each below 2^123 cannot add up past the
// largest float, and any infinity or NaN among them leaves the sum one too. Only a pose
// with a part between those bounds is added up.
bool poseIsFinite(vec3 p, vec3 s, quat q) {
    const float parts[] = {p.x, p.y, p.z, s.x, s.y, s.z, q.x, q.y, q.z, q.w};
    std::uint32_t widest = 0;
    for (float x : parts) widest = std::max(widest, std::bit_cast<std::uint32_t>(x) & 0x7fffffffu);
    if (widest < 0x7d000000u) return true;   // 2^123
    if (widest >= 0x7f800000u) return false; // an infinity or a NaN
    return std::isfinite(p.x + p.y + p.z + s.x + s.y + s.z + q.x + q.y + q.z + q.w);
}

} // namespace

// Translation, rotation and scale put together straight, rather than as a product of three
// matrices: the same numbers (up to the sign of a zero) for a tenth of the work. A pose that is
// not a number (or too large to add up) goes the long way, so it spreads as it always did.
glm::mat4 Transform::localMatrix() const {
    const vec3 p = localPosition_, s = localScale_;
    const quat q = localRotation_;
    if (!poseIsFinite(p, s, q))
        return glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(localRotation_) *
               glm::scale(glm::mat4(1.0f), s);
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    return glm::mat4(vec4(r[0] * s.x, 0.0f), vec4(r[1] * s.y, 0.0f), vec4(r[2] * s.z, 0.0f), vec4(p, 1.0f));
}

// Each part is worked out as the parent's part combined with the local one, in the same
// arithmetic whether it was kept or not, so a kept pose reads back bit for bit.
const glm::mat4& Transform::worldMatrix() const {
    if (!(cached_ & kMatrix)) {
        const glm::mat4 local = localMatrix();
        if (parent_) {
            parent_->childKept_ = true;
            world_ = parent_->worldMatrix() * local;
        } else {
            world_ = local;
        }
        cached_ |= kMatrix;
    }
    return world_;
}

const glm::mat4& Transform::inverseWorldMatrix() const {
    if (!(cached_ & kInverse)) {
        inverse_ = glm::inverse(worldMatrix());
        cached_ |= kInverse;
    }
    return inverse_;
}

vec3 Transform::workOutPosition() const {
    if (parent_) {
        parent_->childKept_ = true;
        worldPosition_ = vec3(parent_->worldMatrix() * vec4(localPosition_, 1.0f));
    } else {
        worldPosition_ = localPosition_;
    }
    cached_ |= kPosition;
    return worldPosition_;
}

// The parent's inverse is kept too, so moving a child about under a parent that stands still
// inverts nothing.
void Transform::setPosition(vec3 p) {
    setLocalPosition(parent_ ? vec3(parent_->inverseWorldMatrix() * vec4(p, 1.0f)) : p);
}

quat Transform::workOutRotation() const {
    if (parent_) {
        parent_->childKept_ = true;
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        worldRotation_ = localRotation_;
    }
    cached_ |= kRotation;
    return worldRotation_;
}

void Transform::setRotation(quat q) {
    q = glm::normalize(q);
    assignRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

vec3 Transform::workOutScale() const {
    if (parent_) {
        parent_->childKept_ = true;
        worldScale_ = parent_->worldScale() * localScale_;
    } else {
        worldScale_ = localScale_;
    }
    cached_ |= kScale;
    return worldScale_;
}

vec3 Transform::toWorld(vec3 local) const {
    return vec3(worldMatrix() * vec4(local, 1.0f));
}

vec3 Transform::toLocal(vec3 world) const {
    return vec3(inverseWorldMatrix() * vec4(world, 1.0f));
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at = at->parent_;
            if (!at) return nullptr;
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->object().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

int Transform::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : object_->scene().roots();
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(*this)) return; // a tree cannot hang under itself
    const vec3 worldPos = position();
    const quat worldRot = rotation();
    const vec3 oldWorldScale = worldScale();

    Scene& oldScene = object_->scene();
    if (parent_) {
        std::erase(parent_->children_, this);
    } else {
        oldScene.removeRoot(*this);
    }
    parent_ = newParent;
    Scene& newScene = newParent ? newParent->object().scene() : oldScene;
    if (&newScene != &oldScene) oldScene.moveTree(*object_, newScene);
    if (newParent) {
        newParent->children_.push_back(this);
    } else {
        newScene.addRoot(*this);
    }
    // A new parent is a new pose, even where the local one is kept, and maybe a new body.
    poseChanged();
    object_->world().physics().treeChanged(*this);
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        const vec3 parentScale = newParent ? newParent->worldScale() : vec3(1.0f);
        setLocalScale(vec3(parentScale.x != 0 ? oldWorldScale.x / parentScale.x : oldWorldScale.x,
                           parentScale.y != 0 ? oldWorldScale.y / parentScale.y : oldWorldScale.y,
                           parentScale.z != 0 ? oldWorldScale.z / parentScale.z : oldWorldScale.z));
    }
    object_->world().refreshActivation(*object_);
}

} // namespace engine
