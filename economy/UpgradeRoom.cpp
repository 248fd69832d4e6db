// Level keys: prefix + farm name + upgrade name, nothing between them.
#include "economy/UpgradeRoom.h"

#include "engine/FieldVisitor.h"
#include "engine/World.h"

namespace farmstead {

void UpgradeRoom::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("upgradekey", upgradekey);
}

std::string UpgradeRoom::GetKey(FarmUpgradeType upgradeType) const {
    return upgradekey + productionTypeName(productionType) + farmUpgradeTypeName(upgradeType);
}

int UpgradeRoom::CheckUpgradeLv(const std::string& key) const {
    const int level = world().prefs().getInt(key, 0);
    if (level < 0) {
        world().log().warning("saved level '" + key + "' is negative (" + std::to_string(level) +
                              "); read as 0");
        return 0;
    }
    return level;
}

} // namespace farmstead
