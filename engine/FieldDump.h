// Dumping objects and their components' fields as content JSON, for debugging: what a
// scene holds at this moment, in the form a content file would give it.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {

class Component;
class ComponentRegistry;
class SceneObject;

nlohmann::json dumpComponent(const ComponentRegistry& registry, Component& component);
// The object and its children; references as absolute object paths.
nlohmann::json dumpObject(const ComponentRegistry& registry, SceneObject& object);

} // namespace engine
