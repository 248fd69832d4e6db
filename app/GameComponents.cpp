// The composition root of the component types: each folder registers its own.
#include "app/GameComponents.h"

#include "core/CoreComponents.h"
#include "economy/EconomyComponents.h"
#include "engine/EngineComponents.h"
#include "farm/FarmComponents.h"
#include "missions/MissionComponents.h"
#include "player/PlayerComponents.h"
#include "presentation/PresentationComponents.h"
#include "selling/SellingComponents.h"
#include "tools/ToolComponents.h"
#include "workers/WorkerComponents.h"

namespace farmstead {

// Fills one registry with the engine's component types and those of the game's folders by calling
// the register function of each in turn. `makeGameWorld` runs it on a new world before setting the
// content root, so the types are known before a scene is opened or content is checked.
void registerGameComponents(engine::ComponentRegistry& registry) {
    engine::registerEngineComponents(registry);
    registerCoreComponents(registry);
    registerFarmComponents(registry);
    registerPlayerComponents(registry);
    registerSellingComponents(registry);
    registerWorkerComponents(registry);
    registerEconomyComponents(registry);
    registerMissionComponents(registry);
    registerPresentationComponents(registry);
    registerToolComponents(registry);
}

} // namespace farmstead
