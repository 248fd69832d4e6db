// The farm's upgrade station. For now: the keys under which the farm's levels are saved,
// and reading them; the menu and purchases come with the economy.
#pragma once

#include "core/GameTypes.h"
#include "engine/Component.h"

#include <string>

namespace farmstead {

class UpgradeRoom : public engine::Component {
public:
    ProductionType productionType = ProductionType::Wheat;
    std::string upgradekey = "upgradekey";

    void fields(engine::FieldVisitor& v) override;

    std::string GetKey(FarmUpgradeType upgradeType) const;
    // The saved level; 0 when absent. A negative stored level reads as 0.
    int CheckUpgradeLv(const std::string& key) const;
};

} // namespace farmstead
