// The mission list: which mission is shown, what passing one pays, and the features that
// arrive at given positions of the list (the truck line, the daily reward button, and the
// panel that hides itself behind a small button). The position is saved when a mission is
// passed, and so is a reward not yet pressed: a game closed before the press shows the
// reward button again at its next start, and the press pays it once.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <string>
#include <vector>

namespace farmstead {

class MissionContentControl;
class MoneyManager;
class TruckManager;

class MissionControl : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> MissionPanels;
    engine::Ref<engine::SceneObject> rewardButton;
    engine::Ref<engine::SceneObject> handObj;
    engine::Ref<engine::SceneObject> MissionButton;
    engine::Ref<TruckManager> truckManager;
    engine::Ref<engine::SceneObject> DailyRewardButton;
    std::string keystring = "missionkey";

    int currentMissionIndex = 0;
    int totalMissions = 0;
    engine::Ref<engine::SceneObject> currentMissionPanel;
    int currentRewardAmount = 10;
    // Positions of the list, fixed by the game rather than the scene.
    static constexpr int trucksAppearIndex = 3;
    static constexpr int DailyRewardMissionIndex = 15;
    static constexpr int hideMissionPoint = 33;
    static constexpr int hideMissionTime = 30;
    engine::Ref<MoneyManager> moneyManager;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onFirstFrame() override;

    void GetSavedMission();
    void ShowCurrentMission();
    void MissionPassed(int rewardAmount);
    void ShowRewardButton();
    void RewardButtonPressed();
    void ShowHand();
    void HideHand();
    void MissionButtonPressed();
    void ShowMissionButton();
    void MissionContentActive();
    void DebugMissionPass();

    // The mission shown now, or null between missions and after the last.
    MissionContentControl* currentMission() const;
    bool rewardShown() const;
    // The key under which a passed mission's reward waits for its press.
    std::string pendingRewardKey() const { return keystring + "reward"; }

private:
    void activateTrucks();
    void showDailyRewardButton(bool show);
};

} // namespace farmstead
