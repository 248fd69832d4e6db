// The component types of the mission list, its panels and the pointer, with the handlers
// buttons may call.
#include "missions/MissionComponents.h"

#include "engine/ComponentRegistry.h"
#include "missions/MissionContentControl.h"
#include "missions/MissionControl.h"
#include "missions/MissionPointerControl.h"

namespace farmstead {

void registerMissionComponents(engine::ComponentRegistry& r) {
    r.add<MissionControl>("MissionControl")
        .method("RewardButtonPressed", &MissionControl::RewardButtonPressed)
        .method("MissionButtonPressed", &MissionControl::MissionButtonPressed)
        .method("DebugMissionPass", &MissionControl::DebugMissionPass);
    r.add<MissionContentControl>("MissionContentControl")
        .method("MissionButtonPressed", &MissionContentControl::MissionButtonPressed);
    r.add<MissionPointerControl>("MissionPointerControl");
}

} // namespace farmstead
