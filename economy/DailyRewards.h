// The daily reward calendar: five day buttons, one reward a day. The day that is due
// bounces and pays once; afterwards a countdown tells when the next one is due. Money
// comes on days 1, 2 and 4, the fishing and crab farms' third equipment on days 3 and 5.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "engine/WallClock.h"

#include <string>
#include <vector>

namespace farmstead {

class DailyRewardRedDotChecker;
class MoneyManager;
class ShopRoom;

class DailyRewards : public engine::Component {
public:
    static constexpr int kDays = 5;
    // The money of days 1, 2 and 4; none on the equipment days.
    static constexpr int kRewardMoney[kDays] = {200, 1000, 0, 3000, 0};

    std::vector<engine::Ref<engine::SceneObject>> allRewards;
    std::vector<std::string> OringalSprites;
    std::vector<std::string> OnThatDaySprites;
    engine::Ref<engine::SceneObject> remindText;
    engine::Ref<engine::TextLabel> resetText;
    engine::Ref<DailyRewardRedDotChecker> dotChecker;
    engine::Ref<ShopRoom> fishingShop;
    engine::Ref<ShopRoom> crabShop;

    bool hasReward = false;
    int currentRewardDay = 0;
    engine::Ref<MoneyManager> moneyManager;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onCreate() override;
    void onActivate() override;

    void SetRewardEffect();
    void DRButtonPresses(engine::SceneObject& button);
    void ShowResetInText(bool shouldHide);
    engine::Sequence TimeCounter(engine::TimeSpan timeSpan);

    // "Reset in 05h03m09s": hours within the day, minutes and seconds.
    static std::string ResetText(std::int64_t seconds);

private:
    void giveReward(int day, engine::SceneObject& button);
    engine::SequenceHandle counter_;
};

} // namespace farmstead
