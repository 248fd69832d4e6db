// Registers the component types of the farmer, the carried stack, the water, the pier and the boat, by the
// names content uses.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerPlayerComponents(engine::ComponentRegistry& registry);
}
