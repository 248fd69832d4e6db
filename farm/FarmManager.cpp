// Farm controller: looks up the game manager when the farm is first shown and hands the
// joystick to its farmer.
#include "farm/FarmManager.h"

#include "core/GameManager.h"
#include "engine/FieldVisitor.h"
#include "engine/World.h"
#include "player/Player.h"

namespace farmstead {

void FarmManager::fields(engine::FieldVisitor& v) {
    v.field("productionType", productionType, {"Wheat", "Fish", "Sheep", "Crab", "Egg", "Tomato"});
    v.field("player", player);
}

void FarmManager::onCreate() {
    if (engine::SceneObject* o = world().findWithTag("GameManager"))
        gameManager = o->getComponent<GameManager>();
}

void FarmManager::SetActive(bool _isActive) {
    isActive = _isActive;
    if (player) player->SetActive(_isActive);
}

} // namespace farmstead
