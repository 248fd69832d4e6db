// Camera follow (a critically damped glide to the targets' centre) and the farm-switch glide.
#include "presentation/MultipleTargetsCamera.h"

#include "engine/FieldVisitor.h"
#include "engine/Motion.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "player/Player.h"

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
        engine::smoothDampStep(transform().position(), goal, velocity, smoothTime, time().frameTime));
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
    for (engine::TimedLeg leg(start, end, duration); leg.running();) {
        transform().setPosition(leg.position());
        leg.advance(time().frameTime);
        co_await engine::waitFrame();
    }
    transform().setPosition(end);
    targets.clear();
    if (newTarget) targets.push_back(newTarget);
}

void MultipleTargetsCamera::ZoomBack() {
    targets.clear();
    if (engine::SceneObject* farmer = world().findByTag("Player")) targets.emplace_back(farmer->transform());
    smoothTime = 0.2f;
}

Player* MultipleTargetsCamera::farmerOf(const engine::Ref<engine::Transform>& t) {
    return t ? t->object().getComponent<Player>() : nullptr;
}

engine::Sequence MultipleTargetsCamera::ViewSizeTo(float goal) {
    if (!cam) co_return;
    const float start = cam->orthographicSize;
    float t = 0.0f;
    while (t < 1.0f) {
        t += time().frameTime;
        if (cam) cam->orthographicSize = start + (goal - start) * engine::clamp01(t);
        co_await engine::waitFrame();
    }
}

engine::Sequence MultipleTargetsCamera::ZoomTo(engine::Ref<engine::SceneObject> zoomObject, float delayTime,
                                               float waitTime, bool forBigMap) {
    while (isCamZooming) co_await engine::waitSeconds(0.5);
    isCamZooming = true;
    co_await engine::waitSeconds(delayTime);
    engine::Ref<engine::Transform> farmer = targets.empty() ? nullptr : targets.front();
    if (Player* p = farmerOf(farmer)) p->isZooming = true;
    smoothTime = 0.4f;
    targets.clear();
    if (zoomObject) targets.emplace_back(zoomObject->transform());
    co_await engine::waitFor(startSequence(ViewSizeTo(forBigMap ? 20.0f : initalAmount)));
    co_await engine::waitSeconds(waitTime);
    // A tour that began during a farm switch's glide has no farmer to return to: it goes
    // back to the farmer tagged as the one in play.
    targets.clear();
    if (farmer) {
        targets.push_back(farmer);
    } else if (engine::SceneObject* p = world().findByTag("Player")) {
        targets.emplace_back(p->transform());
    }
    co_await engine::waitFor(startSequence(ViewSizeTo(initalAmount)));
    smoothTime = 0.1f;
    if (Player* p = farmerOf(farmer)) p->isZooming = false;
    isCamZooming = false;
}

engine::Sequence MultipleTargetsCamera::ZoomToDouble(engine::Ref<engine::SceneObject> firstObj,
                                                     engine::Ref<engine::SceneObject> secondObj,
                                                     float delayTime) {
    co_await engine::waitSeconds(delayTime);
    // The farmer in play: the one followed now, else the first tagged one (every farm shown
    // once keeps its farmer).
    engine::Ref<engine::Transform> farmer = targets.empty() ? nullptr : targets.front();
    if (!farmerOf(farmer))
        if (engine::SceneObject* p = world().findByTag("Player"))
            farmer = engine::Ref<engine::Transform>(p->transform());
    if (Player* p = farmerOf(farmer)) p->isZooming = true;
    smoothTime = 0.4f;
    targets.clear();
    if (firstObj) targets.emplace_back(firstObj->transform());
    co_await engine::waitFor(startSequence(ViewSizeTo(initalAmount)));
    co_await engine::waitSeconds(1.0);
    targets.clear();
    if (secondObj) targets.emplace_back(secondObj->transform());
    co_await engine::waitSeconds(2.0);
    targets.clear();
    if (farmer) targets.push_back(farmer);
    co_await engine::waitFor(startSequence(ViewSizeTo(initalAmount)));
    // The follow then snaps to the farmer until another tour changes it.
    smoothTime = 0.0f;
    if (Player* p = farmerOf(farmer)) p->isZooming = false;
}

engine::Sequence
MultipleTargetsCamera::UpgradeZoomTo(std::vector<std::vector<engine::Ref<engine::Transform>>> groups,
                                     TourArrival arrived) {
    while (isCamZooming) co_await engine::waitSeconds(0.5);
    isCamZooming = true;
    engine::Ref<engine::Transform> farmer = targets.empty() ? nullptr : targets.front();
    if (Player* p = farmerOf(farmer)) p->isZooming = true;
    smoothTime = 0.4f;
    for (auto& group : groups) {
        targets = group;
        vec3 c;
        const vec3 goal = (centre(c) ? c : transform().position() - offset) + offset;
        float counter = 0.0f;
        do {
            counter += time().frameTime;
            co_await engine::waitSeconds(0.1);
        } while (counter < 5.0f && engine::sqrDistance(transform().position(), goal) >= 2.0f);
        if (arrived && !group.empty() && group.front()) arrived(*group.front());
        co_await engine::waitSeconds(1.5);
    }
    targets.clear();
    if (farmer) targets.push_back(farmer);
    smoothTime = 0.1f;
    if (Player* p = farmerOf(farmer)) p->isZooming = false;
    isCamZooming = false;
}

} // namespace farmstead
