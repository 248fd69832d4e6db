// The crab farm's robot arm: carries the output area's newest product over to the waiting
// truck's bed, in four moves and three pauses that together last the area's actionTime.
#pragma once

#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace farmstead {

class ProductOutArea;
class TruckControl;

class RobotArmControl : public engine::Component {
public:
    engine::Ref<engine::SceneObject> armTarget;
    engine::Ref<engine::Transform> clipTransform;
    engine::Ref<engine::ClipPlayer> clipAnimation;
    engine::vec3 armStartPos{0, 0, 0};
    engine::vec3 newTargetPos{0, 0, 0};
    float actionTime = 0.7f;
    engine::Ref<ProductOutArea> productOutArea;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onFirstFrame() override;
    void SetData(ProductOutArea& area);
    void SetNewTarget(TruckControl& truck, engine::vec3 targetPos, engine::SceneObject* stock);
    engine::Sequence MovingCoro(engine::Ref<TruckControl> truck, engine::Ref<engine::SceneObject> stock);
};

} // namespace farmstead
