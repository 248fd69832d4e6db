// Scene objects and scenes: ownership, paths, activation requests.
#include "engine/SceneObject.h"

#include "engine/FreeList.h"
#include "engine/Scene.h"
#include "engine/World.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Freed objects' memory, for the next object.
FreeList<kKeepFreedMemory ? 4096 : 0> freeObjects;

} // namespace

void* SceneObject::operator new(std::size_t size) {
    // Kept blocks are exactly sizeof(SceneObject) bytes, so a request of any other size, such as
    // from a larger derived class, goes to the heap.
    if (size == sizeof(SceneObject))
        if (void* kept = freeObjects.take()) return kept;
    return ::operator new(size);
}

void SceneObject::operator delete(void* memory, std::size_t size) {
    if (!memory) return;
    // The block goes back to the heap only when the list declines it.
    if (size == sizeof(SceneObject) && freeObjects.keep(memory)) return;
    ::operator delete(memory, size);
}

SceneObject::SceneObject(std::string objectName) : name(std::move(objectName)), transform_(*this) {
}

SceneObject::~SceneObject() {
    // An object no scene has adopted was never put in the tag index, so there is nothing to take
    // out.
    if (scene_) scene_->world().tagIndexRemove(*this, tag.str());
}

Tag& Tag::operator=(std::string value) {
    if (value == value_) return *this;
    // The old value is held on to because the index entry has to be removed under the tag it was
    // filed by, then added again under the new one.
    std::string before = std::exchange(value_, std::move(value));
    if (owner_.scene_) {
        World& world = owner_.scene_->world();
        world.tagIndexRemove(owner_, before);
        world.tagIndexAdd(owner_);
    }
    return *this;
}

World& SceneObject::world() const {
    return scene_->world();
}

void SceneObject::setActive(bool active) {
    if (activeFlag_ == active) return;
    activeFlag_ = active;
    world().refreshActivation(*this);
}

void SceneObject::keepAcrossScenes() {
    Transform& root = transform_.root();
    Scene& target = world().persistentScene();
    if (&root.object().scene() == &target) return;
    // This must come before moveTree, which changes what scene() returns: afterwards the root
    // would be looked for in the target's list and stay in the old one.
    root.object().scene().removeRoot(root);
    root.object().scene().moveTree(root.object(), target);
    target.addRoot(root);
}

Component& SceneObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    components_.push_back(std::move(component));
    Component& c = *components_.back();
    if (scene_) world().componentAttached(c);
    return c;
}

std::string SceneObject::path() const {
    std::string p;
    // Climbs from the leaf and prepends each name: "/Leaf", then "/Child/Leaf", then
    // "/Root/Child/Leaf".
    for (const Transform* t = &transform_; t; t = t->parent()) p = "/" + t->object().name + p;
    return p;
}

Scene::Scene(World& world, std::string name, int buildIndex, bool live)
    : world_(&world), name_(std::move(name)), buildIndex_(buildIndex), live_(live) {
}

Scene::~Scene() {
    // Children before parents is not needed: no hooks run here, objects just go.
    roots_.clear();
    // Each object's destructor reaches the world through this scene, so the world must still exist
    // here.
    objects_.clear();
}

SceneObject& Scene::createDormant(std::string name, Transform* parent) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject& o = *object;
    adopt(std::move(object));
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    } else {
        roots_.push_back(&o.transform_);
    }
    return o;
}

void Scene::adopt(std::unique_ptr<SceneObject> object) {
    // release() leaves scene_ set, so an object moving between scenes is not arriving and keeps
    // its one entry in the tag index.
    const bool arriving = !object->scene_;
    object->scene_ = this;
    object->indexInScene_ = objects_.size();
    if (arriving) world_->tagIndexAdd(*object);
    objects_.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::release(SceneObject& object) {
    const std::size_t i = object.indexInScene_;
    std::unique_ptr<SceneObject> out = std::move(objects_[i]);
    // The last object fills the gap, so removal takes constant time but changes the order:
    // releasing index 1 of 5 puts object 4 at index 1. When the object is itself last, its slot is
    // already null and must not be dereferenced.
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->indexInScene_ = i;
    }
    objects_.pop_back();
    return out;
}

void Scene::moveTree(SceneObject& root, Scene& to) {
    if (&to == this) return;
    // Only ownership moves; parent and child links stay as they are, so this loop's list is not
    // altered under it. Root lists are left to the caller.
    for (Transform* c : root.transform_.children()) moveTree(c->object(), to);
    to.adopt(release(root));
}

void Scene::removeRoot(Transform& t) {
    std::erase(roots_, &t);
}

SceneObject* Scene::findPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Transform* r : roots_)
        if (r->object().name == first) {
            // Roots may share a name: if the rest of the path is not found under one, the next is
            // tried.
            Transform* t = rest.empty() ? r : r->find(rest);
            if (t) return &t->object();
        }
    return nullptr;
}

} // namespace engine
