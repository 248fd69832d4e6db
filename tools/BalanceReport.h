// The balance report of a long unattended run: the balance, the money earned in the last game
// minute and the run's counts of paid zones, upgrades, missions and open farms, sampled every
// game minute, with the game time at which each farm opened. Everything is read from the
// game's own counters as the run plays (RunStatistics, the balance, the farm buttons), never
// worked out again here, so the report shows what the game itself did.
#pragma once

#include "engine/Handle.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace farmstead {

class GameManager;

class BalanceReport {
public:
    struct Sample {
        double gameSeconds = 0.0;
        long long balance = 0;
        double incomePerMinute = 0.0; // money credited since the sample before
        int unlocks = 0;              // unlock zones paid in full
        int upgrades = 0;             // upgrade levels and helpers bought
        int missions = 0;
        int farms = 0; // farms open; none before the game scene is up
    };
    // The longest span of game time between two purchases (a zone paid in full, an upgrade level
    // or helper, a piece of equipment), counted from the start of the game scene: the stretch
    // in which the player had nothing to buy. What follows the last purchase is left out, since
    // a run that has bought everything has nothing left to wait for.
    struct DryStretch {
        double from = 0.0;
        double to = 0.0;
        double length() const { return to - from; }
    };
    struct FarmOpened {
        int index = 0;
        std::string name;
        double gameSeconds = 0.0;
    };

    // The CSV's first line, one name per column of Sample in order.
    static constexpr const char* kColumns =
        "game_seconds,balance,income_per_minute,unlocks,upgrades,missions,farms_unlocked";

    // Called after every frame: notes a farm that has just opened, and takes the samples whose
    // game minute has come.
    void observe(engine::World& world);

    const std::vector<Sample>& samples() const { return samples_; }
    const std::vector<FarmOpened>& farmsOpened() const { return farms_; }
    const DryStretch& longestWithoutPurchase() const { return dry_; }

    std::string csv() const;
    std::string farmsCsv() const;
    // Balance and paid zones over game time, with a mark where each farm opened.
    std::string svg() const;
    // balance.csv, farms.csv and balance.svg into the folder; false with `error` set when a
    // file cannot be written.
    bool write(const std::filesystem::path& folder, std::string& error) const;

private:
    Sample sampleNow(engine::World& world, double now);

    engine::Ref<GameManager> gameManager_;
    double creditedBefore_ = 0.0;
    double nextSampleAt_ = 0.0;
    int farmsSeen_ = 0;
    int purchases_ = 0;
    double lastPurchaseAt_ = -1.0; // below 0 until the game scene is up
    DryStretch dry_;
    std::vector<Sample> samples_;
    std::vector<FarmOpened> farms_;
};

} // namespace farmstead
