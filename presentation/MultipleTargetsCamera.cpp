// Camera follow (a critically damped glide to the targets' centre), the farm-switch glide and
// the tours. A tour that is stopped before its end (its owner went away) still hands the
// camera back to the farmer and lowers its flags, so neither the farmer nor farm switching
// stays locked.
#include "presentation/MultipleTargetsCamera.h"

#include "core/GameManager.h"
#include "engine/FieldVisitor.h"
#include "engine/Motion.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "player/Player.h"

namespace farmstead {

using engine::vec3;

namespace {

// A value led from where it stands to a goal: each step adds one frame time, then sets
// start + (goal - start) x clamp(elapsed / duration); it ends once elapsed reaches the
// duration. A duration of zero or less reaches the goal in its first step.
struct Ramp {
    float start;
    float goal;
    float duration;
    float elapsed = 0.0f;

    float step(float frameTime) {
        elapsed += frameTime;
        return duration > 0.0f ? start + (goal - start) * engine::clamp01(elapsed / duration) : goal;
    }
    bool done() const { return duration <= 0.0f || elapsed >= duration; }
};

constexpr float kZoomSeconds = 1.0f;
constexpr float kBigMapSize = 20.0f;
constexpr double kBusyRetrySeconds = 0.5;

} // namespace

// What a running tour holds: the farmer it stopped and, for the tours that take it, the
// rig's flag. Released at the tour's end, or when the tour is stopped before it.
struct TourHold {
    engine::Ref<MultipleTargetsCamera> rig;
    engine::Ref<Player> farmer;
    engine::Ref<engine::Transform> returnTo;
    bool holdsFlag = false;
    bool counted = false; // counted in the rig's farmerHolds
    bool ended = false;

    explicit TourHold(MultipleTargetsCamera& r) : rig(r) {}
    TourHold(const TourHold&) = delete;
    TourHold& operator=(const TourHold&) = delete;

    void takeFlag() {
        rig->isCamZooming = true;
        holdsFlag = true;
    }
    void stopFarmer(engine::Ref<engine::Transform> t) {
        returnTo = t;
        if (Player* p = MultipleTargetsCamera::farmerOf(t)) {
            p->isZooming = true;
            farmer = engine::Ref<Player>(p);
            if (rig) {
                ++rig->farmerHolds;
                counted = true;
            }
        }
    }
    void releaseFarmer() {
        bool last = true;
        if (counted && rig) last = --rig->farmerHolds <= 0;
        if (last && rig) rig->farmerHolds = 0;
        counted = false;
        if (farmer && last) farmer->isZooming = false;
        farmer = nullptr;
    }
    void releaseFlag() {
        if (holdsFlag && rig) rig->isCamZooming = false;
        holdsFlag = false;
    }
    ~TourHold() {
        if (ended) return;
        // Stopped half way: the camera goes back to the farmer it left.
        if (rig && returnTo) rig->follow(returnTo);
        releaseFarmer();
        releaseFlag();
    }
};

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

engine::Camera* MultipleTargetsCamera::camera() {
    if (!cam) cam = getComponent<engine::Camera>();
    return cam.get();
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
    // A paused game has a frame time of 0, and a step of 0 leaves the rig where it is.
    transform().setPosition(
        engine::smoothDampStep(transform().position(), c + offset, velocity, smoothTime, time().frameTime));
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

engine::Ref<engine::Transform> MultipleTargetsCamera::farmerInPlay() const {
    // Every farm shown once keeps its farmer tagged and running, so the tag alone may name
    // another farm's farmer: the farm in play knows its own.
    if (engine::SceneObject* gmObj = world().findByTag("GameManager"))
        if (auto* gm = gmObj->getComponent<GameManager>())
            if (FarmManager* farm = gm->currentFarmManger.get(); farm && farm->player)
                return engine::Ref<engine::Transform>(farm->player->transform());
    if (engine::SceneObject* p = world().findByTag("Player"))
        return engine::Ref<engine::Transform>(p->transform());
    return nullptr;
}

engine::Ref<engine::Transform> MultipleTargetsCamera::farmerToReturnTo() const {
    if (!targets.empty() && farmerOf(targets.front())) return targets.front();
    return farmerInPlay();
}

void MultipleTargetsCamera::follow(engine::Ref<engine::Transform> t) {
    targets.clear();
    if (t) targets.push_back(t);
}

void MultipleTargetsCamera::follow(const engine::Ref<engine::SceneObject>& o) {
    follow(o ? engine::Ref<engine::Transform>(o->transform()) : engine::Ref<engine::Transform>());
}

void MultipleTargetsCamera::ZoomBack() {
    follow(farmerInPlay());
    smoothTime = 0.2f;
}

Player* MultipleTargetsCamera::farmerOf(const engine::Ref<engine::Transform>& t) {
    return t ? t->object().getComponent<Player>() : nullptr;
}

engine::Sequence MultipleTargetsCamera::ZoomTo(engine::Ref<engine::SceneObject> zoomObject, float delayTime,
                                               float waitTime, bool forBigMap) {
    TourHold hold(*this);
    while (isCamZooming) co_await engine::waitSeconds(kBusyRetrySeconds);
    hold.takeFlag();
    // A wait of no time (or less) goes on in the same frame rather than costing one.
    if (delayTime > 0.0f) co_await engine::waitSeconds(delayTime);
    hold.stopFarmer(farmerToReturnTo());
    smoothTime = 0.4f;
    follow(zoomObject);
    if (engine::Camera* c = camera())
        for (Ramp r{c->orthographicSize, forBigMap ? kBigMapSize : initalAmount, kZoomSeconds}; !r.done();) {
            if (engine::Camera* now = camera()) now->orthographicSize = r.step(time().frameTime);
            co_await engine::waitFrame();
        }
    if (waitTime > 0.0f) co_await engine::waitSeconds(waitTime);
    // The farmer may have been taken away during the tour; the one in play is then the way home.
    follow(hold.returnTo ? hold.returnTo : farmerInPlay());
    if (engine::Camera* c = camera())
        for (Ramp r{c->orthographicSize, initalAmount, kZoomSeconds}; !r.done();) {
            if (engine::Camera* now = camera()) now->orthographicSize = r.step(time().frameTime);
            co_await engine::waitFrame();
        }
    smoothTime = 0.1f;
    hold.releaseFarmer();
    hold.releaseFlag();
    hold.ended = true;
}

engine::Sequence MultipleTargetsCamera::ZoomToDouble(engine::Ref<engine::SceneObject> firstObj,
                                                     engine::Ref<engine::SceneObject> secondObj,
                                                     float delayTime) {
    TourHold hold(*this);
    if (delayTime > 0.0f) co_await engine::waitSeconds(delayTime);
    hold.stopFarmer(farmerInPlay());
    smoothTime = 0.4f;
    follow(firstObj);
    if (engine::Camera* c = camera())
        for (Ramp r{c->orthographicSize, initalAmount, kZoomSeconds}; !r.done();) {
            if (engine::Camera* now = camera()) now->orthographicSize = r.step(time().frameTime);
            co_await engine::waitFrame();
        }
    co_await engine::waitSeconds(1.0);
    follow(secondObj);
    co_await engine::waitSeconds(2.0);
    // Back to the farmer in play now: a farm switch may have happened during this tour.
    follow(farmerInPlay());
    if (engine::Camera* c = camera())
        for (Ramp r{c->orthographicSize, initalAmount, kZoomSeconds}; !r.done();) {
            if (engine::Camera* now = camera()) now->orthographicSize = r.step(time().frameTime);
            co_await engine::waitFrame();
        }
    // The follow then snaps to the farmer until another tour changes it.
    smoothTime = 0.0f;
    hold.releaseFarmer();
    hold.ended = true;
}

engine::Sequence MultipleTargetsCamera::UpgradeZoomTo(TransformGroups groups,
                                                      engine::Ref<FarmManager> farmManager,
                                                      bool isSignleObj) {
    TourHold hold(*this);
    while (isCamZooming) co_await engine::waitSeconds(kBusyRetrySeconds);
    hold.takeFlag();
    hold.stopFarmer(farmerToReturnTo());
    smoothTime = 0.4f;
    for (auto& group : groups) {
        targets = group;
        vec3 c;
        // A group with nothing left in it has nothing to show.
        if (!centre(c)) continue;
        // The goal is where the group is now: a group that moves on its own (the fishing
        // helper walking to its dive) is reached as it goes instead of waiting out the time-out.
        float counter = 0.0f;
        do {
            counter += time().frameTime;
            co_await engine::waitSeconds(0.1);
        } while (counter < 5.0f && centre(c) &&
                 engine::sqrDistance(transform().position(), c + offset) >= 2.0f);
        if (farmManager && group.front()) farmManager->UpgradeZoomArrive(*group.front(), isSignleObj);
        co_await engine::waitSeconds(1.5);
    }
    follow(hold.returnTo ? hold.returnTo : farmerInPlay());
    smoothTime = 0.1f;
    hold.releaseFarmer();
    hold.releaseFlag();
    hold.ended = true;
}

engine::Sequence MultipleTargetsCamera::ZoomTo(float amount, float duration) {
    engine::Camera* c = camera();
    if (!c) co_return;
    Ramp r{c->fieldOfView, amount, duration};
    if (r.done()) {
        c->fieldOfView = amount;
        co_return;
    }
    while (!r.done()) {
        if (engine::Camera* now = camera()) now->fieldOfView = r.step(time().frameTime);
        co_await engine::waitFrame();
    }
}

} // namespace farmstead
