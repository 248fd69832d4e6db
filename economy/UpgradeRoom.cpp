// Level keys: prefix + farm name + upgrade name, nothing between them.
#include "economy/UpgradeRoom.h"
#include "core/SaveKeys.h"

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
    return SaveKeys::read(world(), SaveKeys::upgradeLevel(key));
}

} // namespace farmstead
