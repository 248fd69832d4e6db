// The carrying helper's round. At the pick-up point it tries every G seconds and leaves as
// soon as its stack is full, or after ten tries with whatever it got; empty-handed it starts
// over where it stands. At the drop-off point it hands one product every G seconds (every
// 2 G while the area still has a product in flight) for as long as the area takes them.
#include "workers/HelperSelling.h"
#include "workers/TurnToFace.h"

#include "engine/Math.h"
#include "engine/World.h"
#include "player/Collected.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace farmstead {

using engine::vec3;

void HelperSelling::fields(engine::FieldVisitor& v) {
    v.field("animator", animator);
    v.field("collected", collected);
    v.field("capacity", capacity);
    v.field("walkingSpeed", walkingSpeed);
    v.field("warehouse", warehouse);
    v.field("productOut", productOut);
    v.field("gettingPoint", gettingPoint);
    v.field("droppingPoint", droppingPoint);
}

// Returns the message for the first field that fails and an empty string when none does, so a
// second problem shows up only once the first is solved.
std::string HelperSelling::checkContent() const {
    if (!collected) return "field 'collected': the carrying helper needs its own stack";
    if (!warehouse) return "field 'warehouse': the carrying helper needs the warehouse it loads at";
    if (!productOut) return "field 'productOut': the carrying helper needs the output area it unloads at";
    if (!gettingPoint) return "field 'gettingPoint': the carrying helper needs its pick-up point";
    if (!droppingPoint) return "field 'droppingPoint': the carrying helper needs its drop-off point";
    if (capacity < 1)
        return "field 'capacity': " + std::to_string(capacity) + " products; it must be 1 or more";
    // The negated comparison also rejects NaN, which a plain "<= 0" would let through. Infinity is
    // refused because it would make every G and R zero seconds.
    if (!(walkingSpeed > 0.0f) || !std::isfinite(walkingSpeed))
        return "field 'walkingSpeed': " + std::to_string(walkingSpeed) +
               " units a second; it must be above 0";
    return {};
}

void HelperSelling::onCreate() {
    if (!animator)
        if (auto* found = object().findInTree<engine::AnimationController>(true)) animator = found;
}

// The status and the first turn are set before the round starts, because WorkingCoro picks its
// first leg from the status.
void HelperSelling::onFirstFrame() {
    if (collected) collected->capacity = capacity;
    StartGoingGetting();
    startSequence(WorkingCoro());
}

// At a speed of 3, G is 0.5 / 3, about 0.17 seconds, and R is 0.3 / 3 = 0.1. UpdateSpeed stores
// any speed unchecked, so zero, negative and NaN speeds are caught here and give an endless wait.
double HelperSelling::perSpeed(float interval) const {
    if (!(walkingSpeed > 0.0f)) return std::numeric_limits<double>::infinity();
    return static_cast<double>(interval) / static_cast<double>(walkingSpeed);
}

void HelperSelling::trigger(const char* name) {
    if (animator) animator->setTrigger(name);
}

int HelperSelling::carried() const {
    return collected ? collected->count() : 0;
}

// Below level 1 only the speed changes and the animator keeps its values. Level 2 gives an
// equipment speed of 1.6 and a walking animation speed of 1.8; from level 10 on the cap of 4
// holds, with 3 for walking. A wait already running keeps its length, as G and R are worked out
// when a wait begins.
void HelperSelling::UpdateSpeed(float _speed, int lv) {
    walkingSpeed = _speed;
    if (lv < 1) return;
    equipmentAniSpeed = std::min(1.0f + 0.3f * static_cast<float>(lv), 4.0f);
    if (animator) {
        animator->setFloat("EquipmentSpeed", equipmentAniSpeed);
        animator->setFloat("WalkingSpeed", equipmentAniSpeed * 0.5f + 1.0f);
    }
}

void HelperSelling::UpdateCapacity(int _capacity) {
    capacity = _capacity;
    if (collected) collected->capacity = _capacity;
}

// Stops the previous turn first, or two sequences would set the rotation in the same frames.
// Changing the status does not interrupt WorkingCoro, which reads it only when its current leg
// ends.
void HelperSelling::enter(HelperSellingStatus next, const char* triggerName, engine::Transform* lookAt) {
    if (triggerName) trigger(triggerName);
    status = next;
    stopSequence(turnCoro);
    turnCoro = startSequence(RotateTowardsTarget(lookAt));
}

void HelperSelling::StartGoingGetting() {
    enter(HelperSellingStatus::GoingGet, "Walking", gettingPoint.get());
}

// Passes no trigger because the pose depends on the load: WorkingCoro picks Idle or Holding.
void HelperSelling::StartGetting() {
    enter(HelperSellingStatus::Getting, nullptr, warehouse ? &warehouse->transform() : nullptr);
}

void HelperSelling::StartGoingDropping() {
    enter(HelperSellingStatus::GoingDrop, "Holding_Walk", droppingPoint.get());
}

void HelperSelling::StartDropping() {
    enter(HelperSellingStatus::Dropping, "Holding", productOut ? &productOut->transform() : nullptr);
}

// The turn takes 1 / walkingSpeed seconds, about 0.33 at a speed of 3. R is shorter, so the helper
// sets off while still turning.
engine::Sequence HelperSelling::RotateTowardsTarget(engine::Ref<engine::Transform> lookAtObject) {
    return turnToFace(*this, lookAtObject, static_cast<float>(perSpeed(1.0f)));
}

engine::Sequence HelperSelling::WorkingCoro() {
    for (;;) {
        switch (status) {
        case HelperSellingStatus::GoingGet:
        case HelperSellingStatus::GoingDrop: {
            const bool toGet = status == HelperSellingStatus::GoingGet;
            engine::Ref<engine::Transform> point = toGet ? gettingPoint : droppingPoint;
            // The point's position is read anew each frame, so a moving point is followed. A
            // missing point counts as reached at once.
            while (point && engine::distance(transform().position(), point->position()) > kArrival) {
                // A negative speed must not push the helper away from its point; it stands still
                // instead.
                const float step = std::max(0.0f, walkingSpeed * time().frameTime);
                transform().setPosition(engine::moveTowards(transform().position(), point->position(), step));
                co_await engine::waitFrame();
            }
            if (toGet)
                StartGetting();
            else
                StartDropping();
            co_await engine::waitSeconds(R());
            break;
        }
        case HelperSellingStatus::Getting: {
            if (carried() == 0) trigger("Idle");
            int tries = 0;
            for (;;) {
                co_await engine::waitSeconds(G());
                ++tries;
                // A try counts even when the warehouse holds less than one product's worth, so an
                // empty warehouse cannot hold the helper in this loop for good.
                if (warehouse && warehouse->currentProductCount >= warehouse->warehouseToProductRatio) {
                    // Checked before loading, while the stack is still empty, so later loads do
                    // not trigger the pose again.
                    if (carried() == 0) trigger("Holding");
                    warehouse->ReduceResoucesByHelper(*this);
                }
                if ((collected && collected->isFull) || tries >= kTries) break;
            }
            if (carried() >= 1) {
                StartGoingDropping();
                co_await engine::waitSeconds(R());
            } else {
                // The status stays Getting, so the next pass begins another ten tries after a
                // pause of G + R.
                co_await engine::waitSeconds(G());
                co_await engine::waitSeconds(R());
            }
            break;
        }
        case HelperSellingStatus::Dropping:
            co_await engine::waitSeconds(G());
            for (;;) {
                // There is no limit on tries here: the helper stays until its stack is empty,
                // however long the area is not ready.
                if (productOut && productOut->IsReady())
                    productOut->AddResourcesFromHelper(*this);
                else
                    co_await engine::waitSeconds(G());
                if (carried() > 0) {
                    co_await engine::waitSeconds(G());
                    continue;
                }
                StartGoingGetting();
                co_await engine::waitSeconds(R());
                break;
            }
            break;
        default:
            // A status outside the four starts the round over, a frame later.
            StartGoingGetting();
            co_await engine::waitFrame();
            break;
        }
    }
}

} // namespace farmstead
