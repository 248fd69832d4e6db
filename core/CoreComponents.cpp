// The component types of the game manager, the saved state, sound, settings and loading, with the handlers
// buttons may call.
#include "core/CoreComponents.h"

#include "core/DataManager.h"
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/GameSetting.h"
#include "core/Loading.h"
#include "core/SoundManager.h"
#include "core/ToggleButton.h"
#include "engine/ComponentRegistry.h"

namespace farmstead {

// Fills the registry it is given with seven component types, tying each text name to a class, and
// for two of them also ties method names to member functions. The names are plain strings, so the
// compiler does not notice when one stops matching the content that uses it.
void registerCoreComponents(engine::ComponentRegistry& r) {
    r.add<DataManager>("DataManager");
    r.add<SoundManager>("SoundManager");
    r.add<Loading>("Loading");
    r.add<GameSetting>("GameSetting");
    r.add<ToggleButton>("ToggleButton").method("BtnTapped", &ToggleButton::BtnTapped);
    // Renaming one of these C++ methods needs only the pointer changed here; changing the string
    // breaks buttons that refer to it.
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
}

} // namespace farmstead
