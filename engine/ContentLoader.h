// Scene and template files: JSON (comments allowed) turned into dormant object trees, with
// templates laid over their bases and references resolved after the whole file is read; and
// copying trees for instantiate.
#pragma once

#include "engine/Scene.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class World;

class ContentLoader {
public:
    explicit ContentLoader(World& world) : world_(world) {}

    // Null after reporting the first error to the world (file, object path, field). `selfContained`
    // learns whether the scene came from its files alone: no reference reached an object kept across
    // scenes, so building it again later would give the same scene.
    std::unique_ptr<Scene> loadScene(const std::string& name, int buildIndex, const std::string* text,
                                     bool* selfContained = nullptr);
    SceneObject* loadTemplate(const std::string& name);
    // The copy's root is placed at `pose` (world position and rotation) when one is given, and
    // keeps the source's local pose under `parent` otherwise.
    struct CopyPose {
        vec3 position;
        quat rotation;
    };
    SceneObject& copyTree(const SceneObject& source, Transform* parent, const CopyPose* pose);
    // A template some loaded scene names as one of its parts (a farm, a panel): it is checked
    // within that scene, as its references may lead to the scene's other objects.
    bool composedByScene(const std::string& name) const;

private:
    struct Context;
    const nlohmann::json* templateJson(const std::string& name, std::string& error);
    bool expand(nlohmann::json& object, Context& ctx, const std::string& where, int depth);
    // `parentPath` is the path of `parent` ("" for a root), handed down rather than walked up for.
    bool buildObject(nlohmann::json& object, Scene& scene, Transform* parent, const std::string& parentPath,
                     Context& ctx);
    bool resolve(Context& ctx, Scene& scene);
    void checkTree(Context& ctx, SceneObject& object);
    bool enterBase(Context& ctx, const std::string& name, const std::string& where);
    bool layOver(nlohmann::json& base, const nlohmann::json& object, Context& ctx, const std::string& where);
    std::string childName(const nlohmann::json& child);
    std::string templatePath(const std::string& name) const;
    bool readFile(const std::string& path, std::string& text, std::string& error);

    // Bounds on what content may build; each reports into the context and says whether to go on.
    bool enterTemplate(Context& ctx, const std::string& where, const std::string& name);
    bool withinBounds(Context& ctx, const std::string& where, const Transform* parent);
    std::string madeFromNote(Context& ctx, const SceneObject& object);
    std::string loadingCycle(const std::string& name) const;
    std::string usedBy() const;

    // The lists a copy works in, kept between copies.
    struct CopyScratch {
        struct Node {
            const SceneObject* object;
            std::size_t children;
        };
        std::vector<Node> tree;
        std::vector<const Transform*> walk;
        std::vector<std::pair<const Handled*, Handled*>> map;
        std::vector<Component*> copies;
    };

    World& world_;
    CopyScratch scratch_;
    bool copying_ = false;
    std::map<std::string, nlohmann::json> templateFiles_;
    std::set<std::string> composed_;
    std::vector<std::string> loading_; // templates whose files are loading, outermost first
    std::vector<std::string> users_;   // the template fields that asked for them
};

} // namespace engine
