// The machine sits at a fixed place on the farmer; each step makes it a tenth bigger and pops it
// in at its new size.
#include "tools/CreativeControl_2_Sheep.h"

#include "engine/FieldVisitor.h"
#include "player/Player.h"
#include "presentation/AppearScript.h"

namespace farmstead {

void CreativeControl_2_Sheep::fields(engine::FieldVisitor& v) {
    CreativeControl::fields(v);
    v.field("suckingEffect", suckingEffect);
    v.field("SuckingMachine", SuckingMachine);
}

void CreativeControl_2_Sheep::onFirstFrame() {
    setUpFarmer(-1.0f, 50.0f);
    if (SuckingMachine) SuckingMachine->transform().setLocalPosition(engine::vec3(-0.57f, 0.0f, -0.96f));
}

void CreativeControl_2_Sheep::UpgradeButtonPressed() {
    ++equipLv;
    addSpeed(15.0f);
    playUpgrade();
    if (suckingEffect) suckingEffect->simulationSpeed += 0.5f;
    if (SuckingMachine) {
        engine::Transform& t = SuckingMachine->transform();
        t.setLocalScale(t.localScale() + engine::vec3(0.1f));
        // A pop-in given at an earlier step would land on the size the machine had then.
        if (auto* appear = SuckingMachine->getComponent<AppearScript>())
            appear->orignalScale = t.localScale();
        AppearScript::giveTo(*SuckingMachine);
    }
    afterPress();
}

} // namespace farmstead
