// The carrying helper. For now it only takes its speed and capacity from the farm
// configuration; its rounds come with the workers.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "player/Collected.h"

namespace farmstead {

class HelperSelling : public engine::Component {
public:
    float speed = 0.0f;
    int speedLv = 0;
    int capacity = 0;
    engine::Ref<Collected> collected;

    void fields(engine::FieldVisitor& v) override { v.field("collected", collected); }
    void UpdateSpeed(float _speed, int lv) {
        speed = _speed;
        speedLv = lv;
    }
};

} // namespace farmstead
