// Status levels read as 0 when absent; every store flushes. The glow goes to the farmer of
// the farm being played and is gone after four seconds.
#include "economy/UpgradeManager.h"

#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "player/Player.h"

namespace farmstead {

void UpgradeManager::fields(engine::FieldVisitor& v) {
    v.field("capactiykey", capactiykey);
    v.field("speedKey", speedKey);
    v.field("skateboardKey", skateboardKey);
    v.field("trolleyKey", trolleyKey);
    v.field("liftforkKey", liftforkKey);
    v.field("hrnumerKey", hrnumerKey);
    v.field("hrspeedKey", hrspeedKey);
    v.field("upgradeEffect", upgradeEffect);
}

// Speed selects speedKey, and any other value falls through to capactiykey. The reference points
// at the member itself, so it follows later changes to that field.
const std::string& UpgradeManager::keyOf(UpgradeType upgradeType) const {
    return upgradeType == UpgradeType::Speed ? speedKey : capactiykey;
}

// The level is stored in every case, 0 included; the flag decides only the glow. Level 0 with
// needExcute true is saved without an effect, while level 2 is saved and glows.
void UpgradeManager::SetUpgradeStatus(UpgradeType upgradeType, int level, bool needExcute) {
    SetUpgradeKey(keyOf(upgradeType), level);
    if (level != 0 && needExcute) AddGlowEffect();
}

// Not a plain read: with needExcute true and a stored level other than 0, each call spawns another
// glow and haptic pulse. Pass false just to look up the level.
int UpgradeManager::GetUpgradeStatus(UpgradeType upgradeType, bool needExcute) {
    const int level = CheckUpgradeKey(keyOf(upgradeType));
    if (level != 0 && needExcute) AddGlowEffect();
    return level;
}

int UpgradeManager::CheckUpgradeKey(const std::string& key) const {
    return SaveKeys::read(world(), SaveKeys::equipmentStatus(key));
}

void UpgradeManager::SetUpgradeKey(const std::string& key, int level) {
    SaveKeys::write(world(), SaveKeys::equipmentStatus(key), level);
    world().prefs().save();
}

void UpgradeManager::ExecuteUpdate(UpgradeType, bool, int) {
    AddGlowEffect();
}

// The current farm's farmer is preferred, and the object tagged Player is the fallback when no
// farm or farmer is set. With neither there is no glow, but the haptic pulse still plays.
void UpgradeManager::AddGlowEffect() {
    Player* farmer = nullptr;
    if (engine::SceneObject* o = world().findByTag("GameManager"))
        if (auto* game = o->getComponent<GameManager>(); game && game->currentFarmManger)
            farmer = game->currentFarmManger->player.get();
    if (!farmer)
        if (engine::SceneObject* o = world().findByTag("Player")) farmer = o->getComponent<Player>();
    if (farmer)
        if (engine::SceneObject* glow = world().instantiate(upgradeEffect, nullptr)) {
            glow->transform().setPosition(farmer->transform().position());
            world().destroy(*glow, 4.0);
        }
    world().haptics().preset(engine::HapticPreset::Success);
}

} // namespace farmstead
