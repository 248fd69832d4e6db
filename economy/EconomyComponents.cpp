// The component types of the money balance, unlock areas, upgrades, the shop and offline
// income, the daily rewards, with the handlers buttons may call.
#include "economy/EconomyComponents.h"

#include "economy/CoinsToBalance.h"
#include "economy/DailyRewardRedDotChecker.h"
#include "economy/DailyRewards.h"
#include "economy/EquipmentOnOffDetector.h"
#include "economy/FarmIncomeControl.h"
#include "economy/MoneyManager.h"
#include "economy/OffilneMoneyPanelScript.h"
#include "economy/OfflineMoneyChecker.h"
#include "economy/OfflineMoneyRedDotChecker.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeManager.h"
#include "economy/UpgradeRedDotChecker.h"
#include "economy/UpgradeRoom.h"
#include "engine/ComponentRegistry.h"

namespace farmstead {

// Enters the economy component types in the registry, each under a text name, and chains to some
// of them the methods that can be called by name. The names are plain strings that the compiler
// does not compare with the classes, so renaming a class or method leaves its string unchanged.
// Their spelling follows the declared names, odd ones included.
void registerEconomyComponents(engine::ComponentRegistry& r) {
    r.add<OfflineMoneyRedDotChecker>("OfflineMoneyRedDotChecker")
        .method("AvailiableIncomeCheck", &OfflineMoneyRedDotChecker::AvailiableIncomeCheck);
    r.add<OfflineMoneyChecker>("OfflineMoneyChecker");
    r.add<FarmIncomeControl>("FarmIncomeControl")
        .method("ButtonCollectIncome", &FarmIncomeControl::ButtonCollectIncome);
    r.add<OffilneMoneyPanelScript>("OffilneMoneyPanelScript")
        .method("ButtonNoThanks", &OffilneMoneyPanelScript::ButtonNoThanks)
        .method("ButtonRVDouble", &OffilneMoneyPanelScript::ButtonRVDouble);
    r.add<UnlockArea>("UnlockArea");
    r.add<UpgradeRoom>("UpgradeRoom")
        .method("BtnPurchasePressed", &UpgradeRoom::BtnPurchasePressed)
        .method("CloseUpgradeMenu", &UpgradeRoom::CloseUpgradeMenu)
        .method("ShowUpgradeMenu", &UpgradeRoom::ShowUpgradeMenu)
        .method("PanToPlayer", &UpgradeRoom::PanToPlayer);
    r.add<UpgradeRedDotChecker>("UpgradeRedDotChecker")
        .method("UpgradeMenuUpgraded", &UpgradeRedDotChecker::UpgradeMenuUpgraded);
    r.add<UpgradeManager>("UpgradeManager").method("AddGlowEffect", &UpgradeManager::AddGlowEffect);
    r.add<ShopRoom>("ShopRoom")
        .method("BtnPurchasePressed", &ShopRoom::BtnPurchasePressed)
        .method("BtnSelectPressed", &ShopRoom::BtnSelectPressed)
        .method("CloseShopMenu", &ShopRoom::CloseShopMenu)
        .method("ShowShopMenu", &ShopRoom::ShowShopMenu);
    r.add<EquipmentOnOffDetector>("EquipmentOnOffDetector");
    // Needs no handler: it sends its coins by itself on its first frame.
    r.add<CoinsToBalance>("CoinsToBalance");
    // The day buttons are not wired by name. DailyRewards::onCreate adds their handlers in code,
    // so that each press passes its own button to DRButtonPresses.
    r.add<DailyRewards>("DailyRewards");
    // RedDotCheck can be called at any moment: while a found reward waits, isPasuedCheck makes it
    // return at once. RewardCollected is not listed, as DailyRewards calls it directly through its
    // dotChecker reference.
    r.add<DailyRewardRedDotChecker>("DailyRewardRedDotChecker")
        .method("RedDotCheck", &DailyRewardRedDotChecker::RedDotCheck);
    r.add<MoneyManager>("MoneyManager")
        .method("AddMoney", &MoneyManager::AddMoney)
        .method("ResetMoney", &MoneyManager::ResetMoney);
}

} // namespace farmstead
