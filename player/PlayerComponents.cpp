// The component types of the farmer, the carried stack, the water, the pier and the boat.
#include "player/PlayerComponents.h"

#include "engine/ComponentRegistry.h"
#include "player/BoatControl.h"
#include "player/Collected.h"
#include "player/PierControl.h"
#include "player/Player.h"
#include "player/WaterOnOffControl.h"

namespace farmstead {

void registerPlayerComponents(engine::ComponentRegistry& r) {
    r.add<Player>("Player");
    r.add<Collected>("Collected");
    r.add<PierControl>("PierControl");
    r.add<BoatControl>("BoatControl");
    r.add<WaterOnOffControl>("WaterOnOffControl");
}

} // namespace farmstead
