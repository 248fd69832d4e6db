// The calendar reads its state from the saved reward count and date each time it opens; a
// countdown that runs out does not open the next day in a panel already shown.
#include "economy/DailyRewards.h"

#include "core/DataManager.h"
#include "core/SoundManager.h"
#include "economy/DailyRewardRedDotChecker.h"
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "engine/FieldVisitor.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "presentation/UIBoune.h"

#include <cstdio>

namespace farmstead {

namespace {

// Shows the reward calendar from two values read on activation: whether a reward is due, and how
// many were collected. That count, currentRewardDay, is also the zero-based index of the next day
// to collect. A press locks and ticks the button, pays the reward, records it in the DataManager,
// lets the red dot look again and, while days remain, starts the countdown. The later steps read
// the state CollectReward leaves, so their order matters.
engine::SceneObject* childOf(engine::SceneObject& button, const char* name) {
    engine::Transform* t = button.transform().find(name);
    return t ? &t->object() : nullptr;
}

void showChild(engine::SceneObject& button, const char* name, bool shown) {
    if (engine::SceneObject* c = childOf(button, name)) c->setActive(shown);
}

} // namespace

void DailyRewards::fields(engine::FieldVisitor& v) {
    v.field("allRewards", allRewards);
    v.field("OringalSprites", OringalSprites);
    v.field("OnThatDaySprites", OnThatDaySprites);
    v.field("remindText", remindText);
    v.field("resetText", resetText);
    v.field("dotChecker", dotChecker);
    v.field("fishingShop", fishingShop);
    v.field("crabShop", crabShop);
}

// Returns the first problem found, or an empty text when the content fits. SetRewardEffect leans
// on these rules: it indexes both sprite lists by day and uses each day's button and image without
// a null check.
std::string DailyRewards::checkContent() const {
    if (allRewards.size() != kDays) return "field 'allRewards': the five day buttons in day order";
    for (const auto& day : allRewards)
        if (!day || !day->getComponent<engine::Button>() || !day->getComponent<engine::Image>())
            return "field 'allRewards': every day is a button with an image";
    if (OringalSprites.size() != kDays) return "field 'OringalSprites': one sprite per day, five";
    if (OnThatDaySprites.size() != kDays) return "field 'OnThatDaySprites': one sprite per day, five";
    return {};
}

void DailyRewards::onCreate() {
    for (auto& day : allRewards) {
        if (!day) continue;
        // Copied so that the handler keeps a handle of its own instead of the loop's reference,
        // and can test it when the press comes.
        engine::Ref<engine::SceneObject> button = day;
        day->getComponent<engine::Button>()->onPressed.add([this, button] {
            if (button) DRButtonPresses(*button);
        });
    }
    // The money days say what they pay in the short money texts.
    for (int i = 0; i < kDays && i < static_cast<int>(allRewards.size()); ++i) {
        // Equipment days have 0 in the table, and their label is left as it is.
        if (!allRewards[i] || kRewardMoney[i] == 0) continue;
        engine::Transform* amount = allRewards[i]->transform().find("RewardImage/Amount");
        if (auto* label = amount ? amount->object().getComponent<engine::TextLabel>() : nullptr)
            label->text = DataManager::MoneyFormatting(kRewardMoney[i]);
    }
}

void DailyRewards::onActivate() {
    DataManager* data = DataManager::instance.get();
    // Without a DataManager nothing is due and the count is 0, so every day is shown locked and
    // none ticked.
    hasReward = data && data->ShouldHaveDailyReward();
    currentRewardDay = data ? data->GetCurrentRewardDay() : 0;
    moneyManager = world().findFirst<MoneyManager>();
    SetRewardEffect();
}

void DailyRewards::SetRewardEffect() {
    for (int i = 0; i < static_cast<int>(allRewards.size()); ++i) {
        if (!allRewards[i]) continue;
        engine::SceneObject& day = *allRewards[i];
        auto* button = day.getComponent<engine::Button>();
        auto* image = day.getComponent<engine::Image>();
        // With two rewards collected, indexes 0 and 1 are ticked and index 2 is the next day.
        const bool collected = i < currentRewardDay;
        showChild(day, "TickImage", collected);
        showChild(day, "CoverImage", collected);
        const std::string& normal = OringalSprites[i];
        const std::string& highlighted = OnThatDaySprites[i];
        if (!hasReward) {
            button->interactable = false;
            // While nothing is due, the highlight stays on the day collected last: a count of 2
            // marks index 1. A count of 0 matches no day.
            image->sprite = i + 1 == currentRewardDay ? highlighted : normal;
        } else if (i == currentRewardDay) {
            if (engine::SceneObject* reward = childOf(day, "RewardImage"))
                if (auto* bounce = reward->getComponent<UIBoune>()) bounce->setEnabled(true);
            button->interactable = true;
            image->sprite = highlighted;
        } else {
            button->interactable = false;
            image->sprite = normal;
        }
    }
    if (remindText) remindText->setActive(!hasReward);
    ShowResetInText(hasReward);
}

void DailyRewards::ShowResetInText(bool shouldHide) {
    if (!shouldHide) {
        // Both opening the panel and collecting a reward can start a countdown; the earlier one is
        // stopped so that two do not write the same label.
        stopSequence(counter_);
        if (DataManager* data = DataManager::instance.get())
            counter_ = startSequence(TimeCounter(data->GetRemainRewardTime()));
    }
    if (resetText) resetText->object().setActive(!shouldHide);
}

std::string DailyRewards::ResetText(std::int64_t seconds) {
    // Whole days are dropped: 90000 seconds leave 3600 and read "Reset in 01h00m00s".
    const std::int64_t withinDay = seconds % 86400;
    char text[48];
    std::snprintf(text, sizeof text, "Reset in %02lldh%02lldm%02llds",
                  static_cast<long long>(withinDay / 3600), static_cast<long long>(withinDay / 60 % 60),
                  static_cast<long long>(withinDay % 60));
    return text;
}

engine::Sequence DailyRewards::TimeCounter(engine::TimeSpan timeSpan) {
    std::int64_t r = timeSpan.seconds;
    for (;;) {
        // A second is taken off before the first display: starting from 3, the label shows 2, 1
        // and 0, and one second later r is -1 and the label is hidden.
        r -= 1;
        if (resetText) resetText->text = ResetText(r < 0 ? 0 : r);
        if (r < 0) {
            ShowResetInText(true);
            co_return;
        }
        co_await engine::waitSeconds(1.0);
    }
}

void DailyRewards::DRButtonPresses(engine::SceneObject& button) {
    // Locked before anything is paid, so the button takes no second press for the same day.
    if (auto* b = button.getComponent<engine::Button>()) b->interactable = false;
    if (engine::SceneObject* reward = childOf(button, "RewardImage")) {
        if (auto* bounce = reward->getComponent<UIBoune>()) bounce->Stop();
        reward->transform().setLocalScale(engine::vec3(1.0f));
    }
    showChild(button, "TickImage", true);
    showChild(button, "CoverImage", true);
    if (!moneyManager) moneyManager = world().findFirst<MoneyManager>();

    // The reward is chosen by the index read on activation, not by the button pressed; only the
    // due day is interactable, so the two agree.
    giveReward(currentRewardDay, button);
    DataManager* data = DataManager::instance.get();
    if (data) data->CollectReward();
    // Has to follow CollectReward: the checker asks the DataManager again whether a reward is due,
    // and before the collection is recorded it would light the dot again.
    if (dotChecker) dotChecker->RewardCollected();
    // A count above 4 means all five days are collected, so there is no next reward to count down
    // to.
    if (data && data->GetCurrentRewardDay() <= 4) ShowResetInText(false);

    if (SoundManager* s = SoundManager::instance.get()) {
        s->PlaybuttonSound();
        s->PlayVibration_Light();
    }
}

void DailyRewards::giveReward(int day, engine::SceneObject& button) {
    // Keeps the table lookup in bounds: once all five are collected the count is 5, one past the
    // last index.
    if (day < 0 || day >= kDays) return;
    if (kRewardMoney[day] > 0) {
        auto* rect = button.getComponent<engine::UiRect>();
        // The centre of the button goes along with the money as its screen position; a button
        // without a UiRect gives the origin.
        const engine::vec2 at = rect ? rect->box().centre() : engine::vec2(0.0f);
        if (moneyManager) moneyManager->AddMoneyFromUI(engine::vec3(at, 0.0f), kRewardMoney[day]);
        return;
    }
    // The equipment is owned, not chosen, and costs nothing.
    ShopRoom* shop = day == 2 ? fishingShop.get() : crabShop.get();
    // Only indexes 2 and 4 get this far, since the money days returned above: 2 goes to the
    // fishing shop and 4 to the crab shop.
    if (shop) shop->SetUnlockedEquipmentLv(shop->GetKey(), 3, 1);
}

} // namespace farmstead
