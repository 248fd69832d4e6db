// The kinds every farm and station shares: product kinds, upgrade kinds, line directions.
#pragma once

#include <array>
#include <string>

namespace farmstead {

enum class ProductionType { Wheat = 0, Fish = 1, Sheep = 2, Crab = 3, Egg = 4, Tomato = 5 };
inline constexpr int kFarmCount = 6;
inline constexpr std::array<const char*, kFarmCount> kProductionTypeNames = {"Wheat", "Fish", "Sheep",
                                                                             "Crab",  "Egg",  "Tomato"};
inline const char* productionTypeName(ProductionType t) {
    return kProductionTypeNames[static_cast<int>(t)];
}
inline bool isFarmIndex(int index) {
    return index >= 0 && index < kFarmCount;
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
