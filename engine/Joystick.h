// The on-screen joystick: a deflection inside the unit circle. The platform feeds it
// (touch and mouse drags, keyboard arrows); headless runs and tests set it directly.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Joystick : public Component {
public:
    // Screen pixels of drag from where the finger landed to a full deflection.
    float handleRange = 160.0f;

    void fields(FieldVisitor& v) override;
    void onDeactivate() override { release(); }

    float horizontal() const { return deflection_.x; }
    float vertical() const { return deflection_.y; }
    vec2 direction() const { return deflection_; }
    // Clamped to the unit circle; holds until changed or released.
    void setDeflection(vec2 deflection);

    // A floating stick: its base appears where the finger lands (screen pixels).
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
