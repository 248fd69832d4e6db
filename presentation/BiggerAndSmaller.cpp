// The sizes are taken afresh on every activation, and the object gets its size back when it
// is hidden, so hiding it mid-pulse never leaves it swollen.
#include "presentation/BiggerAndSmaller.h"

#include "engine/FieldVisitor.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "presentation/ScalePhase.h"

namespace farmstead {

void BiggerAndSmaller::fields(engine::FieldVisitor& v) {
    v.field("effectSpeed", effectSpeed);
    v.field("targetScale", targetScale);
}

void BiggerAndSmaller::onActivate() {
    orignalScale = transform().localScale();
    bigScale = orignalScale * targetScale;
    smallScale = orignalScale * (2.0f - targetScale);
    transform().setLocalScale(smallScale);
    startSequence(ScaleEffect(effectSpeed, object()));
}

void BiggerAndSmaller::onDeactivate() {
    stopAllSequences();
    transform().setLocalScale(orignalScale);
}

engine::Sequence BiggerAndSmaller::ScaleEffect(float speed, engine::Ref<engine::SceneObject> _resource) {
    bool growing = true;
    for (;;) {
        ScalePhase phase(growing ? smallScale : bigScale, growing ? bigScale : smallScale, speed);
        for (;;) {
            if (!_resource) co_return;
            phase.advance(*_resource, time().frameTime);
            co_await engine::waitEndOfFrame();
            if (phase.done()) break;
        }
        growing = !growing;
    }
}

} // namespace farmstead
