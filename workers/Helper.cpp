// The harvest helper. A search tries ten boxes, each one scale step larger, and takes the
// first ripe thing the physics query lists in the box: there is no nearest-first inside one
// box, the growing box alone prefers near targets. Waits written against the helper's tempo
// shorten as its speed level rises (to a quarter at level 10).
#include "workers/Helper.h"
#include "workers/TurnToFace.h"

#include "engine/ClipPlayer.h"
#include "engine/Math.h"
#include "engine/Motion.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "farm/CrabControl.h"
#include "farm/Production.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace farmstead {

using engine::vec3;

// Runs a helper as a loop of search, walk and work, with isInIntro as the gate between them. A
// search sequence that finds a target stores it, starts the turn and clears the flag; onFrame then
// walks there. On arrival onFrame sets the flag again, opens the detecting collider and schedules
// the next search, whose start closes the collider. Fish helpers first play a dive into the water.
// SetPathPoint is a separate route along fixed points, with its own use of the collider and the
// triggers.
void Helper::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("animator", animator);
    v.field("detectCollider", detectCollider);
    v.field("m_LayerMask", m_LayerMask);
    v.field("waterSplashEffect", waterSplashEffect);
    v.field("equipmentAniSpeed", equipmentAniSpeed);
    v.field("walkingSpeed", walkingSpeed);
    v.field("PathPoints", PathPoints);
    v.field("swimY", swimY);
}

std::string Helper::checkContent() const {
    // Every wait of the helper's work is divided by its tempo.
    if (!(equipmentAniSpeed > 0.0f) || !std::isfinite(equipmentAniSpeed))
        return "field 'equipmentAniSpeed': " + std::to_string(equipmentAniSpeed) +
               " is the helper's tempo; it must be above 0";
    // Written as a negated comparison so that NaN fails it too. Zero is accepted here, unlike for
    // the tempo, because nothing is divided by the walking speed.
    if (!(walkingSpeed >= 0.0f) || !std::isfinite(walkingSpeed))
        return "field 'walkingSpeed': " + std::to_string(walkingSpeed) +
               " units a second; it must be 0 or more";
    return {};
}

void Helper::onCreate() {
    if (!animator)
        if (auto* found = object().findInTree<engine::AnimationController>(true)) animator = found;
}

void Helper::onFirstFrame() {
    // Fish start with the dive, which sets isInIntro itself. The others set it here, so onFrame
    // leaves them standing until a search has found something.
    switch (productionType) {
    case ProductionType::Fish:
        startSequence(JumpIntoWaterCoro());
        trigger("Walking");
        break;
    case ProductionType::Crab:
        isInIntro = true;
        FindCrab();
        break;
    default:
        isInIntro = true;
        FindEgg();
        break;
    }
}

void Helper::trigger(const char* name) {
    if (animator) animator->setTrigger(name);
}

void Helper::resetTrigger(const char* name) {
    if (animator) animator->resetTrigger(name);
}

void Helper::setDetecting(bool on) {
    if (detectCollider) detectCollider->setEnabled(on);
}

void Helper::UpdateSpeed(float _speed, int lv) {
    walkingSpeed = _speed;
    // A level below 1 changes the walking speed alone and leaves the tempo as it was.
    if (lv < 1) return;
    // Level 1 gives 1.3 and level 10 gives 4.0; from level 11, which would be 4.3, the cap holds
    // it at 4. At the cap the walking animation runs at 4 * 0.5 + 1 = 3.
    equipmentAniSpeed = std::min(1.0f + 0.3f * static_cast<float>(lv), 4.0f);
    if (animator) {
        animator->setFloat("EquipmentSpeed", equipmentAniSpeed);
        animator->setFloat("WalkingSpeed", equipmentAniSpeed * 0.5f + 1.0f);
    }
}

// A form without arguments, so that callLater can open the collider part way through the working
// animation.
void Helper::EnableCollider() {
    setDetecting(true);
}

// A search started while another runs takes its place, so one helper never runs two.
void Helper::startSearch(engine::Sequence search) {
    // Ends the harvest that the last arrival began. On a field at tempo 2 the collider opens 0.25
    // s after arrival and closes here at 0.5 s.
    setDetecting(false);
    stopSequence(searchCoro);
    searchCoro = startSequence(std::move(search));
}

void Helper::FindEgg() {
    startSearch(FindEggCoco());
}

void Helper::FindFish() {
    startSearch(FindFishCoco());
}

void Helper::FindCrab() {
    startSearch(FindCrabCoco());
}

std::vector<engine::Volume*> Helper::searchBox(int tryCount) const {
    // Half the box's size grows with the helper's own scale: at scale 1.5 the fourth try reaches 6
    // units to each side. Scaling the helper therefore also changes how far it looks.
    const vec3 half = transform().localScale() * static_cast<float>(tryCount);
    return world().physics().overlapBox(transform().position(), half,
                                        static_cast<std::uint32_t>(m_LayerMask));
}

// Serves eggs, wool, wheat and tomatoes alike, since each of them is a Production that is ready
// when isBorn is set.
bool Helper::FindNearbyEgg(int tryCount) {
    for (engine::Volume* volume : searchBox(tryCount)) {
        auto* plot = volume->object().getComponent<Production>();
        if (!plot || !plot->isBorn) continue;
        currentTargetEgg = plot;
        if (productionType == ProductionType::Sheep) {
            // Wool is approached by a copied point on the ground, so the walk can finish even when
            // the wool itself is gone by then.
            const vec3 at = plot->transform().position();
            targetWoolPos = vec3(at.x, 0.0f, at.z);
        }
        isInIntro = false;
        turnTowards(plot->transform());
        trigger("Walking");
        return true;
    }
    return false;
}

bool Helper::FindNearbyFish(int tryCount) {
    for (engine::Volume* volume : searchBox(tryCount)) {
        auto* fish = volume->object().getComponent<Production>();
        if (!fish || !fish->isBorn) continue;
        currentTargetEgg = fish;
        const vec3 at = fish->transform().position();
        // The height is the helper's swimming height, not the fish's, which keeps the helper level
        // in the water. The point is fixed when the fish is found, so the walk does not follow a
        // fish that moves.
        swimmingTargetPos = vec3(at.x, swimY, at.z);
        isInIntro = false;
        turnTowards(fish->transform());
        return true;
    }
    return false;
}

bool Helper::FindNearbyCrab(int tryCount) {
    for (engine::Volume* volume : searchBox(tryCount)) {
        auto* crab = volume->object().getComponent<CrabControl>();
        if (!crab || crab->isCaught) continue;
        currentTargetCrab = crab;
        // A copy of where the crab was when found. onFrame heads for this point and does not look
        // at the crab again on the way.
        targetCrabPos = crab->transform().position();
        isInIntro = false;
        turnTowards(crab->transform());
        trigger("Walking");
        return true;
    }
    return false;
}

// The first box is tried without waiting. At tempo 1 a fruitless search takes ten waits of a
// second, then rests three more, so the next begins about 13 s after this one began. The rest is
// not shortened by the tempo.
engine::Sequence Helper::FindEggCoco() {
    for (int n = 1; n <= kTries; ++n) {
        if (FindNearbyEgg(n)) co_return;
        co_await engine::waitSeconds(perTempo(1.0));
    }
    currentTargetEgg = nullptr;
    // Clears a working trigger that may still be pending, so it cannot take the helper out of the
    // idle pose asked for next.
    if (productionType == ProductionType::Wheat) resetTrigger("Working_Wheat");
    if (productionType == ProductionType::Tomato) resetTrigger("Working_Tomato");
    trigger("Idle");
    callLater(&Helper::FindEgg, 3.0);
}

engine::Sequence Helper::FindFishCoco() {
    for (int n = 1; n <= kTries; ++n) {
        if (FindNearbyFish(n)) co_return;
        co_await engine::waitSeconds(perTempo(1.0));
    }
    currentTargetEgg = nullptr;
    callLater(&Helper::FindFish, 3.0);
}

// Crabs wander off, so the crab search waits a fixed second between its boxes; after a
// fruitless search it keeps the crab it had last.
engine::Sequence Helper::FindCrabCoco() {
    for (int n = 1; n <= kTries; ++n) {
        if (FindNearbyCrab(n)) co_return;
        co_await engine::waitSeconds(1.0);
    }
    trigger("Idle");
    callLater(&Helper::FindCrab, 3.0);
}

bool Helper::walkTowards(vec3 goal, float arrival) {
    // Never below 0, so the helper cannot be moved away from its goal. At speed 3 and a frame of
    // 0.02 s the step is 0.06 units.
    const float step = std::max(0.0f, walkingSpeed * time().frameTime);
    transform().setPosition(engine::moveTowards(transform().position(), goal, step));
    return engine::distance(transform().position(), goal) < arrival;
}

void Helper::onFrame() {
    if (isInIntro) return;
    switch (productionType) {
    case ProductionType::Wheat:
    case ProductionType::Tomato: {
        // The plot may be harvested by someone else, or vanish, while the helper is on its way. It
        // then gives up the walk and searches again after one wait.
        if (!currentTargetEgg || !currentTargetEgg->isBorn) {
            isInIntro = true;
            trigger("Idle");
            callLater(&Helper::FindEgg, perTempo(1.0));
            return;
        }
        if (!walkTowards(currentTargetEgg->transform().position(), 1.0f)) return;
        isInIntro = true;
        trigger(productionType == ProductionType::Wheat ? "Working_Wheat" : "Working_Tomato");
        // Both waits shrink together with the tempo, so the collider opens before the search that
        // closes it. Changing only one of them could leave no time to harvest.
        callLater(&Helper::EnableCollider, perTempo(0.5));
        callLater(&Helper::FindEgg, perTempo(1.0));
        return;
    }
    case ProductionType::Fish:
        if (!currentTargetEgg || !currentTargetEgg->isBorn) {
            isInIntro = true;
            callLater(&Helper::FindFish, perTempo(1.0));
            return;
        }
        if (!walkTowards(swimmingTargetPos, 0.5f)) return;
        isInIntro = true;
        callLater(&Helper::EnableCollider, perTempo(0.5));
        callLater(&Helper::FindFish, perTempo(1.0));
        return;
    case ProductionType::Sheep:
        if (!walkTowards(targetWoolPos, 0.5f)) return;
        isInIntro = true;
        trigger("Working_Sheep");
        setDetecting(true);
        // A fixed second, not divided by the tempo: shearing, picking eggs and catching crabs take
        // equally long at each speed level.
        callLater(&Helper::FindEgg, 1.0);
        return;
    case ProductionType::Egg:
        // An egg that no longer exists has no place to go to: the helper looks again.
        if (!currentTargetEgg) {
            isInIntro = true;
            trigger("Idle");
            callLater(&Helper::FindEgg, 1.0);
            return;
        }
        if (!walkTowards(currentTargetEgg->transform().position(), 0.5f)) return;
        isInIntro = true;
        trigger("PickEgg");
        setDetecting(true);
        callLater(&Helper::FindEgg, 1.0);
        return;
    case ProductionType::Crab:
        if (!walkTowards(targetCrabPos, 0.5f)) return;
        isInIntro = true;
        trigger("PickEgg");
        setDetecting(true);
        callLater(&Helper::FindCrab, 1.0);
        return;
    }
}

void Helper::turnTowards(engine::Transform& lookAt) {
    // A turn still running towards an earlier target is dropped, or two sequences would set the
    // rotation against each other.
    stopSequence(turnCoro);
    turnCoro = startSequence(RotateTowardsTarget(lookAt));
}

// Takes a handle rather than a plain reference, because the turn lasts over many frames and its
// target may be destroyed meanwhile.
engine::Sequence Helper::RotateTowardsTarget(engine::Ref<engine::Transform> lookAtObject) {
    return turnToFace(*this, lookAtObject, static_cast<float>(perTempo(1.0)));
}

engine::Sequence Helper::JumpIntoWaterCoro() {
    // Keeps onFrame from moving the helper while the three legs below set its position: 3 s of
    // walking, 1 s up and 0.5 s down.
    isInIntro = true;
    const vec3 s = transform().position();
    transform().setRotation(engine::euler(0, 200, 0));
    for (engine::TimedLeg walk(s, s + vec3(-1, 0, -4), 3.0f); walk.running();) {
        transform().setPosition(walk.position());
        walk.advance(time().frameTime);
        co_await engine::waitFrame();
    }
    transform().setRotation(engine::euler(0, 180, 0));
    const vec3 p = transform().position();
    const vec3 top = p + vec3(0, 2, -0.75f);
    trigger("Dive");
    for (engine::TimedLeg jump(p, top, 1.0f); jump.running();) {
        transform().setPosition(jump.position());
        jump.advance(time().frameTime);
        co_await engine::waitFrame();
    }
    // Takes x and z from the top of the jump, so the fall is straight down.
    const vec3 water(top.x, swimY, top.z);
    for (engine::TimedLeg fall(transform().position(), water, 0.5f); fall.running();) {
        transform().setPosition(fall.position());
        fall.advance(time().frameTime);
        co_await engine::waitFrame();
    }
    // Each loop writes a position before it advances the time, so the last one written can be
    // short of the end. This puts the helper exactly at swimming height.
    transform().setPosition(water);
    engine::Transform* parent = transform().parent();
    if (engine::SceneObject* splash = world().instantiate(waterSplashEffect, parent)) {
        splash->transform().setPosition(transform().position());
        engine::playParticles(*splash);
        world().destroy(*splash, 5.0);
    }
    trigger("Swim");
    isInIntro = false;
    FindFish();
}

// Moves on to the next point and starts over at the first locked one. With points 0 and 1 unlocked
// and 2 locked, the index goes 0, 1, 0. Leaving point 0 starts the work and opens the collider;
// coming back to it closes the collider.
void Helper::SetPathPoint() {
    const bool onField = productionType == ProductionType::Wheat || productionType == ProductionType::Tomato;
    if (pathPointIndex == 0) {
        if (productionType == ProductionType::Tomato) trigger("Working_Tomato");
        if (productionType == ProductionType::Wheat) trigger("Working_Wheat");
        setDetecting(true);
    }
    ++pathPointIndex;
    const auto unlockedAt = [this](int i) {
        const auto& point = PathPoints[static_cast<std::size_t>(i)];
        const Production* plot = point ? point->object().getComponent<Production>() : nullptr;
        return plot && plot->isUnlocked;
    };
    // The bounds test has to come first, since unlockedAt indexes the list without checking. A
    // missing point, or one without a Production, counts as locked and ends the round as well.
    if (pathPointIndex >= static_cast<int>(PathPoints.size()) || !unlockedAt(pathPointIndex)) {
        pathPointIndex = 0;
        if (onField) trigger("Walking");
        setDetecting(false);
    }
    // Without points there is nowhere to go.
    if (PathPoints.empty() || !PathPoints[static_cast<std::size_t>(pathPointIndex)]) return;
    currentPathPoint = PathPoints[static_cast<std::size_t>(pathPointIndex)];
    if (productionType == ProductionType::Fish) {
        vec3 at = currentPathPoint->position();
        at.y = swimY;
        // This moves the point itself, not a copy, so it stays at swimming height afterwards and
        // the turn below aims level.
        currentPathPoint->setPosition(at);
    }
    turnTowards(*currentPathPoint);
}

} // namespace farmstead
