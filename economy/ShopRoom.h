// The farm's equipment shop. For now: the key prefix and reading the selected equipment;
// the menu and purchases come with the economy.
#pragma once

#include "core/GameTypes.h"
#include "engine/Component.h"

#include <string>

namespace farmstead {

class ShopRoom : public engine::Component {
public:
    ProductionType productionType = ProductionType::Wheat;
    std::string shopkey = "shopkey";

    void fields(engine::FieldVisitor& v) override;

    std::string GetKey() const { return shopkey + productionTypeName(productionType); }
    // The selected equipment, 0 when absent; a stored number outside 0 to 3 reads as 0.
    int CheckSelectedEquipmentLv(const std::string& key) const;
};

} // namespace farmstead
