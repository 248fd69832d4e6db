// Registers the component types of the missions and their pointer, by the names content uses.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerMissionComponents(engine::ComponentRegistry& registry);
}
