// Makes a truck body bob up and down and, while braking, rock a little.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Math.h"

namespace farmstead {

class CarShaker : public engine::Component {
public:
    bool Shaking = false;
    float speed = 3.0f;
    float UpY = 0.02f;
    float DownY = -0.02f;
    bool isUping = false;
    engine::vec3 targetPos{0, 0, 0};
    bool isBreaking = false;
    engine::quat targetQ{1, 0, 0, 0};

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void onAfterFrame() override;
    void Breaking();
    void NotBreaking();
};

} // namespace farmstead
