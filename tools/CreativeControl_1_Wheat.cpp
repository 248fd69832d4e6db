// Steps of the wheat showcase, bought and selected in the real shop.
#include "tools/CreativeControl_1_Wheat.h"

#include "economy/ShopRoom.h"
#include "player/Player.h"
#include "tools/CreativeStacking.h"

namespace farmstead {

// Gives the farmer its starting speed, then lets each button press move it one shop item further
// and 20 faster.
void CreativeControl_1_Wheat::onFirstFrame() {
    setUpFarmer(1.5f, 40.0f);
}

void CreativeControl_1_Wheat::onZoneEntered() {
    CreativeControl::onZoneEntered();
    if (Player* farmer = player.get())
        if (auto* stacking = farmer->getComponent<CreativeStacking>()) stacking->RemoveAllStacking();
}

void CreativeControl_1_Wheat::UpgradeButtonPressed() {
    if (ShopRoom* shop = shopRoom.get()) {
        shop->BtnPurchasePressed(equipLv);
        shop->BtnSelectPressed(equipLv);
    }
    // From a start at 1, the third press makes this 4, so the delayed ChangeButtonImage hides the
    // menu.
    ++equipLv;
    addSpeed(20.0f);
    playUpgrade();
    afterPress();
}

} // namespace farmstead
