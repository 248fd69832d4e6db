// The money balance. For now: adding earned money and keeping the saved copy; the label,
// count-up and coin flights come with the economy.
#pragma once

#include "engine/Component.h"

namespace farmstead {

class MoneyManager : public engine::Component {
public:
    float currentMoney = 0.0f;

    void onFirstFrame() override;
    void AddMoney(float amount);
    void AddMoneyWithCount(float amount, float delayTime, bool fromHelper);
};

} // namespace farmstead
