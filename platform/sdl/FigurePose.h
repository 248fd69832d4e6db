// How a figure with an animation controller stands this frame. The figures are built of
// primitives, so the window poses the whole figure from its state, as the catalogue's pose
// for that state says: a walk bobs and sways, a chore dips forward, a jump rises and falls.
// A state without a pose stands still.
#pragma once

#include "platform/sdl/Catalogue.h"

#include "engine/AnimationController.h"
#include "engine/Math.h"

namespace platform {

class FigurePose {
public:
    // Applied in the figure's own frame, after its transform.
    static glm::mat4 of(const Catalogue& catalogue, const engine::AnimationController& controller,
                        double now);
};

} // namespace platform
