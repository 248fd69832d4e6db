// One mission of the list: the goal it watches, its progress bar and count, its zoom and its
// pointer. It watches the components its panel names through their events, counts what it
// must, keeps the count of counted goals in the saved game, and tells the controller once the
// goal is reached; then it lets go of every event it took.
#pragma once

#include "core/GameTypes.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

#include <functional>
#include <string>
#include <vector>

namespace farmstead {

class MissionControl;
class MultipleTargetsCamera;
class Player;

class MissionContentControl : public engine::Component {
public:
    // The goal a mission index stands for.
    enum class Kind {
        None,
        PayArea,
        HarvestCount,
        UpgradeLevel,
        UpgradeProgress,
        HireHelper,
        BuyEquipment,
        PayAreas,
        OwnEquipment,
        EarnMoney,
        TakeProduct,
        SellProduct,
        SellCount,
        CollectMoney
    };
    static Kind kindOf(int missionIndex);

    int missionIndex = 0;
    int rewardAmount = 10;
    int amountTarget = 0;
    engine::Ref<engine::SceneObject> delegateTarget;
    std::vector<engine::Ref<engine::SceneObject>> delegateTargets;
    FarmUpgradeType upgradeCheckType = FarmUpgradeType::Player;
    engine::Ref<Player> missionTargetPlayer;
    engine::Ref<engine::SceneObject> zoomTarget;
    bool withFirstZoom = false;
    bool isOneTimeZoom = false;
    std::string zoomKey;
    engine::Ref<engine::SceneObject> pointingArrow;
    engine::Ref<engine::Image> BarImg;
    engine::Ref<engine::TextLabel> missionProgressText;

    engine::Ref<MissionControl> missionControlParent;
    int currentAmount = 0;
    float baseProgress = 0.0f;
    float currentProgress = 0.0f;
    float currentDisplayProgress = 0.0f;
    engine::SequenceHandle barProgressCoro;
    engine::Ref<MultipleTargetsCamera> multipleTargetsCamera;
    bool isCompleted = false;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;

    void MissionSetup(MissionControl& controller);
    void OnMissionComplete();
    void OnMissionCount();
    void OnMoneyUpdate(float amount);
    void OnUpgrade(FarmUpgradeType upgradeType);
    void OnHelperUnlocked(FarmUpgradeType upgradeType);
    void OnShopMade(int equipLv);
    void BarSetup(float baseNum);
    void ShowProgression(float progress, float time);
    engine::Sequence ProgressCoro(float time);
    void ZoomToTarget();
    void MissionButtonPressed();
    void MissionCompleted();
    void ClearDelegate();
    void DebugCompleted();

private:
    // The farmer's equipment this harvest count asks for, or -1 when any counts.
    int requiredEquipment() const;
    // The watched station's stored level of the checked upgrade, shown 1-based.
    int displayedLevel() const;
    void scheduleCompletion() { callLater(&MissionContentControl::MissionCompleted, 1.5); }
    void saveCount();
    void showMoney();

    // One per handler the setup added, each removing it from the component it was added to.
    std::vector<std::function<void()>> unsubscribe_;
};

} // namespace farmstead
