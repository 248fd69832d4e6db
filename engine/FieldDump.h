// Dumping objects and their components' fields as content JSON, for debugging: what a
// scene holds at this moment, in the form a content file would give it.
#pragma once

// The declarations only: whoever reads a dump includes the library itself.
#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class ComponentRegistry;
class SceneObject;

nlohmann::json dumpComponent(const ComponentRegistry& registry, Component& component);
// The object and its children; references as absolute object paths.
nlohmann::json dumpObject(const ComponentRegistry& registry, SceneObject& object);

} // namespace engine
