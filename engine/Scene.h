// A scene owns its objects. The world keeps the active scene, the objects kept across
// scenes, the templates, and scenes still loading in the background.
#pragma once

#include "engine/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class Scene {
public:
    // A live scene's objects take part in the game; a scene that is loading, or holds
    // templates, keeps its objects dormant.
    Scene(World& world, std::string name, int buildIndex, bool live);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLive() const { return live_; }

    // A new object under `parent` (which must be in this scene) or as a root; dormant
    // until the caller activates it through the world.
    SceneObject& createDormant(std::string name, Transform* parent = nullptr);
    const std::vector<Transform*>& roots() const { return roots_; }
    std::size_t objectCount() const { return objects_.size(); }
    // "/A/B" from the roots, first match by name at each level.
    SceneObject* findPath(std::string_view path) const;

private:
    friend class World;
    friend class Transform;
    friend class SceneObject;

    void adopt(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> release(SceneObject& object);
    void moveTree(SceneObject& root, Scene& to);
    void addRoot(Transform& t) { roots_.push_back(&t); }
    void removeRoot(Transform& t);

    World* world_;
    std::string name_;
    int buildIndex_;
    bool live_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Transform*> roots_;
};

} // namespace engine
