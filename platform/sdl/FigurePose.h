// How a figure with an animation controller stands this frame. The figures are built of
// primitives, so the window poses them from their state, as the catalogue's pose for that
// state says: a walk bobs, sways and swings the arms and legs, a chore dips forward and works
// the arms, a jump rises and falls. A state without a pose stands still.
#pragma once

#include "platform/sdl/Catalogue.h"

#include "engine/AnimationController.h"
#include "engine/Math.h"

#include <string>

namespace platform {

class FigurePose {
public:
    FigurePose(const Catalogue& catalogue, const engine::AnimationController& controller, double now);

    // The whole figure's pose, applied in its own frame after its transform.
    glm::mat4 whole() const;
    // Whether the pose swings any named part.
    bool movesParts() const { return recipe_ && !recipe_->parts.empty(); }
    // The swing of the part of this name about its own origin, applied after its transform;
    // false for a part the pose does not move.
    bool part(const std::string& name, glm::mat4& swing) const;

private:
    float channel(const PoseChannel& c) const;

    const PoseRecipe* recipe_ = nullptr;
    float seconds_ = 0.0f; // since the state began
    float scale_ = 1.0f;   // of the waves, from the pose's animation float
};

} // namespace platform
