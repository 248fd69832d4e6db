// Registers the component types of the game manager, the saved state, sound, settings and loading, by the
// names content uses.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerCoreComponents(engine::ComponentRegistry& registry);
}
