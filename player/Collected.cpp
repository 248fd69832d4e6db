// The carried stack. Fly-ins and settling glides advance once per physics step; the slot
// is read anew every step, so a product homes in on a carrier that walks on meanwhile.
#include "player/Collected.h"

#include "core/SoundManager.h"
#include "engine/Contract.h"
#include "engine/MeshRenderer.h"
#include "engine/Motion.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace farmstead {

using engine::vec3;

// Keeps the products a carrier holds as an ordered stack, the last entry on top, and moves each to
// its slot with a sequence. AddResouces lists a product, picks its slot and starts the fly-in,
// which parents the product to the stack on landing. Removal edits the list, and a product still
// flying notices at its next physics step and stops. inFlight_ and forgottenInFlight_ let
// ResetCollected empty the list without stranding products in the air. Products are held by handle
// because they can be destroyed while a sequence waits.
void Collected::fields(engine::FieldVisitor& v) {
    v.field("isPlayer", isPlayer);
    v.field("capacity", capacity);
    v.field("resourcesMovingSpeed", resourcesMovingSpeed);
    v.field("MaxObj", MaxObj);
    v.field("withAcutalHeight", withAcutalHeight);
    v.field("spaceYAdj", spaceYAdj);
    v.field("stackingStartPoint", stackingStartPoint);
}

// Takes the object's own mesh first, then one found in its tree. The bounds are local, so the
// object's scale is not counted. Without a mesh the height is 0 and the next product gets the same
// slot.
float Collected::objectHeight(const engine::SceneObject& object) {
    const engine::MeshRenderer* mesh = object.getComponent<engine::MeshRenderer>();
    if (!mesh) mesh = object.findInTree<engine::MeshRenderer>(true);
    if (!mesh) return 0.0f;
    const engine::Aabb b = mesh->localBounds();
    return b.max.y - b.min.y;
}

// A world point, used only during the flight; once landed, the same targetY becomes a local height
// under the stacking point.
vec3 Collected::slotPoint(float targetY) const {
    const vec3 base = stackingStartPoint ? stackingStartPoint->position() : transform().position();
    return base + vec3(0.0f, targetY, 0.0f);
}

void Collected::AddResouces(engine::SceneObject& resource) {
    // Listed before the flight starts, because the flight goes on only while it finds its product
    // in the list.
    collectedResources.emplace_back(resource);
    SetPosition(resource);
    if (count() >= capacity) isFull = true;
}

void Collected::SetPosition(engine::SceneObject& resource) {
    float slot;
    if (withAcutalHeight) {
        // The slot is taken before this product's height is added, so it marks where the product
        // begins. With spaceYAdj 0.1 and heights 0.3 and 0.2, the slots are 0.1 and 0.4 and the
        // total ends at 0.5.
        slot = spaceYAdj + totalObjectsHeight;
        totalObjectsHeight += objectHeight(resource);
    } else {
        // Here products are one unit apart whatever their size, and spaceYAdj lowers the slot
        // instead of raising it.
        slot = static_cast<float>(count()) - spaceYAdj;
    }
    startSequence(
        ResourcesMoveCorotine(resourcesMovingSpeed, engine::Ref<engine::SceneObject>(resource), slot));
}

engine::Sequence Collected::ResourcesMoveCorotine(float speed, engine::Ref<engine::SceneObject> _resource,
                                                  float targetY) {
    // A product taken off the stack before it has landed (unloaded at once) flies no further;
    // one the stack merely forgot (a customer leaving with its order) still lands.
    // Asked only while the product is alive, so a handle to it is one to the same slot and
    // generation: comparing those resolves no handle per entry.
    const auto in = [&_resource](const std::vector<engine::Ref<engine::SceneObject>>& list) {
        return std::any_of(list.begin(), list.end(), [&](const engine::Ref<engine::SceneObject>& r) {
            return r.sameTarget(_resource);
        });
    };
    const auto stillHere = [&] { return _resource && (in(collectedResources) || in(forgottenInFlight_)); };
    // Must run on every way out once the product is in inFlight_, or ResetCollected would take it
    // for one still flying. It also sweeps out handles whose product is gone.
    const auto settled = [&] {
        std::erase_if(inFlight_,
                      [&](const engine::Ref<engine::SceneObject>& r) { return !r || r == _resource; });
        std::erase_if(forgottenInFlight_,
                      [&](const engine::Ref<engine::SceneObject>& r) { return !r || r == _resource; });
    };
    if (!_resource) co_return;
    inFlight_.push_back(_resource);
    const auto stackRotation = [this] {
        return stackingStartPoint ? stackingStartPoint->rotation() : transform().rotation();
    };
    // Rise to the apex above the midpoint, turning half-way to the stack's orientation; then
    // drop onto the slot wherever it now is.
    engine::ArcFlight flight(_resource->transform().position(), slotPoint(targetY), 2.0f, 2.0f * speed,
                             time().stepTime);
    flight.turning(_resource->transform().rotation(), stackRotation());
    while (!flight.done()) {
        // The target is refreshed before the step, so each step already aims at where the carrier
        // stands now.
        flight.retarget(slotPoint(targetY));
        flight.turnTowards(stackRotation());
        flight.step(_resource->transform().position(), _resource->transform().rotation());
        _resource->transform().setRotation(flight.rotation());
        _resource->transform().setPosition(flight.position());
        co_await engine::waitPhysicsStep();
        // Asked right after the wait, before the product is touched again: it may have been
        // destroyed or taken off in the meantime.
        if (!stillHere()) {
            settled();
            co_return;
        }
    }
    settled();
    engine::Transform& res = _resource->transform();
    // Parenting comes first because the local rotation and position below are relative to the new
    // parent. From here the product follows the carrier without a sequence.
    res.setParent(stackingStartPoint ? stackingStartPoint.get() : &transform(), true);
    res.setLocalRotation(engine::quat(1, 0, 0, 0));
    res.setLocalPosition(vec3(0, targetY, 0));
    if (isPlayer && SoundManager::instance) {
        SoundManager::instance->PlayVibration_Light();
        SoundManager::instance->PlaySingle(SoundManager::instance->audio_get);
    }
}

void Collected::CheckFull() {
    // Works out the flag afresh, but only ever takes the marker away; AddMax is what shows it.
    isFull = count() >= capacity;
    if (!isFull) RemoveMax();
}

void Collected::AddMax() {
    if (IsMaxShown) return;
    engine::SceneObject* marker = world().instantiate(MaxObj, nullptr);
    // IsMaxShown is still false here, so a later call tries again.
    if (!marker) return;
    marker->transform().setPosition(transform().position() + kMaxOffset);
    MaxIndicator = *marker;
    IsMaxShown = true;
}

void Collected::RemoveMax() {
    if (!IsMaxShown) return;
    // The marker may already be gone; the flag and the handle are cleared either way.
    if (MaxIndicator) world().destroy(*MaxIndicator);
    MaxIndicator.reset();
    IsMaxShown = false;
}

void Collected::onFrame() {
    // The marker is created without a parent, so it has to be moved along by hand.
    if (IsMaxShown && MaxIndicator)
        MaxIndicator->transform().setPosition(transform().position() + kMaxOffset);
}

// Only the top leaves, so the others keep their slots. The product's parent is not changed here.
// The result is null for an empty stack, which is logged with the caller's place, and also when
// the top product no longer exists.
engine::SceneObject* Collected::RemoveLastResources(std::source_location caller) {
    if (collectedResources.empty()) {
        engine::contractViolation(world().log(), "a product was taken from an empty carried stack", caller);
        return nullptr;
    }
    engine::Ref<engine::SceneObject> top = collectedResources.back();
    collectedResources.pop_back();
    isFull = false;
    if (top) totalObjectsHeight -= objectHeight(*top);
    return top.get();
}

void Collected::RemoveResources(engine::SceneObject& removeTarget) {
    auto it =
        std::find_if(collectedResources.begin(), collectedResources.end(),
                     [&](const engine::Ref<engine::SceneObject>& r) { return r.get() == &removeTarget; });
    if (it != collectedResources.end()) collectedResources.erase(it);
    // Other carriers keep their flag as it was; CheckFull works it out again.
    if (isPlayer) isFull = false;
    // Closes the gap, since the product may have come from the middle of the stack.
    RepositionResource();
}

void Collected::ResetCollected() {
    // Has to happen before the list is cleared, as it picks the products both in flight and still
    // on the stack. One already taken off is not added, so its flight still stops.
    for (const engine::Ref<engine::SceneObject>& r : inFlight_)
        if (r &&
            std::find(collectedResources.begin(), collectedResources.end(), r) != collectedResources.end())
            forgottenInFlight_.push_back(r);
    collectedResources.clear();
    totalObjectsHeight = 0.0f;
}

// Lays the stack out again from the bottom and starts a glide for each product that still exists.
void Collected::RepositionResource() {
    totalObjectsHeight = 0.0f;
    for (std::size_t i = 0; i < collectedResources.size(); ++i) {
        const engine::Ref<engine::SceneObject>& r = collectedResources[i];
        float slot;
        if (withAcutalHeight) {
            slot = spaceYAdj + totalObjectsHeight;
            if (r) totalObjectsHeight += objectHeight(*r);
        } else {
            // Counts from one: with spaceYAdj 0.5 the first product gets 0.5 and the third 2.5.
            slot = static_cast<float>(i + 1) - spaceYAdj;
        }
        if (r) startSequence(ResourcesRepoCorotine(10.0f, r, vec3(0, slot, 0)));
    }
}

// Glides in local space, so the product keeps moving with its carrier on the way, then lands on
// the exact slot with its rotation cleared.
engine::Sequence Collected::ResourcesRepoCorotine(float speed, engine::Ref<engine::SceneObject> _resource,
                                                  vec3 targetPos) {
    if (!_resource) co_return;
    engine::Flight flight(_resource->transform().localPosition(), targetPos, speed, time().stepTime);
    while (!flight.done()) {
        _resource->transform().setLocalPosition(flight.step());
        co_await engine::waitPhysicsStep();
        // The product can be destroyed during the wait, so the handle is tested before the next
        // step uses it.
        if (!_resource) co_return;
    }
    _resource->transform().setLocalPosition(targetPos);
    _resource->transform().setLocalRotation(engine::quat(1, 0, 0, 0));
}

namespace {

// The two flags are separate, so a kind can set the position and leave the angles as they are.
struct StackPose {
    bool setPosition;
    vec3 position;
    bool setAngles;
    vec3 angles;
};

// Normal and upper stacking-point poses per product kind (the upper one rides the
// level-3 vehicle); a kind without its own pose keeps the point where it is.
constexpr StackPose kNormalPoses[kFarmCount] = {
    {true, {0.067f, -0.31f, -0.46f}, true, {0, 90, -7.64f}}, // Wheat
    {false, {}, false, {}},                                  // Fish
    {true, {0.055f, -0.35f, -0.42f}, false, {}},             // Sheep
    {true, {0, -0.34f, -0.546f}, true, {-4.4f, 0, 0}},       // Crab
    {true, {0.043f, -0.39f, -0.375f}, true, {0, 90, -9.8f}}, // Egg
    {true, {0.055f, -0.47f, -0.713f}, true, {-6.15f, 0, 0}}, // Tomato
};
// Rows are looked up by the number of the ProductionType, so their order must follow that enum in
// both tables. A row left out at the end would be all false and change nothing.
constexpr StackPose kUpperPoses[kFarmCount] = {
    {true, {0.067f, -0.176f, -0.63f}, true, {0, 90, 0}},  // Wheat
    {false, {}, false, {}},                               // Fish
    {true, {-0.027f, 0.29f, -0.42f}, false, {}},          // Sheep
    {true, {0, -0.03f, -0.87f}, true, {0, 0, 0}},         // Crab
    {true, {0.055f, 0.4f, -0.42f}, true, {0, 90, 0}},     // Egg
    {true, {0.027f, -0.47f, -0.7f}, true, {-6.5f, 0, 0}}, // Tomato
};

void applyPose(engine::Transform* point, ProductionType type, const StackPose (&poses)[kFarmCount]) {
    const int i = static_cast<int>(type);
    // Guards the lookup: a missing point or a type outside the farm range leaves everything as it
    // is.
    if (!point || !isFarmIndex(i)) return;
    const StackPose& p = poses[i];
    // Both values are local to the point's parent. For Fish both flags are false, so the point
    // keeps the pose of whatever kind was set before.
    if (p.setPosition) point->setLocalPosition(p.position);
    if (p.setAngles) point->setLocalEulerAngles(p.angles);
}

} // namespace

void Collected::ChangeUpperStackingPoint(ProductionType productionType) {
    // Landed products are children of this point, so they shift along with it.
    applyPose(stackingStartPoint.get(), productionType, kUpperPoses);
}

void Collected::ChangeNormalStackingPoint(ProductionType productionType) {
    applyPose(stackingStartPoint.get(), productionType, kNormalPoses);
}

} // namespace farmstead
