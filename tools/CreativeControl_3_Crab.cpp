// Past the third step a walk in only counts.
#include "tools/CreativeControl_3_Crab.h"

#include "economy/ShopRoom.h"
#include "engine/FieldVisitor.h"
#include "player/Player.h"
#include "presentation/AppearScript.h"
#include "workers/Helper.h"

namespace farmstead {

// Runs a zone without a button: the base class calls UpgradeButtonPressed directly on entry, and
// equipLv picks the step. The farmer has to leave and come back for the next one, because the base
// ignores entries while the zone is open.
void CreativeControl_3_Crab::fields(engine::FieldVisitor& v) {
    CreativeControl::fields(v);
    v.field("hrEffect", hrEffect);
    v.field("helpers", helpers);
    v.field("upgradeFloor", upgradeFloor);
    v.field("hrFloor", hrFloor);
    v.field("crabCar", crabCar);
}

void CreativeControl_3_Crab::onFirstFrame() {
    setUpFarmer(2.5f, 50.0f);
}

void CreativeControl_3_Crab::UpgradeButtonPressed() {
    ShopRoom* shop = shopRoom.get();
    Player* farmer = player.get();
    const auto popIn = [](engine::Ref<engine::SceneObject>& o) {
        if (o) AppearScript::giveTo(*o);
    };
    // Steps 1 and 3 use their own number as the shop item; step 2 leaves the shop alone.
    switch (equipLv) {
    case 1:
        if (shop) {
            shop->BtnPurchasePressed(1);
            shop->BtnSelectPressed(1);
        }
        playUpgrade();
        // Set after the selection, which takes its speed from the base; these are fixed values, so
        // the farmer goes from 50 to 85 and later 125.
        if (farmer) farmer->orignalSpeed = farmer->speed = 85.0f;
        popIn(upgradeFloor);
        break;
    case 2:
        for (auto& helper : helpers)
            if (helper)
                if (auto* worker = helper->getComponent<Helper>()) worker->setEnabled(true);
        if (hrEffect) hrEffect->play();
        popIn(hrFloor);
        break;
    case 3:
        if (shop) {
            shop->BtnPurchasePressed(3);
            shop->BtnSelectPressed(3);
        }
        playUpgrade();
        if (farmer) farmer->orignalSpeed = farmer->speed = 125.0f;
        popIn(upgradeFloor);
        popIn(crabCar);
        zoomCamera(50.0f);
        break;
    default:
        break;
    }
    ++equipLv;
}

} // namespace farmstead
