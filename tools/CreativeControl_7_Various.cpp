// A press past the last step changes nothing but still counts and sets the speed, so the
// take can run on without the sequence starting over.
#include "tools/CreativeControl_7_Various.h"

#include "core/GameManager.h"
#include "engine/CapsuleVolume.h"
#include "engine/FieldVisitor.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "player/Player.h"

namespace farmstead {

// Runs a take from the keyboard: onFrame turns a fresh press of `key` into one call of NextStep,
// which picks the work for the current `step`, advances the counter and fixes the farmer's speed.
// The counter is a content field, so a take can begin part way through the sequence. The on-screen
// button takes another path: it reaches only UpgradeButtonPressed, which adds speed and plays the
// effect without moving `step`.
void CreativeControl_7_Various::fields(engine::FieldVisitor& v) {
    CreativeControl::fields(v);
    v.field("step", step);
    v.field("scissor", scissor);
    v.field("wheatCutter", wheatCutter);
    v.field("buttonCanvas", buttonCanvas);
    v.field("key", key);
}

void CreativeControl_7_Various::onFirstFrame() {
    setUpFarmer(1.5f, -1.0f);
}

void CreativeControl_7_Various::onFrame() {
    const bool down = world().input().keyDown(key);
    // Compared with the key's state one frame ago, so a key held for thirty frames takes one step,
    // not thirty. The old state must be stored after this test.
    if (down && !keyWasDown_) NextStep();
    keyWasDown_ = down;
}

void CreativeControl_7_Various::UpgradeButtonPressed() {
    addSpeed(15.0f);
    playUpgrade();
}

// Steps 3 and 4 may put another object into slot 0 right after this call. The old one has to be
// hidden while the slot still refers to it.
void CreativeControl_7_Various::hideFirstEquipment() {
    Player* farmer = player.get();
    if (farmer && !farmer->equipments.empty() && farmer->equipments[0])
        farmer->equipments[0]->setActive(false);
}

void CreativeControl_7_Various::NextStep() {
    // Without a farmer of its own it takes the one of the farm being played.
    if (!player)
        if (engine::SceneObject* o = world().findByTag("GameManager"))
            if (auto* manager = o->getComponent<GameManager>())
                if (FarmManager* farm = manager->currentFarmManger.get()) player = farm->player;
    Player* farmer = player.get();
    switch (step) {
    case 1:
        if (farmer) {
            farmer->productionType = ProductionType::Egg;
            farmer->SetEquipment(1);
        }
        break;
    case 2:
        if (farmer) {
            farmer->productionType = ProductionType::Fish;
            hideFirstEquipment();
            farmer->SetEquipment(0);
        }
        break;
    case 3:
        if (farmer) {
            farmer->productionType = ProductionType::Sheep;
            hideFirstEquipment();
            if (scissor && !farmer->equipments.empty()) farmer->equipments[0] = scissor;
            farmer->SetEquipment(1);
        }
        if (upgradeEffect && farmer) upgradeEffect->transform().setPosition(farmer->transform().position());
        playUpgrade();
        break;
    case 4:
        if (upgradeEffect && farmer) upgradeEffect->transform().setPosition(farmer->transform().position());
        playUpgrade();
        if (farmer) {
            farmer->productionType = ProductionType::Wheat;
            hideFirstEquipment();
            if (wheatCutter && !farmer->equipments.empty()) farmer->equipments[0] = wheatCutter;
            farmer->SetEquipment(1);
            if (auto* capsule = farmer->getComponent<engine::CapsuleVolume>()) capsule->radius = 0.5f;
        }
        break;
    case 5:
        if (buttonCanvas) buttonCanvas->setActive(false);
        break;
    default:
        break;
    }
    // Counts even when no farmer was found, so a press without one uses up its step.
    ++step;
    if (farmer) farmer->orignalSpeed = farmer->speed = 90.0f;
}

} // namespace farmstead
