// The component types of the farm controller, the plots, the livestock, the fish and the
// placement aids.
#include "farm/FarmComponents.h"

#include "engine/ComponentRegistry.h"
#include "farm/ChickenControl.h"
#include "farm/CrabControl.h"
#include "farm/FarmManager.h"
#include "farm/FishAnimationControl.h"
#include "farm/FishMovement.h"
#include "farm/OverlapChecker.h"
#include "farm/Production.h"
#include "farm/RandomPlacing.h"
#include "farm/SheepControl.h"

namespace farmstead {

void registerFarmComponents(engine::ComponentRegistry& r) {
    r.add<FarmManager>("FarmManager");
    r.add<Production>("Production");
    r.add<CrabControl>("CrabControl");
    r.add<SheepControl>("SheepControl");
    r.add<ChickenControl>("ChickenControl");
    r.add<OverlapChecker>("OverlapChecker");
    r.add<FishMovement>("FishMovement");
    r.add<FishAnimationControl>("FishAnimationControl");
    r.add<RandomPlacing>("RandomPlacing");
}

} // namespace farmstead
