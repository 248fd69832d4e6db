// A fish in the water: it drifts slowly from goal to goal inside a small ball around where it
// was placed, and grows into view or shrinks away when whatever shows the fish asks it to.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

#include <string>

namespace farmstead {

class FishMovement : public engine::Component {
public:
    engine::vec3 startPos{0.0f};
    engine::vec3 targetPos{0.0f};
    float moveSpeed = 0.0f;
    float radius = 0.25f;
    engine::vec3 orignalScale{0.4f, 0.165f, 0.2f};
    bool isDisappear = false;
    // How a scene shows its fish: seconds after the first frame at which the fish appears by
    // itself; below 0 it waits to be told.
    float appearAfter = -1.0f;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onFirstFrame() override;
    void onFrame() override;

    void GetNewPos();
    void Appear();
    void Disappear();
    engine::Sequence AppearEffect(float speed, engine::Ref<engine::SceneObject> _resource, bool appear);
};

} // namespace farmstead
