// A steady spin about the object's own axes (truck wheels, fans).
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Math.h"

namespace farmstead {

class Rotate : public engine::Component {
public:
    float speed = 1.0f;
    engine::vec3 eulerAngles{0, 0, 0};
    bool isUnscaledDeltaTime = false;

    void fields(engine::FieldVisitor& v) override;
    void onFrame() override;

private:
    // The step of the last frame: on a steady clock every frame turns by the same angles, so
    // their rotation is built once and reused while the angles stay the same to the bit.
    engine::vec3 lastStep_{0, 0, 0};
    engine::quat lastTurn_{1, 0, 0, 0};
    bool haveTurn_ = false;
};

} // namespace farmstead
