// Equipment keys: prefix + farm name, then "selected" or the equipment's number.
#include "economy/ShopRoom.h"

#include "engine/FieldVisitor.h"
#include "engine/World.h"

namespace farmstead {

void ShopRoom::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("shopkey", shopkey);
}

int ShopRoom::CheckSelectedEquipmentLv(const std::string& key) const {
    const int level = world().prefs().getInt(key + "selected", 0);
    if (level < 0 || level > 3) {
        world().log().warning("saved equipment '" + key + "selected' is " + std::to_string(level) +
                              ", not 0 to 3; read as 0");
        return 0;
    }
    return level;
}

} // namespace farmstead
