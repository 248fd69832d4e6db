// The autoplay walks straight at its goal at full deflection. A plot is reached when the
// farmer walks into its trigger, so it aims at the plot's centre (a sheep that wanders on is
// aimed at afresh each frame, where it stands: the farmer walks faster); a station is reached at
// the centre of its trigger, where it stands still until its errand is done; a water edge is
// crossed by aiming just past its trigger, which makes the farmer jump on entering it. The
// errands read only the snapshot, so each can be tried on a farm written by hand.
#include "tools/Autoplay.h"

#include "core/DataManager.h"
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/GameTypes.h"
#include "economy/DailyRewardRedDotChecker.h"
#include "economy/DailyRewards.h"
#include "economy/FarmIncomeControl.h"
#include "economy/MoneyManager.h"
#include "economy/OffilneMoneyPanelScript.h"
#include "economy/OfflineMoneyRedDotChecker.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/BoxVolume.h"
#include "engine/Joystick.h"
#include "engine/Ui.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "farm/CrabControl.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionContentControl.h"
#include "missions/MissionControl.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "player/WaterOnOffControl.h"
#include "presentation/MultipleTargetsCamera.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace farmstead {

using engine::vec3;

namespace {

constexpr float kOnStation = 0.35f;

// engine::distance written out here, where the compiler can see it: the ripe plots are measured
// every frame.
float flatDistance(vec3 a, vec3 b) {
    return glm::length(vec3(a.x, 0, a.z) - vec3(b.x, 0, b.z));
}

// std::lround to the same long, without the library call a ripe plot's place paid twice a frame:
// the integer part is exact and so is what is left of the value after it.
long roundedHalfAway(float v) {
    if (!(std::fabs(v) < 1e9f)) return std::lround(v);
    const long whole = static_cast<long>(v);
    const float rest = v - static_cast<float>(whole);
    return whole + (rest >= 0.5f ? 1 : 0) - (rest <= -0.5f ? 1 : 0);
}

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

} // namespace

// Both are asked for every station on every frame: written into their callers, they cost no
// call of their own.
[[gnu::always_inline]] inline const engine::BoxVolume*
Autoplay::triggerBoxOf(const engine::Component& station, StationSpot& spot) {
    // Asked for every station on every frame while stations seldom change, so the boxes are
    // gathered again only when the components may differ: components join at the end, so one
    // added changes the last, and one removed changes the count or takes a box with it. While
    // no handle has been released no address can have been reused, and the pointers tell.
    const auto& components = station.object().components();
    const engine::Component* last = components.empty() ? nullptr : components.back().get();
    const std::uint64_t released = engine::detail::releasedHandleCount();
    bool same = spot.station == &station && spot.components == components.size() && spot.last == last;
    if (same && spot.released != released) {
        engine::RefBase self, lastNow;
        self.setHandled(&station);
        lastNow.setHandled(last);
        same = spot.stationRef.sameTarget(self) && spot.lastRef.sameTarget(lastNow);
        for (std::size_t i = 0; same && i < spot.boxRefs.size(); ++i)
            same = static_cast<bool>(spot.boxRefs[i]);
    }
    if (!same) {
        spot.boxes.clear();
        spot.boxRefs.clear();
        for (const auto& c : components)
            if (auto* box = engine::detail::castComponent<engine::BoxVolume>(c.get())) {
                spot.boxes.push_back(box);
                spot.boxRefs.emplace_back(box);
            }
        spot.station = &station;
        spot.components = components.size();
        spot.last = last;
        spot.stationRef.setHandled(&station);
        spot.lastRef.setHandled(last);
    }
    spot.released = released;
    for (const engine::BoxVolume* box : spot.boxes)
        if (box->isTrigger && box->enabled()) return box;
    return nullptr;
}

[[gnu::always_inline]] inline bool Autoplay::shapeChanged(const engine::BoxVolume& box, StationSpot& spot) {
    // What the box's place in the world is made of; any box with the same makes the same.
    const engine::Transform& t = box.transform();
    const glm::mat4 matrix = t.localToWorldMatrix();
    const engine::quat rotation = t.rotation();
    // Stations stand still: the same bits, compared as bytes, tell it at a fraction of the cost
    // of comparing each number, and make the same point. Only bits that differ are compared
    // as numbers, which is what says whether the point is worked out again.
    if (spot.worked && std::memcmp(&spot.matrix, &matrix, sizeof matrix) == 0 &&
        std::memcmp(&spot.rotation, &rotation, sizeof rotation) == 0 &&
        std::memcmp(&spot.center, &box.center.get(), sizeof spot.center) == 0 &&
        std::memcmp(&spot.size, &box.size.get(), sizeof spot.size) == 0)
        return false;
    if (spot.worked && spot.matrix == matrix && spot.rotation == rotation &&
        spot.center == box.center.get() && spot.size == box.size.get())
        return false;
    spot.worked = true;
    spot.matrix = matrix;
    spot.rotation = rotation;
    spot.center = box.center.get();
    spot.size = box.size.get();
    return true;
}

vec3 Autoplay::standingPoint(const engine::Component& station, StationSpot& spot) {
    // Where to stand on a station: the middle of its first enabled trigger box, worked out again
    // only when the box's pose or shape differs from the last time.
    const engine::BoxVolume* box = triggerBoxOf(station, spot);
    if (!box) return station.transform().position();
    if (shapeChanged(*box, spot)) {
        const engine::Aabb b = box->worldBounds();
        spot.point = (b.min + b.max) * 0.5f;
    }
    return spot.point;
}

engine::vec2 Autoplay::stickFor(vec3 worldDirection, float cameraAngle) {
    worldDirection.y = 0.0f;
    if (glm::length(worldDirection) < 1e-5f) return {0, 0};
    const vec3 local = engine::angleAxis(-cameraAngle, vec3(0, 1, 0)) * glm::normalize(worldDirection);
    return {local.x, local.z};
}

std::optional<Autoplay::Goal> Autoplay::SpendingPolicy::spend(const FarmSnapshot&) const {
    return std::nullopt;
}

// Notes still landing wait for the next errand, unless the farmer is on its way to them (it
// collects them on the pile once they have landed); from the water, they are worth the way
// out once they are a stack's worth.
std::optional<Autoplay::Goal> Autoplay::collectNotes(const FarmSnapshot& farm) {
    if (!farm.pile || farm.notes <= 0) return std::nullopt;
    if (!farm.notesSettled && farm.current != Errand::Collect) return std::nullopt;
    if (farm.inWater && farm.notes < std::max(farm.capacity, 1)) return std::nullopt;
    return Goal{Errand::Collect, *farm.pile, true};
}

namespace {

bool areaHasRoom(const Autoplay::FarmSnapshot& farm) {
    return farm.area && farm.areaCount < farm.areaCapacity;
}
bool yardHasStock(const Autoplay::FarmSnapshot& farm) {
    return farm.yard && farm.yardStock >= farm.yardRatio;
}

} // namespace

// Once on the output area, stay until the stack is empty or the area full; otherwise go
// there with a full stack, or when there is nothing else to fetch.
std::optional<Autoplay::Goal> Autoplay::sellFullStack(const FarmSnapshot& farm) {
    if (!areaHasRoom(farm) || farm.carried <= 0) return std::nullopt;
    const bool selling = farm.current == Errand::Sell;
    if (!selling && !farm.stackFull && (yardHasStock(farm) || !farm.ripePlots.empty())) return std::nullopt;
    return Goal{Errand::Sell, *farm.area, true};
}

// Load once the yard holds enough to fill the stack (or the field has nothing ripe); on the
// circle, stay until the stack is full or the yard runs dry.
std::optional<Autoplay::Goal> Autoplay::loadAtWarehouse(const FarmSnapshot& farm) {
    if (!farm.hasStack || farm.stackFull || !yardHasStock(farm)) return std::nullopt;
    const int wanted = (farm.capacity - farm.carried) * farm.yardRatio;
    if (farm.current != Errand::Load && farm.yardStock < wanted && !farm.ripePlots.empty() &&
        !farm.missionWantsLoad)
        return std::nullopt;
    return Goal{Errand::Load, *farm.yard, true};
}

// The nearest ripe plot, where each second a plot has waited takes half a unit off its
// distance: a farmer who always took the very nearest would leave the far corner of a field
// ripe for ever while the plots around it regrow. One that ripened under the farmer is only
// harvested on the next visit: the autoplay leaves it for another first, or steps off it when
// it is the only one.
std::optional<Autoplay::Goal> Autoplay::harvestRipePlot(const FarmSnapshot& farm) {
    constexpr float kStandingOn = 1.0f;
    constexpr float kUnitsPerSecondWaited = 0.5f;
    float best = std::numeric_limits<float>::max();
    std::optional<vec3> nearest;
    std::optional<vec3> under;
    for (std::size_t i = 0; i < farm.ripePlots.size(); ++i) {
        const vec3& p = farm.ripePlots[i];
        const float d = flatDistance(p, farm.farmer);
        if (d < kStandingOn) {
            under = p;
            continue;
        }
        const float waited = i < farm.ripeFor.size() ? farm.ripeFor[i] : 0.0f;
        const float cost = d - kUnitsPerSecondWaited * waited;
        if (cost < best) {
            best = cost;
            nearest = p;
        }
    }
    if (nearest) return Goal{Errand::Harvest, *nearest, false};
    if (!under) return std::nullopt;
    const vec3 away = farm.farmer - *under;
    const vec3 step = glm::length(vec3(away.x, 0, away.z)) > 1e-3f ? away : vec3(0, 0, -1);
    return Goal{Errand::Harvest, farm.farmer + step * 4.0f, false};
}

std::optional<Autoplay::Goal> Autoplay::sellWhatIsLeft(const FarmSnapshot& farm) {
    if (!areaHasRoom(farm) || farm.carried <= 0) return std::nullopt;
    return Goal{Errand::Sell, *farm.area, true};
}

namespace {

using Purchase = Autoplay::Purchase;

// A third of a zone's rest is worth the walk; less would send the farmer back and forth.
constexpr float kUsefulPartOfZone = 1.0f / 3.0f;
// An upgrade that costs more than this share of the zone on offer waits for the zone.
constexpr float kCheapBesideZone = 0.2f;
// Where the farmer counts as standing in a zone it pays into.
constexpr float kInZone = 1.0f;
// How far from a station's middle the farmer has surely left its ring's trigger, so the menu
// opens again on the next visit.
constexpr float kOffRing = 1.8f;

// The purchase is the one the current mission asks for, whatever its price.
bool asks(const Autoplay::FarmSnapshot& farm, const Purchase& p) {
    return farm.missionPurchase && p.at == farm.missionPurchase->at && p.index == farm.missionPurchase->index;
}

bool isHire(const Purchase& p) {
    return p.at == Purchase::At::UpgradeStation &&
           (p.index == static_cast<int>(FarmUpgradeType::UnlockHelper) ||
            p.index == static_cast<int>(FarmUpgradeType::UnlockHelper2));
}

// How dear a purchase feels beside its price: carrying more and walking faster pay back first,
// then the price of the product and the equipment, then the helpers' levels; faster regrowth
// matters least while the farmer is what limits the harvest.
float weightOf(const Purchase& p) {
    if (p.at == Purchase::At::Shop) return 0.8f;
    switch (static_cast<FarmUpgradeType>(p.index)) {
    case FarmUpgradeType::Player:
    case FarmUpgradeType::PlayerCapacity:
        return 0.6f;
    case FarmUpgradeType::ProductPrice:
        return 0.8f;
    case FarmUpgradeType::GrowthSpeed:
        return 1.5f;
    default:
        return 1.0f;
    }
}

// The buyers take less than the farm brings in: the output area is full and the yard holds a
// stack's worth more. Faster harvesting and carrying then earn nothing; only a better price does.
bool sellingHoldsBack(const Autoplay::FarmSnapshot& farm) {
    return farm.area && farm.areaCapacity > 0 && farm.areaCount >= farm.areaCapacity && farm.yard &&
           farm.yardStock >= std::max(farm.capacity, 1) * farm.yardRatio;
}

bool bringsInMore(const Purchase& p) {
    if (p.at == Purchase::At::Shop) return false;
    switch (static_cast<FarmUpgradeType>(p.index)) {
    case FarmUpgradeType::ProductPrice:
    case FarmUpgradeType::UnlockHelper:
    case FarmUpgradeType::UnlockHelper2:
        return false;
    default:
        return true;
    }
}

const Autoplay::FarmSnapshot::Zone* offeredZone(const Autoplay::FarmSnapshot& farm) {
    return farm.zones.empty() ? nullptr : &farm.zones.front();
}

std::optional<engine::vec3> stationOf(const Autoplay::FarmSnapshot& farm, Purchase::At at) {
    return at == Purchase::At::Shop ? farm.shop : farm.upgradeStation;
}

} // namespace

bool Autoplay::savingUp(const FarmSnapshot& farm) {
    for (const Purchase& p : farm.forSale)
        if ((isHire(p) || asks(farm, p)) && static_cast<float>(p.price) > farm.balance) return true;
    return false;
}

std::optional<Autoplay::Purchase> Autoplay::purchaseToMake(const FarmSnapshot& farm) {
    for (const Purchase& p : farm.forSale)
        if (asks(farm, p) && p.price >= 0 && static_cast<float>(p.price) <= farm.balance) return p;
    for (const Purchase& p : farm.forSale)
        if (isHire(p) && static_cast<float>(p.price) <= farm.balance) return p;
    if (savingUp(farm)) return std::nullopt;
    const auto* zone = offeredZone(farm);
    std::optional<Purchase> best;
    float bestCost = std::numeric_limits<float>::max();
    for (const Purchase& p : farm.forSale) {
        if (static_cast<float>(p.price) > farm.balance || p.price < 0) continue;
        if (zone && static_cast<float>(p.price) > kCheapBesideZone * static_cast<float>(zone->remaining))
            continue;
        if (bringsInMore(p) && sellingHoldsBack(farm)) continue;
        if (p.at == Purchase::At::Shop && farm.keepEquipment) continue;
        const float cost = static_cast<float>(p.price) * weightOf(p);
        if (cost < bestCost) bestCost = cost, best = p;
    }
    return best;
}

std::optional<Autoplay::Goal> Autoplay::payIntoZone(const FarmSnapshot& farm) {
    if (farm.balance < 1.0f) return std::nullopt;
    // Once in a zone, pay until the money or the zone runs out: stepping off cuts the pass.
    if (farm.current == Errand::Spend)
        for (const auto& zone : farm.zones)
            if (flatDistance(zone.point, farm.farmer) < kInZone) return Goal{Errand::Spend, zone.point, true};
    if (savingUp(farm)) return std::nullopt;
    if (const auto p = purchaseToMake(farm); p && (isHire(*p) || asks(farm, *p))) return std::nullopt;
    const auto* zone = offeredZone(farm);
    if (!zone || zone->remaining <= 0) return std::nullopt;
    const float rest = static_cast<float>(zone->remaining);
    if (farm.balance < rest && farm.balance < kUsefulPartOfZone * rest) return std::nullopt;
    return Goal{Errand::Spend, zone->point, true};
}

std::optional<Autoplay::Goal> Autoplay::visitStation(const FarmSnapshot& farm) {
    const std::optional<Purchase> p = purchaseToMake(farm);
    if (!p) return std::nullopt;
    const std::optional<engine::vec3> at = stationOf(farm, p->at);
    if (!at) return std::nullopt;
    if (farm.visitOver) return std::nullopt;
    return Goal{Errand::Spend, *at, true};
}

std::optional<Autoplay::Purchase> Autoplay::buttonToPress(const FarmSnapshot& farm) {
    const std::optional<Purchase> p = purchaseToMake(farm);
    if (!p) return std::nullopt;
    if (p->at == Purchase::At::UpgradeStation && farm.upgradeMenuOpen) return p;
    if (p->at == Purchase::At::Shop && farm.shopMenuOpen) return p;
    return std::nullopt;
}

namespace {

// How far inside either end of an edge the farmer crosses it, so that its whole body meets
// the trigger and it lands clear of the edge round the corner; and how far past the trigger
// it aims, so that it surely walks into it.
constexpr float kInsideEdgeEnd = 1.0f;
constexpr float kPastEdge = 0.6f;
// A jump carries the farmer this far beyond the point where it started.
constexpr float kJumpLength = 2.0f;

vec3 flat(vec3 v) {
    return vec3(v.x, 0, v.z);
}

// Where to cross an edge on the way from `from` to `to`: where the straight line between
// them meets the shore, when it does, else level with `from`; within the edge's length.
vec3 crossingOf(const Autoplay::FarmSnapshot::Edge& edge, vec3 from, vec3 to) {
    const vec3 along(edge.intoWater.z, 0, -edge.intoWater.x);
    const float a = glm::dot(flat(from - edge.centre), edge.intoWater);
    const float b = glm::dot(flat(to - edge.centre), edge.intoWater);
    vec3 meet = from;
    if ((a < 0.0f) != (b < 0.0f) && std::abs(a - b) > 1e-4f) meet = from + (to - from) * (a / (a - b));
    const float reach = std::max(edge.halfLength - kInsideEdgeEnd, 0.0f);
    const float s = std::clamp(glm::dot(flat(meet - edge.centre), along), -reach, reach);
    return flat(edge.centre) + along * s;
}

// The crossing with the shortest way from the farmer through an edge to `towards`, with the
// water on `side` (+1 into the water, -1 out of it); edges to avoid only when no other is left.
std::optional<Autoplay::Goal> crossTowards(const Autoplay::FarmSnapshot& farm, vec3 towards, float side,
                                           Autoplay::Errand errand) {
    for (const bool withAvoided : {false, true}) {
        std::optional<Autoplay::Goal> best;
        float bestWay = std::numeric_limits<float>::max();
        for (const auto& edge : farm.edges) {
            if (edge.avoid && !withAvoided) continue;
            const vec3 at = crossingOf(edge, farm.farmer, towards);
            const vec3 landing = at + edge.intoWater * (side * kJumpLength);
            const float way = flatDistance(farm.farmer, at) + flatDistance(landing, towards);
            if (way < bestWay) {
                bestWay = way;
                best = Autoplay::Goal{errand, at + edge.intoWater * (side * (edge.halfDepth + kPastEdge)),
                                      false};
            }
        }
        if (best) return best;
    }
    return std::nullopt;
}

} // namespace

bool Autoplay::inWaterGoal(const FarmSnapshot& farm, const Goal& goal) {
    return farm.ripeInWater && goal.errand == Errand::Harvest;
}

std::optional<Autoplay::Goal> Autoplay::jumpIntoWater(const FarmSnapshot& farm, vec3 towards) {
    if (farm.inWater) return std::nullopt;
    return crossTowards(farm, towards, 1.0f, Errand::EnterWater);
}

std::optional<Autoplay::Goal> Autoplay::jumpOutOfWater(const FarmSnapshot& farm, vec3 towards) {
    if (!farm.inWater) return std::nullopt;
    return crossTowards(farm, towards, -1.0f, Errand::LeaveWater);
}

std::optional<Autoplay::Goal> Autoplay::acrossTheShore(const FarmSnapshot& farm, std::optional<Goal> wanted) {
    if (!farm.ripeInWater || farm.edges.empty()) return wanted;
    const bool goalInWater = wanted && inWaterGoal(farm, *wanted);
    if (farm.inWater) {
        if (goalInWater) return wanted;
        const vec3 ashore = wanted ? wanted->point : farm.yard ? *farm.yard : farm.farmer;
        return jumpOutOfWater(farm, ashore);
    }
    if (goalInWater) return jumpIntoWater(farm, wanted->point);
    return wanted;
}

std::optional<Autoplay::Goal> Autoplay::SpendLikeAPlayer::spend(const FarmSnapshot& farm) const {
    if (auto goal = payIntoZone(farm)) return goal;
    return visitStation(farm);
}

Autoplay::Autoplay() : spending_(std::make_unique<SpendLikeAPlayer>()) {
}

void Autoplay::setSpendingPolicy(std::unique_ptr<SpendingPolicy> policy) {
    spending_ = policy ? std::move(policy) : std::make_unique<SpendingPolicy>();
}

std::optional<Autoplay::Goal> Autoplay::choose(const FarmSnapshot& farm) const {
    const auto wanted = [&]() -> std::optional<Goal> {
        if (auto goal = collectNotes(farm)) return goal;
        if (auto goal = spending_->spend(farm)) {
            goal->errand = Errand::Spend;
            return goal;
        }
        for (ErrandRule rule : kWorkErrands)
            if (auto goal = rule(farm)) return goal;
        return std::nullopt;
    };
    return acrossTheShore(farm, wanted());
}

Autoplay::FarmSnapshot Autoplay::snapshotOf(engine::World& world, FarmManager& farm, Player& farmer,
                                            Errand current) {
    FarmSnapshot s;
    fillSnapshot(s, world, farm, farmer, current);
    return s;
}

void Autoplay::fillSnapshot(FarmSnapshot& s, engine::World& world, FarmManager& farm, Player& farmer,
                            Errand current) {
    // The lists keep their room from frame to frame: only their contents are new.
    std::vector<vec3> ripePlots = std::move(s.ripePlots);
    std::vector<float> ripeFor = std::move(s.ripeFor);
    std::vector<FarmSnapshot::Zone> zones = std::move(s.zones);
    std::vector<Purchase> forSale = std::move(s.forSale);
    std::vector<FarmSnapshot::Edge> edges = std::move(s.edges);
    ripePlots.clear();
    ripeFor.clear();
    zones.clear();
    forSale.clear();
    edges.clear();
    s = FarmSnapshot{};
    s.ripePlots = std::move(ripePlots);
    s.ripeFor = std::move(ripeFor);
    s.zones = std::move(zones);
    s.forSale = std::move(forSale);
    s.edges = std::move(edges);
    forgetSavedLevelsUnlessStill(world, farm);
    s.farmer = farmer.transform().position();
    s.current = current;
    if (GameManager* gm = gameManager_.shownIn(world))
        if (auto* money = gm->getComponent<MoneyManager>()) s.balance = money->currentMoney;
    if (Collected* stack = farmer.collected.get()) {
        s.hasStack = true;
        s.carried = stack->count();
        s.capacity = stack->capacity;
        s.stackFull = stack->isFull;
    }
    if (Warehouse* yard = farm.warehouse.get()) {
        s.yard = standingPoint(*yard, yardSpot_);
        s.yardStock = yard->currentProductCount;
        s.yardRatio = std::max(yard->warehouseToProductRatio, 1);
    }
    if (ProductOutArea* area = farm.productOut.get()) {
        s.area = standingPoint(*area, areaSpot_);
        s.areaCount = area->currentCount;
        s.areaCapacity = area->capacity;
        if (MoneyZone* pile = area->moneyZone.get()) {
            s.pile = standingPoint(*pile, pileSpot_);
            s.notes = pile->numOfMoney;
            s.notesSettled = pile->targetAmount == pile->numOfMoney;
        }
    }
    for (const auto& field : farm.allFields)
        if (Production* plot = field.get(); plot && plot->isBorn && plot->object().isActiveInTree())
            s.ripePlots.push_back(plot->transform().position());
    // On the beach the targets are the crabs that can be caught now, wherever they scuttle.
    if (farm.productionType == ProductionType::Crab)
        for (const auto& field : farm.allFields)
            if (Production* hole = field.get(); hole && hole->object().isActiveInTree())
                for (const auto& kept : hole->crabs)
                    if (CrabControl* crab = kept.get();
                        crab && !crab->isCaught && crab->object().isActiveInTree())
                        s.ripePlots.push_back(crab->transform().position());
    // What there is to spend on.
    if (!zonesOf_ || !zonesOf_.sameTarget(engine::Ref<FarmManager>(farm))) {
        zones_.clear();
        for (auto* zone : farm.object().findAllInTree<UnlockArea>(true)) zones_.emplace_back(zone);
        zoneSpots_.assign(zones_.size(), StationSpot{});
        zonesOf_ = &farm;
    }
    for (std::size_t i = 0; i < zones_.size(); ++i)
        if (UnlockArea* zone = zones_[i].get();
            zone && zone->object().isActiveInTree() && !zone->isPaidAll && zone->currentUnlockCost > 0)
            s.zones.push_back(
                {standingPoint(*zone, zoneSpots_[i]), zone->currentUnlockCost, zone->TotalUnlockCost});
    if (UpgradeRoom* room = farm.upgradeRoom.get(); room && room->object().isActiveInTree()) {
        s.upgradeStation = standingPoint(*room, roomSpot_);
        s.upgradeMenuOpen = room->isMenuShow;
        const auto level = [&](FarmUpgradeType kind) {
            std::optional<int>& known = saved_.upgrade[static_cast<std::size_t>(kind)];
            if (!known) known = room->CheckUpgradeLv(room->GetKey(kind));
            return *known;
        };
        const auto sell = [&](FarmUpgradeType kind, int price) {
            s.forSale.push_back({Purchase::At::UpgradeStation, static_cast<int>(kind), price});
        };
        const auto upgrade = [&](FarmUpgradeType kind) { sell(kind, room->GetPricefor(kind, level(kind))); };
        for (FarmUpgradeType kind : {FarmUpgradeType::Player, FarmUpgradeType::PlayerCapacity,
                                     FarmUpgradeType::ProductPrice, FarmUpgradeType::GrowthSpeed})
            upgrade(kind);
        // A station without a required zone hires at once.
        const auto paid = [&](const engine::Ref<UnlockArea>& area, std::size_t which) {
            if (!area) return true;
            SavedLevels::Paid& known = saved_.zonePaid[which];
            if (!known.zone.sameTarget(area)) known = {area, area->CheckIfCompleted()};
            return known.paid;
        };
        if (level(FarmUpgradeType::UnlockHelper) > 0)
            upgrade(FarmUpgradeType::Helper);
        else if (paid(room->helperRequiredUnlock, 0))
            sell(FarmUpgradeType::UnlockHelper, room->Helper1Price);
        if (level(FarmUpgradeType::UnlockHelper2) > 0) {
            upgrade(FarmUpgradeType::Helper2Speed);
            upgrade(FarmUpgradeType::Helper2Capacity);
        } else if (paid(room->helper2RequiredUnlock, 1)) {
            sell(FarmUpgradeType::UnlockHelper2, room->Helper2Price);
        }
    }
    if (farm.productionType == ProductionType::Fish) {
        s.ripeInWater = true;
        s.inWater = farmer.isInWater;
        const double now = world.time().gameSeconds;
        if (edgeSpots_.size() != farm.waterOnOffs.size()) edgeSpots_.resize(farm.waterOnOffs.size());
        for (std::size_t i = 0; i < farm.waterOnOffs.size(); ++i) {
            WaterOnOffControl* edge = farm.waterOnOffs[i].get();
            if (!edge || !edge->object().isActiveInTree()) continue;
            EdgeSpot& known = edgeSpots_[i];
            const engine::BoxVolume* box = triggerBoxOf(*edge, known.spot);
            if (!box) continue;
            const int direction = static_cast<int>(edge->waterDirection);
            if (shapeChanged(*box, known.spot) || known.direction != direction) {
                known.direction = direction;
                const engine::Volume::WorldShape shape = box->worldShape();
                FarmSnapshot::Edge& e = known.edge;
                e = FarmSnapshot::Edge{};
                e.centre = shape.center;
                const float heading = glm::radians(Player::jumpInHeading(edge->waterDirection));
                e.intoWater = vec3(std::sin(heading), 0, std::cos(heading));
                const vec3 along(e.intoWater.z, 0, -e.intoWater.x);
                for (int k = 0; k < 3; ++k) {
                    e.halfLength += std::abs(glm::dot(shape.axes[k], along)) * shape.halfExtents[k];
                    e.halfDepth += std::abs(glm::dot(shape.axes[k], e.intoWater)) * shape.halfExtents[k];
                }
            }
            FarmSnapshot::Edge e = known.edge;
            for (const auto& [centre, until] : avoidEdges_)
                if (until > now && flatDistance(centre, e.centre) < 0.1f) e.avoid = true;
            s.edges.push_back(e);
        }
    }
    if (ShopRoom* shop = farm.shopRoom.get(); shop && shop->object().isActiveInTree()) {
        s.shop = standingPoint(*shop, shopSpot_);
        s.shopMenuOpen = shop->isMenuShow;
        const float prices[] = {shop->FirstEquipmentPrice, shop->SecondEquipmentPrice,
                                shop->ThirdEquipmentPrice};
        for (int n = 1; n <= 3; ++n) {
            std::optional<int>& owned = saved_.equipment[static_cast<std::size_t>(n - 1)];
            if (!owned) owned = shop->CheckUnlockedEquipmentLv(shop->GetKey(), n);
            if (*owned != 1) {
                s.forSale.push_back({Purchase::At::Shop, n, static_cast<int>(std::ceil(prices[n - 1]))});
                break;
            }
        }
    }
}

void Autoplay::forgetSavedLevelsUnlessStill(engine::World& world, FarmManager& farm) {
    const std::uint64_t revision = world.prefs().revision();
    UpgradeRoom* room = farm.upgradeRoom.get();
    ShopRoom* shop = farm.shopRoom.get();
    if (revision == saved_.revision && saved_.room.get() == room && saved_.shop.get() == shop) return;
    saved_ = SavedLevels{};
    saved_.revision = revision;
    saved_.room = room;
    saved_.shop = shop;
}

const MissionContentControl* Autoplay::currentMissionOf(const MissionControl& missions) {
    // The card on show stays the same for many frames: its mission, once found on it, is the
    // first of its kind there for as long as it lives (components only join at the end).
    const engine::SceneObject* panel = missions.currentMissionPanel.get();
    if (!panel || !panel->activeFlag()) return nullptr;
    if (const MissionContentControl* kept = mission_.get(); kept && &kept->object() == panel) return kept;
    MissionContentControl* found = missions.currentMission();
    mission_ = found;
    return found;
}

bool Autoplay::followMission(engine::World& world, FarmManager& farm, FarmSnapshot& snapshot) {
    MissionControl* missions = missions_.shownIn(world);
    if (!missions) return false;
    if (missions->rewardShown()) {
        if (auto* button = missions->rewardButton->getComponent<engine::Button>(); button && button->press())
            return true;
    }
    const MissionContentControl* mission = currentMissionOf(*missions);
    if (!mission) {
        // Later in the list the card folds into a button after a while: a player taps it to
        // read the goal again.
        engine::SceneObject* fold = missions->MissionButton.get();
        auto* button = fold && fold->isActiveInTree() ? fold->getComponent<engine::Button>() : nullptr;
        return button && button->press();
    }
    const auto watches = [&](const auto& station) {
        return station && mission->delegateTarget.get() == &station->object();
    };
    using Kind = MissionContentControl::Kind;
    if (mission->missionIndex != missionKind_.first)
        missionKind_ = {mission->missionIndex, MissionContentControl::kindOf(mission->missionIndex)};
    switch (missionKind_.second) {
    case Kind::UpgradeLevel:
    case Kind::UpgradeProgress:
    case Kind::HireHelper:
        if (watches(farm.upgradeRoom))
            snapshot.missionPurchase =
                Purchase{Purchase::At::UpgradeStation, static_cast<int>(mission->upgradeCheckType), 0};
        break;
    case Kind::BuyEquipment:
        if (watches(farm.shopRoom))
            snapshot.missionPurchase = Purchase{Purchase::At::Shop, mission->amountTarget, 0};
        break;
    case Kind::TakeProduct:
        snapshot.missionWantsLoad = watches(farm.warehouse);
        break;
    case Kind::HarvestCount:
        // Only a count made with a given piece names the farmer who holds it.
        snapshot.keepEquipment = static_cast<bool>(mission->missionTargetPlayer);
        break;
    default:
        break;
    }
    return false;
}

void Autoplay::ageRipePlots(FarmSnapshot& farm, double now) {
    // The field comes in the same order frame after frame, so each plot is looked for first where
    // the last frame had the next one: a plot on the very spot it stood on then (the same bits)
    // is on the same place without rounding. Only a plot not there is looked up among all the
    // places, sorted for that the first time a frame needs it. Two lists swapped each frame
    // allocate nothing.
    const std::size_t count = farm.ripePlots.size();
    farm.ripeFor.resize(count);
    // Most frames nothing ripens and nothing is picked: the same plots on the same spots keep
    // their places and their ages, and only the time moves on.
    if (count == ripeSince_.size() && count == ripeAt_.size() &&
        std::memcmp(farm.ripePlots.data(), ripeAt_.data(), count * sizeof(vec3)) == 0) {
        for (std::size_t n = 0; n < count; ++n)
            farm.ripeFor[n] = static_cast<float>(now - ripeSince_[n].since);
        return;
    }
    seenRipe_.resize(count);
    bool sorted = false;
    std::size_t next = 0;
    const RipeSince* last = ripeSince_.data();
    const std::size_t lastCount = ripeSince_.size();
    const vec3* plots = farm.ripePlots.data();
    RipeSince* seenNow = seenRipe_.data();
    float* ages = farm.ripeFor.data();
    for (std::size_t n = 0; n < count; ++n) {
        const vec3& p = plots[n];
        RipeSince& seen = seenNow[n];
        if (next < lastCount && sameBits(last[next].x, p.x) && sameBits(last[next].z, p.z)) {
            seen = last[next++];
            ages[n] = static_cast<float>(now - seen.since);
            continue;
        }
        const std::pair<long, long> place{roundedHalfAway(p.x * 10.0f), roundedHalfAway(p.z * 10.0f)};
        double since = now;
        if (next < ripeSince_.size() && ripeSince_[next].place == place) {
            since = ripeSince_[next++].since;
        } else {
            if (!sorted) {
                ripeOrder_.resize(ripeSince_.size());
                for (std::size_t i = 0; i < ripeOrder_.size(); ++i) ripeOrder_[i] = i;
                std::sort(ripeOrder_.begin(), ripeOrder_.end(), [this](std::size_t a, std::size_t b) {
                    return ripeSince_[a].place < ripeSince_[b].place;
                });
                sorted = true;
            }
            const auto known = std::lower_bound(
                ripeOrder_.begin(), ripeOrder_.end(), place,
                [this](std::size_t i, const std::pair<long, long>& at) { return ripeSince_[i].place < at; });
            // Two plots on one place share one age, so whichever entry is found tells it.
            if (known != ripeOrder_.end() && ripeSince_[*known].place == place) {
                since = ripeSince_[*known].since;
                next = *known + 1;
            }
        }
        seen = {place, since, p.x, p.z};
        ages[n] = static_cast<float>(now - since);
    }
    // A plot harvested and ripe again starts waiting anew.
    ripeSince_.swap(seenRipe_);
    ripeAt_.assign(farm.ripePlots.begin(), farm.ripePlots.end());
}

namespace {

// The menu's button for a purchase, as the station's fields name it.
engine::Button* buttonFor(FarmManager& farm, const Autoplay::Purchase& p) {
    if (p.at == Autoplay::Purchase::At::Shop) {
        ShopRoom* shop = farm.shopRoom.get();
        if (!shop) return nullptr;
        switch (p.index) {
        case 1:
            return shop->FirstEquipmentButton_Buy.get();
        case 2:
            return shop->SecondEquipmentButton_Buy.get();
        case 3:
            return shop->ThirdEquipmentButton_Buy.get();
        default:
            return nullptr;
        }
    }
    UpgradeRoom* room = farm.upgradeRoom.get();
    if (!room) return nullptr;
    switch (static_cast<FarmUpgradeType>(p.index)) {
    case FarmUpgradeType::Player:
        return room->PlayerSpeedButton.get();
    case FarmUpgradeType::Helper:
        return room->HelperSpeedBuyButton.get();
    case FarmUpgradeType::GrowthSpeed:
        return room->GrowthSpeedButton.get();
    case FarmUpgradeType::ProductPrice:
        return room->ProductPriceButton.get();
    case FarmUpgradeType::PlayerCapacity:
        return room->PlayerCapacityButton.get();
    case FarmUpgradeType::Helper2Speed:
        return room->Helper2SpeedBuyButton.get();
    case FarmUpgradeType::Helper2Capacity:
        return room->Helper2CapacityButton.get();
    case FarmUpgradeType::UnlockHelper:
        return room->helperUnlockButton.get();
    case FarmUpgradeType::UnlockHelper2:
        return room->helper2UnlockButton.get();
    }
    return nullptr;
}

// The menu's close button: the first button in it whose name says so.
engine::Button* closeButtonOf(engine::SceneObject* menu) {
    if (!menu) return nullptr;
    for (auto* button : menu->findAllInTree<engine::Button>())
        if (button->object().name.find("Close") != std::string::npos) return button;
    return nullptr;
}

} // namespace

bool Autoplay::shopAtMenus(FarmManager& farm, FarmSnapshot& snapshot) {
    const bool open = snapshot.upgradeMenuOpen || snapshot.shopMenuOpen;
    // A visit is over once its menu has closed with the farmer still on the ring: it opens
    // again only after the farmer steps off, clear of the ring's trigger. The ring is the one the menu opened
    // at, kept even while the station is out of the snapshot (as during the tour of a new level).
    if (open) {
        const std::optional<engine::vec3>& at =
            snapshot.upgradeMenuOpen ? snapshot.upgradeStation : snapshot.shop;
        visitAt_ = at ? *at : snapshot.farmer;
    }
    if (visitAt_ && flatDistance(*visitAt_, snapshot.farmer) >= kOffRing) visitAt_.reset();
    visitOver_ = visitAt_.has_value();
    snapshot.visitOver = visitOver_ && !open;
    if (!open) return false;
    if (const std::optional<Purchase> p = buttonToPress(snapshot)) {
        if (engine::Button* button = buttonFor(farm, *p); button && button->press()) return true;
    }
    // Nothing more to buy here: close the menu as a player would, or walk off it.
    engine::SceneObject* menu = snapshot.upgradeMenuOpen
                                    ? (farm.upgradeRoom ? farm.upgradeRoom->menu.get() : nullptr)
                                    : (farm.shopRoom ? farm.shopRoom->menu.get() : nullptr);
    if (engine::Button* close = closeButtonOf(menu); close && close->press()) {
        snapshot.visitOver = true;
        return true;
    }
    return false;
}

bool Autoplay::dailyRewardDue(engine::World& world, DataManager& data) {
    // The answer follows from the store and the wall clock's second alone: asked again within
    // the same second of an unchanged store, it is the one given last. A store the asking
    // wrote to has moved on, so the next frame asks afresh.
    const std::uint64_t revision = world.prefs().revision();
    const std::int64_t second = world.clock().now().seconds;
    DailyAsked& asked = dailyAsked_;
    if (asked.data.get() == &data && asked.revision == revision && asked.second == second) return asked.due;
    asked = {&data, revision, second, data.ShouldHaveDailyReward()};
    return asked.due;
}

bool Autoplay::collectDailyReward(engine::World& world, GameManager& gm) {
    // An open calendar: take the day that is due, or close it when none is.
    if (DailyRewards* calendar = calendar_.shownIn(world)) {
        for (auto& day : calendar->allRewards) {
            auto* button = day ? day->getComponent<engine::Button>() : nullptr;
            if (button && button->interactable && button->press()) return true;
        }
        gm.CloseDailyRewardPanel();
        return true;
    }
    // The gift button is out and a reward is due: the saved calendar says so, not the dot,
    // which may still show a day the clock has since taken back.
    DailyRewardRedDotChecker* checker = dailyDot_.shownIn(world);
    DataManager* data = DataManager::instance.get();
    if (!checker || !data || !dailyRewardDue(world, *data)) return false;
    auto* button = checker->getComponent<engine::Button>();
    return button && button->press();
}

bool Autoplay::collectIdleIncome(engine::World& world, GameManager& gm) {
    engine::SceneObject* panel = gm.OfflineMoneyPanel.get();
    if (panel && panel->isActiveInTree()) {
        for (FarmIncomeControl* row : panel->findAllInTree<FarmIncomeControl>())
            if (engine::Button* collect = row->collecttButton.get();
                collect && collect->object().isActiveInTree() && collect->press())
                return true;
        for (OffilneMoneyPanelScript* gift : panel->findAllInTree<OffilneMoneyPanelScript>())
            for (engine::Button* take : gift->object().findAllInTree<engine::Button>())
                if (take->press()) return true;
        engine::Button* close = closeButtonOf(panel);
        return close && close->press();
    }
    OfflineMoneyRedDotChecker* dot = gm.redDotChecker.get();
    if (!dot || !dot->redDot || !dot->redDot->isActiveInTree() || engine::topOpenPanel(world)) return false;
    engine::Button* incomeButton = dot->getComponent<engine::Button>();
    return incomeButton && incomeButton->press();
}

bool Autoplay::openNewFarm(engine::World& world, GameManager& gm) {
    FarmButtonControl* row = gm.farmButtonControl.get();
    if (!row || gm.isInTransition) return false;
    if (gm.multipleTargetsCamera && gm.multipleTargetsCamera->isCamZooming) return false;
    // The newest unlocked farm that has a road to play: one still being laid out is passed by.
    const int current = static_cast<int>(gm.currentFarmType);
    int newest = std::min(row->unlockedFarmIndex, static_cast<int>(row->Farmbuttons.size()) - 1);
    for (; newest > current; --newest) {
        FarmManager* next =
            newest < static_cast<int>(gm.FarmManagers.size()) ? gm.FarmManagers[newest].get() : nullptr;
        if (next && next->warehouse && next->productOut) break;
    }
    if (newest <= current) return false;
    engine::Button* farmButton = row->Farmbuttons[newest].get();
    if (!farmButton) return false;
    if (farmButton->object().isActiveInTree()) return farmButton->press();
    if (engine::topOpenPanel(world)) return false;
    // The drawer is folded: its handle is the row's shown button that is no farm's.
    for (engine::Button* button : row->object().findAllInTree<engine::Button>()) {
        if (!button->object().isActiveInTree()) continue;
        bool aFarm = false;
        for (auto& b : row->Farmbuttons) aFarm = aFarm || b.get() == button;
        if (!aFarm) return button->press();
    }
    return false;
}

namespace {

// No nearer to the goal by this much for this long is stuck; the step aside lasts a while.
constexpr float kProgress = 0.5f;
constexpr double kStuckAfter = 4.0;
constexpr double kAsideFor = 1.5;
constexpr double kAvoidEdgeFor = 20.0;

} // namespace

bool Autoplay::StuckWatch::stuck(vec3 farmer, vec3 goal, double now) {
    const float distance = flatDistance(goal, farmer);
    if (!goal_ || flatDistance(*goal_, goal) > 1.0f || distance < closest_ - kProgress) {
        if (!goal_ || flatDistance(*goal_, goal) > 1.0f) goal_ = goal;
        closest_ = distance;
        closestAt_ = now;
        return false;
    }
    return now - closestAt_ >= kStuckAfter;
}

vec3 Autoplay::stepAside(vec3 farmer, vec3 goal, int turn) {
    vec3 towards = flat(goal - farmer);
    towards = glm::length(towards) > 1e-3f ? glm::normalize(towards) : vec3(0, 0, 1);
    const vec3 side = vec3(towards.z, 0, -towards.x) * (turn % 2 == 0 ? 1.0f : -1.0f);
    return farmer + side * 3.0f - towards;
}

std::optional<std::size_t> Autoplay::edgeCrossed(const FarmSnapshot& farm, const Goal& goal) {
    if (goal.errand != Errand::EnterWater && goal.errand != Errand::LeaveWater) return std::nullopt;
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < farm.edges.size(); ++i)
        if (!nearest || flatDistance(farm.edges[i].centre, goal.point) <
                            flatDistance(farm.edges[*nearest].centre, goal.point))
            nearest = i;
    return nearest;
}

void Autoplay::getUnstuck(const FarmSnapshot& farm, const Goal& goal, double now) {
    std::erase_if(avoidEdges_, [now](const auto& e) { return e.second <= now; });
    if (const auto edge = edgeCrossed(farm, goal))
        avoidEdges_.emplace_back(farm.edges[*edge].centre, now + kAvoidEdgeFor);
    asideTo_ = stepAside(farm.farmer, goal.point, asides_++);
    asideUntil_ = now + kAsideFor;
    stuckWatch_.reset();
}

void Autoplay::drive(engine::World& world) {
    engine::Joystick* stick = stick_.shownIn(world);
    GameManager* gm = gameManager_.shownIn(world);
    if (!stick || !gm || !gm->currentFarmManger) return;
    FarmManager& farm = *gm->currentFarmManger;
    Player* farmer = farm.player.get();
    if (!farmer || !farmer->isActive || !farmer->hadFirstFrame()) {
        stick->setDeflection({0, 0});
        return;
    }
    if (collectIdleIncome(world, *gm) || collectDailyReward(world, *gm) || openNewFarm(world, *gm)) {
        stick->setDeflection({0, 0});
        return;
    }
    // A water jump moves the farmer by itself: nothing to steer until it has landed.
    if (farmer->inWaterJump) {
        stick->setDeflection({0, 0});
        stuckWatch_.reset();
        return;
    }
    FarmSnapshot& snapshot = snapshot_;
    fillSnapshot(snapshot, world, farm, *farmer, errand_);
    ageRipePlots(snapshot, world.time().gameSeconds);
    if (followMission(world, farm, snapshot) || shopAtMenus(farm, snapshot)) {
        stick->setDeflection({0, 0});
        return;
    }
    const std::optional<Goal> goal = choose(snapshot);
    errand_ = goal ? goal->errand : Errand::None;
    if (!goal || (goal->station && flatDistance(goal->point, snapshot.farmer) < kOnStation)) {
        stick->setDeflection({0, 0});
        stuckWatch_.reset();
        return;
    }
    const double now = world.time().gameSeconds;
    vec3 aim = goal->point;
    // A camera tour holds the farmer still: that is no way lost.
    if (farmer->isZooming)
        stuckWatch_.reset();
    else if (now >= asideUntil_ && stuckWatch_.stuck(snapshot.farmer, goal->point, now))
        getUnstuck(snapshot, *goal, now);
    if (now < asideUntil_) aim = asideTo_;
    stick->setDeflection(stickFor(aim - snapshot.farmer, farmer->cameraAngle));
}

} // namespace farmstead
