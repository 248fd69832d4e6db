// What a player does in a scenario: steer the farmer with the on-screen joystick, towards a
// point or until it passes a mark, and find the spot where a station is walked onto.
#pragma once

#include "engine/BoxVolume.h"
#include "engine/Component.h"
#include "engine/Joystick.h"
#include "player/Player.h"
#include "support/HeadlessWorld.h"
#include "tools/Autoplay.h"

#include <functional>

namespace farmstead::testing {

// The middle of the station's trigger volume, where its contact surely starts; the station's
// own position when it has none.
inline engine::vec3 centreOf(engine::Component& station) {
    for (auto* box : station.object().getComponents<engine::BoxVolume>())
        if (box->isTrigger) {
            const engine::Aabb b = box->worldBounds();
            return (b.min + b.max) * 0.5f;
        }
    return station.transform().position();
}

class Steering {
public:
    Steering(HeadlessWorld& w, Player& farmer, engine::Joystick& stick)
        : w_(w), farmer_(farmer), stick_(stick) {}

    // Holds the stick at `deflection` until the farmer's position satisfies `reached` (or the
    // time runs out), then lets go.
    bool holdUntil(engine::vec2 deflection, const std::function<bool(engine::vec3)>& reached,
                   double limitSeconds = 10.0) {
        return steer([deflection] { return deflection; },
                     [&] { return reached(farmer_.transform().position()); }, limitSeconds);
    }

    // Pushes the stick towards `goal`, aiming afresh each frame, until the farmer stands
    // within 0.3 of it on the ground.
    bool walkTo(engine::vec3 goal, double limitSeconds = 15.0) {
        return steer(
            [&] {
                engine::vec3 d = goal - farmer_.transform().position();
                d.y = 0;
                return Autoplay::stickFor(d, farmer_.cameraAngle);
            },
            [&] {
                engine::vec3 d = goal - farmer_.transform().position();
                d.y = 0;
                return glm::length(d) < 0.3f;
            },
            limitSeconds);
    }

private:
    bool steer(const std::function<engine::vec2()>& aim, const std::function<bool()>& reached,
               double limitSeconds) {
        const bool arrived = w_.runUntil(reached, limitSeconds, [&] { stick_.setDeflection(aim()); });
        stick_.setDeflection({0, 0});
        return arrived;
    }

    HeadlessWorld& w_;
    Player& farmer_;
    engine::Joystick& stick_;
};

} // namespace farmstead::testing
