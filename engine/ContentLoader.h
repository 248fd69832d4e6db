// Scene and template files: JSON (comments allowed) turned into dormant object trees, with
// references resolved after the whole file is read; and copying trees for instantiate.
#pragma once

#include "engine/Scene.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class World;

class ContentLoader {
public:
    explicit ContentLoader(World& world) : world_(world) {}

    // Null after reporting the first error to the world (file, object path, field).
    std::unique_ptr<Scene> loadScene(const std::string& name, int buildIndex, const std::string* text);
    SceneObject* loadTemplate(const std::string& name);
    SceneObject& copyTree(const SceneObject& source, Transform* parent,
                          const std::function<void(SceneObject&)>& place);

private:
    struct Context;
    const nlohmann::json* templateJson(const std::string& name, std::string& error);
    bool expand(nlohmann::json& object, Context& ctx, const std::string& where, int depth);
    bool buildObject(nlohmann::json& object, Scene& scene, Transform* parent, Context& ctx);
    bool resolve(Context& ctx, Scene& scene);
    void checkTree(Context& ctx, SceneObject& object);
    bool readFile(const std::string& path, std::string& text, std::string& error);

    World& world_;
    std::map<std::string, nlohmann::json> templateFiles_;
};

} // namespace engine
