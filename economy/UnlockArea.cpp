// Paying is a pass of `payDuration` seconds that spreads its amount evenly over the frames:
// the whole remaining price when the balance covers it, else every whole unit the balance
// holds. Stepping off ends a pass at its next frame with what it took so far.
//
// Money is never made or lost here: each frame's payment is written with the price still
// asked before the balance is saved, so the store holds both or neither; and a payment never
// takes more than the balance holds, even if the balance falls while a pass runs.
#include "economy/UnlockArea.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/RunStatistics.h"
#include "core/SaveKeys.h"
#include "core/SoundManager.h"
#include "economy/MoneyManager.h"
#include "engine/Body.h"
#include "engine/Camera.h"
#include "engine/FieldVisitor.h"
#include "engine/Haptics.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "player/Player.h"
#include "presentation/AppearScript.h"
#include "presentation/MultipleTargetsCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace farmstead {

namespace {

constexpr const char* kArcParameter = "_Arc2";

// The balance's whole units, as a payment may take them.
int wholeUnits(float balance) {
    if (!(balance >= 1.0f)) return 0;
    if (balance >= 2147483648.0f) return 2147483647;
    return static_cast<int>(balance);
}

// The first area before `self` in the scene's order that is saved under the same key.
const UnlockArea* earlierWithKey(const engine::Scene& scene, const UnlockArea& self) {
    const UnlockArea* found = nullptr;
    bool reachedSelf = false;
    // Every area of a scene asks this while its content is checked, so the walk builds no
    // lists and makes no indirect calls.
    const auto visit = [&](const auto& visitNext, const engine::Transform& t) -> void {
        for (const auto& c : t.object().components()) {
            const auto* area = engine::detail::castComponent<UnlockArea>(c.get());
            if (!area) continue;
            if (found || reachedSelf) return;
            if (area == &self)
                reachedSelf = true;
            else if (area->objKey == self.objKey)
                found = area;
        }
        for (const engine::Transform* child : t.children()) {
            if (found || reachedSelf) return;
            visitNext(visitNext, *child);
        }
    };
    for (const engine::Transform* root : scene.roots()) {
        if (found || reachedSelf) break;
        visit(visit, *root);
    }
    return found;
}

} // namespace

void UnlockArea::ParameterBlock::setFloat(const std::string& name, float value) {
    for (auto& [key, v] : values)
        if (key == name) {
            v = value;
            return;
        }
    values.emplace_back(name, value);
}

void UnlockArea::ParameterBlock::writeTo(engine::MeshRenderer& renderer) const {
    for (const auto& [name, value] : values) renderer.setFloat(name, value);
}

void UnlockArea::fields(engine::FieldVisitor& v) {
    v.field("TotalUnlockCost", TotalUnlockCost);
    v.field("objKey", objKey);
    v.field("payDuration", payDuration);
    v.field("UnlockObjs", UnlockObjs);
    v.field("HideableObjs", HideableObjs);
    v.field("UnlockedHideObjs", UnlockedHideObjs);
    v.field("ZoomObjs", ZoomObjs);
    v.field("showOnStart", showOnStart);
    v.field("isUnlockNewFarm", isUnlockNewFarm);
    v.field("DebugIndex", DebugIndex);
    v.field("UnlockAmountText", UnlockAmountText);
    v.field("frameSR", frameSR);
    v.field("dropMoneyEffect", dropMoneyEffect);
}

std::string UnlockArea::checkContent() const {
    if (objKey.empty()) return "field 'objKey': an unlock area needs the key it is saved under";
    if (TotalUnlockCost < 0)
        return "field 'TotalUnlockCost': " + std::to_string(TotalUnlockCost) + "; a price is 0 or more";
    if (!std::isfinite(payDuration) || payDuration < 0.0f)
        return "field 'payDuration': a pass lasts 0 seconds or more";
    if (const UnlockArea* other = earlierWithKey(object().scene(), *this))
        return "field 'objKey': \"" + objKey + "\" is also the key of " + other->object().path() +
               "; each unlock area needs its own";
    return {};
}

void UnlockArea::onCreate() {
    if (frameSR) materialPropertyBlock.readFrom(*frameSR);
    remainKey = objKey + "remain";
    // Until a saved price is read the zone asks its full price: one in a state it does not know
    // stays as the scene placed it, price included, and is never paid for nothing.
    currentUnlockCost = TotalUnlockCost;
    if (showOnStart) SetAppear(false);
    CheckIfUnlocked();
}

void UnlockArea::onFirstFrame() {
    if (!gameManager) gameManager = world().findByTag("GameManager");
    SetDisplayGraphic();
}

void UnlockArea::onFrame() {
    if (isInContact && !isCollecting && contactTime < requireTime) contactTime += time().frameTime;
}

void UnlockArea::onTriggerEnter(engine::Volume& other) {
    if (!farmerBehind(other) || farmerVolumesInside_++ > 0) return;
    if (balance() > 0.0f) {
        isInContact = true;
        contactTime = 0.0f;
    } else if (MoneyManager* money = moneyManager()) {
        // Until the farmer steps off and on again, the zone takes no notice of it.
        money->NoMoneyShake();
    }
}

void UnlockArea::onTriggerStay(engine::Volume& other) {
    if (!isInContact || contactTime < requireTime || isCollecting || isPaidAll) return;
    const Player* farmer = farmerBehind(other);
    if (!farmer || !farmer->isActive || balance() <= 0.0f) return;
    StartReduceMoney();
}

void UnlockArea::onTriggerExit(engine::Volume& other) {
    if (!farmerBehind(other)) return;
    if (farmerVolumesInside_ > 0 && --farmerVolumesInside_ > 0) return;
    isInContact = false;
    isCollecting = false;
    contactTime = 0.0f;
    if (isPaidAll) return;
    storeRemaining();
    world().prefs().save();
}

void UnlockArea::onDeactivate() {
    // The pass stops with the object; what it took is already saved with the price it left.
    if (isCollecting && dropMoneyEffect) dropMoneyEffect->stop();
    isCollecting = false;
    isInContact = false;
    contactTime = 0.0f;
    farmerVolumesInside_ = 0;
}

void UnlockArea::SetAppear(bool withDelay) {
    if (isPaidAll || CheckIndex() == 2) return;
    loadRemaining();
    SaveKeys::write(world(), SaveKeys::unlockState(objKey), 1);
    world().prefs().save();
    SetDisplayGraphic();
    if (withDelay)
        callLater(&UnlockArea::AppearDelay, 1.0);
    else
        AppearDelay();
}

void UnlockArea::AppearDelay() {
    object().setActive(true);
}

void UnlockArea::CheckIfUnlocked() {
    if (DebugIndex != 0) SaveKeys::write(world(), SaveKeys::unlockState(objKey), DebugIndex);
    const int state = CheckIndex();
    if (isUnlockNewFarm) {
        if (state == 1)
            loadRemaining();
        else if (state == 0 || state == 2)
            object().setActive(false);
        return;
    }
    if (SaveKeys::isStored(world(), objKey) && state != 0) {
        if (state == 2) {
            isPaidAll = true;
            object().setActive(false);
            for (auto& o : UnlockedHideObjs)
                if (o) o->setActive(false);
        } else if (state == 1) {
            loadRemaining();
            HideEnviroment();
        }
        // Any other state is not ours to read: the zone stays as the scene placed it.
        return;
    }
    object().setActive(false);
    HideEnviroment();
}

void UnlockArea::HideEnviroment() {
    for (auto& o : HideableObjs)
        if (o) o->setActive(false);
}

bool UnlockArea::CheckIfCompleted() {
    return CheckIndex() == 2;
}

int UnlockArea::CheckIndex() {
    return SaveKeys::read(world(), SaveKeys::unlockState(objKey));
}

void UnlockArea::SetDisplayGraphic() {
    if (UnlockAmountText) UnlockAmountText->text = DataManager::MoneyFormatting(currentUnlockCost);
    const std::int64_t arc =
        TotalUnlockCost == 0 ? 0 : static_cast<std::int64_t>(currentUnlockCost) * 360 / TotalUnlockCost;
    materialPropertyBlock.setFloat(kArcParameter, static_cast<float>(arc));
    if (frameSR) materialPropertyBlock.writeTo(*frameSR);
}

void UnlockArea::StartReduceMoney() {
    isCollecting = true;
    const float holds = balance();
    const int target =
        holds >= static_cast<float>(currentUnlockCost) ? 0 : currentUnlockCost - wholeUnits(holds);
    pass_ = startSequence(DeductMoneyCoro(target));
    if (dropMoneyEffect && isCollecting) dropMoneyEffect->play();
}

engine::Sequence UnlockArea::DeductMoneyCoro(int target) {
    const int start = currentUnlockCost;
    const float duration = payDuration;
    float t = 0.0f;
    int paid = 0;
    // Set when the balance fell below what the pass meant to take: it pays what is there and ends.
    bool shortOfMoney = false;
    for (;;) {
        t += time().frameTime;
        const float p = duration > 0.0f ? engine::clamp01(t / duration) : 1.0f;
        int next = static_cast<int>(static_cast<double>(start) +
                                    static_cast<double>(target - start) * static_cast<double>(p));
        int delta = currentUnlockCost - next;
        if (const int holds = wholeUnits(balance()); delta > holds) {
            delta = holds;
            next = currentUnlockCost - delta;
            shortOfMoney = true;
        }
        paid += delta;
        currentUnlockCost = next;
        if (delta > 0) {
            storeRemaining();
            if (MoneyManager* money = moneyManager()) money->ReduceMoneyUnflushed(static_cast<float>(delta));
        }
        SetDisplayGraphic();
        co_await engine::waitFrame();
        if (!(t <= duration) || !isCollecting || next == 0 || shortOfMoney) break;
    }
    if (isCollecting && !shortOfMoney && paid != start - target) {
        // Rounding left the pass short of its amount: take exactly the rest.
        const int rest = std::min(start - target - paid, wholeUnits(balance()));
        if (rest > 0) {
            currentUnlockCost -= rest;
            storeRemaining();
            SetDisplayGraphic();
            if (MoneyManager* money = moneyManager()) money->ReduceMoneyUnflushed(static_cast<float>(rest));
        }
    }
    if (dropMoneyEffect) dropMoneyEffect->stop();
    if (currentUnlockCost != 0) {
        storeRemaining();
        // What left the balance this pass and what the zone still asks go to disk together.
        world().prefs().save();
    } else {
        FullPaid();
    }
    isCollecting = false;
}

void UnlockArea::FullPaid() {
    if (isPaidAll) return;
    isPaidAll = true;
    RunStatistics::of(world()).areaUnlocked();
    if (SoundManager* sound = SoundManager::instance.get()) {
        sound->PlayUnlockSound();
        sound->PlayVibration_Light();
    }
    SaveKeys::write(world(), SaveKeys::unlockState(objKey), 2);
    world().prefs().save();
    if (!gameManager) gameManager = world().findByTag("GameManager");

    if (isUnlockNewFarm) {
        if (GameManager* game = gameManager ? gameManager->getComponent<GameManager>() : nullptr)
            game->SetNewFarmUnlocked();
        object().setActive(false);
        if (!onUnlocked.empty()) onUnlocked.raise();
        return;
    }

    for (auto& o : UnlockObjs) {
        if (!o) continue;
        o->setActive(true);
        if (!o) continue;
        if (auto* appear = o->getComponent<AppearScript>()) appear->setEnabled(true);
        if (auto* area = o->getComponent<UnlockArea>()) area->SetAppear(false);
    }
    for (auto& o : HideableObjs) {
        if (!o) continue;
        o->setActive(true);
        if (!o) continue;
        if (auto* appear = o->getComponent<AppearScript>()) appear->setEnabled(true);
    }
    for (auto& o : UnlockedHideObjs)
        if (o) o->setActive(false);
    if (!ZoomObjs.empty()) {
        engine::Camera* cam = engine::Camera::main(world());
        if (auto* rig = cam ? cam->getComponent<MultipleTargetsCamera>() : nullptr) {
            if (ZoomObjs.size() >= 2)
                rig->startSequence(rig->ZoomToDouble(ZoomObjs[0], ZoomObjs[1], 1.5f));
            else
                rig->startSequence(rig->ZoomTo(ZoomObjs[0], 1.5f, 0.0f, false));
        }
    }
    if (!onUnlocked.empty()) onUnlocked.raise();
    object().setActive(false);
}

void UnlockArea::Appear() {
    startSequence(AppearEffect(5.0f, object()));
}

engine::Sequence UnlockArea::AppearEffect(float speed, engine::Ref<engine::SceneObject> target) {
    if (!target) co_return;
    const engine::vec3 from = target->transform().localScale();
    float u = 0.0f;
    for (;;) {
        u += time().frameTime * speed;
        target->transform().setLocalScale(engine::lerp(from, engine::vec3(1.0f), u));
        co_await engine::waitEndOfFrame();
        if (!target) co_return;
        if (u > 1.0f) break;
    }
    world().haptics().preset(engine::HapticPreset::Success);
}

void UnlockArea::SessionSkipped() {
    SaveKeys::write(world(), SaveKeys::unlockState(objKey), 2);
}

void UnlockArea::DebugSkip() {
    FullPaid();
}

MoneyManager* UnlockArea::moneyManager() {
    if (!money_) {
        if (!gameManager) gameManager = world().findByTag("GameManager");
        if (gameManager) money_ = gameManager->getComponent<MoneyManager>();
    }
    return money_.get();
}

// The farmer's own solid volumes count: on the object tagged "Player" or on one of its parts
// (the volumes its equipment switches on), so the farmer is in while any of them is.
Player* UnlockArea::farmerBehind(const engine::Volume& other) const {
    if (other.isTrigger) return nullptr;
    const engine::Body* body = other.attachedBody();
    const engine::SceneObject* owner = body ? &body->object() : &other.object();
    if (other.object().tag != "Player" && owner->tag != "Player") return nullptr;
    if (auto* farmer = owner->getComponent<Player>()) return farmer;
    return other.object().getComponent<Player>();
}

float UnlockArea::balance() {
    MoneyManager* money = moneyManager();
    return money ? money->currentMoney : 0.0f;
}

void UnlockArea::loadRemaining() {
    currentUnlockCost = SaveKeys::read(world(), SaveKeys::unlockRemain(objKey, TotalUnlockCost));
}

void UnlockArea::storeRemaining() {
    SaveKeys::write(world(), SaveKeys::unlockRemain(objKey, TotalUnlockCost), currentUnlockCost);
}

} // namespace farmstead
