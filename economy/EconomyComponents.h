// Registers the component types of the money balance, unlock areas, upgrades, the shop and
// offline income, by the names content uses.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerEconomyComponents(engine::ComponentRegistry& registry);
}
