// One farm's row of the income panel: the farm earns by the wall clock from the moment it opens,
// at a rate that grows with its upgrade levels, up to four hours' worth; the row shows the rate,
// the cap and what waits, and its button pays it out and starts the farm's clock again.
#pragma once

#include "core/GameTypes.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Ui.h"

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace farmstead {

class FarmButtonControl;
class MoneyManager;
class UpgradeRoom;

class FarmIncomeControl : public engine::Component {
public:
    // Configuration.
    ProductionType productionType = ProductionType::Wheat;
    float incomeBaseRate = 100.0f;
    engine::Ref<UpgradeRoom> upgradeRoom;
    engine::Ref<FarmButtonControl> farmButtonControl;
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<engine::TextLabel> hrRateText;
    engine::Ref<engine::TextLabel> maxIncomeText;
    engine::Ref<engine::TextLabel> currentIncomeText;
    engine::Ref<engine::Button> collecttButton;
    engine::Ref<engine::Image> lockedCoverFrame;
    engine::Ref<engine::Image> farmImage;
    std::vector<engine::Ref<engine::SceneObject>> HideableInfos;
    bool isUnlocked = false;

    // Income is collectible only after more than this many seconds, and stops growing at this
    // many hours' worth.
    static constexpr int minRewardTime = 180;
    static constexpr float maxRewardTimeHr = 4.0f;

    // Runtime.
    std::string incomeKey;
    float incomeRate = 0.0f;
    float maxIncome = 0.0f;
    float currentIncome = 0.0f;
    int unlockedIndex = 0;
    int playerLv = 0;
    int helperLv = 0;
    int productGrowthLv = 0;
    int productPriceLv = 0;
    int playerCapacityLv = 0;
    int helper2SpeedLv = 0;
    int helper2CapacityLv = 0;

    void fields(engine::FieldVisitor& v) override;
    void onActivate() override;

    void CheckIndex();
    void SetUnlockStatus();
    void CheckIncome();
    int CheckPassedTime();
    void ButtonCollectIncome();

    // Whole seconds since the farm's income clock started: 0 when it has not started, when its
    // date cannot be read (the clock then starts from now), or when the date is not earlier than
    // now (the clock was turned back; the time counts again once the clock passes the date).
    // An absence longer than an int holds reads as the longest one.
    static int PassedSeconds(engine::World& world, int farmIndex);
};

} // namespace farmstead
