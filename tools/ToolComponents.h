// Registers the component types of the developer and showcase tools, by the names content uses.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerToolComponents(engine::ComponentRegistry& registry);
}
