// A camera: orthographic or perspective, looking along its +z. The main camera is the one
// tagged "MainCamera". How much of the world a screen shows follows the phone: the view size
// is the half height on screens up to the canvas's portrait shape (9:16), and a taller screen
// keeps the width a 9:16 one shows, so a farm laid out for one phone fits every taller one.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 11.0f; // half the view height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background{0.5f, 0.75f, 0.95f, 1.0f};

    void fields(FieldVisitor& v) override;

    float aspect() const; // width / height of the screen
    // How many times its view size the view's half height is on a screen of that aspect: 1 up
    // to 9:16, more on taller screens (the same width, more above and below).
    static float heightStretch(float aspect);
    // Half the view's height in world units (orthographic) on the current screen.
    float viewHalfHeight() const;
    // The tangent of half the vertical field of view (perspective) on the current screen.
    float tanHalfFieldOfView() const;
    // x and y from 0 to 1 across the view, z the distance in front of the camera.
    vec3 worldToView(vec3 world) const;
    // Screen pixels (origin bottom left) at distance z in front of the camera.
    vec3 screenToWorld(vec3 screen) const;
    vec3 viewToWorld(vec3 viewport) const;

    static Camera* main(World& world);
};

} // namespace engine
