// What the sheep and the chickens have in common: they wander about a walking area, walking
// in a straight line to a random spot of it, stopping to idle or graze, and take fright when
// the farmer or the harvest helper comes close. Each kind says how it flees and how quickly
// its animations blend.
#pragma once

#include "engine/AnimationController.h"
#include "engine/BoxVolume.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/Volume.h"

namespace farmstead {

class WanderingAnimal : public engine::Component {
public:
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<engine::BoxVolume> walkingAreaBox;
    float walkingSpeed = 1.0f;
    float turningSpeed = 2.0f;
    float crazyTime = 5.0f;
    bool IsCrazy = false;

    void onFirstFrame() override;
    void onTriggerEnter(engine::Volume& other) override;

    engine::vec3 GetRandomPointInsideCollider(const engine::BoxVolume& box);
    void SetRandomPosOnStart();
    void StartCrazy();
    void StopCrazy() { IsCrazy = false; }
    engine::Sequence MovementCoro();
    virtual engine::Sequence CrazyJump() = 0;
    engine::Sequence LookAtCoro(engine::quat targetQuaternion);

protected:
    explicit WanderingAnimal(float fadeSeconds) : fadeSeconds_(fadeSeconds) {}

    // A walk in a straight line, one position a physics step, so the pace does not hang on
    // the frame rate. `advance` places the animal for this step and says whether to wait for
    // another; once it says no the animal stands on the target.
    class StraightWalk {
    public:
        StraightWalk(engine::vec3 from, engine::vec3 to, float step, bool walking)
            : from_(from), to_(to), step_(step), t_(step), walking_(walking) {}
        bool advance(engine::Transform& body);

    private:
        engine::vec3 from_;
        engine::vec3 to_;
        float step_;
        float t_;
        bool walking_;
    };

    // Turns towards `target` alongside the walk and draws the pace around `pace`.
    StraightWalk setOff(engine::vec3 target, float pace);
    engine::vec3 nextTarget();
    void crossFade(const char* state);

private:
    float fadeSeconds_;
};

} // namespace farmstead
