// A reward that falls due while the game runs shows within 100 seconds; one already due
// shows a second after the button appears.
#include "economy/DailyRewardRedDotChecker.h"

#include "core/DataManager.h"
#include "engine/FieldVisitor.h"
#include "presentation/UIBoune.h"

namespace farmstead {

void DailyRewardRedDotChecker::fields(engine::FieldVisitor& v) {
    v.field("redDot", redDot);
    v.field("bouningEffect", bouningEffect);
}

void DailyRewardRedDotChecker::onActivate() {
    isPasuedCheck = false;
    // Hiding the button ended its checks; shown again, it looks afresh as on its first frame.
    if (hadFirstFrame()) onFirstFrame();
}

bool DailyRewardRedDotChecker::calendarFinished() {
    DataManager* data = DataManager::instance.get();
    return data && data->GetCurrentRewardDay() > 4;
}

void DailyRewardRedDotChecker::onFirstFrame() {
    if (calendarFinished()) {
        object().setActive(false);
        return;
    }
    checkCoro_ = startSequence(CheckCoro());
}

engine::Sequence DailyRewardRedDotChecker::CheckCoro() {
    co_await engine::waitSeconds(1.0);
    for (;;) {
        RedDotCheck();
        co_await engine::waitSeconds(refreshRate - 1.0f);
        co_await engine::waitSeconds(1.0);
    }
}

void DailyRewardRedDotChecker::RedDotCheck() {
    if (isPasuedCheck) return;
    DataManager* data = DataManager::instance.get();
    if (!data) return;
    if (calendarFinished()) {
        stopAllSequences();
        object().setActive(false);
        return;
    }
    if (data->ShouldHaveDailyReward()) {
        isPasuedCheck = true;
        if (bouningEffect) bouningEffect->setEnabled(true);
        if (redDot) redDot->setActive(true);
    } else {
        if (bouningEffect && bouningEffect->enabled()) bouningEffect->Stop();
        if (redDot) redDot->setActive(false);
    }
}

void DailyRewardRedDotChecker::RewardCollected() {
    if (bouningEffect) bouningEffect->Stop();
    isPasuedCheck = false;
    RedDotCheck();
}

} // namespace farmstead
