// A bobbing arrow in the world over the spot a mission wants the farmer to visit. It goes
// for good once the farmer walks into it, or after its lifetime when it has one.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace farmstead {

class MissionPointerControl : public engine::Component {
public:
    engine::Ref<engine::SceneObject> pointerObj;
    float upMargin = 0.5f;
    float moveTime = 0.5f;
    bool withRemoveTime = false;
    int removeTime = 10;
    bool isTriggered = false;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onFirstFrame() override;
    void onTriggerEnter(engine::Volume& other) override;

    engine::Sequence PointerMoveCoro();
    void ClearArrow();
};

} // namespace farmstead
