// The farmer the player steers. For now: taking and giving up control, and the zoom hold.
#pragma once

#include "engine/Component.h"

namespace farmstead {

class Player : public engine::Component {
public:
    // Takes part in the game: stations and plots react to the farmer only while set.
    bool isActive = false;
    // While set the farmer does not move (camera tours, water jumps).
    bool isZooming = false;

    void SetActive(bool _isActive);
};

} // namespace farmstead
