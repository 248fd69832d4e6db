// The pop grows from 95 % to 105 % of the element's size and settles back on it exactly.
#include "presentation/UIPopUpEffect.h"

#include "engine/FieldVisitor.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "presentation/ScalePhase.h"

namespace farmstead {

using engine::vec3;

void UIPopUpEffect::fields(engine::FieldVisitor& v) {
    v.field("withDelay", withDelay);
    v.field("delayTime", delayTime);
    v.field("effectSpeed", effectSpeed);
}

void UIPopUpEffect::onActivate() {
    startSequence(AppearEffect(object()));
}

void UIPopUpEffect::onDeactivate() {
    // Only a pop in progress has a size to give back; before the first one base_ is just its
    // default.
    if (popping_) transform().setLocalScale(base_);
    popping_ = false;
}

engine::Sequence UIPopUpEffect::AppearEffect(engine::Ref<engine::SceneObject> _resource) {
    if (!_resource) co_return;
    const vec3 base = _resource->transform().localScale();
    base_ = base;
    // Set ahead of the delay, so hiding the element while it waits also goes through the restore.
    popping_ = true;
    if (withDelay) {
        co_await engine::waitRealSeconds(delayTime);
        if (!_resource) co_return;
    }
    const vec3 goals[2][2] = {{base * 0.95f, base * 1.05f}, {vec3(0.0f), base}};
    for (int i = 0; i < 2; ++i) {
        // With a base of 2 the first phase runs from 1.9 to 2.1, and the second from wherever that
        // ended back to 2. effectSpeed must be positive, or the fraction never passes 1 and the
        // loop never ends.
        ScalePhase phase(i == 0 ? goals[0][0] : _resource->transform().localScale(), goals[i][1],
                         effectSpeed);
        for (;;) {
            phase.advance(*_resource, time().realFrameTime);
            co_await engine::waitEndOfFrame();
            if (!_resource) co_return;
            if (phase.done()) break;
        }
    }
    // The next pop takes its base from this scale, so any remainder left here would carry over.
    _resource->transform().setLocalScale(base);
    popping_ = false;
}

} // namespace farmstead
