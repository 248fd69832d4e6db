// The game scene's controller: restores the current farm, switches farms behind the cloud
// curtain, and opens and closes the settings, offline-income and daily-reward panels.
#pragma once

#include "core/GameTypes.h"
#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <string>
#include <vector>

namespace engine {
// Holds the farm lists, the current farm and the scene references that the farm switch and the
// panels work on. FarmObjs and FarmManagers are parallel: the same index, equal to the
// ProductionType value, must mean the same farm in both. currentFarmType, currentFarmObj and
// currentFarmManger describe one farm and are brought into line by SetNewCurrentFarm.
class World;
}

namespace farmstead {

class FarmButtonControl;
class FarmManager;
class MultipleTargetsCamera;
class OfflineMoneyRedDotChecker;

class GameManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> FarmObjs;
    std::vector<engine::Ref<FarmManager>> FarmManagers;
    ProductionType currentFarmType = ProductionType::Wheat;
    engine::Ref<engine::SceneObject> currentFarmObj;
    engine::Ref<FarmManager> currentFarmManger;
    std::string farmkey = "keycurrentfarm";
    // True from the start of SwitchFarm until its sequence ends; BtnFarmPressed and DebugNextFarm
    // do nothing meanwhile.
    bool isInTransition = false;
    // Seconds between the start of a switch and the new farm's manager being activated. Content
    // can override it.
    float transitionTime = 2.0f;
    engine::Ref<engine::ClipPlayer> cloudAnimation;
    engine::Ref<FarmButtonControl> farmButtonControl;
    // Not read from content: it is looked up on the main camera in the first frame and may stay
    // empty.
    engine::Ref<MultipleTargetsCamera> multipleTargetsCamera;
    engine::Ref<engine::SceneObject> SettingPanel;
    engine::Ref<engine::SceneObject> OfflineMoneyPanel;
    engine::Ref<engine::SceneObject> DailyRewardPanel;
    engine::Ref<OfflineMoneyRedDotChecker> redDotChecker;

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override;

    void BtnFarmPressed(int index);
    void SwitchFarm(bool toLeft);
    engine::Sequence ShowCurrentFarmCoro(bool toLeft);
    void GetCurrentFarmIndex();
    void SetCurrentFarmIndex(ProductionType farmType);
    void ShowStartFarm();
    void SetNewCurrentFarm();
    void SetNewFarmUnlocked();
    void ShowSetting();
    void HideSetting();
    void ShowOfflineMoneyPanel(bool withSound);
    void CloseOfflineMoneyPanel();
    void ShowDailyRewardPanel();
    void CloseDailyRewardPanel();
    void RestartGame();
    static bool IsPointerOverUIObject(engine::World& world);
    void DebugNextFarm();
    void DebugSkip();

private:
    int farmCount() const;
};

} // namespace farmstead
