// Camera follow (a critically damped glide to the targets' centre) and the farm-switch glide.
#include "presentation/MultipleTargetsCamera.h"

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace farmstead {

using engine::vec3;

void MultipleTargetsCamera::fields(engine::FieldVisitor& v) {
    v.field("targets", targets);
    v.field("smoothTime", smoothTime);
    v.field("initalAmount", initalAmount);
}

void MultipleTargetsCamera::onCreate() {
    offset = transform().position();
}

void MultipleTargetsCamera::onFirstFrame() {
    cam = getComponent<engine::Camera>();
}

bool MultipleTargetsCamera::centre(vec3& out) const {
    bool any = false;
    vec3 lo(0), hi(0);
    for (const auto& t : targets) {
        if (!t) continue;
        const vec3 p = t->position();
        if (!any) {
            lo = hi = p;
            any = true;
        } else {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    out = (lo + hi) * 0.5f;
    return any;
}

void MultipleTargetsCamera::onFrame() {
    vec3 c;
    if (targets.empty() || !centre(c)) return;
    const vec3 goal = c + offset;
    transform().setPosition(
        engine::smoothDampStep(transform().position(), goal, velocity, smoothTime, time().deltaTime));
}

void MultipleTargetsCamera::SwtichFarmPlayer(engine::Transform& playerTransform, bool instantZoom) {
    targets.emplace_back(playerTransform);
    vec3 c;
    if (instantZoom && centre(c)) transform().setPosition(c + offset);
}

void MultipleTargetsCamera::MoveToNewTarget(float time, engine::Transform& newTarget) {
    startSequence(MoveToNewTargetCoro(time, engine::Ref<engine::Transform>(newTarget)));
}

engine::Sequence MultipleTargetsCamera::MoveToNewTargetCoro(float duration,
                                                            engine::Ref<engine::Transform> newTarget) {
    const vec3 start = transform().position();
    const vec3 end = (newTarget ? newTarget->position() : start - offset) + offset;
    targets.clear();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        transform().setPosition(start + (end - start) * engine::clamp01(elapsed / duration));
        elapsed += time().deltaTime;
        co_await engine::waitFrame();
    }
    transform().setPosition(end);
    targets.clear();
    if (newTarget) targets.push_back(newTarget);
}

} // namespace farmstead
