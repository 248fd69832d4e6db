// The fish starts invisible: nothing shows it until it is told to appear, or its own delay
// (set in the scene) runs out. While it shrinks
// away it no longer drifts, so it vanishes where it was.
#include "farm/FishMovement.h"

#include "engine/FieldVisitor.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <cmath>

namespace farmstead {

using engine::vec3;

namespace {
// Closer than this to its goal, a fish picks the next one.
constexpr float kArrived = 0.001f;
constexpr float kSlowest = 0.05f, kFastest = 0.08f;
constexpr float kShowSpeed = 0.5f;

bool finite(vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

void FishMovement::fields(engine::FieldVisitor& v) {
    v.field("radius", radius);
    v.field("orignalScale", orignalScale);
    v.field("appearAfter", appearAfter);
}

std::string FishMovement::checkContent() const {
    if (!std::isfinite(radius) || radius < 0.0f) return "field 'radius': a drift radius of 0 or more";
    if (!finite(orignalScale)) return "field 'orignalScale': three numbers";
    if (!std::isfinite(appearAfter)) return "field 'appearAfter': seconds, or below 0 for never";
    return {};
}

void FishMovement::onFirstFrame() {
    startPos = transform().localPosition();
    transform().setLocalScale(vec3(0.0f));
    GetNewPos();
    if (appearAfter >= 0.0f) callLater(&FishMovement::Appear, appearAfter);
}

void FishMovement::GetNewPos() {
    engine::Random& random = world().random();
    targetPos = startPos + radius * random.pointInUnitSphere();
    moveSpeed = random.range(kSlowest, kFastest);
}

void FishMovement::onFrame() {
    if (isDisappear) return;
    engine::Transform& t = transform();
    const vec3 here = t.localPosition();
    // One length serves both the arrival test and the step (engine::moveTowards, inlined):
    // the distance either way round is the same to the bit.
    const vec3 d = targetPos - here;
    const float len = glm::length(d);
    if (len < kArrived) {
        GetNewPos();
        return;
    }
    const float step = moveSpeed * time().frameTime;
    t.setLocalPosition(len <= step || len < engine::kEpsilon ? targetPos : here + d / len * step);
}

void FishMovement::Appear() {
    isDisappear = false;
    stopAllSequences();
    startSequence(AppearEffect(kShowSpeed, object(), true));
}

void FishMovement::Disappear() {
    stopAllSequences();
    startSequence(AppearEffect(kShowSpeed, object(), false));
    isDisappear = true;
}

engine::Sequence FishMovement::AppearEffect(float speed, engine::Ref<engine::SceneObject> _resource,
                                            bool appear) {
    const vec3 from = appear ? vec3(0.0f) : orignalScale;
    const vec3 to = appear ? orignalScale : vec3(0.0f);
    for (float tb = 0.0f;;) {
        tb += time().frameTime * speed * 3.0f;
        if (!_resource) co_return;
        _resource->transform().setLocalScale(engine::lerp(from, to, tb));
        co_await engine::waitEndOfFrame();
        if (tb > 1.0f) co_return;
    }
}

} // namespace farmstead
