// A mission's kind comes from its index; the setup subscribes to what that kind watches and
// checks whether the goal is reached already (a paid area, a level bought before, a saved
// count), so a mission never waits for an event that has happened. Saved counts read within
// 0 and the target, whatever the store holds.
#include "missions/MissionContentControl.h"

#include "core/DataManager.h"
#include "core/SaveKeys.h"
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "farm/Production.h"
#include "missions/MissionControl.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace farmstead {

namespace {

// Runs one mission panel from setup to reward: the index picks a kind of goal, the setup hooks
// handlers to the matching component's event, and the handlers advance the count or schedule the
// end of the mission. Once the goal is met, a delayed MissionCompleted lets go of the events and
// reports the reward to the controller. MissionSetup has to come first, because it stores the
// controller and resets the state the handlers share. Handlers may schedule completion more than
// once, and isCompleted lets one of those calls through. A panel that is hidden when progress
// arrives is opened again through the controller.
bool among(int index, std::initializer_list<int> indices) {
    return std::find(indices.begin(), indices.end(), index) != indices.end();
}

template <class T>
T* componentOf(const engine::Ref<engine::SceneObject>& object) {
    return object ? object->getComponent<T>() : nullptr;
}

// A whole number of money, however large the amount earned.
int wholeAmount(float amount) {
    // Written as a negated comparison so that NaN, which is not greater than anything, also counts
    // as 0 together with zero and negative amounts.
    if (!(amount > 0.0f)) return 0;
    // Casting a float too large for int is undefined, so the limit is tested first. INT_MAX itself
    // becomes 2147483648 as a float, which no longer fits, hence >= and not >.
    if (amount >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(amount);
}

} // namespace

// The lists don't overlap, so the order of the tests doesn't matter: 1 to 40 and 101 to 113 each
// have one kind. Any other index, including the default 0, gives None, and the setup then
// subscribes to nothing.
MissionContentControl::Kind MissionContentControl::kindOf(int i) {
    if (among(i, {1, 4, 10, 13, 15, 17, 23, 25, 28, 30, 32, 35})) return Kind::PayArea;
    if (among(i, {2, 12, 16, 19, 24, 26, 29, 31, 34})) return Kind::HarvestCount;
    if (among(i, {3, 5, 6, 9, 109, 110})) return Kind::UpgradeLevel;
    if (among(i, {14, 18, 22, 37, 38, 111, 112, 113})) return Kind::UpgradeProgress;
    if (among(i, {8, 20, 36, 107, 108})) return Kind::HireHelper;
    if (among(i, {7, 11, 27, 33})) return Kind::BuyEquipment;
    if (i == 21) return Kind::PayAreas;
    if (i == 39) return Kind::OwnEquipment;
    if (i == 40) return Kind::EarnMoney;
    if (among(i, {101, 105})) return Kind::TakeProduct;
    if (i == 102) return Kind::SellProduct;
    if (among(i, {103, 106})) return Kind::SellCount;
    if (i == 104) return Kind::CollectMoney;
    return Kind::None;
}

void MissionContentControl::fields(engine::FieldVisitor& v) {
    v.field("missionIndex", missionIndex);
    v.field("rewardAmount", rewardAmount);
    v.field("amountTarget", amountTarget);
    v.field("delegateTarget", delegateTarget);
    v.field("delegateTargets", delegateTargets);
    v.field("upgradeCheckType", upgradeCheckType,
            {"Player", "Helper", "GrowthSpeed", "ProductPrice", "PlayerCapacity", "Helper2Speed",
             "Helper2Capacity", "UnlockHelper", "UnlockHelper2"});
    v.field("missionTargetPlayer", missionTargetPlayer);
    v.field("zoomTarget", zoomTarget);
    v.field("withFirstZoom", withFirstZoom);
    v.field("isOneTimeZoom", isOneTimeZoom);
    v.field("zoomKey", zoomKey);
    v.field("pointingArrow", pointingArrow);
    v.field("BarImg", BarImg);
    v.field("missionProgressText", missionProgressText);
}

// Returns the first fault found, or an empty string when there is none. The setup leans on these
// rules: a negative amountTarget would hand std::clamp an upper bound below its lower one, which
// is undefined.
std::string MissionContentControl::checkContent() const {
    if (rewardAmount < 0) return "field 'rewardAmount': money paid for the mission, 0 or more";
    if (amountTarget < 0) return "field 'amountTarget': the mission's goal, 0 or more";
    if (requiredEquipment() >= 0 && !missionTargetPlayer)
        return "field 'missionTargetPlayer': a harvest count with a given tool needs the farmer who holds it";
    if (isOneTimeZoom && zoomKey.empty())
        return "field 'zoomKey': a one-time zoom needs the key it is remembered under";
    return {};
}

// The four indices here are harvest counts. For others the -1 lets OnMissionCount, which area and
// sale counts share, skip the tool test.
int MissionContentControl::requiredEquipment() const {
    if (missionIndex == 19 || missionIndex == 29) return 1;
    if (missionIndex == 26) return 3;
    if (missionIndex == 31) return 2;
    return -1;
}

// A stored level of 2 is returned as 3. Without a room the result is 0, below the 1 that a stored
// level of 0 gives.
int MissionContentControl::displayedLevel() const {
    auto* room = componentOf<UpgradeRoom>(delegateTarget);
    if (!room) return 0;
    return room->CheckUpgradeLv(room->GetKey(upgradeCheckType)) + 1;
}

void MissionContentControl::saveCount() {
    SaveKeys::write(world(), SaveKeys::missioncount(missionIndex), currentAmount);
}

void MissionContentControl::showMoney() {
    if (missionProgressText)
        missionProgressText->text =
            DataManager::MoneyFormatting(currentAmount) + "/" + DataManager::MoneyFormatting(amountTarget);
    if (BarImg)
        BarImg->fillAmount = amountTarget > 0 ? static_cast<float>(currentAmount) / amountTarget : 1.0f;
}

// Each subscription is paired with a remover pushed to unsubscribe_, which ClearDelegate runs
// later; a handler added without one would go on firing after the mission has passed.
void MissionContentControl::MissionSetup(MissionControl& controller) {
    missionControlParent = engine::Ref<MissionControl>(&controller);
    isCompleted = false;
    // Drops handlers left from an earlier setup of the same panel; otherwise one event would be
    // counted twice.
    ClearDelegate();
    currentAmount = 0;
    currentProgress = currentDisplayProgress = 0.0f;
    // A goal of one event shows 0/1 until it happens, not a count against nothing.
    const auto oneEvent = [&] { BarSetup(static_cast<float>(std::max(amountTarget, 1))); };
    const auto savedCount = [&] {
        return std::clamp(SaveKeys::read(world(), SaveKeys::missioncount(missionIndex)), 0, amountTarget);
    };
    switch (kindOf(missionIndex)) {
    case Kind::PayArea: {
        auto* area = componentOf<UnlockArea>(delegateTarget);
        if (area) {
            const auto id = area->onUnlocked.add(this, &MissionContentControl::OnMissionComplete);
            // The remover keeps an engine::Ref and tests it before use, so a component that is
            // gone by then is passed over. The other cases do the same.
            unsubscribe_.push_back([a = engine::Ref<UnlockArea>(area), id] {
                if (a) a->onUnlocked.remove(id);
            });
        }
        BarSetup(static_cast<float>(amountTarget));
        if (area && area->CheckIfCompleted()) {
            scheduleCompletion();
            // Returning instead of breaking skips the zoom and the arrow below, which would lead
            // the player to a goal already reached.
            return;
        }
        break;
    }
    case Kind::HarvestCount: {
        currentAmount = savedCount();
        for (auto& target : delegateTargets)
            if (auto* plot = componentOf<Production>(target)) {
                const auto id = plot->onHarvest.add(this, &MissionContentControl::OnMissionCount);
                unsubscribe_.push_back([p = engine::Ref<Production>(plot), id] {
                    if (p) p->onHarvest.remove(id);
                });
            }
        BarSetup(static_cast<float>(amountTarget));
        if (currentAmount != 0) ShowProgression(static_cast<float>(currentAmount), 0.5f);
        if (currentAmount >= amountTarget) scheduleCompletion();
        break;
    }
    case Kind::UpgradeLevel:
    case Kind::UpgradeProgress: {
        auto* room = componentOf<UpgradeRoom>(delegateTarget);
        if (room) {
            const auto id = room->onUpgrade.add(this, &MissionContentControl::OnUpgrade);
            unsubscribe_.push_back([r = engine::Ref<UpgradeRoom>(room), id] {
                if (r) r->onUpgrade.remove(id);
            });
        }
        // With a target of 5, a stored level of 2 makes n 3 and a counted bar heads for 3/5; a
        // stored 4 makes n 5 and completes at once.
        const int n = displayedLevel();
        if (kindOf(missionIndex) == Kind::UpgradeLevel) {
            // The level is named, not counted: reaching it shows as one goal, 0/1, like a tool.
            BarSetup(1.0f);
            if (n >= amountTarget) {
                scheduleCompletion();
                return;
            }
            break;
        }
        if (n < amountTarget) {
            currentAmount = n;
            // The sequence reads baseProgress afresh on each pass, so it picks up the target that
            // BarSetup sets right after this call.
            ShowProgression(static_cast<float>(n), 0.5f);
            BarSetup(static_cast<float>(amountTarget));
        } else {
            ShowProgression(static_cast<float>(amountTarget), 0.5f);
            scheduleCompletion();
            BarSetup(static_cast<float>(amountTarget));
            return;
        }
        break;
    }
    case Kind::HireHelper: {
        BarSetup(1.0f);
        auto* room = componentOf<UpgradeRoom>(delegateTarget);
        if (room) {
            const auto id = room->onHelperUnlock.add(this, &MissionContentControl::OnHelperUnlocked);
            unsubscribe_.push_back([r = engine::Ref<UpgradeRoom>(room), id] {
                if (r) r->onHelperUnlock.remove(id);
            });
            // Compares the stored level itself, without the 1 that displayedLevel adds: a target
            // of 1 needs a stored 1.
            if (room->CheckUpgradeLv(room->GetKey(upgradeCheckType)) >= amountTarget) {
                scheduleCompletion();
                return;
            }
        }
        break;
    }
    case Kind::BuyEquipment: {
        // The target names the piece to buy, not a count: one purchase, shown as 0/1.
        BarSetup(1.0f);
        auto* shop = componentOf<ShopRoom>(delegateTarget);
        if (shop) {
            const auto id = shop->onShopMade.add(this, &MissionContentControl::OnShopMade);
            unsubscribe_.push_back([s = engine::Ref<ShopRoom>(shop), id] {
                if (s) s->onShopMade.remove(id);
            });
            if (shop->CheckUnlockedEquipmentLv(shop->GetKey(), amountTarget) > 0) {
                scheduleCompletion();
                return;
            }
        }
        break;
    }
    case Kind::PayAreas: {
        currentAmount = 0;
        for (auto& target : delegateTargets)
            if (auto* area = componentOf<UnlockArea>(target)) {
                const auto id = area->onUnlocked.add(this, &MissionContentControl::OnMissionCount);
                unsubscribe_.push_back([a = engine::Ref<UnlockArea>(area), id] {
                    if (a) a->onUnlocked.remove(id);
                });
                // Areas paid earlier go through the same handler as a live unlock, so no saved
                // count is read. With three areas, two of them paid, and a target of 3, the setup
                // ends at 2 and the next unlock completes the mission.
                if (area->CheckIfCompleted()) OnMissionCount();
            }
        BarSetup(static_cast<float>(amountTarget));
        break;
    }
    case Kind::OwnEquipment: {
        currentAmount = 0;
        for (auto& target : delegateTargets)
            if (auto* shop = componentOf<ShopRoom>(target)) {
                const auto id = shop->onShopMade.add(this, &MissionContentControl::OnShopMade);
                unsubscribe_.push_back([s = engine::Ref<ShopRoom>(shop), id] {
                    if (s) s->onShopMade.remove(id);
                });
                // Each shop is asked for pieces 1 to 3: a shop holding 1 and 2 and another holding
                // 1 make 3.
                for (int n = 1; n <= 3; ++n)
                    if (shop->CheckUnlockedEquipmentLv(shop->GetKey(), n) > 0) ++currentAmount;
                ShowProgression(static_cast<float>(currentAmount), 0.5f);
            }
        if (currentAmount < amountTarget) {
            BarSetup(static_cast<float>(amountTarget));
        } else {
            scheduleCompletion();
            BarSetup(static_cast<float>(amountTarget));
            return;
        }
        break;
    }
    case Kind::EarnMoney: {
        if (auto* money = componentOf<MoneyManager>(delegateTarget)) {
            const auto id = money->onMoneyUpdate.add(this, &MissionContentControl::OnMoneyUpdate);
            unsubscribe_.push_back([m = engine::Ref<MoneyManager>(money), id] {
                if (m) m->onMoneyUpdate.remove(id);
            });
        }
        currentAmount = savedCount();
        showMoney();
        if (currentAmount >= amountTarget) {
            scheduleCompletion();
            return;
        }
        break;
    }
    case Kind::TakeProduct:
        oneEvent();
        if (auto* yard = componentOf<Warehouse>(delegateTarget)) {
            const auto id = yard->onCollect.add(this, &MissionContentControl::OnMissionComplete);
            unsubscribe_.push_back([y = engine::Ref<Warehouse>(yard), id] {
                if (y) y->onCollect.remove(id);
            });
        }
        break;
    case Kind::SellProduct:
    case Kind::SellCount:
        if (auto* area = componentOf<ProductOutArea>(delegateTarget)) {
            const bool counted = kindOf(missionIndex) == Kind::SellCount;
            const auto id =
                area->onProductSold.add(this, counted ? &MissionContentControl::OnMissionCount
                                                      : &MissionContentControl::OnMissionComplete);
            unsubscribe_.push_back([a = engine::Ref<ProductOutArea>(area), id] {
                if (a) a->onProductSold.remove(id);
            });
        }
        if (kindOf(missionIndex) == Kind::SellCount)
            BarSetup(static_cast<float>(amountTarget));
        else
            oneEvent();
        break;
    case Kind::CollectMoney:
        oneEvent();
        if (auto* pile = componentOf<MoneyZone>(delegateTarget)) {
            const auto id = pile->onMoneyCollected.add(this, &MissionContentControl::OnMissionComplete);
            unsubscribe_.push_back([p = engine::Ref<MoneyZone>(pile), id] {
                if (p) p->onMoneyCollected.remove(id);
            });
        }
        break;
    case Kind::None:
        break;
    }

    if (zoomTarget) {
        if (engine::Camera* camera = engine::Camera::main(world()))
            multipleTargetsCamera =
                engine::Ref<MultipleTargetsCamera>(camera->getComponent<MultipleTargetsCamera>());
        if (withFirstZoom) {
            // A one-time zoom plays while its key reads 0 and then writes 1, so later setups skip
            // it. MissionButtonPressed doesn't look at the key, so the player can still ask for
            // the zoom.
            if (!isOneTimeZoom) {
                ZoomToTarget();
            } else if (SaveKeys::read(world(), SaveKeys::oneTimeZoom(zoomKey)) == 0) {
                ZoomToTarget();
                SaveKeys::write(world(), SaveKeys::oneTimeZoom(zoomKey), 1);
            }
        }
    }
    if (pointingArrow) pointingArrow->setActive(true);
}

// For goals met by one event: the count jumps to the target, and completion waits 2 seconds,
// longer than the half-second bar animation.
void MissionContentControl::OnMissionComplete() {
    currentAmount = amountTarget;
    ShowProgression(static_cast<float>(amountTarget), 0.5f);
    callLater(&MissionContentControl::MissionCompleted, 2.0);
}

void MissionContentControl::OnMissionCount() {
    const int needs = requiredEquipment();
    // The tool has to match exactly: for mission 26 the farmer's equipmentLv must be 3, so a
    // harvest at 2 or 4 is ignored.
    if (needs >= 0 && (!missionTargetPlayer || missionTargetPlayer->equipmentLv != needs)) return;
    // The events stay subscribed until completion runs, so extra ones arriving during that wait
    // stop here.
    if (currentAmount >= amountTarget) return;
    currentAmount = std::min(currentAmount + 1, amountTarget);
    ShowProgression(static_cast<float>(currentAmount), 0.5f);
    // Saved before completion is scheduled: if the game closes during the wait, the next setup of
    // a harvest count reads the full count and schedules again.
    saveCount();
    if (currentAmount >= amountTarget) scheduleCompletion();
}

void MissionContentControl::OnMoneyUpdate(float amount) {
    if (currentAmount >= amountTarget) return;
    // Summed as long long because wholeAmount may return INT_MAX, and adding that to a positive
    // int would overflow. With 950 of 1000 and an amount of 80.7, the sum 1030 is cut to 1000.
    const long long sum = static_cast<long long>(currentAmount) + wholeAmount(amount);
    currentAmount = static_cast<int>(std::min<long long>(sum, amountTarget));
    showMoney();
    if (currentAmount >= amountTarget)
        scheduleCompletion();
    else
        saveCount();
}

// Rereads the level instead of counting events, so the room must have stored the new level before
// it raises onUpgrade.
void MissionContentControl::OnUpgrade(FarmUpgradeType) {
    const int n = displayedLevel();
    if (kindOf(missionIndex) == Kind::UpgradeLevel) {
        if (n >= amountTarget) scheduleCompletion();
        return;
    }
    if (n < amountTarget) {
        currentAmount = n;
        ShowProgression(static_cast<float>(n), 0.5f);
    } else {
        ShowProgression(static_cast<float>(amountTarget), 0.5f);
        scheduleCompletion();
    }
}

void MissionContentControl::OnHelperUnlocked(FarmUpgradeType upgradeType) {
    if (upgradeType == upgradeCheckType) scheduleCompletion();
}

void MissionContentControl::OnShopMade(int equipLv) {
    // Index 39 is the OwnEquipment goal, where any purchase adds one. For BuyEquipment only the
    // named piece counts, so buying piece 1 with a target of 2 changes nothing.
    if (missionIndex == 39) {
        ++currentAmount;
        ShowProgression(static_cast<float>(currentAmount), 0.5f);
        if (currentAmount >= amountTarget) scheduleCompletion();
        return;
    }
    if (equipLv == amountTarget) scheduleCompletion();
}

// Sets the number the bar is measured against and resets the text to a zero count; the fill isn't
// touched until a sequence runs.
void MissionContentControl::BarSetup(float baseNum) {
    baseProgress = std::trunc(baseNum);
    if (missionProgressText)
        missionProgressText->text = "0/" + std::to_string(static_cast<int>(baseProgress));
}

void MissionContentControl::ShowProgression(float progress, float time) {
    // A repeated value would only restart the animation. Since the setup zeroes currentProgress, a
    // progress of 0 starts nothing and leaves BarSetup's text standing.
    if (progress == currentProgress) return;
    if (!object().activeFlag())
        if (MissionControl* controller = missionControlParent.get()) controller->MissionContentActive();
    // Two sequences at once would both move currentDisplayProgress, so the old one stops first.
    // The displayed value is kept, and the bar continues from where it was.
    stopSequence(barProgressCoro);
    currentProgress = progress;
    barProgressCoro = startSequence(ProgressCoro(time));
}

engine::Sequence MissionContentControl::ProgressCoro(float time) {
    float t = 0.0f;
    for (;;) {
        t += world().time().frameTime;
        // The share of the remaining distance grows with t and reaches 1 at the end. Going from 0
        // to 8 over 0.5 seconds in frames of 0.125, the shares are 0.25, 0.5, 0.75 and 1, giving
        // 2, 5, 7.25 and 8; the text cuts 7.25 to 7.
        currentDisplayProgress +=
            (currentProgress - currentDisplayProgress) * std::clamp(t / time, 0.0f, 1.0f);
        if (missionProgressText)
            missionProgressText->text = std::to_string(static_cast<int>(currentDisplayProgress)) + "/" +
                                        std::to_string(static_cast<int>(baseProgress));
        if (BarImg) BarImg->fillAmount = baseProgress > 0.0f ? currentDisplayProgress / baseProgress : 0.0f;
        co_await engine::waitEndOfFrame();
        if (t >= time) {
            currentDisplayProgress = currentProgress;
            co_return;
        }
    }
}

void MissionContentControl::ZoomToTarget() {
    if (!zoomTarget) return;
    if (!multipleTargetsCamera)
        if (engine::Camera* camera = engine::Camera::main(world()))
            multipleTargetsCamera =
                engine::Ref<MultipleTargetsCamera>(camera->getComponent<MultipleTargetsCamera>());
    if (MultipleTargetsCamera* rig = multipleTargetsCamera.get())
        rig->startSequence(rig->ZoomTo(zoomTarget, 0.0f, 2.0f, false));
}

void MissionContentControl::MissionButtonPressed() {
    ZoomToTarget();
}

void MissionContentControl::MissionCompleted() {
    // MissionPassed moves the list on by one each time it is called, so letting a second scheduled
    // call through would skip a mission. A hidden panel is opened first and the call repeats after
    // 1.5 seconds, with isCompleted still false.
    if (isCompleted) return;
    if (object().activeFlag()) {
        isCompleted = true;
        ClearDelegate();
        // Later farms count their harvests and earnings under the same kinds of mission: a
        // passed count starts the next one that shares its key from nothing.
        if (const Kind kind = kindOf(missionIndex); kind == Kind::HarvestCount || kind == Kind::EarnMoney)
            SaveKeys::write(world(), SaveKeys::missioncount(missionIndex), 0);
        if (pointingArrow) pointingArrow->setActive(false);
        if (MissionControl* controller = missionControlParent.get()) controller->MissionPassed(rewardAmount);
    } else {
        if (MissionControl* controller = missionControlParent.get()) controller->MissionContentActive();
        callLater(&MissionContentControl::MissionCompleted, 1.5);
    }
}

void MissionContentControl::ClearDelegate() {
    // The list is moved out first, so nothing a remover does can change the vector being walked,
    // and a second ClearDelegate finds nothing to remove.
    auto removers = std::move(unsubscribe_);
    unsubscribe_.clear();
    for (auto& remove : removers) remove();
}

void MissionContentControl::DebugCompleted() {
    MissionCompleted();
}

} // namespace farmstead
