// The kinds every farm and station shares: product kinds, upgrade kinds, line directions.
// Their value names are written in content and in saved keys, so each is spelled here only.
#pragma once

#include "engine/FieldVisitor.h"

#include <array>
#include <span>
#include <string>

namespace farmstead {

enum class ProductionType { Wheat = 0, Fish = 1, Sheep = 2, Crab = 3, Egg = 4, Tomato = 5 };
inline constexpr int kFarmCount = 6;
inline constexpr std::array<const char*, kFarmCount> kProductionTypeNames = {"Wheat", "Fish", "Sheep",
                                                                             "Crab",  "Egg",  "Tomato"};
inline bool isFarmIndex(int index) {
    return index >= 0 && index < kFarmCount;
}
// A value outside the six (a cast from damaged data) has no name rather than a wild read.
inline const char* productionTypeName(ProductionType t) {
    const int i = static_cast<int>(t);
    return isFarmIndex(i) ? kProductionTypeNames[static_cast<std::size_t>(i)] : "";
}
// The product kind of a component's configuration, read by its value name.
inline void productionTypeField(engine::FieldVisitor& v, const char* name, ProductionType& value) {
    int raw = static_cast<int>(value);
    v.visitEnum(name, raw, std::span<const char* const>(kProductionTypeNames));
    value = static_cast<ProductionType>(raw);
}

enum class FarmUpgradeType {
    Player = 0,
    Helper = 1,
    GrowthSpeed = 2,
    ProductPrice = 3,
    PlayerCapacity = 4,
    Helper2Speed = 5,
    Helper2Capacity = 6,
    UnlockHelper = 7,
    UnlockHelper2 = 8
};
inline constexpr int kFarmUpgradeTypeCount = 9;
inline constexpr std::array<const char*, kFarmUpgradeTypeCount> kFarmUpgradeTypeNames = {
    "Player",       "Helper",          "GrowthSpeed",  "ProductPrice", "PlayerCapacity",
    "Helper2Speed", "Helper2Capacity", "UnlockHelper", "UnlockHelper2"};
inline const char* farmUpgradeTypeName(FarmUpgradeType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kFarmUpgradeTypeCount ? kFarmUpgradeTypeNames[static_cast<std::size_t>(i)] : "";
}

// Flags: the upgrades bought during one visit of the upgrade station.
enum class PendingUpgrade : int {
    None = 0,
    Player = 1,
    Helper = 2,
    GrowthSpeed = 4,
    ProductPrice = 8,
    Helper2 = 16
};
inline PendingUpgrade operator|(PendingUpgrade a, PendingUpgrade b) {
    return static_cast<PendingUpgrade>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool hasFlag(PendingUpgrade set, PendingUpgrade flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

enum class Direction { None = 0, Forward = 1, Backward = 2, Left = 3, Right = 4 };

} // namespace farmstead
