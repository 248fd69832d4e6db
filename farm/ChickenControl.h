// A chicken of the egg farm: it wanders about its walking area like a sheep, pecking now
// and then, and hops off to one side when the farmer or the harvest helper comes close.
#pragma once

#include "engine/FieldVisitor.h"
#include "farm/WanderingAnimal.h"

namespace farmstead {

class ChickenControl : public WanderingAnimal {
public:
    ChickenControl() : WanderingAnimal(0.1f) {}

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;

    engine::Sequence ChickenMovementCoro() { return MovementCoro(); }
    engine::Sequence CrazyJump() override;
};

} // namespace farmstead
