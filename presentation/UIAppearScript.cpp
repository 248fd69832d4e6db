// Three phases of about a sixth of a second each at the speed Appear() uses; the last lands
// on exactly (1, 1, 1), whatever size the panel has in the scene.
#include "presentation/UIAppearScript.h"

#include "engine/FieldVisitor.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "presentation/ScalePhase.h"

namespace farmstead {

using engine::vec3;

void UIAppearScript::fields(engine::FieldVisitor&) {
}

void UIAppearScript::onActivate() {
    transform().setLocalScale(vec3(0.0f));
    Appear();
}

void UIAppearScript::Appear() {
    startSequence(AppearEffect(2.0f, object()));
}

void UIAppearScript::AutoClose() {
    callLater(&UIAppearScript::Close, 2.0);
}

void UIAppearScript::Close() {
    object().setActive(false);
    setEnabled(false);
}

engine::Sequence UIAppearScript::AppearEffect(float speed, engine::Ref<engine::SceneObject> _resource) {
    const float rate = 3.0f * speed;
    for (const vec3& goal : {vec3(0.9f, 1.2f, 0.9f), vec3(1.1f, 0.9f, 1.1f), vec3(1.0f)}) {
        if (!_resource) co_return;
        ScalePhase phase(_resource->transform().localScale(), goal, rate);
        for (;;) {
            phase.advance(*_resource, time().realFrameTime);
            co_await engine::waitEndOfFrame();
            if (!_resource) co_return;
            if (phase.done()) break;
        }
    }
    if (_resource) _resource->transform().setLocalScale(vec3(1.0f));
}

} // namespace farmstead
