// How a figure with an animation controller stands this frame. The figures are built of
// primitives, so the platform poses the whole figure from its state's name: walking bobs and
// sways, work states (harvesting and the other farms' chores) dip forward, a jump rises and
// falls, idle breathes. Unknown states stand still.
#pragma once

#include "engine/AnimationController.h"
#include "engine/Math.h"

namespace engine {

class FigurePose {
public:
    // Applied in the figure's own frame, after its transform.
    static glm::mat4 of(const AnimationController& controller, double now);
};

} // namespace engine
