// The component types of the money balance, unlock areas, upgrades, the shop and offline
// income, with the handlers buttons may call.
#include "economy/EconomyComponents.h"

#include "economy/CoinsToBalance.h"
#include "economy/EquipmentOnOffDetector.h"
#include "economy/MoneyManager.h"
#include "economy/OfflineMoneyRedDotChecker.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/ComponentRegistry.h"

namespace farmstead {

void registerEconomyComponents(engine::ComponentRegistry& r) {
    r.add<OfflineMoneyRedDotChecker>("OfflineMoneyRedDotChecker");
    r.add<UnlockArea>("UnlockArea");
    r.add<UpgradeRoom>("UpgradeRoom");
    r.add<ShopRoom>("ShopRoom");
    r.add<EquipmentOnOffDetector>("EquipmentOnOffDetector");
    r.add<CoinsToBalance>("CoinsToBalance");
    r.add<MoneyManager>("MoneyManager")
        .method("AddMoney", &MoneyManager::AddMoney)
        .method("ResetMoney", &MoneyManager::ResetMoney);
}

} // namespace farmstead
