// The sheep showcase zone: walking in offers the big button; each press adds speed and grows
// the shearing machine a little, which pops in again and works faster. Nothing is bought.
#pragma once

#include "tools/CreativeControl.h"

namespace farmstead {

class CreativeControl_2_Sheep : public CreativeControl {
public:
    engine::Ref<engine::ParticleEffect> suckingEffect;
    engine::Ref<engine::SceneObject> SuckingMachine;

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void UpgradeButtonPressed() override;
};

} // namespace farmstead
