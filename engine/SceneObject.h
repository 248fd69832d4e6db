// A scene object: a named, tagged node of the scene tree that owns its components.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;
class SceneObject;
class World;

namespace detail {
// The component as a T, or null. The runtime's cast walks the type's bases and compares type
// names each time; here what it found for a kind of component (not a T, or a T that far from
// the component) is kept per T and per thread in a small table by type, so a lookup asks the
// runtime once per kind. The place of the component within its whole object is part of what
// is kept: a T reached from elsewhere in the object goes the long way.
template <class T>
T* castComponent(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        struct Seen {
            const std::type_info* type = nullptr;
            std::ptrdiff_t fromTop = 0;
            std::ptrdiff_t toT = 0;
            bool isT = false;
        };
        struct Table {
            std::vector<Seen> slots = std::vector<Seen>(32);
            std::size_t used = 0;
            Seen& at(const std::type_info* type) {
                const std::size_t mask = slots.size() - 1;
                std::size_t i =
                    (reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9e3779b97f4a7c15ull >> 40 & mask;
                while (slots[i].type && slots[i].type != type) i = (i + 1) & mask;
                return slots[i];
            }
        };
        thread_local Table seen;
        const std::type_info* type = &typeid(*c);
        char* const self = reinterpret_cast<char*>(c);
        const std::ptrdiff_t fromTop = self - static_cast<char*>(dynamic_cast<void*>(c));
        if (const Seen& s = seen.at(type); s.type && s.fromTop == fromTop)
            return s.isT ? reinterpret_cast<T*>(self + s.toT) : nullptr;
        T* t = dynamic_cast<T*>(c);
        if (seen.at(type).type) return t;
        if (2 * (seen.used + 1) > seen.slots.size()) {
            std::vector<Seen> old(seen.slots.size() * 2);
            old.swap(seen.slots);
            for (const Seen& o : old)
                if (o.type) seen.at(o.type) = o;
        }
        ++seen.used;
        seen.at(type) = {type, fromTop, t ? reinterpret_cast<char*>(t) - self : 0, t != nullptr};
        return t;
    }
}
} // namespace detail

// An object's tag. Setting it tells the world, which keeps an index of tagged objects so a search by
// tag never walks the scene tree.
class Tag {
public:
    explicit Tag(SceneObject& owner) : owner_(owner) {}
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag& other) { return other.value_ == value_ ? *this : *this = other.value_; }
    Tag& operator=(std::string value);
    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    friend bool operator==(const Tag& a, const std::string& b) { return a.value_ == b; }
    friend bool operator==(const Tag& a, const char* b) { return a.value_ == b; }

private:
    SceneObject& owner_;
    std::string value_ = "Untagged";
};

class SceneObject : public Handled {
public:
    explicit SceneObject(std::string objectName = "Object");
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;
    // Objects come and go by the thousand a minute (products, coins, effects): a freed object's
    // memory is kept for the next one rather than handed back to the heap each time.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    std::string name;
    Tag tag{*this};
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    World& world() const;

    bool activeFlag() const { return activeFlag_; }
    bool isActiveInTree() const { return activeInTree_; }
    void setActive(bool active);
    bool isDestroyed() const { return destroyPending_; }
    // Moves this object's whole tree out of the scene, so it survives scene changes.
    void keepAcrossScenes();

    template <class T, class... A>
    T& addComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        c->template setHooksOf<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = detail::castComponent<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = detail::castComponent<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T>
    T* findInTree(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->object().findInTree<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAllInTree(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // "/Root/Child/Leaf" within its scene.
    std::string path() const;

private:
    friend class Scene;
    friend class World;
    friend class Transform;
    friend class Component;
    friend class ContentLoader;

    Component& attach(std::unique_ptr<Component> component);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInTree_) return;
        for (const auto& c : components_)
            if (auto* t = detail::castComponent<T>(c.get())) out.push_back(t);
        for (Transform* child : transform_.children())
            child->object().collectInChildren<T>(out, includeInactive);
    }

    friend class Tag;

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    std::size_t indexInScene_ = 0;
    bool activeFlag_ = true;
    bool activeInTree_ = false;
    bool destroyPending_ = false;
};

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}
template <class T>
T* Component::findInTree(bool includeInactive) const {
    return object_->findInTree<T>(includeInactive);
}

} // namespace engine
