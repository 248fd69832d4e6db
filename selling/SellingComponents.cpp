// The component types of the warehouse, the output areas, customers, trucks and money piles.
#include "selling/SellingComponents.h"

#include "engine/ComponentRegistry.h"
#include "selling/CarShaker.h"
#include "selling/CustomerControl.h"
#include "selling/CustomerManager.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/RobotArmControl.h"
#include "selling/TruckControl.h"
#include "selling/TruckManager.h"
#include "selling/Warehouse.h"

namespace farmstead {

// Each string ties a name in content to the C++ type beside it. Renaming a class leaves content
// working as long as its string stays; changing a string means changing the content that uses it.
// A new selling component needs its own line here.
void registerSellingComponents(engine::ComponentRegistry& r) {
    r.add<Warehouse>("Warehouse");
    r.add<ProductOutArea>("ProductOutArea");
    r.add<MoneyZone>("MoneyZone");
    r.add<RobotArmControl>("RobotArmControl");
    r.add<CustomerControl>("CustomerControl");
    r.add<CustomerManager>("CustomerManager");
    r.add<TruckManager>("TruckManager");
    r.add<TruckControl>("TruckControl");
    r.add<CarShaker>("CarShaker");
}

} // namespace farmstead
