// A stand-in player for unattended runs: each frame it looks at the current farm and
// pushes the joystick the way a player would: to the money pile when notes lie there, to
// the output area with a full stack, to the warehouse circle while it has stock, and
// otherwise to the nearest ripe plot. On a station it stands still and lets it work.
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

    enum class Errand { None, Harvest, Load, Sell, Collect };
    Errand errand() const { return errand_; }

private:
    bool ripePlot(FarmManager& farm, Player& farmer, engine::vec3& out) const;
    bool choose(FarmManager& farm, Player& farmer, engine::vec3& out, bool& standStill);
    Errand errand_ = Errand::None;
};

} // namespace farmstead
