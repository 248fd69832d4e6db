// A start-up crab appears somewhere in the walking area facing sideways; a later one
// climbs out of its hole, tilted to one side and growing as it comes, and cannot be caught
// until it has stood a second outside. Crabs never stop and never turn while they walk. A
// caught crab is counted by its hole at once; its flight to the catcher is only a show.
#include "farm/CrabControl.h"
#include "farm/BoxPoint.h"
#include "farm/TurnToward.h"

#include "core/SoundManager.h"
#include "economy/MoneyManager.h"
#include "engine/Body.h"
#include "engine/Motion.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Player.h"
#include "presentation/AppearScript.h"

#include <algorithm>

namespace farmstead {

using engine::vec3;

void CrabControl::fields(engine::FieldVisitor& v) {
    v.field("walkingSpeed", walkingSpeed);
    v.field("turningSpeed", turningSpeed);
    v.field("detector", detector);
}

void CrabControl::onCreate() {
    // A controller found in the tree replaces whatever animator held; when none is found the field
    // keeps its value, and later cross-fades are skipped if it is null.
    if (auto* found = object().findInTree<engine::AnimationController>(true)) animator = found;
}

void CrabControl::Setup(engine::SceneObject* _playerObj, engine::SceneObject* _helperObj,
                        FarmManager* _farmManager, MoneyManager* _moneyManager, Production& hole,
                        float _price, engine::BoxVolume* walkingArea, bool isStartup) {
    playerObj = _playerObj;
    // Looked up once here. If the object has no Player component this stays null, and
    // onTriggerEnter then ignores the player's touch.
    player = _playerObj ? _playerObj->getComponent<Player>() : nullptr;
    helperObj = _helperObj;
    farmManager = _farmManager;
    moneyManager = _moneyManager;
    parentHole = hole;
    price = _price;
    walkingAreaBox = walkingArea;
    if (isStartup) {
        // Without a walking area the crab stays where it stands; either way its height becomes 0.
        const engine::vec3 p =
            walkingArea ? GetRandomPointInsideCollider(*walkingArea) : transform().position();
        transform().setPosition(engine::vec3(p.x, 0, p.z));
        transform().setRotation(engine::euler(0, -90, 0));
        AppearScript::giveTo(object());
    } else {
        if (animator) animator->crossFade("ClimbUp", 0.1f);
        // Puts the crab at its parent's origin before the sequence starts, because the climb reads
        // its starting point from the current position.
        transform().setLocalPosition(engine::vec3(0));
    }
    startSequence(CrabMovementCoro(isStartup));
}

// The height drawn here is dropped by both callers, yet it still uses up a random number, so
// leaving it out would change what a given seed produces afterwards.
vec3 CrabControl::GetRandomPointInsideCollider(const engine::BoxVolume& box) {
    return randomPointInBox(world().random(), box);
}

engine::Sequence CrabControl::CrabMovementCoro(bool isStartUp) {
    // Here the flag means "cannot be caught yet": onTriggerEnter returns while it is set. A
    // start-up crab clears it again below without waiting in between.
    isCaught = true;
    if (detector) detector->setEnabled(false);
    if (!isStartUp) {
        const engine::quat target = engine::euler(0, -90, 0);
        // One draw picks the side for both tilt and movement: above 0.5 the crab starts tilted 70
        // degrees and moves 0.3 along +x, otherwise both signs flip.
        const bool right = world().random().value() > 0.5f;
        const engine::quat from = engine::euler(right ? 70.0f : -70.0f, -90, 0);
        const vec3 start = transform().position();
        const vec3 goal = start + (right ? vec3(0.3f, 0, 0) : vec3(-0.3f, 0, 0));
        // A crab made before any frame has run climbs at the pace of a 60 Hz frame.
        const float dt = time().frameTime > 0.0f ? time().frameTime : 1.0f / 60.0f;
        // The share of the path covered per frame, fixed for the whole climb. At 1/60 s it is 0.2
        // / 0.3 / 60, about 0.011, so the climb takes some 90 frames or 1.5 seconds.
        const float step = 0.2f / engine::distance(goal, start) * dt;
        for (float t = step;; t += step) {
            transform().setPosition(engine::lerp(start, goal, t));
            transform().setRotation(engine::nlerp(from, target, t));
            // The last pass has t above 1; the clamp keeps the crab from growing past full size.
            const float s = std::clamp(t, 0.0f, 1.0f);
            transform().setLocalScale(vec3(s));
            co_await engine::waitFrame();
            if (t > 1.0f) break;
        }
        co_await engine::waitSeconds(1.0);
    }
    isCaught = false;
    if (detector) detector->setEnabled(true);
    if (animator) animator->crossFade("Walk", 0.1f);
    for (;;) {
        const vec3 here = transform().position();
        vec3 target(here.x, 0, here.z);
        // A box with no extent in both x and z counts as no area, so the target remains the crab's
        // own spot at height 0.
        if (walkingAreaBox && !(walkingAreaBox->size->x == 0.0f && walkingAreaBox->size->z == 0.0f)) {
            const vec3 p = GetRandomPointInsideCollider(*walkingAreaBox);
            target = vec3(p.x, 0, p.z);
        }
        const float speed = walkingSpeed * world().random().range(0.5f, 1.5f);
        const float distance = engine::distance(target, here);
        // Guards the division below against a target the crab already stands on.
        if (distance > 1e-5f && speed > 0.0f) {
            // With speed 2, distance 4 and a step time of 0.02 this is 0.01, so the leg takes
            // about 100 physics steps, or 2 seconds.
            const float step = speed / distance * time().stepTime;
            for (float t = step;; t += step) {
                transform().setPosition(engine::lerp(here, target, t));
                co_await engine::waitPhysicsStep();
                if (t > 1.0f) break;
            }
        } else {
            // Nowhere to go: wait a step rather than pick again in the same instant.
            co_await engine::waitPhysicsStep();
            continue;
        }
        // The loop ends with t past 1, so the position is set to the exact target before the next
        // leg starts from it.
        transform().setPosition(target);
    }
}

void CrabControl::onTriggerEnter(engine::Volume& other) {
    if (isCaught) return;
    engine::Body* body = other.attachedBody();
    // A volume attached to a body stands for the body's object, so a touch by a child's volume
    // still matches the player or helper.
    engine::SceneObject* entering = body ? &body->object() : &other.object();
    if (playerObj && entering == playerObj.get()) {
        // An inactive player catches nothing, while the helper needs no such check.
        if (player && player->isActive) BeingCaught(false);
    } else if (helperObj && entering == helperObj.get()) {
        BeingCaught(true);
    }
}

void CrabControl::BeingCaught(bool toHelper) {
    isCaught = true;
    if (detector) detector->setEnabled(false);
    // Ends the climb or walk, which would otherwise keep setting the position against the flight.
    // It has to come before the flight is started below, or it would stop that too.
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
    return turnToward(*this, targetQuaternion, turningSpeed);
}

engine::Sequence CrabControl::FlyToPlayer(engine::Ref<engine::SceneObject> looseObj, float waitTime,
                                          bool toHelper) {
    if (!looseObj) co_return;
    // Runs beside this sequence, so the crab turns over while it is tossed and flies.
    startSequence(LookAtCoro(engine::euler(0, -90, -180)));
    engine::Body* body = looseObj->getComponent<engine::Body>();
    if (!body) body = &looseObj->addComponent<engine::Body>();
    // The sideways part of the toss runs from the crab to itself: there is none.
    body->addForce(vec3(0, 350, 0), engine::ForceKind::Continuous);
    co_await engine::waitSeconds(waitTime);
    // The object may have been destroyed during the wait, so the reference is tested after each
    // one before it is used.
    if (!looseObj) co_return;
    // Takes the body out of the simulation's hands, so that gravity and the toss do not compete
    // with the positions set below.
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
        // A catcher that vanishes mid-flight ends the loop, and the crab is still destroyed below.
        if (!catcher) break;
        flight.retarget(catcher->transform().position() + vec3(0, 1, 0));
        looseObj->transform().setPosition(flight.step());
        co_await engine::waitFrame();
        if (!looseObj) co_return;
        // Tested after the wait, so the final position lasts a frame before the crab goes.
        if (flight.done()) break;
    }
    world().destroy(*looseObj);
}

} // namespace farmstead
