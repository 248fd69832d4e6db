// Idle income of one farm. The amount is worked out only when the row is shown, so an open panel
// keeps the figure the player saw when it opened.
#include "economy/FarmIncomeControl.h"

#include "core/DataManager.h"
#include "core/FarmButtonControl.h"
#include "core/SaveKeys.h"
#include "core/SoundManager.h"
#include "economy/MoneyManager.h"
#include "economy/UpgradeRoom.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace farmstead {

// Works out and pays the idle income of one farm row. Activation first settles whether the farm is
// open, then shows or hides the row's parts to match, and only for an open farm computes the rate,
// the cap and the amount waiting. That amount stays in currentIncome until the button hands it to
// the money manager, zeroes it and saves the present time as the farm's new start. The elapsed
// time comes from a date saved per farm, so income builds up while the game is closed too.
void FarmIncomeControl::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("incomeBaseRate", incomeBaseRate);
    v.field("upgradeRoom", upgradeRoom);
    v.field("farmButtonControl", farmButtonControl);
    v.field("moneyManager", moneyManager);
    v.field("hrRateText", hrRateText);
    v.field("maxIncomeText", maxIncomeText);
    v.field("currentIncomeText", currentIncomeText);
    v.field("collecttButton", collecttButton);
    v.field("lockedCoverFrame", lockedCoverFrame);
    v.field("farmImage", farmImage);
    v.field("HideableInfos", HideableInfos);
}

void FarmIncomeControl::onActivate() {
    CheckIndex();
    SetUnlockStatus();
    if (isUnlocked) CheckIncome();
}

void FarmIncomeControl::CheckIndex() {
    // Nothing here turns isUnlocked false again, so an open farm skips the lookup on later
    // activations.
    if (isUnlocked) return;
    // Without a farmButtonControl the index is 0, which opens only a type whose value is 0 or
    // less. An index of 2 opens the types valued 0, 1 and 2.
    unlockedIndex = farmButtonControl ? farmButtonControl->GetUnlockedFarmIndex() : 0;
    isUnlocked = unlockedIndex >= static_cast<int>(productionType);
}

void FarmIncomeControl::SetUnlockStatus() {
    for (const engine::Ref<engine::SceneObject>& info : HideableInfos)
        if (info) info->setActive(isUnlocked);
    if (lockedCoverFrame) lockedCoverFrame->object().setActive(!isUnlocked);
}

void FarmIncomeControl::CheckIncome() {
    // Without a room the levels keep their last values, 0 at first, and zero levels give the bare
    // base rate.
    if (UpgradeRoom* room = upgradeRoom.get()) {
        playerLv = room->CheckUpgradeLv(room->GetKey(FarmUpgradeType::Player));
        helperLv = room->CheckUpgradeLv(room->GetKey(FarmUpgradeType::Helper));
        productGrowthLv = room->CheckUpgradeLv(room->GetKey(FarmUpgradeType::GrowthSpeed));
        productPriceLv = room->CheckUpgradeLv(room->GetKey(FarmUpgradeType::ProductPrice));
        playerCapacityLv = room->CheckUpgradeLv(room->GetKey(FarmUpgradeType::PlayerCapacity));
        helper2SpeedLv = room->CheckUpgradeLv(room->GetKey(FarmUpgradeType::Helper2Speed));
        helper2CapacityLv = room->CheckUpgradeLv(room->GetKey(FarmUpgradeType::Helper2Capacity));
    }
    // Summed wide: seven saved levels near the top of an int must not wrap to a negative rate.
    const std::int64_t levels = std::int64_t{playerLv} + helperLv + productGrowthLv + productPriceLv +
                                playerCapacityLv + helper2SpeedLv + helper2CapacityLv;
    // A NaN, infinite or negative base counts as 0, so it cannot spread into the labels or the
    // payout.
    const float base = std::isfinite(incomeBaseRate) ? std::max(incomeBaseRate, 0.0f) : 0.0f;
    // Integer division: the rate gains one more base for every seven levels in total. With a base
    // of 100, a sum of 6 gives a factor of 1 and 100 an hour; a sum of 15 gives 3, so 300 an hour
    // and a cap of 1200.
    incomeRate = base * static_cast<float>(levels / 7 + 1);
    maxIncome = incomeRate * maxRewardTimeHr;
    if (maxIncomeText) maxIncomeText->text = "(max. " + DataManager::MoneyFormatting(maxIncome, false) + ")";
    if (hrRateText) hrRateText->text = DataManager::MoneyFormatting(incomeRate, false) + "/hr";

    const int seconds = CheckPassedTime();
    // Strictly more: at exactly 180 seconds the button is still off. At 300 an hour, 181 seconds
    // earn 15.08, floored to 15, while five hours earn 1500 and are held to the cap of 1200.
    if (seconds > minRewardTime) {
        if (collecttButton) collecttButton->interactable = true;
        // In doubles: a rate of thousands times years of seconds is past a float's whole numbers.
        const double earned = std::floor(static_cast<double>(incomeRate) * seconds / 3600.0);
        currentIncome = static_cast<float>(std::min(earned, static_cast<double>(maxIncome)));
        if (currentIncomeText) currentIncomeText->text = DataManager::MoneyFormatting(currentIncome, false);
    } else {
        if (collecttButton) collecttButton->interactable = false;
        if (currentIncomeText) currentIncomeText->text = "0";
        currentIncome = 0.0f;
    }
}

int FarmIncomeControl::PassedSeconds(engine::World& world, int farmIndex) {
    const TextKey key = SaveKeys::incomekey(farmIndex);
    const std::string text = SaveKeys::read(world, key);
    const engine::DateTime now = world.clock().now();
    engine::DateTime since;
    if (!DataManager::ReadDate(text, since)) {
        // A mangled date would stop the farm's clock for good: it starts again from now instead.
        if (!text.empty()) {
            world.log().warning("saved \"" + key.name + "\" = \"" + text +
                                "\" is not a date; the farm's idle income counts from now");
            SaveKeys::write(world, key, DataManager::DateText(now));
        }
        // An empty text ends here without a write: that clock has not started, and asking for the
        // time must not start it.
        return 0;
    }
    if (!(now > since)) return 0;
    const std::int64_t seconds = (now - since).seconds;
    return static_cast<int>(std::min<std::int64_t>(seconds, std::numeric_limits<int>::max()));
}

int FarmIncomeControl::CheckPassedTime() {
    incomeKey = SaveKeys::incomekey(static_cast<int>(productionType)).name;
    return PassedSeconds(world(), static_cast<int>(productionType));
}

void FarmIncomeControl::ButtonCollectIncome() {
    // The amount is already whole unless the cap won: a cap of 400.4 pays 400.
    const int amount = static_cast<int>(currentIncome);
    // The coins burst from the button; without one, from the middle of the screen.
    engine::vec2 from = engine::kCanvasSize * 0.5f;
    if (engine::UiRect* rect = collecttButton ? collecttButton->getComponent<engine::UiRect>() : nullptr)
        from = rect->box().centre();
    // AddMoneyFromUI takes a canvas point and drops z, unlike the world points that CoinEffect
    // takes.
    if (moneyManager) moneyManager->AddMoneyFromUI(engine::vec3(from.x, from.y, 0.0f), amount);
    if (collecttButton) collecttButton->interactable = false;
    if (currentIncomeText) currentIncomeText->text = "0";
    // A second call before the next CheckIncome then hands over 0, which AddMoneyFromUI ignores.
    currentIncome = 0.0f;
    SaveKeys::write(world(), SaveKeys::incomekey(static_cast<int>(productionType)),
                    DataManager::DateText(world().clock().now()));
    if (SoundManager* s = SoundManager::instance.get()) {
        s->PlayVibration_Light();
        s->PlayMissionCompletedSound();
    }
}

} // namespace farmstead
