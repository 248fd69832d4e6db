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
};

} // namespace farmstead
