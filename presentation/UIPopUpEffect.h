// A quick five-percent pop of an interface element each time it is shown, optionally after a
// delay; all on real time, so it also plays over a paused game.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace farmstead {

class UIPopUpEffect : public engine::Component {
public:
    bool withDelay = false;
    float delayTime = 0.0f; // real seconds
    float effectSpeed = 5.0f;

    void fields(engine::FieldVisitor& v) override;
    void onActivate() override;
    // A pop cut short by hiding leaves the element at its own size, so the next one starts there.
    void onDeactivate() override;

    engine::Sequence AppearEffect(engine::Ref<engine::SceneObject> _resource);

private:
    bool popping_ = false;
    engine::vec3 base_{1, 1, 1};
};

} // namespace farmstead
