// The pop-in of a newly shown object: a squash, a stretch, then its own scale. Optionally
// asks the camera rig for a one-time look at it.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <string>

namespace farmstead {

class AppearScript : public engine::Component {
public:
    bool withZoom = false;
    bool OneTimeZoom = false;
    std::string key;
    engine::vec3 orignalScale{1, 1, 1};

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onActivate() override;

    void Appear();
    engine::Sequence AppearEffect(float speed, engine::Ref<engine::SceneObject> _resource);
    void Zoom();

    // Adds the pop-in to an object that has none, or plays the one it has again.
    static void giveTo(engine::SceneObject& object);

private:
    bool created_ = false;
};

} // namespace farmstead
