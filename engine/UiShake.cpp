// The rest position is taken when a shake starts and put back exactly when it ends or the
// element goes inactive, so repeated shakes never walk the element away from its place.
#include "engine/UiShake.h"

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"
#include "engine/World.h"

#include <cmath>

namespace engine {

void UiShake::fields(FieldVisitor& v) {
    v.field("amplitude", amplitude);
    v.field("frequency", frequency);
}

std::string UiShake::checkContent() const {
    if (!getComponent<UiRect>()) return "a shake needs a UiRect on the same object";
    return {};
}

void UiShake::shake(float seconds) {
    if (!std::isfinite(seconds)) {
        if (!reportedBadDuration_)
            world().log().warning("UiShake on " + object().path() + ": a shake of " +
                                  std::to_string(seconds) + " seconds was ignored");
        reportedBadDuration_ = true;
        return;
    }
    if (seconds <= 0.0f || !isActivated()) return;
    UiRect* rect = getComponent<UiRect>();
    if (!rect) {
        if (!reportedNoRect_)
            world().log().warning("UiShake on " + object().path() + " has no UiRect to shake");
        reportedNoRect_ = true;
        return;
    }
    duration_ = seconds;
    elapsed_ = 0.0f;
    if (shaking_) return; // the running routine picks up the new time
    home_ = rect->anchoredPosition;
    shaking_ = true;
    routine_ = startSequence(shakeRoutine());
}

Sequence UiShake::shakeRoutine() {
    float sinceJitter = 0.0f;
    vec2 offset{0, 0};
    bool first = true;
    while (elapsed_ < duration_) {
        UiRect* rect = getComponent<UiRect>();
        if (!rect) break;
        const float period = frequency > 0.0f && std::isfinite(frequency) ? 1.0f / frequency : 0.0f;
        if (first || sinceJitter >= period) {
            const float reach = std::isfinite(amplitude) ? amplitude * (1.0f - elapsed_ / duration_) : 0.0f;
            offset = world().random().pointInUnitCircle() * reach;
            sinceJitter = 0.0f;
            first = false;
        }
        rect->anchoredPosition = home_ + vec3(offset, 0.0f);
        co_await waitFrame();
        const float dt = time().realFrameTime;
        elapsed_ += dt;
        sinceJitter += dt;
    }
    restore();
}

void UiShake::restore() {
    if (!shaking_) return;
    shaking_ = false;
    if (UiRect* rect = getComponent<UiRect>()) rect->anchoredPosition = home_;
}

void UiShake::onDeactivate() {
    // The engine stops the routine with the object; the element must not stay off its place.
    stopSequence(routine_);
    restore();
}

} // namespace engine
