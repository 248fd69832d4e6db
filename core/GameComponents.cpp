// Every game component content files may name, with the handlers buttons may call.
#include "core/GameComponents.h"

#include "core/DataManager.h"
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/GameSetting.h"
#include "core/Loading.h"
#include "core/SoundManager.h"
#include "core/ToggleButton.h"
#include "economy/OfflineMoneyRedDotChecker.h"
#include "economy/UnlockArea.h"
#include "engine/ComponentRegistry.h"
#include "engine/EngineComponents.h"
#include "farm/FarmManager.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"

namespace farmstead {

void registerGameComponents(engine::ComponentRegistry& r) {
    engine::registerEngineComponents(r);
    r.add<DataManager>("DataManager");
    r.add<SoundManager>("SoundManager");
    r.add<Loading>("Loading");
    r.add<GameSetting>("GameSetting");
    r.add<ToggleButton>("ToggleButton").method("BtnTapped", &ToggleButton::BtnTapped);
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
    r.add<FarmButtonControl>("FarmButtonControl");
    r.add<FarmManager>("FarmManager");
    r.add<Player>("Player");
    r.add<MultipleTargetsCamera>("MultipleTargetsCamera");
    r.add<OfflineMoneyRedDotChecker>("OfflineMoneyRedDotChecker");
    r.add<UnlockArea>("UnlockArea");
}

} // namespace farmstead
