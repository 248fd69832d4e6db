// Three phases of about a sixth of a second each, stepped at the end of every frame.
#include "presentation/AppearScript.h"
#include "core/SaveKeys.h"

#include "engine/Camera.h"
#include "engine/FieldVisitor.h"
#include "engine/World.h"
#include "presentation/MultipleTargetsCamera.h"

namespace farmstead {

using engine::vec3;

// Plays a pop-in on each activation by squashing the object flat, then running a sequence that
// eases it through a tall and a wide shape to the scale saved at creation. When that sequence
// finishes, it may start a camera tour, which a saved flag limits to once per key.
void AppearScript::fields(engine::FieldVisitor& v) {
    v.field("withZoom", withZoom);
    v.field("OneTimeZoom", OneTimeZoom);
    v.field("key", key);
}

void AppearScript::onCreate() {
    orignalScale = transform().localScale();
    created_ = true;
}

void AppearScript::onActivate() {
    transform().setLocalScale(vec3(1.0f, 0.1f, 1.0f));
    Appear();
}

void AppearScript::Appear() {
    startSequence(AppearEffect(2.0f, object()));
}

engine::Sequence AppearScript::AppearEffect(float speed, engine::Ref<engine::SceneObject> _resource) {
    // Each phase starts from the scale the last one left, so height runs 0.1, 1.2, 0.9, then its
    // own.
    const vec3 goals[3] = {vec3(0.9f, 1.2f, 0.9f), vec3(1.1f, 0.9f, 1.1f), orignalScale};
    for (const vec3& goal : goals) {
        if (!_resource) co_return;
        const vec3 from = _resource->transform().localScale();
        float u = 0.0f;
        for (;;) {
            // At speed 2 and a frame time of 0.05, u grows by 0.3, so a phase takes four frames.
            u += time().frameTime * speed * 3.0f;
            _resource->transform().setLocalScale(engine::lerp(from, goal, u));
            co_await engine::waitEndOfFrame();
            // The object may have gone during the wait.
            if (!_resource) co_return;
            if (u > 1.0f) break;
        }
    }
    if (withZoom) Zoom();
}

void AppearScript::Zoom() {
    if (!OneTimeZoom || SaveKeys::readFlag(world(), SaveKeys::oneTimeZoom(key))) return;
    engine::Camera* cam = engine::Camera::main(world());
    auto* rig = cam ? cam->getComponent<MultipleTargetsCamera>() : nullptr;
    if (!rig) return;
    // The flag is written only once a rig was found, so without one a later activation tries
    // again.
    rig->startSequence(rig->ZoomTo(object(), 1.5f, 2.0f, false));
    SaveKeys::writeFlag(world(), SaveKeys::oneTimeZoom(key), true);
}

void AppearScript::giveTo(engine::SceneObject& object) {
    if (auto* appear = object.getComponent<AppearScript>()) {
        if (appear->enabled())
            appear->onActivate();
        else
            appear->setEnabled(true);
        return;
    }
    object.addComponent<AppearScript>();
}

} // namespace farmstead
