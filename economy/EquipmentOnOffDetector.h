// A zone that switches the farmer's vacuum on or off as it passes. For now it only keeps
// the farmer the farm configuration gives it.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "player/Player.h"

namespace farmstead {

class EquipmentOnOffDetector : public engine::Component {
public:
    bool isOnChecker = false;
    bool isOffChecker = false;
    engine::Ref<Player> player;

    void fields(engine::FieldVisitor& v) override {
        v.field("isOnChecker", isOnChecker);
        v.field("isOffChecker", isOffChecker);
    }
    void SetData(Player& _player) { player = _player; }
};

} // namespace farmstead
