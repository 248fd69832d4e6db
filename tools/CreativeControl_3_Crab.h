// The crab showcase zone: each walk in takes the next of three steps at once: a better net,
// then three helpers at work, then the best net and the crab car with the camera pulled back.
#pragma once

#include "tools/CreativeControl.h"

#include <vector>

namespace farmstead {

class CreativeControl_3_Crab : public CreativeControl {
public:
    engine::Ref<engine::ParticleEffect> hrEffect;
    std::vector<engine::Ref<engine::SceneObject>> helpers; // each with a harvest helper
    engine::Ref<engine::SceneObject> upgradeFloor;
    engine::Ref<engine::SceneObject> hrFloor;
    engine::Ref<engine::SceneObject> crabCar;

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void UpgradeButtonPressed() override;

protected:
    bool hasButton() const override { return false; }
};

} // namespace farmstead
