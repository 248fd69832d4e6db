// A sheep of the sheep farm: it wanders about its walking area, stopping to idle or graze,
// and bolts to another spot of the area when the farmer or the harvest helper comes close.
#pragma once

#include "engine/FieldVisitor.h"
#include "farm/WanderingAnimal.h"

namespace farmstead {

class SheepControl : public WanderingAnimal {
public:
    float crazyWalkingSpeed = 3.0f;

    SheepControl() : WanderingAnimal(0.5f) {}

    void fields(engine::FieldVisitor& v) override;

    engine::Sequence SheepMovementCoro() { return MovementCoro(); }
    engine::Sequence CrazyJump() override;
};

} // namespace farmstead
