// The farm's upgrade station: a ring on the ground that opens the upgrade menu once the
// farmer has stood in it a moment. The menu sells levels of the farm's seven upgrades and
// hires its two helpers; levels are saved at once and the farm takes them on when the menu
// closes. Every other part of the game reads a farm's levels through this station's keys.
#pragma once

#include "core/GameTypes.h"
#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

#include <array>
#include <string>
#include <vector>

namespace farmstead {

class FarmManager;
class GameManager;
class MoneyManager;
class Player;
class UnlockArea;

using OnUpgrade = engine::Event<FarmUpgradeType>;
using OnHelperUnlock = engine::Event<FarmUpgradeType>;

class UpgradeRoom : public engine::Component {
public:
    // Configuration.
    ProductionType productionType = ProductionType::Wheat;
    std::string upgradekey = "upgradekey";
    std::vector<int> PlayerSpeed_Prices;
    std::vector<int> HelperSpeed_Prices;
    std::vector<int> RebornTime_Prices;
    std::vector<int> ProductPrice_Prices;
    std::vector<int> PlayerCapacity_Prices;
    std::vector<int> Helper2Speed_Prices;
    std::vector<int> Helper2Capacity_Prices;
    int MarginPrice_Player = 1000;
    int MarginPrice_Helper = 1000;
    int MarginPrice_GrowthSpeed = 1000;
    int MarginPrice_ProductPrice = 1000;
    int MarginPrice_PlayerCapacity = 1000;
    int MarginPrice_Helper2Speed = 1000;
    int MarginPrice_Helper2Capacity = 1000;
    int Helper1Price = 1000;
    int Helper2Price = 1000;
    engine::Ref<FarmManager> farmManager;
    engine::Ref<UnlockArea> helperRequiredUnlock;
    engine::Ref<UnlockArea> helper2RequiredUnlock;
    engine::Ref<engine::ClipPlayer> CircleAni;
    engine::Ref<engine::SceneObject> menu;
    engine::Ref<engine::Image> HelperLockCover;
    engine::Ref<engine::Image> Helper2LockCover;
    engine::Ref<engine::SceneObject> Helper_UnlockedContent;
    engine::Ref<engine::SceneObject> Helper_lockedContent;
    engine::Ref<engine::SceneObject> Helper2_UnlockedContent;
    engine::Ref<engine::SceneObject> Helper2_lockedContent;
    engine::Ref<engine::Button> helperUnlockButton;
    engine::Ref<engine::Button> helper2UnlockButton;

    // The menu's rows.
    engine::Ref<engine::Button> PlayerSpeedButton;
    engine::Ref<engine::Button> HelperSpeedBuyButton;
    engine::Ref<engine::Button> GrowthSpeedButton;
    engine::Ref<engine::Button> ProductPriceButton;
    engine::Ref<engine::Button> PlayerCapacityButton;
    engine::Ref<engine::Button> Helper2SpeedBuyButton;
    engine::Ref<engine::Button> Helper2CapacityButton;
    engine::Ref<engine::TextLabel> text_price_playerSpeed;
    engine::Ref<engine::TextLabel> text_price_helperSpeed;
    engine::Ref<engine::TextLabel> text_price_growthSpeed;
    engine::Ref<engine::TextLabel> text_price_productPrice;
    engine::Ref<engine::TextLabel> text_price_playerCapacity;
    engine::Ref<engine::TextLabel> text_price_helper2Speed;
    engine::Ref<engine::TextLabel> text_price_helper2Capacity;
    engine::Ref<engine::TextLabel> text_lv_playerSpeed;
    engine::Ref<engine::TextLabel> text_lv_helperSpeed;
    engine::Ref<engine::TextLabel> text_lv_growthSpeed;
    engine::Ref<engine::TextLabel> text_lv_productPrice;
    engine::Ref<engine::TextLabel> text_lv_playerCapacity;
    engine::Ref<engine::TextLabel> text_lv_helper2Speed;
    engine::Ref<engine::TextLabel> text_lv_helper2Capacity;
    engine::Ref<engine::TextLabel> text_price_helperHire;
    engine::Ref<engine::TextLabel> text_price_helper2Hire;
    engine::Ref<engine::TextLabel> text_current_ProductGrowtime;
    engine::Ref<engine::TextLabel> text_current_ProductHarvestPrice;

    OnUpgrade onUpgrade;
    OnHelperUnlock onHelperUnlock;

    // Runtime.
    engine::Ref<GameManager> gameManager;
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<Player> player;
    engine::Ref<engine::SceneObject> playerObj;
    float contactTime = 0.0f;
    float requireTime = 0.7f;
    bool isInContact = false;
    bool isMenuShow = false;
    int lv_playerSpeed = 0;
    int lv_helperSpeed = 0;
    int lv_growthSpeed = 0;
    int lv_productPrice = 0;
    int lv_playerCapacity = 0;
    int lv_helper2Speed = 0;
    int lv_helper2Capacity = 0;
    int price_playerSpeed = 0;
    int price_helperSpeed = 0;
    int price_growthSpeed = 0;
    int price_productPrice = 0;
    int price_playerCapacity = 0;
    int price_helper2Speed = 0;
    int price_helper2Capacity = 0;
    PendingUpgrade pendingUpgrade = PendingUpgrade::None;
    bool isHelperHired = false;
    bool isHelper2Hired = false;
    bool isHelperRequirmentMeet = false;
    bool isHelper2RequirmentMeet = false;
    int farmerVolumesInside = 0; // the farmer's solid volumes in the ring

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerStay(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

    // The save key of an upgrade of this farm; good until upgradekey or productionType changes.
    const std::string& GetKey(FarmUpgradeType upgradeType) const;
    // The saved level; 0 when absent. A negative stored level reads as 0.
    int CheckUpgradeLv(const std::string& key) const;
    void SetUpgradeLv(const std::string& key, int level);
    int GetPricefor(FarmUpgradeType upgradeType, int level) const;
    void ShowUpgradeMenu();
    void CloseUpgradeMenu();
    void PanToPlayer();
    void MenuUpdate();
    void BtnPurchasePressed(int farmUpgradeIndex);
    void CheckIfHelperUnlock();
    void SetLvDisplay(int lv, engine::TextLabel* label);
    void BuyButtonSetup(engine::Button* button, engine::TextLabel* label, int price);

private:
    // The keys are read many times a second (levels, prices, the income board) and change only
    // with the farm's own key or type, so they are built once for the pair they were made from.
    mutable std::array<std::string, kFarmUpgradeTypeCount> keys_;
    mutable std::string keysFrom_;
    mutable ProductionType keysType_ = ProductionType::Wheat;
    mutable bool haveKeys_ = false;
    mutable std::string oddKey_; // for a value outside the named upgrades
};

} // namespace farmstead
