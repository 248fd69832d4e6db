// A steady pulse of a world object between a little smaller and a little bigger than its own
// size (signs, markers), on game time.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace farmstead {

class BiggerAndSmaller : public engine::Component {
public:
    float effectSpeed = 2.0f; // halves of the pulse per second
    float targetScale = 1.05f;
    engine::vec3 orignalScale{1, 1, 1};
    engine::vec3 bigScale{1, 1, 1};
    engine::vec3 smallScale{1, 1, 1};

    void fields(engine::FieldVisitor& v) override;
    void onActivate() override;
    void onDeactivate() override;

    engine::Sequence ScaleEffect(float speed, engine::Ref<engine::SceneObject> _resource);
};

} // namespace farmstead
