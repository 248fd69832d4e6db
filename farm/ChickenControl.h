// A chicken of the egg farm: it wanders about its walking area like a sheep, pecking now
// and then, and hops off to one side when the farmer or the harvest helper comes close.
#pragma once

#include "engine/AnimationController.h"
#include "engine/BoxVolume.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Volume.h"

namespace farmstead {

class ChickenControl : public engine::Component {
public:
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<engine::BoxVolume> walkingAreaBox;
    float walkingSpeed = 1.0f;
    float turningSpeed = 2.0f;
    float crazyTime = 5.0f;
    bool IsCrazy = false;

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onTriggerEnter(engine::Volume& other) override;

    engine::vec3 GetRandomPointInsideCollider(const engine::BoxVolume& box);
    void SetRandomPosOnStart();
    void StartCrazy();
    void StopCrazy() { IsCrazy = false; }
    engine::Sequence ChickenMovementCoro();
    engine::Sequence CrazyJump();
    engine::Sequence LookAtCoro(engine::quat targetQuaternion);

private:
    engine::vec3 nextTarget();
    void crossFade(const char* state);
};

} // namespace farmstead
