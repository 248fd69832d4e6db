// A boat of the pier: sails to where the farmer jumps in, carries it, and stays where the
// farmer leaves it.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "player/Player.h"

namespace farmstead {

class BoatControl : public engine::Component {
public:
    engine::Ref<engine::Transform> PlayerArrivePos;
    engine::Ref<engine::SceneObject> tool;
    float movingSpeed = 1.0f;
    float turningSpeed = 1.0f;
    engine::vec3 BoatStartPos{0, 0, 0};

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override { BoatStartPos = transform().position(); }

    void PickUpPlayer(engine::vec3 pos, WaterDirection waterDirection, float _movingSpeed);
    void HideTool();
    void ShowTool();
    void BackToStartPosAndRotation();
    engine::Sequence RotateGraduallyCoro(engine::vec3 lookPos);
    engine::Sequence PickUpPlayerCoro(engine::vec3 pos, WaterDirection waterDirection, float _movingSpeed);
    engine::Sequence BackToOriCoro();
    engine::Sequence LookAtCoro(WaterDirection direction);

private:
    engine::Sequence TravelTo(engine::vec3 pos, float speed);
};

} // namespace farmstead
