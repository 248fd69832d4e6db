// Only the farmer's own solid volume counts, and nothing happens during a jump or a zoom,
// so one jump cannot start inside another. An edge without a pier lets the farmer swim.
#include "player/WaterOnOffControl.h"

#include "player/FarmerVolume.h"
#include "player/PierControl.h"

namespace farmstead {

void WaterOnOffControl::fields(engine::FieldVisitor& v) {
    v.field("waterDirection", waterDirection,
            {"None", "Forward", "Backward", "Left", "Right", "Forward_Left", "Forward_Right", "Backward_Left",
             "Backward_Right"});
}

void WaterOnOffControl::SetData(int _equipmentLv, Player& _player, PierControl* _pier) {
    equipmentLv = _equipmentLv;
    player = _player;
    pier = _pier;
}

void WaterOnOffControl::onTriggerEnter(engine::Volume& other) {
    if (!player || !isFarmerSolidVolume(other, &player->object())) return;
    if (player->isHeld()) return;
    if (player->isInWater)
        PlayerJumpOffWater();
    else
        PlayerJumpIntoWater();
}

void WaterOnOffControl::PlayerJumpIntoWater() {
    if (player) player->JumpInWater(waterDirection, pier.get());
}

void WaterOnOffControl::PlayerJumpOffWater() {
    if (player) player->JumpOffWater(waterDirection, pier.get());
}

} // namespace farmstead
