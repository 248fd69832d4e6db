// The harvest helper. For now it only takes its speed from the farm configuration; its
// walking and harvesting come with the workers.
#pragma once

#include "engine/Component.h"

namespace farmstead {

class Helper : public engine::Component {
public:
    float speed = 0.0f;
    int speedLv = 0;

    void UpdateSpeed(float _speed, int lv) {
        speed = _speed;
        speedLv = lv;
    }
};

} // namespace farmstead
