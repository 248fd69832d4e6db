// A zone that switches the farmer's collecting device on or off as the farmer walks
// through it; the farm configuration gives it its farmer.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace farmstead {

class Player;

class EquipmentOnOffDetector : public engine::Component {
public:
    bool isOnChecker = false;
    bool isOffChecker = false;
    engine::Ref<Player> player;
    engine::Ref<engine::SceneObject> playerObj;

    void fields(engine::FieldVisitor& v) override {
        v.field("isOnChecker", isOnChecker);
        v.field("isOffChecker", isOffChecker);
    }
    void SetData(Player& _player);
    void onTriggerEnter(engine::Volume& other) override;
};

} // namespace farmstead
