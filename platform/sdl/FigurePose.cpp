// Lift along the figure's up, then pitch forward and roll sideways about its feet, then a
// stretch of its height; a pose may scale all of it by one of the controller's floats.
#include "platform/sdl/FigurePose.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace engine;

glm::mat4 FigurePose::of(const Catalogue& catalogue, const AnimationController& c, double now) {
    const PoseRecipe* pose = catalogue.pose(c.currentState());
    if (!pose) return glm::mat4(1.0f);
    const float t = static_cast<float>(std::max(0.0, now - c.stateStartedAt()));
    float k = 1.0f;
    if (!pose->scaleFloat.empty()) {
        k = c.getFloat(pose->scaleFloat, pose->scaleDefault);
        k = std::isfinite(k) ? std::clamp(k, 0.0f, 1.0f) : pose->scaleDefault;
    }
    const float lift = k * pose->lift.at(t), pitch = k * pose->pitch.at(t), roll = k * pose->roll.at(t);
    const float stretch = 1.0f + k * pose->stretch.at(t);
    return glm::translate(glm::mat4(1.0f), vec3(0, lift, 0)) *
           glm::mat4_cast(angleAxis(pitch, vec3(1, 0, 0)) * angleAxis(roll, vec3(0, 0, 1))) *
           glm::scale(glm::mat4(1.0f), vec3(1, stretch, 1));
}

} // namespace platform
