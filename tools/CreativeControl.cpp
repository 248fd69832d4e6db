// A zone counts the farmer's own solid volumes only, so the farmer's trigger reach or a helper
// walking through opens nothing. The speed a step adds goes onto the farmer's base speed too,
// so the equipment the same step selects (which sets the speed from the base) keeps it.
#include "tools/CreativeControl.h"

#include "economy/ShopRoom.h"
#include "engine/AnimationController.h"
#include "engine/Body.h"
#include "engine/Camera.h"
#include "engine/FieldVisitor.h"
#include "engine/Volume.h"
#include "engine/World.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"
#include "tools/ToolSwitches.h"

namespace farmstead {

void CreativeControl::fields(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("shopRoom", shopRoom);
    v.field("equipLv", equipLv);
    v.field("upgradeEffect", upgradeEffect);
    v.field("MenuCanvas", MenuCanvas);
    v.field("upgradeButtonFrame", upgradeButtonFrame);
    v.field("upgradeButtonBody", upgradeButtonBody);
    v.field("buttonImages", buttonImages);
    v.field("buttonImages1", buttonImages1);
    v.field("AniButton", AniButton);
}

void CreativeControl::onCreate() {
    if (!world().gameService<ToolSwitches>().creative) object().setActive(false);
}

bool CreativeControl::isFarmer(const engine::Volume& other) {
    if (other.isTrigger) return false;
    const engine::Body* body = other.attachedBody();
    const engine::SceneObject& owner = body ? body->object() : other.object();
    return other.object().tag == "Player" || owner.tag == "Player";
}

void CreativeControl::onTriggerEnter(engine::Volume& other) {
    if (!isFarmer(other)) return;
    ++farmerVolumesInside_;
    if (isOpen) return;
    isOpen = true;
    onZoneEntered();
}

void CreativeControl::onTriggerExit(engine::Volume& other) {
    if (!isFarmer(other)) return;
    // The farmer is in while any of its volumes is. New equipment switches the farmer's volumes
    // while it stands in the zone: one switched off has not left, and its successor arrives next.
    if (farmerVolumesInside_ > 0) --farmerVolumesInside_;
    if (farmerVolumesInside_ > 0 || !isOpen || !other.isActivated()) return;
    isOpen = false;
    onZoneLeft();
}

void CreativeControl::onZoneEntered() {
    if (!hasButton()) {
        UpgradeButtonPressed();
        return;
    }
    if (MenuCanvas) MenuCanvas->setActive(true);
}

void CreativeControl::onZoneLeft() {
    if (hasButton() && MenuCanvas) MenuCanvas->setActive(false);
}

void CreativeControl::setUpFarmer(float equipmentSpeed, float speed) {
    Player* farmer = player.get();
    if (!farmer) return;
    if (equipmentSpeed >= 0.0f && farmer->animator)
        farmer->animator->setFloat("EquipmentSpeed", equipmentSpeed);
    if (speed >= 0.0f) farmer->orignalSpeed = farmer->speed = speed;
}

void CreativeControl::addSpeed(float amount) {
    if (Player* farmer = player.get()) {
        farmer->orignalSpeed += amount;
        farmer->speed += amount;
    }
}

void CreativeControl::playUpgrade() {
    if (upgradeEffect) upgradeEffect->play();
}

void CreativeControl::zoomCamera(float amount) {
    engine::Camera* camera = engine::Camera::main(world());
    auto* rig = camera ? camera->getComponent<MultipleTargetsCamera>() : nullptr;
    if (rig) rig->startSequence(rig->ZoomTo(amount, 2.0f));
}

void CreativeControl::afterPress() {
    if (AniButton && !AniButton->clips.empty()) AniButton->play(AniButton->clips.front());
    callLater(&CreativeControl::ChangeButtonImage, 0.3);
}

void CreativeControl::ChangeButtonImage() {
    const std::vector<std::string>& pair = Setone ? buttonImages : buttonImages1;
    if (pair.size() >= 2) {
        if (upgradeButtonFrame) upgradeButtonFrame->sprite = pair[0];
        if (upgradeButtonBody) upgradeButtonBody->sprite = pair[1];
    }
    Setone = !Setone;
    if (hasButton() && equipLv > 3 && MenuCanvas) MenuCanvas->setActive(false);
}

} // namespace farmstead
