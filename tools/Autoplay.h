// A stand-in player for unattended runs. Each frame it takes a snapshot of the current farm
// and walks down a table of errands, each a small rule over the snapshot, following the first
// that has a goal: to the money pile when notes lie there, then whatever the spending policy
// wants, to the output area with a full stack, to the warehouse circle while it has stock,
// to the nearest ripe plot (a plot that has waited long counts as nearer, so no corner of the
// field starves), and to the output area with what is left. It pushes the joystick
// the way a player would; on a station it stands still and lets it work.
#pragma once

#include "engine/Math.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class World;
}

namespace farmstead {

class FarmManager;
class Player;

class Autoplay {
public:
    enum class Errand { None, Harvest, Load, Sell, Collect, Spend };

    // What the errands look at, read from the farm once per frame.
    struct FarmSnapshot {
        engine::vec3 farmer{0};
        Errand current = Errand::None; // the errand under way, kept until a station's work is done
        float balance = 0.0f;
        bool hasStack = false;
        int carried = 0;
        int capacity = 0;
        bool stackFull = false;
        std::optional<engine::vec3> yard; // where to stand on each station, when the farm has it
        int yardStock = 0;
        int yardRatio = 1; // stored objects per product, at least 1
        std::optional<engine::vec3> area;
        int areaCount = 0;
        int areaCapacity = 0;
        std::optional<engine::vec3> pile;
        int notes = 0;
        bool notesSettled = false;           // every note has landed on the pile
        std::vector<engine::vec3> ripePlots; // in the farm's order
        // Seconds each ripe plot has waited since the autoplay saw it ripen, beside ripePlots;
        // empty when unknown (every plot then counts as just ripened).
        std::vector<float> ripeFor;
    };

    // Where an errand goes. On a station the farmer stops at the point and waits.
    struct Goal {
        Errand errand = Errand::None;
        engine::vec3 point{0};
        bool station = false;
    };

    // What the autoplay does with the money it holds: walk to an unlock zone or the upgrade
    // station, say. It is asked every frame right after the notes are collected, before any
    // work; a goal it gives is followed like any errand, under Errand::Spend. The default
    // spends nothing, so the autoplay only earns.
    class SpendingPolicy {
    public:
        virtual ~SpendingPolicy() = default;
        virtual std::optional<Goal> spend(const FarmSnapshot& farm) const;
    };

    using ErrandRule = std::optional<Goal> (*)(const FarmSnapshot&);

    // The errands, each on its own: a goal when it applies to the farm as it stands.
    static std::optional<Goal> collectNotes(const FarmSnapshot& farm);
    static std::optional<Goal> sellFullStack(const FarmSnapshot& farm);
    static std::optional<Goal> loadAtWarehouse(const FarmSnapshot& farm);
    static std::optional<Goal> harvestRipePlot(const FarmSnapshot& farm);
    static std::optional<Goal> sellWhatIsLeft(const FarmSnapshot& farm);
    // The work after the money, in the order it is tried.
    static constexpr ErrandRule kWorkErrands[] = {sellFullStack, loadAtWarehouse, harvestRipePlot,
                                                  sellWhatIsLeft};

    Autoplay();

    // Sets the joystick for this frame; does nothing outside the game scene.
    void drive(engine::World& world);

    // The first errand with a goal for this farm: the notes, the spending policy, the work.
    std::optional<Goal> choose(const FarmSnapshot& farm) const;
    static FarmSnapshot snapshotOf(engine::World& world, FarmManager& farm, Player& farmer, Errand current);

    // Null puts back the policy that spends nothing.
    void setSpendingPolicy(std::unique_ptr<SpendingPolicy> policy);

    // The stick deflection that walks a farmer with the given camera heading along a
    // world direction (the inverse of the farmer's camera-relative controls).
    static engine::vec2 stickFor(engine::vec3 worldDirection, float cameraAngle);

    Errand errand() const { return errand_; }

private:
    // When each ripe plot, by its place on the ground, was first seen ripe.
    void ageRipePlots(FarmSnapshot& farm, double now);

    std::unique_ptr<SpendingPolicy> spending_;
    Errand errand_ = Errand::None;
    std::map<std::pair<long, long>, double> ripeSince_;
};

} // namespace farmstead
