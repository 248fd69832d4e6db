// A water edge of the fishing farm: the farmer walking into it from land jumps in, and
// reaching it from the water jumps out.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "player/Player.h"

namespace farmstead {

class PierControl;

class WaterOnOffControl : public engine::Component {
public:
    WaterDirection waterDirection = WaterDirection::None;
    engine::Ref<Player> player;
    engine::Ref<PierControl> pier;
    int equipmentLv = 0;

    void fields(engine::FieldVisitor& v) override;
    void onTriggerEnter(engine::Volume& other) override;
    void SetData(int _equipmentLv, Player& _player, PierControl* _pier);
    void PlayerJumpIntoWater();
    void PlayerJumpOffWater();
};

} // namespace farmstead
