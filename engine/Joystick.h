// The on-screen joystick: a deflection inside the unit circle. The platform feeds it
// (touch and mouse drags, keyboard arrows); headless runs and tests set it directly.
// Its places and its range are in interface canvas units, so the stick is as large a part
// of the screen on a small phone as on a tall one.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Joystick : public Component {
public:
    // Canvas units of drag from where the finger landed to a full deflection; the ring the
    // window draws has this radius.
    float handleRange = 180.0f;

    void fields(FieldVisitor& v) override;
    void onDeactivate() override { release(); }

    float horizontal() const { return deflection_.x; }
    float vertical() const { return deflection_.y; }
    vec2 direction() const { return deflection_; }
    // Clamped to the unit circle; holds until changed or released.
    void setDeflection(vec2 deflection);

    // A floating stick: its base appears where the finger lands (canvas units).
    void press(vec2 screenPosition);
    void drag(vec2 screenPosition);
    void release();
    bool isHeld() const { return held_; }
    vec2 basePosition() const { return base_; }
    vec2 knobPosition() const { return base_ + deflection_ * handleRange; }

private:
    vec2 deflection_{0, 0};
    vec2 base_{0, 0};
    bool held_ = false;
};

} // namespace engine
