// Steps of the tomato showcase, one per walk into the zone.
#include "tools/CreativeControl_5_Tomato.h"

#include "economy/ShopRoom.h"
#include "player/Player.h"

namespace farmstead {

void CreativeControl_5_Tomato::onFirstFrame() {
    setUpFarmer(1.5f, 90.0f);
}

void CreativeControl_5_Tomato::UpgradeButtonPressed() {
    if (ShopRoom* shop = shopRoom.get()) shop->BtnPurchasePressed(equipLv);
    ++equipLv;
    addSpeed(15.0f);
    playUpgrade();
    if (equipLv == 3) zoomCamera(45.0f);
    if (equipLv == 4) zoomCamera(50.0f);
}

} // namespace farmstead
