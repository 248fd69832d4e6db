// A stand-in player for unattended runs. Each frame it takes a snapshot of the current farm
// and walks down a table of errands, each a small rule over the snapshot, following the first
// that has a goal: to the money pile when notes lie there, then whatever the spending policy
// wants, to the output area with a full stack, to the warehouse circle while it has stock,
// to the nearest ripe plot (a plot that has waited long counts as nearer, so no corner of the
// field starves), and to the output area with what is left. Where the ripe targets are fish,
// the errands that lead across the shore become a jump into the water through the edge that
// makes the shortest way, or out of it: the farmer fishes until the warehouse could fill its
// stack, the pile holds a stack's worth of notes, or nothing is left to catch. A newly unlocked
// farm is opened through the farm drawer's button. It pushes the joystick the way a player
// would; on a station it stands still and lets it work. Its spending, by default, is a
// sensible player's: what the current mission asks for and a helper as soon as they can be
// bought, the offered unlock zone once the balance covers a useful part of it, and in between
// the upgrades and equipment that are cheap beside that zone, bought by pressing the menus'
// buttons (while the buyers cannot keep up with the farm, none that only harvests or carries
// faster). On the beach the ripe targets are the crabs out of their holes. A farmer that makes
// no way towards its goal for a few seconds steps aside and, at the water, tries another edge.
#pragma once

#include "core/GameTypes.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "missions/MissionContentControl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class BoxVolume;
class Joystick;
class World;
} // namespace engine

namespace farmstead {

class DataManager;
class FarmManager;
class DailyRewardRedDotChecker;
class DailyRewards;
class GameManager;
class MissionControl;
class Player;
class ShopRoom;
class UnlockArea;
class UpgradeRoom;

class Autoplay {
public:
    enum class Errand { None, Harvest, Load, Sell, Collect, Spend, EnterWater, LeaveWater };

    // One purchase at a station, as its menu's button makes it: the upgrade kind (the
    // upgrade station) or the equipment's number 1 to 3 (the shop), and the price now.
    struct Purchase {
        enum class At { UpgradeStation, Shop };
        At at = At::UpgradeStation;
        int index = 0;
        int price = 0;
        bool operator==(const Purchase&) const = default;
    };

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

        // Unlock zones on offer and not yet paid, in the farm's order.
        struct Zone {
            engine::vec3 point{0};
            int remaining = 0;
            int price = 0;
        };
        std::vector<Zone> zones;
        std::optional<engine::vec3> upgradeStation;
        std::optional<engine::vec3> shop;
        std::vector<Purchase> forSale; // what the two stations sell now; a hire once it may be made
        bool upgradeMenuOpen = false;
        bool shopMenuOpen = false;
        // The farmer stands on a station whose menu opened and closed during this visit: it
        // opens again only after the farmer steps off.
        bool visitOver = false;
        // What the current mission asks for, where the autoplay can give it: a purchase made
        // before any other once the balance covers it, or bales loaded as soon as there are any.
        std::optional<Purchase> missionPurchase;
        bool missionWantsLoad = false;
        // The mission counts harvests made with the equipment in hand: another piece would stop
        // its count, so none is bought until it is passed.
        bool keepEquipment = false;

        // The fishing farm's water: the ripe targets are fish in it, reached by jumping in
        // through an edge and left by reaching an edge from the water.
        bool ripeInWater = false;
        bool inWater = false;
        // A water edge as the farmer crosses it: its middle, the way the water lies from it
        // and the half-lengths of its trigger along the shore and across it, on the ground.
        struct Edge {
            engine::vec3 centre{0};
            engine::vec3 intoWater{0, 0, 1}; // flat and of unit length
            float halfLength = 0.0f;
            float halfDepth = 0.0f;
            bool avoid = false; // crossing here came to nothing lately: another edge first
        };
        std::vector<Edge> edges;
    };

    // Where an errand goes. On a station the farmer stops at the point and waits.
    struct Goal {
        Errand errand = Errand::None;
        engine::vec3 point{0};
        bool station = false;
    };

    // What the autoplay does with the money it holds: walk to an unlock zone or the upgrade
    // station, say. It is asked every frame right after the notes are collected, before any
    // work; a goal it gives is followed like any errand, under Errand::Spend. This base spends
    // nothing, for runs that only earn; the autoplay starts with SpendLikeAPlayer.
    class SpendingPolicy {
    public:
        virtual ~SpendingPolicy() = default;
        virtual std::optional<Goal> spend(const FarmSnapshot& farm) const;
    };

    // Spends as a player would (see the top of this file).
    class SpendLikeAPlayer : public SpendingPolicy {
    public:
        std::optional<Goal> spend(const FarmSnapshot& farm) const override;
    };

    using ErrandRule = std::optional<Goal> (*)(const FarmSnapshot&);

    // The spending rules, each on its own. The purchase worth making now: what the mission asks
    // for, or a hire, whenever one may be made (and nothing else until it is affordable: a
    // mission left undone holds up every later one), else the cheapest upgrade or
    // equipment, capacity and speed counting cheaper, among those the balance covers and that
    // cost at most a share of the offered zone's remaining price; with the output area full and
    // a stack's worth waiting in the yard, only the price, the hires and the equipment; and no
    // equipment while the mission counts harvests with the piece in hand.
    static std::optional<Purchase> purchaseToMake(const FarmSnapshot& farm);
    // A hire, or the purchase the mission asks for, is for sale but the balance does not
    // cover it yet.
    static bool savingUp(const FarmSnapshot& farm);
    // To the first offered zone when the balance covers its rest or a useful part of it; once
    // in it, stay while there is money to pay in.
    static std::optional<Goal> payIntoZone(const FarmSnapshot& farm);
    // To the station that sells the purchase to make, unless this visit of it is over.
    static std::optional<Goal> visitStation(const FarmSnapshot& farm);
    // With a menu open: the button to press, or none, when the menu is to be closed.
    static std::optional<Purchase> buttonToPress(const FarmSnapshot& farm);

    // The errands, each on its own: a goal when it applies to the farm as it stands.
    static std::optional<Goal> collectNotes(const FarmSnapshot& farm);
    static std::optional<Goal> sellFullStack(const FarmSnapshot& farm);
    static std::optional<Goal> loadAtWarehouse(const FarmSnapshot& farm);
    static std::optional<Goal> harvestRipePlot(const FarmSnapshot& farm);
    static std::optional<Goal> sellWhatIsLeft(const FarmSnapshot& farm);
    // The work after the money, in the order it is tried.
    static constexpr ErrandRule kWorkErrands[] = {sellFullStack, loadAtWarehouse, harvestRipePlot,
                                                  sellWhatIsLeft};

    // The water errands. Whether a goal lies in the water: the ripe fish do, every station
    // is ashore.
    static bool inWaterGoal(const FarmSnapshot& farm, const Goal& goal);
    // Into the water on the way to `towards`, through the edge that makes the shortest way,
    // or out of it towards a goal ashore; none without an edge to cross.
    static std::optional<Goal> jumpIntoWater(const FarmSnapshot& farm, engine::vec3 towards);
    static std::optional<Goal> jumpOutOfWater(const FarmSnapshot& farm, engine::vec3 towards);
    // The goal as the farmer reaches it from where it is: an errand on the other side of the
    // shore becomes the crossing; in the water with nothing to do, out towards the warehouse.
    static std::optional<Goal> acrossTheShore(const FarmSnapshot& farm, std::optional<Goal> wanted);

    // Tells when the farmer makes no way towards its goal: it has come no nearer to it by half
    // a unit for four seconds. A goal that moves on, or a reset, starts the watch afresh.
    class StuckWatch {
    public:
        bool stuck(engine::vec3 farmer, engine::vec3 goal, double now);
        void reset() { goal_.reset(); }

    private:
        std::optional<engine::vec3> goal_;
        float closest_ = 0.0f;
        double closestAt_ = 0.0;
    };
    // Where to step to, away from a goal the farmer is stuck on the way to: a step back and
    // three to one side, the other side on each next `turn`.
    static engine::vec3 stepAside(engine::vec3 farmer, engine::vec3 goal, int turn);
    // The edge a crossing goes through: the one whose middle is nearest the goal.
    static std::optional<std::size_t> edgeCrossed(const FarmSnapshot& farm, const Goal& goal);

    Autoplay();

    // Sets the joystick for this frame; does nothing outside the game scene.
    void drive(engine::World& world);

    // The first errand with a goal for this farm: the notes, the spending policy, the work,
    // reached across the shore where it lies on the other side.
    std::optional<Goal> choose(const FarmSnapshot& farm) const;
    FarmSnapshot snapshotOf(engine::World& world, FarmManager& farm, Player& farmer, Errand current);
    // The same into a snapshot whose lists are reused, as each frame's is.
    void fillSnapshot(FarmSnapshot& s, engine::World& world, FarmManager& farm, Player& farmer,
                      Errand current);
    // Follows the missions: presses the reward button when it shows, or the folded card's button
    // (true then: nothing else happens this frame), and otherwise notes in the snapshot what
    // the current mission asks.
    bool followMission(engine::World& world, FarmManager& farm, FarmSnapshot& snapshot);

    // Null puts in the policy that spends nothing.
    void setSpendingPolicy(std::unique_ptr<SpendingPolicy> policy);

    // The stick deflection that walks a farmer with the given camera heading along a
    // world direction (the inverse of the farmer's camera-relative controls).
    static engine::vec2 stickFor(engine::vec3 worldDirection, float cameraAngle);

    Errand errand() const { return errand_; }

    // Fills the snapshot's ripeFor from when each of its ripe plots, by its place on the ground,
    // was first seen ripe; a place missing from one call's plots starts afresh in the next.
    void ageRipePlots(FarmSnapshot& farm, double now);

    // Whether the calendar has a day due, as the saved calendar and the clock say now.
    bool dailyRewardDue(engine::World& world, DataManager& data);

private:
    // Opens the calendar when the gift button is out and a day is due, takes that day and
    // closes it again; true when it pressed or closed something this frame.
    bool collectDailyReward(engine::World& world, GameManager& gm);
    // The calendar's last answer and the store and second it was given for.
    struct DailyAsked {
        engine::Ref<DataManager> data;
        std::uint64_t revision = 0;
        std::int64_t second = 0;
        bool due = false;
    };
    DailyAsked dailyAsked_;
    // With a station's menu open: presses the button of the purchase to make, or the close
    // button when there is none; true when a button was pressed this frame.
    bool shopAtMenus(FarmManager& farm, FarmSnapshot& snapshot);
    // Idle income, as a player collects it: with the income panel open, each farm's waiting
    // income, then the welcome-back gift, then the close button; with the panel shut and nothing
    // else open, the income button once its dot shows. True when a button was pressed.
    bool collectIdleIncome(engine::World& world, GameManager& gm);
    // Opens the newest unlocked farm with a road to play, as a player does, through the farm
    // drawer: its handle first, then the farm's button. True when it pressed something.
    bool openNewFarm(engine::World& world, GameManager& gm);
    // Starts a short step aside from a goal the farmer makes no way to and, at the water,
    // marks the edge it was crossing to be avoided for a while.
    void getUnstuck(const FarmSnapshot& farm, const Goal& goal, double now);

    // A component of the world found once and kept while it lives, active or not (the caller
    // asks whether it is shown). A search that finds nothing is tried again only `retry` game
    // seconds later, so a scene without it costs no search of the whole tree every frame.
    template <class T>
    class Kept {
    public:
        explicit Kept(const char* tag = "", double retry = 1.0) : tag_(tag), retry_(retry) {}
        T* in(engine::World& world) {
            if (T* kept = ref_.get()) return kept;
            const double now = world.time().gameSeconds;
            if (world_ == &world && now >= missedAt_ && now - missedAt_ < retry_) return nullptr;
            world_ = &world;
            T* found = nullptr;
            world.forEachLiveObject([&](engine::SceneObject& o) {
                if (!found && !o.isDestroyed() && (*tag_ == '\0' || o.tag == tag_))
                    found = o.getComponent<T>();
            });
            if (found)
                ref_ = found;
            else
                missedAt_ = now;
            return found;
        }
        // Only while its object is shown, as a player sees it.
        T* shownIn(engine::World& world) {
            T* t = in(world);
            return t && t->object().isActiveInTree() ? t : nullptr;
        }

    private:
        const char* tag_;
        double retry_;
        engine::Ref<T> ref_;
        const engine::World* world_ = nullptr;
        double missedAt_ = 0.0;
    };

    // Until the game scene is up the world is small: the stick and the game manager are looked
    // for on every frame, so play starts on the frame it can.
    Kept<engine::Joystick> stick_{"Joystick", 0.0};
    Kept<GameManager> gameManager_{"GameManager", 0.0};
    Kept<MissionControl> missions_;
    Kept<DailyRewards> calendar_;
    Kept<DailyRewardRedDotChecker> dailyDot_;
    // The current farm's zones, shown or not, gathered once per farm: zones are laid out with
    // the farm and only switch on and off.
    engine::Ref<FarmManager> zonesOf_;
    std::vector<engine::Ref<UnlockArea>> zones_;
    // The current farm's stations' levels, equipment and hires' zones as saved, each read from the store the
    // first time a snapshot asks for it after the store, or the farm's stations, last changed.
    struct SavedLevels {
        std::uint64_t revision = 0;
        engine::Ref<UpgradeRoom> room;
        engine::Ref<ShopRoom> shop;
        std::array<std::optional<int>, kFarmUpgradeTypeCount> upgrade;
        std::array<std::optional<int>, 3> equipment; // owned (1) or not, equipment 1 to 3
        // Whether the zones the two hires wait for are paid, each with the zone it was read for.
        struct Paid {
            engine::Ref<UnlockArea> zone;
            bool paid = false;
        };
        std::array<Paid, 2> zonePaid;
    };
    void forgetSavedLevelsUnlessStill(engine::World& world, FarmManager& farm);
    SavedLevels saved_;
    // The mission on the card on show, as MissionControl::currentMission finds it, kept while it
    // stays on that card; and the kind of the last mission's number.
    const MissionContentControl* currentMissionOf(const MissionControl& missions);
    engine::Ref<MissionContentControl> mission_;
    std::pair<int, MissionContentControl::Kind> missionKind_{-1, MissionContentControl::Kind::None};
    // Where to stand on one station, kept between frames: the station's box volumes in their
    // order, gathered again only when its components may have changed (another station, another
    // count or last component, or a box gone), and the point with the pose and shape of the box
    // it was worked out from.
    struct StationSpot {
        const engine::Component* station = nullptr;
        std::size_t components = 0;
        const engine::Component* last = nullptr;
        std::uint64_t released = 0; // while no handle is released, the pointers tell
        engine::RefBase stationRef, lastRef;
        std::vector<const engine::BoxVolume*> boxes;
        std::vector<engine::Ref<engine::BoxVolume>> boxRefs;
        bool worked = false;
        glm::mat4 matrix{1.0f};
        engine::quat rotation{1, 0, 0, 0};
        engine::vec3 center{0};
        engine::vec3 size{0};
        engine::vec3 point{0};
    };
    // The station's first enabled trigger box, or null.
    static const engine::BoxVolume* triggerBoxOf(const engine::Component& station, StationSpot& spot);
    // Whether the box's pose or shape differs from the one the spot last worked from; it is
    // then taken as the one to work from.
    static bool shapeChanged(const engine::BoxVolume& box, StationSpot& spot);
    static engine::vec3 standingPoint(const engine::Component& station, StationSpot& spot);
    StationSpot yardSpot_, areaSpot_, pileSpot_, roomSpot_, shopSpot_;
    // A water edge as crossed, beside the farm's water edges, worked out again only when its box
    // or the way to the water differs.
    struct EdgeSpot {
        StationSpot spot;
        int direction = -1;
        FarmSnapshot::Edge edge;
    };
    std::vector<EdgeSpot> edgeSpots_;
    std::vector<StationSpot> zoneSpots_; // beside zones_
    // This frame's snapshot, kept so its lists keep their room.
    FarmSnapshot snapshot_;
    std::unique_ptr<SpendingPolicy> spending_;
    Errand errand_ = Errand::None;
    bool visitOver_ = false;
    std::optional<engine::vec3> visitAt_;
    // When each ripe plot, by its place on the ground, was first seen ripe, in the field's order;
    // the list being built for this frame; and the last one's entries by place, when a frame needs them.
    struct RipeSince {
        std::pair<long, long> place; // tenths of a unit across the ground
        double since = 0.0;
        float x = 0.0f, z = 0.0f; // where the plot stood when its place was worked out
    };
    std::vector<RipeSince> ripeSince_;
    std::vector<engine::vec3> ripeAt_; // the plots ripeSince_ was made from, as they stood
    std::vector<RipeSince> seenRipe_;
    std::vector<std::size_t> ripeOrder_;
    // Getting unstuck: the watch, a step aside under way, and edges to avoid, by their middle,
    // until a time.
    StuckWatch stuckWatch_;
    engine::vec3 asideTo_{0};
    double asideUntil_ = -1.0;
    int asides_ = 0;
    std::vector<std::pair<engine::vec3, double>> avoidEdges_;
};

} // namespace farmstead
