// Registers the component types of the warehouse, the output areas, customers, trucks and money piles, by the
// names content uses.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerSellingComponents(engine::ComponentRegistry& registry);
}
