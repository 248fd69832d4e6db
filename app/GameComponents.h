// Every component type content files may name: the engine's and each game folder's.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerGameComponents(engine::ComponentRegistry& registry);
}
