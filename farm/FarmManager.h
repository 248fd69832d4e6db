// A farm's controller: which farm it is, its farmer, and whether it has control.
#pragma once

#include "core/GameTypes.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace farmstead {

class GameManager;
class Player;

class FarmManager : public engine::Component {
public:
    ProductionType productionType = ProductionType::Wheat;
    engine::Ref<Player> player;
    engine::Ref<GameManager> gameManager;
    bool isActive = false;

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    // Gives or takes the farm's control to its farmer.
    void SetActive(bool _isActive);
};

} // namespace farmstead
