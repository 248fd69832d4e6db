// The gift is paid as single coins flying into the balance. Once paid, the view folds away so
// the same return is not paid twice; the next long absence shows it again.
#include "economy/OffilneMoneyPanelScript.h"

#include "core/GameManager.h"
#include "economy/MoneyManager.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace farmstead {

namespace {
// More coins than this at once would only be a long wait; content holds a gift to it.
constexpr int kMostGift = 1000;
} // namespace

void OffilneMoneyPanelScript::fields(engine::FieldVisitor& v) {
    v.field("offlineMoneyAmount", offlineMoneyAmount);
    v.field("amountText", amountText);
    v.field("multiplierText", multiplierText);
    v.field("currentMultiplier", currentMultiplier);
}

// The bounds cap a doubled-up gift as well: 1000 coins at multiplier 10 come to 10000, and
// payCoins makes one call for each of them.
std::string OffilneMoneyPanelScript::checkContent() const {
    if (offlineMoneyAmount < 0 || offlineMoneyAmount > kMostGift)
        return "field 'offlineMoneyAmount': from 0 to " + std::to_string(kMostGift);
    if (currentMultiplier < 1 || currentMultiplier > 10) return "field 'currentMultiplier': from 1 to 10";
    return {};
}

void OffilneMoneyPanelScript::findManagers() {
    if (gameManager && moneyManager) return;
    if (engine::SceneObject* gm = world().findByTag("GameManager")) {
        gameManager = gm->getComponent<GameManager>();
        moneyManager = gm->getComponent<MoneyManager>();
    }
}

void OffilneMoneyPanelScript::onFirstFrame() {
    findManagers();
}

// Each time the view is shown the gift can be taken once more, so the flag is cleared here and
// nowhere else.
void OffilneMoneyPanelScript::onActivate() {
    isCollected = false;
    if (amountText) amountText->text = std::to_string(offlineMoneyAmount);
    if (multiplierText) multiplierText->text = "x" + std::to_string(currentMultiplier);
}

// The managers are looked up again in case the first frame found none. An amount of 0 skips the
// loop and still folds the view and closes the panel.
void OffilneMoneyPanelScript::payCoins() {
    findManagers();
    if (moneyManager)
        for (int i = 0; i < offlineMoneyAmount; ++i) moneyManager->AddUIMoneyAt(engine::vec3(0, 0, 0), false);
    object().setActive(false);
    if (gameManager) gameManager->CloseOfflineMoneyPanel();
}

void OffilneMoneyPanelScript::ButtonNoThanks() {
    if (isCollected) return;
    isCollected = true;
    payCoins();
}

void OffilneMoneyPanelScript::RVOfflineMoneyComplete() {
    if (isCollected) return;
    // Set before the count-up starts, not after it, so pressing ButtonNoThanks while the number
    // climbs cannot pay a second time.
    isCollected = true;
    startSequence(CountingCoro());
}

engine::Sequence OffilneMoneyPanelScript::CountingCoro() {
    const int start = offlineMoneyAmount;
    // Multiplied as long long and capped, so a large product cannot overflow int. 30 coins at
    // multiplier 2 give 60.
    const int target = static_cast<int>(std::min<long long>(static_cast<long long>(start) * currentMultiplier,
                                                            std::numeric_limits<int>::max()));
    float progress = 0.0f;
    // Progress grows by half the frame time, so it reaches 1 after about two seconds and 2 after
    // about four. From 30 to 60 the label reads 45 after one second, arrives at 60 after two, then
    // holds there for the rest.
    while (progress <= 2.0f) {
        progress += time().frameTime / 2.0f;
        const float shown =
            static_cast<float>(start) + static_cast<float>(target - start) * std::clamp(progress, 0.0f, 1.0f);
        if (amountText) amountText->text = std::to_string(static_cast<int>(shown));
        co_await engine::waitFrame();
    }
    // Writes the exact integer, since the float steps above may round a large amount.
    if (amountText) amountText->text = std::to_string(target);
    // Must come before ShowMoney, because payCoins reads the number of coins from this field.
    offlineMoneyAmount = target;
    ShowMoney();
}

void OffilneMoneyPanelScript::ShowMoney() {
    payCoins();
}

// CountingCoro fixes its target when it starts, so a change made during the count-up alters the
// label but not the payout.
void OffilneMoneyPanelScript::ChangeMulti(int newMulti) {
    currentMultiplier = newMulti;
    if (multiplierText) multiplierText->text = "x" + std::to_string(newMulti);
}

} // namespace farmstead
