// A switch zone reacts to the farmer's own solid volumes only, and only while the farmer
// has control; an on-switch wins over an off-switch set on the same zone.
#include "economy/EquipmentOnOffDetector.h"

#include "player/FarmerVolume.h"
#include "player/Player.h"

namespace farmstead {

void EquipmentOnOffDetector::SetData(Player& _player) {
    player = _player;
    playerObj = &_player.object();
}

void EquipmentOnOffDetector::onTriggerEnter(engine::Volume& other) {
    if (!isFarmerSolidVolume(other, playerObj.get()) || !player || !player->isActive) return;
    if (isOnChecker)
        player->VacumnOn();
    else if (isOffChecker)
        player->VacumnOff();
}

} // namespace farmstead
