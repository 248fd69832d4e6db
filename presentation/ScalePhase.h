// One phase of a scale effect: the scale moves from one size to another at a fixed rate per
// second, is set at the clamped fraction each step, and the phase is over at the first step
// past its goal. The sequence that owns it does the waiting between steps.
#pragma once

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace farmstead {

class ScalePhase {
public:
    ScalePhase(engine::vec3 from, engine::vec3 to, float rate) : from_(from), to_(to), rate_(rate) {}

    void advance(engine::SceneObject& object, float seconds) {
        u_ += seconds * rate_;
        object.transform().setLocalScale(engine::lerp(from_, to_, u_));
    }
    bool done() const { return u_ > 1.0f; }

private:
    engine::vec3 from_, to_;
    float rate_;
    float u_ = 0.0f;
};

} // namespace farmstead
