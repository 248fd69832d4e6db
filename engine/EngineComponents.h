// Registers the engine's own component types under the names content uses.
#pragma once

namespace engine {
class ComponentRegistry;
void registerEngineComponents(ComponentRegistry& registry);
} // namespace engine
