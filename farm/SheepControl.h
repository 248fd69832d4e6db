// A sheep of the sheep farm: it wanders about its walking area, stopping to idle or graze,
// and bolts to another spot of the area when the farmer or the harvest helper comes close.
#pragma once

#include "engine/AnimationController.h"
#include "engine/BoxVolume.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Volume.h"

namespace farmstead {

class SheepControl : public engine::Component {
public:
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<engine::BoxVolume> walkingAreaBox;
    float walkingSpeed = 1.0f;
    float turningSpeed = 2.0f;
    float crazyWalkingSpeed = 3.0f;
    float crazyTime = 5.0f;
    bool IsCrazy = false;

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void onTriggerEnter(engine::Volume& other) override;

    engine::vec3 GetRandomPointInsideCollider(const engine::BoxVolume& box);
    void SetRandomPosOnStart();
    void StartCrazy();
    void StopCrazy() { IsCrazy = false; }
    engine::Sequence SheepMovementCoro();
    engine::Sequence CrazyJump();
    engine::Sequence LookAtCoro(engine::quat targetQuaternion);

private:
    engine::vec3 nextTarget();
    void crossFade(const char* state);
};

} // namespace farmstead
