// The warehouse yard. Stored objects are shown and hidden from the top slot only. A harvest
// that arrives while the yard is full is lost and the full sign shows; the next hand-out
// hides the sign again. The farmer counts as on the circle while any of its solid volumes is.
#include "selling/Warehouse.h"
#include "core/RunStatistics.h"

#include "selling/StationContact.h"

#include "engine/World.h"
#include "farm/FarmManager.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "workers/HelperSelling.h"

#include <algorithm>

namespace farmstead {

using engine::vec3;

// The quoted names, spellings included, are also the ones checkContent puts in its messages, so
// the two change together. onCollect and the runtime members are not listed here.
void Warehouse::fields(engine::FieldVisitor& v) {
    v.field("harvestToWarehousetRatio", harvestToWarehousetRatio);
    v.field("warehouseToProductRatio", warehouseToProductRatio);
    v.field("capacity", capacity);
    v.field("interval", interval);
    v.field("startPoint", startPoint);
    v.field("x_margin", x_margin);
    v.field("z_margin", z_margin);
    v.field("y_margin", y_margin);
    v.field("isFarToNearAlign", isFarToNearAlign);
    v.field("numOfCol", numOfCol);
    v.field("numOfRow", numOfRow);
    v.field("farmManager", farmManager);
    v.field("CircleAni", CircleAni);
    v.field("isPresetedProuct", isPresetedProuct);
    v.field("currentProductCount", currentProductCount);
    v.field("wareHouseResources", wareHouseResources);
    v.field("resourcesObj", resourcesObj);
    v.field("resourcesOutObj", resourcesOutObj);
    v.field("MaxWord", MaxWord);
}

// Returns at the first problem found, or an empty string when there is none. The limits on columns
// and rows also keep the arithmetic in GetPosition within int: 1000 by 1000 gives at most
// 1,000,000 slots per layer.
std::string Warehouse::checkContent() const {
    if (!farmManager) return "field 'farmManager': a warehouse needs its farm";
    if (warehouseToProductRatio < 1)
        return "field 'warehouseToProductRatio': at least 1 stored object per product";
    if (harvestToWarehousetRatio < 0) return "field 'harvestToWarehousetRatio': cannot be negative";
    if (numOfCol < 1 || numOfRow < 1)
        return "field 'numOfCol': the grid needs at least one column and one row";
    // Every slot is an object made when the yard opens.
    if (numOfCol > kMostSlots || numOfRow > kMostSlots)
        return "field 'numOfCol': a grid of at most " + std::to_string(kMostSlots) + " columns and rows";
    if (!isPresetedProuct && (capacity < 0 || capacity > kMostSlots))
        return "field 'capacity': " + std::to_string(capacity) + " stored objects; from 0 to " +
               std::to_string(kMostSlots);
    if (!isPresetedProuct && (currentProductCount < 0 || currentProductCount > capacity))
        return "field 'currentProductCount': from 0 to the capacity, " + std::to_string(capacity);
    // With preset slots the configured capacity is not checked, since onCreate replaces it with
    // the length of the list. The count is held against that length instead.
    if (isPresetedProuct) {
        if (currentProductCount < 0 || currentProductCount > static_cast<int>(wareHouseResources.size()))
            return "field 'currentProductCount': more stored objects than preset slots";
        for (const auto& slot : wareHouseResources)
            if (!slot) return "field 'wareHouseResources': a preset slot is empty";
    }
    return {};
}

// Slots of the yard's own making need an empty list first, because GetPosition takes the list's
// length as the number of the next slot. Preset slots are kept as configured.
void Warehouse::onCreate() {
    if (!isPresetedProuct) wareHouseResources.clear();
    if (farmManager && farmManager->player) {
        player = farmManager->player;
        playerObj = &player->object();
        collected = player->collected;
    }
    InitalResources();
    // The capacity is the number of slots there are.
    if (isPresetedProuct) capacity = static_cast<int>(wareHouseResources.size());
}

// Gives the place of the slot about to be added, numbered by the slots already in the list. With 4
// columns, 4 rows and 22 slots, layer is 1 and k is 6. Far-to-near alignment then moves 2 margins
// along x and 1 back along z; otherwise it is 1 along x and 2 forward along z. Both go up one
// y_margin.
vec3 Warehouse::GetPosition() const {
    const int n = static_cast<int>(wareHouseResources.size());
    const int cols = std::max(numOfCol, 1);
    const int perLayer = cols * std::max(numOfRow, 1);
    const int layer = n / perLayer, k = n % perLayer;
    const vec3 s = startPoint ? startPoint->position() : transform().position();
    const float up = y_margin * static_cast<float>(layer);
    if (isFarToNearAlign)
        return s +
               vec3(x_margin * static_cast<float>(k % cols), up, -z_margin * static_cast<float>(k / cols));
    return s + vec3(x_margin * static_cast<float>(k / cols), up, z_margin * static_cast<float>(k % cols));
}

void Warehouse::InitalResources() {
    if (isPresetedProuct) return;
    for (int i = 0; i < capacity; ++i) {
        engine::SceneObject* slot = world().instantiate(resourcesObj, &transform());
        // Stopping here leaves fewer slots than the capacity, which is why AddResources and
        // HideObj check the length of the list themselves.
        if (!slot) return;
        // The position must be set before the slot joins the list, or GetPosition would already
        // count it and return the next place.
        slot->transform().setPosition(GetPosition());
        wareHouseResources.emplace_back(*slot);
        slot->setActive(false);
    }
}

// The statistics count a harvest before the yard is checked, so lost ones are included. The sign
// appears when a harvest is turned away, not when the last slot fills, and a lost harvest leaves
// currentReceivedHarvest as it was.
void Warehouse::ReceiveHarvest() {
    RunStatistics::of(world()).harvestReceived();
    if (currentProductCount >= capacity) {
        Full();
        return;
    }
    // The count has to pass the ratio: at 5, the sixth harvest stores an object and counting
    // restarts at 0. A ratio of 0 stores one for every harvest.
    if (++currentReceivedHarvest > harvestToWarehousetRatio) {
        currentReceivedHarvest = 0;
        AddResources();
    }
}

// The count doubles as the index of the next slot to show, so filling runs upwards from slot 0 and
// HideObj empties in reverse.
void Warehouse::AddResources() {
    if (currentProductCount >= static_cast<int>(wareHouseResources.size())) return;
    if (auto& slot = wareHouseResources[static_cast<std::size_t>(currentProductCount)]) slot->setActive(true);
    ++currentProductCount;
}

void Warehouse::HideObj() {
    if (currentProductCount <= 0) return;
    --currentProductCount;
    // A count with fewer slots behind it (no stored-object template) hides nothing.
    if (static_cast<std::size_t>(currentProductCount) >= wareHouseResources.size()) return;
    if (auto& slot = wareHouseResources[static_cast<std::size_t>(currentProductCount)])
        slot->setActive(false);
}

// Turns the top r stored objects into one product placed at their average position. With r at 5
// and a count of 7, slots 6 down to 2 are hidden and 2 objects remain. After each HideObj the
// lowered count is the index of the slot just hidden, so its position can still be read.
engine::SceneObject* Warehouse::takeProduct() {
    const int r = warehouseToProductRatio;
    // Without a product to hand out, the stored objects stay where they are.
    if (currentProductCount < r || r < 1 || !resourcesOutObj) return nullptr;
    vec3 sum(0);
    for (int i = 0; i < r; ++i) {
        HideObj();
        if (static_cast<std::size_t>(currentProductCount) >= wareHouseResources.size()) continue;
        if (auto& slot = wareHouseResources[static_cast<std::size_t>(currentProductCount)])
            sum += slot->transform().position();
    }
    engine::SceneObject* product = world().instantiate(resourcesOutObj, nullptr);
    if (product) product->transform().setPosition(sum / static_cast<float>(r));
    return product;
}

// The receiver is checked before takeProduct, which uses up stored objects. A null product means
// no event and no change to the sign.
void Warehouse::ReduceResouces() {
    if (!collected) return;
    engine::SceneObject* product = takeProduct();
    if (!product) return;
    collected->AddResouces(*product);
    if (!onCollect.empty()) onCollect.raise();
    if (isMax) UnFull();
}

// Works like ReduceResouces for a helper's stack, but does not raise onCollect. Whether that stack
// has room is not checked here.
void Warehouse::ReduceResoucesByHelper(HelperSelling& helper) {
    if (!helper.collected) return;
    engine::SceneObject* product = takeProduct();
    if (!product) return;
    helper.collected->AddResouces(*product);
    if (isMax) UnFull();
}

void Warehouse::Full() {
    if (isMax) return;
    isMax = true;
    if (MaxWord) MaxWord->setActive(true);
}

void Warehouse::UnFull() {
    if (!isMax) return;
    isMax = false;
    if (MaxWord) MaxWord->setActive(false);
}

void Warehouse::onTriggerEnter(engine::Volume& other) {
    station::farmerEnters(*this, other);
}

void Warehouse::onFrame() {
    station::waitOnCircle(*this, time().frameTime);
}

void Warehouse::onTriggerStay(engine::Volume& other) {
    if (!station::farmerStaysLongEnough(*this, other)) return;
    // The earlier sequence is stopped before a new one starts, so two loops never hand out
    // products side by side.
    stopSequence(checkResourcesCoro);
    checkResourcesCoro = startSequence(CheckWarehouseCoro());
}

void Warehouse::onTriggerExit(engine::Volume& other) {
    if (!station::farmerLeaves(*this, other)) return;
    stopSequence(checkResourcesCoro);
    if (collected) collected->RemoveMax();
}

// The first product is handed over at once, later ones an interval apart. A yard with too little
// stock does not end the loop: it keeps looking, so objects stored meanwhile are handed out too.
engine::Sequence Warehouse::CheckWarehouseCoro() {
    for (;;) {
        if (collected) {
            if (currentProductCount >= std::max(warehouseToProductRatio, 1) && !collected->isFull)
                ReduceResouces();
            else if (collected->isFull)
                collected->AddMax();
        }
        co_await engine::waitSeconds(interval);
        // Tested after the wait, so a farmer who is no longer collecting gets nothing more once
        // the interval has passed.
        if (!isCollecting) co_return;
    }
}

} // namespace farmstead
