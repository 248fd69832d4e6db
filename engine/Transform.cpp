// Transform poses and the scene tree's parent/child links.
#include "engine/Transform.h"

#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return vec3(parent_->localToWorldMatrix() * vec4(localPosition_, 1.0f));
}

void Transform::setPosition(vec3 p) {
    localPosition_ = parent_ ? vec3(parent_->worldToLocalMatrix() * vec4(p, 1.0f)) : p;
}

quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(quat q) {
    q = glm::normalize(q);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

vec3 Transform::worldScale() const {
    return parent_ ? parent_->worldScale() * localScale_ : localScale_;
}

vec3 Transform::toWorld(vec3 local) const {
    return vec3(localToWorldMatrix() * vec4(local, 1.0f));
}

vec3 Transform::toLocal(vec3 world) const {
    return vec3(worldToLocalMatrix() * vec4(world, 1.0f));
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
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        const vec3 parentScale = newParent ? newParent->worldScale() : vec3(1.0f);
        localScale_ = vec3(parentScale.x != 0 ? oldWorldScale.x / parentScale.x : oldWorldScale.x,
                           parentScale.y != 0 ? oldWorldScale.y / parentScale.y : oldWorldScale.y,
                           parentScale.z != 0 ? oldWorldScale.z / parentScale.z : oldWorldScale.z);
    }
    object_->world().refreshActivation(*object_);
}

} // namespace engine
