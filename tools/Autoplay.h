// A stand-in player for unattended runs: each frame it looks at the current farm and
// pushes the joystick the way a player would, towards the nearest ripe plot.
#pragma once

#include "engine/Math.h"

namespace engine {
class World;
}

namespace farmstead {

class FarmManager;
class Player;

class Autoplay {
public:
    // Sets the joystick for this frame; does nothing outside the game scene.
    void drive(engine::World& world);

    // The stick deflection that walks a farmer with the given camera heading along a
    // world direction (the inverse of the farmer's camera-relative controls).
    static engine::vec2 stickFor(engine::vec3 worldDirection, float cameraAngle);

private:
    bool goal(FarmManager& farm, Player& farmer, engine::vec3& out) const;
};

} // namespace farmstead
