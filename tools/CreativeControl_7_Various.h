// The keyboard-driven showcase: each press of the space key takes the next step of a fixed
// sequence, turning the farmer into an egg collector, a fisher, a shearer and a reaper in turn
// and finally hiding the on-screen button, so a recording needs no zones on the ground.
#pragma once

#include "tools/CreativeControl.h"

namespace farmstead {

class CreativeControl_7_Various : public CreativeControl {
public:
    int step = 1;
    engine::Ref<engine::SceneObject> scissor;
    engine::Ref<engine::SceneObject> wheatCutter;
    engine::Ref<engine::SceneObject> buttonCanvas;
    std::string key = "space";

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void onFrame() override;
    void UpgradeButtonPressed() override;

    // One press of the key: the step by `step`, then on to the next.
    void NextStep();

private:
    void hideFirstEquipment();
    bool keyWasDown_ = false;
};

} // namespace farmstead
