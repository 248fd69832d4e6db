// A button or badge that pops in and then keeps drawing the eye: periodic double bounces with
// rests between, a bounce that never rests (optionally with a light ray behind it), or a slow
// swell. Scales run on real frame time, so a paused game still bounces; the rests between
// bounces are game time and wait while it is paused.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace farmstead {

class UIBoune : public engine::Component {
public:
    bool keepBounding = false;
    engine::Ref<engine::SceneObject> lightRay;
    bool stableBiggerSmaller = false;
    engine::vec3 startScale{1, 1, 1}; // the rest scale of the bounce loops

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;

    // Stands still at its own size until enabled again.
    void Stop();
    void Appear();

    engine::Sequence AppearEffect(float speed, engine::Ref<engine::SceneObject> _resource);
    engine::Sequence BouneEffect(float speed, engine::Ref<engine::SceneObject> _resource);
    engine::Sequence KeepBouneEffect(float speed, engine::Ref<engine::SceneObject> _resource);
    engine::Sequence StableBiggerSmallerEffect(float speed, engine::Ref<engine::SceneObject> _resource);

private:
    void rest();
};

} // namespace farmstead
