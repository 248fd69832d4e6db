// Registers the component types of the harvest and carrying helpers, by the names content uses.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerWorkerComponents(engine::ComponentRegistry& registry);
}
