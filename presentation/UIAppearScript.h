// A panel that pops in with a squash and a stretch each time it is shown, on real time so a
// paused game still sees it arrive, and can close itself a while later.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace farmstead {

class UIAppearScript : public engine::Component {
public:
    void fields(engine::FieldVisitor& v) override;
    void onActivate() override;

    void Appear();
    // Closes the panel two seconds (of game time) from now.
    void AutoClose();
    void Close();

    engine::Sequence AppearEffect(float speed, engine::Ref<engine::SceneObject> _resource);
};

} // namespace farmstead
