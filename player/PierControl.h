// The fishing farm's pier: keeps the boat of the selected level ready and takes it back
// when the farmer jumps off it.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <vector>

namespace farmstead {

class Player;

class PierControl : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> Equipments;
    bool withBoat = false;
    engine::Ref<engine::SceneObject> currentBoat;
    engine::Ref<Player> player;
    int equipmentLv = 0;

    void fields(engine::FieldVisitor& v) override;
    void SetData(int _equipmentLv, Player& _player);
    void OnBoard();
    void PlayerJumpedOff();
};

} // namespace farmstead
