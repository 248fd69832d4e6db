// The component types of the farm controller, the plots and the livestock.
#include "farm/FarmComponents.h"

#include "engine/ComponentRegistry.h"
#include "farm/CrabControl.h"
#include "farm/FarmManager.h"
#include "farm/OverlapChecker.h"
#include "farm/Production.h"

namespace farmstead {

void registerFarmComponents(engine::ComponentRegistry& r) {
    r.add<FarmManager>("FarmManager");
    r.add<Production>("Production");
    r.add<CrabControl>("CrabControl");
    r.add<OverlapChecker>("OverlapChecker");
}

} // namespace farmstead
