// The farm's equipment shop: a ring on the ground that opens the equipment menu once the
// farmer has stood in it a moment. It sells the farm's three pieces of equipment in order;
// a piece once bought can be chosen again for free, and the chosen one is what the farmer
// uses. The shop saves what is owned and what is chosen.
#pragma once

#include "core/GameTypes.h"
#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

#include <string>

namespace farmstead {

class FarmManager;
class GameManager;
class MoneyManager;
class Player;

using OnShopMade = engine::Event<int>;

class ShopRoom : public engine::Component {
public:
    // Configuration.
    ProductionType productionType = ProductionType::Wheat;
    std::string shopkey = "shopkey";
    float FirstEquipmentPrice = 0.0f;
    float SecondEquipmentPrice = 0.0f;
    float ThirdEquipmentPrice = 0.0f;
    engine::Ref<FarmManager> farmManager;
    engine::Ref<engine::ClipPlayer> CircleAni;
    engine::Ref<engine::SceneObject> menu;
    engine::Ref<engine::Button> FirstEquipmentButton_Buy;
    engine::Ref<engine::Button> FirstEquipmentButton_Select;
    engine::Ref<engine::Image> FirstEquipment_Tick;
    engine::Ref<engine::TextLabel> text_price_firstEquipment;
    engine::Ref<engine::Button> SecondEquipmentButton_Buy;
    engine::Ref<engine::Button> SecondEquipmentButton_Select;
    engine::Ref<engine::Image> SecondEquipment_Tick;
    engine::Ref<engine::TextLabel> text_price_secondEquipment;
    engine::Ref<engine::Image> SecondEquipmentCoverImage;
    engine::Ref<engine::Button> ThirdEquipmentButton_Buy;
    engine::Ref<engine::Button> ThirdEquipmentButton_Select;
    engine::Ref<engine::Image> ThirdEquipment_Tick;
    engine::Ref<engine::TextLabel> text_price_thirdEquipment;
    engine::Ref<engine::Image> ThirdEquipmentCoverImage;
    OnShopMade onShopMade;

    // Runtime.
    engine::Ref<GameManager> gameManager;
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<Player> player;
    engine::Ref<engine::SceneObject> playerObj;
    float contactTime = 0.0f;
    float requireTime = 0.7f;
    bool isInContact = false;
    bool isMenuShow = false;
    int SelectedEquipmentLv = 0;
    int farmerVolumesInside = 0; // the farmer's solid volumes in the ring

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerStay(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

    std::string GetKey() const { return shopkey + productionTypeName(productionType); }
    // 1 when that equipment is owned, 0 when absent; any other stored value reads as 0.
    int CheckUnlockedEquipmentLv(const std::string& key, int equipNum) const;
    // The selected equipment, 0 when absent; a stored number outside 0 to 3, or one naming a
    // piece not owned, reads as 0.
    int CheckSelectedEquipmentLv(const std::string& key) const;
    void SetUnlockedEquipmentLv(const std::string& key, int equipNum, int level);
    void SetSelectedEquipmentLv(const std::string& key, int level);
    void ShowShopMenu();
    void CloseShopMenu();
    void MenuUpdate();
    void BuyButtonSetup(engine::Button* button, engine::TextLabel* label, float price);
    void BtnPurchasePressed(int index);
    void BtnSelectPressed(int index);
};

} // namespace farmstead
