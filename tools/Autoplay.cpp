// The autoplay walks straight at its goal at full deflection and lets go once there; a
// plot is reached when the farmer walks into its trigger, so it aims at the plot's centre.
#include "tools/Autoplay.h"

#include "core/GameManager.h"
#include "engine/Joystick.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Player.h"

#include <cmath>
#include <limits>

namespace farmstead {

using engine::vec3;

engine::vec2 Autoplay::stickFor(vec3 worldDirection, float cameraAngle) {
    worldDirection.y = 0.0f;
    if (glm::length(worldDirection) < 1e-5f) return {0, 0};
    const vec3 local = engine::angleAxis(-cameraAngle, vec3(0, 1, 0)) * glm::normalize(worldDirection);
    return {local.x, local.z};
}

bool Autoplay::goal(FarmManager& farm, Player& farmer, vec3& out) const {
    // A plot that ripened under the farmer is only harvested on the next visit: the
    // autoplay leaves it for another first, or steps off it when it is the only one.
    constexpr float kStandingOn = 1.0f;
    const vec3 at = farmer.transform().position();
    float best = std::numeric_limits<float>::max();
    bool found = false;
    const Production* under = nullptr;
    for (auto& plot : farm.allFields) {
        if (!plot || !plot->isBorn || !plot->object().activeInHierarchy()) continue;
        const vec3 p = plot->transform().position();
        const float d = engine::distance(vec3(p.x, 0, p.z), vec3(at.x, 0, at.z));
        if (d < kStandingOn) {
            under = plot.get();
            continue;
        }
        if (d < best) {
            best = d;
            out = p;
            found = true;
        }
    }
    if (!found && under) {
        const vec3 away = at - under->transform().position();
        out = at + (glm::length(vec3(away.x, 0, away.z)) > 1e-3f ? away : vec3(0, 0, -1)) * 4.0f;
        found = true;
    }
    return found;
}

void Autoplay::drive(engine::World& world) {
    engine::SceneObject* stickObject = world.findWithTag("Joystick");
    engine::Joystick* stick = stickObject ? stickObject->getComponent<engine::Joystick>() : nullptr;
    engine::SceneObject* gmObject = world.findWithTag("GameManager");
    GameManager* gm = gmObject ? gmObject->getComponent<GameManager>() : nullptr;
    if (!stick || !gm || !gm->currentFarmManger) return;
    FarmManager& farm = *gm->currentFarmManger;
    Player* farmer = farm.player.get();
    if (!farmer || !farmer->isActive || !farmer->hadFirstFrame()) {
        stick->setDeflection({0, 0});
        return;
    }
    vec3 target;
    if (!goal(farm, *farmer, target)) {
        stick->setDeflection({0, 0});
        return;
    }
    stick->setDeflection(stickFor(target - farmer->transform().position(), farmer->cameraAngle));
}

} // namespace farmstead
