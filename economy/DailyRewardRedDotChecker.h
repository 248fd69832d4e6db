// The notification dot of the daily reward button. It looks every 100 seconds whether a
// reward is waiting; while one is, it shows the dot, bounces the button and stops looking
// until the reward is collected. Once all five rewards are collected the button goes away.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace farmstead {

class UIBoune;

class DailyRewardRedDotChecker : public engine::Component {
public:
    engine::Ref<engine::SceneObject> redDot;
    engine::Ref<UIBoune> bouningEffect;
    static constexpr float refreshRate = 100.0f;
    bool isPasuedCheck = false;

    void fields(engine::FieldVisitor& v) override;
    void onActivate() override;
    void onFirstFrame() override;

    void RedDotCheck();
    void RewardCollected();
    engine::Sequence CheckCoro();

private:
    bool calendarFinished();
    engine::SequenceHandle checkCoro_;
};

} // namespace farmstead
