// The check runs for as long as the dot's object is active; its wait is refused at load
// unless it is a positive number of seconds, so the check can never spin.
#include "economy/UpgradeRedDotChecker.h"

#include "core/SaveKeys.h"
#include "economy/UpgradeManager.h"
#include "engine/World.h"

#include <cmath>

namespace farmstead {

void UpgradeRedDotChecker::fields(engine::FieldVisitor& v) {
    v.field("redDot", redDot);
    v.field("refreshRate", refreshRate);
    v.field("isPasuedCheck", isPasuedCheck);
}

std::string UpgradeRedDotChecker::checkContent() const {
    if (!(refreshRate > 0.0f) || !std::isfinite(refreshRate))
        return "field 'refreshRate': seconds between checks, more than 0";
    return {};
}

void UpgradeRedDotChecker::onFirstFrame() {
    upgradeManager = world().findFirst<UpgradeManager>();
    checkCoro = startSequence(CheckCoro());
}

engine::Sequence UpgradeRedDotChecker::CheckCoro() {
    for (;;) {
        if (!isPasuedCheck && redDot) redDot->setActive(false);
        co_await engine::waitSeconds(refreshRate);
    }
}

void UpgradeRedDotChecker::UpgradeMenuUpgraded() {
    isPasuedCheck = false;
    skateboardLv = SaveKeys::read(world(), SaveKeys::equipmentStatus("skateboardKey"));
    trolleyLv = SaveKeys::read(world(), SaveKeys::equipmentStatus("trolleyKey"));
    liftforkLv = SaveKeys::read(world(), SaveKeys::equipmentStatus("liftforkKey"));
    if (redDot) redDot->setActive(false);
}

} // namespace farmstead
