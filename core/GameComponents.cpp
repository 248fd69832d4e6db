// Every game component content files may name, with the handlers buttons may call.
#include "core/GameComponents.h"

#include "core/DataManager.h"
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/GameSetting.h"
#include "core/Loading.h"
#include "core/SoundManager.h"
#include "core/ToggleButton.h"
#include "economy/EquipmentOnOffDetector.h"
#include "economy/MoneyManager.h"
#include "economy/OfflineMoneyRedDotChecker.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "farm/CrabControl.h"
#include "farm/FarmManager.h"
#include "farm/OverlapChecker.h"
#include "farm/Production.h"
#include "player/BoatControl.h"
#include "player/Collected.h"
#include "player/PierControl.h"
#include "player/Player.h"
#include "player/WaterOnOffControl.h"
#include "presentation/AppearScript.h"
#include "presentation/MultipleTargetsCamera.h"
#include "presentation/Rotate.h"
#include "presentation/ScrollingTexture.h"
#include "selling/CarShaker.h"
#include "selling/CustomerControl.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/RobotArmControl.h"
#include "selling/TruckControl.h"
#include "selling/TruckManager.h"
#include "selling/Warehouse.h"
#include "workers/Helper.h"
#include "workers/HelperSelling.h"

namespace farmstead {

// Fills one registry with the engine's components and then the game's, each under the text name
// that content uses for it. Handlers chained after a type are the methods a button can reach by
// name; a type without any can still be placed in content but offers no button calls. The names
// are plain strings beside the C++ types, so renaming a class or method here leaves content valid
// only while its string stays the same.
void registerGameComponents(engine::ComponentRegistry& r) {
    engine::registerEngineComponents(r);
    r.add<DataManager>("DataManager");
    r.add<SoundManager>("SoundManager");
    // Loading starts its bar from its own first frame, so it needs no handler here to begin.
    r.add<Loading>("Loading");
    // GameSetting also does its work on its first frame, when it applies the saved vibration
    // choice.
    r.add<GameSetting>("GameSetting");
    r.add<ToggleButton>("ToggleButton").method("BtnTapped", &ToggleButton::BtnTapped);
    // Only entry points meant for buttons are named. SwitchFarm and SetNewCurrentFarm are left out
    // because they skip the checks BtnFarmPressed makes first. The handlers differ in what they
    // take: BtnFarmPressed needs a farm index, ShowOfflineMoneyPanel a sound flag, and the others
    // nothing.
    r.add<GameManager>("GameManager")
        .method("BtnFarmPressed", &GameManager::BtnFarmPressed)
        .method("ShowSetting", &GameManager::ShowSetting)
        .method("HideSetting", &GameManager::HideSetting)
        .method("ShowOfflineMoneyPanel", &GameManager::ShowOfflineMoneyPanel)
        .method("CloseOfflineMoneyPanel", &GameManager::CloseOfflineMoneyPanel)
        .method("ShowDailyRewardPanel", &GameManager::ShowDailyRewardPanel)
        .method("CloseDailyRewardPanel", &GameManager::CloseDailyRewardPanel)
        .method("RestartGame", &GameManager::RestartGame)
        .method("DebugNextFarm", &GameManager::DebugNextFarm)
        .method("DebugSkip", &GameManager::DebugSkip);
    // Offers no handlers by name: GameManager's BtnFarmPressed and SetNewFarmUnlocked call this
    // component directly, so the row follows the switch instead of starting it.
    r.add<FarmButtonControl>("FarmButtonControl");
    r.add<FarmManager>("FarmManager");
    r.add<Player>("Player");
    r.add<MultipleTargetsCamera>("MultipleTargetsCamera");
    r.add<OfflineMoneyRedDotChecker>("OfflineMoneyRedDotChecker");
    r.add<UnlockArea>("UnlockArea");
    r.add<Production>("Production");
    r.add<CrabControl>("CrabControl");
    r.add<OverlapChecker>("OverlapChecker");
    r.add<Collected>("Collected");
    r.add<PierControl>("PierControl");
    r.add<BoatControl>("BoatControl");
    r.add<WaterOnOffControl>("WaterOnOffControl");
    r.add<AppearScript>("AppearScript");
    r.add<Warehouse>("Warehouse");
    r.add<ProductOutArea>("ProductOutArea");
    r.add<MoneyZone>("MoneyZone");
    r.add<RobotArmControl>("RobotArmControl");
    r.add<ScrollingTexture>("ScrollingTexture");
    r.add<CustomerControl>("CustomerControl");
    r.add<Helper>("Helper");
    r.add<HelperSelling>("HelperSelling");
    r.add<UpgradeRoom>("UpgradeRoom");
    r.add<ShopRoom>("ShopRoom");
    r.add<EquipmentOnOffDetector>("EquipmentOnOffDetector");
    // Apart from ToggleButton and GameManager, this is the one type here with handlers, so buttons
    // can change the balance without a component in between.
    r.add<MoneyManager>("MoneyManager")
        .method("AddMoney", &MoneyManager::AddMoney)
        .method("ResetMoney", &MoneyManager::ResetMoney);
    r.add<TruckManager>("TruckManager");
    r.add<TruckControl>("TruckControl");
    r.add<CarShaker>("CarShaker");
    r.add<Rotate>("Rotate");
}

} // namespace farmstead
