// A floating joystick: deflection = drag from the press point over the handle range.
#include "engine/Joystick.h"

#include "engine/FieldVisitor.h"

#include <cmath>

namespace engine {

// Turns a press, drags and a release into a deflection no longer than 1, measured from where the
// press landed.
void Joystick::fields(FieldVisitor& v) {
    v.field("handleRange", handleRange);
}

void Joystick::setDeflection(vec2 deflection) {
    // A NaN length would fail the comparison below and slip through unclamped.
    if (!std::isfinite(deflection.x) || !std::isfinite(deflection.y)) deflection = {0, 0};
    const float length = glm::length(deflection);
    deflection_ = length > 1.0f ? deflection / length : deflection;
}

void Joystick::press(vec2 screenPosition) {
    held_ = true;
    base_ = screenPosition;
    deflection_ = {0, 0};
}

void Joystick::drag(vec2 screenPosition) {
    if (!held_) return;
    // A range at or below zero would divide by zero or reverse the drag, so 1 stands in.
    const float range = handleRange > 1e-3f ? handleRange : 1.0f;
    setDeflection((screenPosition - base_) / range);
}

void Joystick::release() {
    held_ = false;
    deflection_ = {0, 0};
}

} // namespace engine
