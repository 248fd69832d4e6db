// What this run of the game has done, counted as it happens on every farm: harvests that
// reached a warehouse (stored or lost to a full yard), products that left an output area to
// a buyer, orders paid, unlock zones paid in full, upgrade levels and helpers bought, and
// equipment bought, missions passed, and all the money credited to the balance. The stations report each as
// it occurs; the summary of a timed run reads the counts here, so it needs no knowledge of the farms.
#pragma once

#include "engine/World.h"

namespace farmstead {

class RunStatistics {
public:
    // The one per world, made on the first report.
    static RunStatistics& of(engine::World& world) { return world.gameService<RunStatistics>(); }

    void harvestReceived() { ++harvests_; }
    void productSold() { ++sold_; }
    void orderPaid() { ++orders_; }
    void areaUnlocked() { ++unlocks_; }
    void upgradeBought() { ++upgrades_; }
    void equipmentBought() { ++equipment_; }
    void missionPassed() { ++missions_; }
    void moneyCredited(double amount) { credited_ += amount; }

    int harvests() const { return harvests_; }
    int sold() const { return sold_; }
    int orders() const { return orders_; }
    int unlocks() const { return unlocks_; }
    int upgrades() const { return upgrades_; }
    int equipment() const { return equipment_; }
    int missions() const { return missions_; }
    double credited() const { return credited_; }

private:
    int harvests_ = 0;
    int sold_ = 0;
    int orders_ = 0;
    int unlocks_ = 0;
    int upgrades_ = 0;
    int equipment_ = 0;
    int missions_ = 0;
    double credited_ = 0.0;
};

} // namespace farmstead
