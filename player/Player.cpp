// The farmer's control switch: a farmer without control stands still as a kinematic body.
#include "player/Player.h"

#include "engine/Body.h"
#include "engine/SceneObject.h"

namespace farmstead {

void Player::SetActive(bool _isActive) {
    isActive = _isActive;
    if (auto* body = getComponent<engine::Body>()) {
        if (isActive) {
            body->isKinematic = false;
        } else {
            body->velocity = engine::vec3(0);
            body->isKinematic = true;
        }
    }
}

} // namespace farmstead
