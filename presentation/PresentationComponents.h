// Registers the component types of the camera rig and the world motion effects, by the names content uses.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace farmstead {
void registerPresentationComponents(engine::ComponentRegistry& registry);
}
