// A start-up crab appears somewhere in the walking area facing sideways; a later one
// climbs out of its hole. A caught crab is counted by its hole at once; its flight to the
// catcher is only a show.
#include "farm/CrabControl.h"

#include "core/SoundManager.h"
#include "economy/MoneyManager.h"
#include "engine/Body.h"
#include "engine/Motion.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Player.h"
#include "presentation/AppearScript.h"

namespace farmstead {

using engine::vec3;

void CrabControl::fields(engine::FieldVisitor& v) {
    v.field("walkingSpeed", walkingSpeed);
    v.field("turningSpeed", turningSpeed);
    v.field("detector", detector);
}

void CrabControl::onCreate() {
    if (auto* found = object().findInTree<engine::AnimationController>(true)) animator = found;
}

void CrabControl::Setup(engine::SceneObject* _playerObj, engine::SceneObject* _helperObj,
                        FarmManager* _farmManager, MoneyManager* _moneyManager, Production& hole,
                        float _price, engine::BoxVolume* walkingArea, bool isStartup) {
    playerObj = _playerObj;
    player = _playerObj ? _playerObj->getComponent<Player>() : nullptr;
    helperObj = _helperObj;
    farmManager = _farmManager;
    moneyManager = _moneyManager;
    parentHole = hole;
    price = _price;
    walkingAreaBox = walkingArea;
    if (isStartup) {
        const engine::vec3 p =
            walkingArea ? hole.GetRandomPointInsideCollider(*walkingArea) : hole.transform().position();
        transform().setPosition(engine::vec3(p.x, 0, p.z));
        transform().setRotation(engine::euler(0, -90, 0));
        AppearScript::giveTo(object());
    } else {
        if (animator) animator->crossFade("ClimbUp", 0.1f);
        transform().setLocalPosition(engine::vec3(0));
    }
}

void CrabControl::onTriggerEnter(engine::Volume& other) {
    if (isCaught) return;
    engine::Body* body = other.attachedBody();
    engine::SceneObject* entering = body ? &body->object() : &other.object();
    if (playerObj && entering == playerObj.get()) {
        if (player && player->isActive) BeingCaught(false);
    } else if (helperObj && entering == helperObj.get()) {
        BeingCaught(true);
    }
}

void CrabControl::BeingCaught(bool toHelper) {
    isCaught = true;
    if (detector) detector->setEnabled(false);
    stopAllSequences();
    if (animator) animator->crossFade("Caught", 0.1f);
    if (parentHole) parentHole->BeingCaught(*this, toHelper);
    if (!toHelper) {
        if (player) player->InHaverst();
        if (SoundManager::instance) {
            SoundManager::instance->PlayVibration_Light();
            SoundManager::instance->PlayHarvestSound();
        }
    }
    startSequence(FlyToPlayer(object(), 1.0f, toHelper));
}

engine::Sequence CrabControl::LookAtCoro(engine::quat targetQuaternion) {
    const engine::quat start = transform().rotation();
    for (float t = 0.0f;;) {
        t += time().frameTime * turningSpeed;
        transform().setRotation(engine::nlerp(start, targetQuaternion, t));
        co_await engine::waitEndOfFrame();
        if (t > 1.0f) co_return;
    }
}

engine::Sequence CrabControl::FlyToPlayer(engine::Ref<engine::SceneObject> looseObj, float waitTime,
                                          bool toHelper) {
    if (!looseObj) co_return;
    startSequence(LookAtCoro(engine::euler(0, -90, -180)));
    engine::Body* body = looseObj->getComponent<engine::Body>();
    if (!body) body = &looseObj->addComponent<engine::Body>();
    // The sideways part of the toss runs from the crab to itself: there is none.
    body->addForce(vec3(0, 350, 0), engine::ForceKind::Continuous);
    co_await engine::waitSeconds(waitTime);
    if (!looseObj) co_return;
    if (auto* b = looseObj->getComponent<engine::Body>()) b->isKinematic = true;
    engine::Ref<engine::SceneObject> catcher = toHelper ? helperObj : playerObj;
    if (!catcher) {
        world().destroy(*looseObj);
        co_return;
    }
    // The goal follows the moving catcher.
    engine::Flight flight(looseObj->transform().position(), catcher->transform().position() + vec3(0, 1, 0),
                          10.0f, time().frameTime);
    for (;;) {
        if (!catcher) break;
        flight.retarget(catcher->transform().position() + vec3(0, 1, 0));
        looseObj->transform().setPosition(flight.step());
        co_await engine::waitFrame();
        if (!looseObj) co_return;
        if (flight.done()) break;
    }
    world().destroy(*looseObj);
}

} // namespace farmstead
