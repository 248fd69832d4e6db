// Lift along the figure's up, then pitch forward and roll sideways about its feet, then a
// stretch of its height. A part swings the same way about its own origin (a shoulder, a hip),
// without the stretch. A pose may scale its waves by one of the controller's floats, so a
// slow walk swings less while a posture (arms held out to a trolley) stays whole.
#include "platform/sdl/FigurePose.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace engine;

namespace {

glm::mat4 liftPitchRoll(float lift, float pitch, float roll) {
    return glm::translate(glm::mat4(1.0f), vec3(0, lift, 0)) *
           glm::mat4_cast(angleAxis(pitch, vec3(1, 0, 0)) * angleAxis(roll, vec3(0, 0, 1)));
}

} // namespace

FigurePose::FigurePose(const Catalogue& catalogue, const AnimationController& c, double now)
    : recipe_(catalogue.pose(c.currentState())) {
    if (!recipe_) return;
    seconds_ = static_cast<float>(std::max(0.0, now - c.stateStartedAt()));
    if (!recipe_->scaleFloat.empty()) {
        const float k = c.getFloat(recipe_->scaleFloat, recipe_->scaleDefault);
        scale_ = std::isfinite(k) ? std::clamp(k, 0.0f, 1.0f) : recipe_->scaleDefault;
    }
}

float FigurePose::channel(const PoseChannel& c) const {
    return c.base + scale_ * (c.at(seconds_) - c.base);
}

glm::mat4 FigurePose::whole() const {
    if (!recipe_) return glm::mat4(1.0f);
    const float stretch = 1.0f + channel(recipe_->stretch);
    return liftPitchRoll(channel(recipe_->lift), channel(recipe_->pitch), channel(recipe_->roll)) *
           glm::scale(glm::mat4(1.0f), vec3(1, stretch, 1));
}

bool FigurePose::part(const std::string& name, glm::mat4& swing) const {
    if (!recipe_) return false;
    for (const PartPose& p : recipe_->parts)
        if (p.name == name) {
            swing = liftPitchRoll(channel(p.lift), channel(p.pitch), channel(p.roll));
            return true;
        }
    return false;
}

} // namespace platform
