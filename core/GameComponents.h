// Registers the game's component types, and the methods buttons bind to, by name.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerGameComponents(engine::ComponentRegistry& registry);
}
