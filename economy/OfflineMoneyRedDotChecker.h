// The income button's dot: shown while some unlocked farm has idle income to collect. It looks
// every half minute, and rests while the dot is up; the income panel closing looks again.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Sequence.h"

namespace farmstead {

class FarmButtonControl;

class OfflineMoneyRedDotChecker : public engine::Component {
public:
    engine::Ref<engine::SceneObject> redDot;
    engine::Ref<FarmButtonControl> farmButtonControl;
    float refreshRate = 30.0f;
    static constexpr int minRewardTime = 180;
    int unlockedFarmIndex = 0;
    bool isPasuedCheck = false;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onCreate() override;
    void onFirstFrame() override;

    void AvailiableIncomeCheck();
    int GetPassedTime(int index);
    void FarmUnlocked();
    void RedDotUpdate() { AvailiableIncomeCheck(); }

private:
    engine::Sequence CheckCoro();
};

} // namespace farmstead
