// The common part of the showcase zones used to record a farm: a zone on the ground that,
// when the farmer walks in, offers a big upgrade button or upgrades at once, stepping the
// farmer through faster speeds and better equipment in a fixed order. They drive the real
// equipment shop and the farmer and keep nothing of their own; they are there only in a run
// started with --creative.
#pragma once

#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

#include <string>
#include <vector>

namespace farmstead {

class Player;
class ShopRoom;

class CreativeControl : public engine::Component {
public:
    engine::Ref<Player> player;
    engine::Ref<ShopRoom> shopRoom;
    int equipLv = 1; // the next step
    engine::Ref<engine::ParticleEffect> upgradeEffect;
    bool isOpen = false;
    // The big button, where the control has one.
    engine::Ref<engine::SceneObject> MenuCanvas;
    engine::Ref<engine::Image> upgradeButtonFrame;
    engine::Ref<engine::Image> upgradeButtonBody;
    std::vector<std::string> buttonImages;  // frame and body sprites
    std::vector<std::string> buttonImages1; // the other pair
    engine::Ref<engine::ClipPlayer> AniButton;
    bool Setone = false;

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

    virtual void UpgradeButtonPressed() {}
    void ChangeButtonImage();

protected:
    // Whether the control shows its button on entry (else it upgrades at once).
    virtual bool hasButton() const { return true; }
    virtual void onZoneEntered();
    virtual void onZoneLeft();
    // Setup before the first frame: "EquipmentSpeed" (below 0: untouched) and the farmer's speed.
    void setUpFarmer(float equipmentSpeed, float speed);
    void addSpeed(float amount);
    void playUpgrade();
    void zoomCamera(float amount);
    // The button swaps its sprites 0.3 s after a press; past the third step it goes away.
    void afterPress();
    static bool isFarmer(const engine::Volume& other);

private:
    int farmerVolumesInside_ = 0;
};

} // namespace farmstead
