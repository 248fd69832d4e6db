// The balance is shared by every farm and saved as a whole number.
#include "economy/MoneyManager.h"

#include "core/DataManager.h"

#include <algorithm>
#include <cmath>

namespace farmstead {

void MoneyManager::onFirstFrame() {
    if (DataManager::instance) currentMoney = static_cast<float>(DataManager::instance->currentMoney);
}

void MoneyManager::AddMoney(float amount) {
    currentMoney += amount;
    if (DataManager::instance) {
        // Saved as a whole number; a balance beyond the int range is kept at its edge.
        const float whole = std::isfinite(currentMoney) ? std::trunc(currentMoney) : 0.0f;
        DataManager::instance->currentMoney =
            static_cast<int>(std::clamp(whole, -2147483520.0f, 2147483520.0f));
    }
}

void MoneyManager::AddMoneyWithCount(float amount, float, bool) {
    AddMoney(amount);
}

} // namespace farmstead
