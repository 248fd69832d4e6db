// Level keys: prefix + farm name + upgrade name, nothing between them.
#include "economy/UpgradeRoom.h"

#include "engine/FieldVisitor.h"
#include "engine/World.h"

namespace farmstead {

const char* farmUpgradeTypeName(FarmUpgradeType type) {
    static const char* const names[] = {"Player",          "Helper",         "GrowthSpeed",
                                        "ProductPrice",    "PlayerCapacity", "Helper2Speed",
                                        "Helper2Capacity", "UnlockHelper",   "UnlockHelper2"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < 9 ? names[i] : "";
}

void UpgradeRoom::fields(engine::FieldVisitor& v) {
    v.field("productionType", productionType, {"Wheat", "Fish", "Sheep", "Crab", "Egg", "Tomato"});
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
