// Steps of the fishing showcase: bought in the real shop, not selected.
#include "tools/CreativeControl_4_Fishing.h"

#include "economy/ShopRoom.h"
#include "player/Player.h"

namespace farmstead {

void CreativeControl_4_Fishing::onFirstFrame() {
    setUpFarmer(1.5f, 90.0f);
}

void CreativeControl_4_Fishing::UpgradeButtonPressed() {
    if (ShopRoom* shop = shopRoom.get()) shop->BtnPurchasePressed(equipLv);
    ++equipLv;
    addSpeed(15.0f);
    playUpgrade();
    afterPress();
    if (equipLv == 4) zoomCamera(55.0f);
}

} // namespace farmstead
