// Registers the component types of the farm controller, the plots and the livestock, by the names content
// uses.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerFarmComponents(engine::ComponentRegistry& registry);
}
