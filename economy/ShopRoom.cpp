// Equipment keys: prefix + farm name, then "selected" or the equipment's number.
#include "economy/ShopRoom.h"
#include "core/SaveKeys.h"

#include "engine/FieldVisitor.h"
#include "engine/World.h"

namespace farmstead {

void ShopRoom::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("shopkey", shopkey);
}

int ShopRoom::CheckSelectedEquipmentLv(const std::string& key) const {
    return SaveKeys::read(world(), SaveKeys::equipmentSelected(key));
}

} // namespace farmstead
