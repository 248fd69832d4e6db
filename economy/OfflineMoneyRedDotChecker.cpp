// The dot asks only the farms that are open, in order, and stops at the first with income
// waiting: one is enough to send the player to the panel.
#include "economy/OfflineMoneyRedDotChecker.h"

#include "core/FarmButtonControl.h"
#include "economy/FarmIncomeControl.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"

#include <cmath>

namespace farmstead {

void OfflineMoneyRedDotChecker::fields(engine::FieldVisitor& v) {
    v.field("redDot", redDot);
    v.field("farmButtonControl", farmButtonControl);
    v.field("refreshRate", refreshRate);
}

std::string OfflineMoneyRedDotChecker::checkContent() const {
    // A wait of no time would look again every frame forever.
    if (!std::isfinite(refreshRate) || refreshRate < 1.0f) return "field 'refreshRate': at least 1 second";
    return {};
}

void OfflineMoneyRedDotChecker::onCreate() {
    FarmUnlocked();
}

void OfflineMoneyRedDotChecker::onFirstFrame() {
    startSequence(CheckCoro());
}

engine::Sequence OfflineMoneyRedDotChecker::CheckCoro() {
    for (;;) {
        if (!isPasuedCheck) AvailiableIncomeCheck();
        co_await engine::waitSeconds(refreshRate);
    }
}

void OfflineMoneyRedDotChecker::AvailiableIncomeCheck() {
    bool waiting = false;
    for (int i = 0; i <= unlockedFarmIndex && !waiting; ++i) waiting = GetPassedTime(i) > minRewardTime;
    if (redDot) redDot->setActive(waiting);
    isPasuedCheck = waiting;
}

int OfflineMoneyRedDotChecker::GetPassedTime(int index) {
    return FarmIncomeControl::PassedSeconds(world(), index);
}

void OfflineMoneyRedDotChecker::FarmUnlocked() {
    unlockedFarmIndex = farmButtonControl ? farmButtonControl->GetUnlockedFarmIndex() : 0;
}

} // namespace farmstead
