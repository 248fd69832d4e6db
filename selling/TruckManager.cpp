// The truck line. Slots run from the head along the line's direction; the line only ever
// shrinks from the head (an order paid) and grows at the back (a truck driving in), so the
// list of trucks, head first, is the whole state of the line.
#include "selling/TruckManager.h"
#include "core/RunStatistics.h"

#include "engine/World.h"
#include "selling/ProductOutArea.h"
#include "selling/TruckControl.h"

#include <algorithm>

namespace farmstead {

using engine::vec3;

vec3 directionVector(Direction direction) {
    switch (direction) {
    case Direction::Forward:
        return {0, 0, 1};
    case Direction::Backward:
        return {0, 0, -1};
    case Direction::Left:
        return {-1, 0, 0};
    case Direction::Right:
        return {1, 0, 0};
    case Direction::None:
        break;
    }
    return {0, 0, 0};
}

void TruckManager::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("truckDirection", truckDirection, {"None", "Forward", "Backward", "Left", "Right"});
    v.field("TruckObj", TruckObj);
    v.field("waitPos", waitPos);
    v.field("truckMovingSpeed", truckMovingSpeed);
    v.field("queueMargin", queueMargin);
    v.field("movingDistance", movingDistance);
    v.field("queueNumBase", queueNumBase);
    v.field("productOut", productOut);
    v.field("products_minCap", products_minCap);
    v.field("products_maxCap", products_maxCap);
    v.field("interval", interval);
    v.field("productMovingSpeed", productMovingSpeed);
    v.field("productCheckInterval", productCheckInterval);
}

std::string TruckManager::checkContent() const {
    if (!productOut) return "field 'productOut': a truck line needs the output area it loads from";
    if (!TruckObj) return "field 'TruckObj': a truck line needs its truck template";
    const TruckControl* truck = TruckObj.root->getComponent<TruckControl>();
    if (!truck) return "field 'TruckObj': template \"" + TruckObj.name + "\" has no TruckControl";
    // A template is checked by what uses it: on its own it is not part of any farm.
    if (std::string problem = truck->checkContent(); !problem.empty())
        return "field 'TruckObj': template \"" + TruckObj.name + "\" (" +
               (world().contentRoot() / "templates" / (TruckObj.name + ".json")).string() + "): " + problem;
    // Trucks queue one by one, each order a live stack of products.
    if (queueNumBase < 0 || queueNumBase > kMostQueued)
        return "field 'queueNumBase': " + std::to_string(queueNumBase) + " trucks in the queue; from 0 to " +
               std::to_string(kMostQueued);
    if (products_minCap < 0 || products_minCap > TruckControl::kMostStacked || products_maxCap < 0 ||
        products_maxCap > TruckControl::kMostStacked)
        return "field 'products_maxCap': orders from 0 to " + std::to_string(TruckControl::kMostStacked) +
               " products, not " + std::to_string(products_minCap) + " to " + std::to_string(products_maxCap);
    if (!waitPos) return "field 'waitPos': a truck line needs the point of its head slot";
    return {};
}

void TruckManager::onFirstFrame() {
    direction = directionVector(truckDirection);
    if (productionType != ProductionType::Wheat && productionType != ProductionType::Crab)
        world().log().warning(object().path() +
                              ": a truck line loads only wheat or crabs; its trucks will wait");
    if (products_minCap >= products_maxCap)
        world().log().warning(object().path() + ": products_minCap " + std::to_string(products_minCap) +
                              " is not below products_maxCap " + std::to_string(products_maxCap) +
                              "; every order will be " + std::to_string(std::max(1, products_minCap)));
    else if (products_minCap < 1)
        world().log().warning(object().path() + ": products_minCap " + std::to_string(products_minCap) +
                              " is below 1; orders take at least one product");
    if (truckMovingSpeed <= 0.0f)
        world().log().warning(object().path() + ": truckMovingSpeed " + std::to_string(truckMovingSpeed) +
                              " is not positive; trucks jump to their slots");
    SetStartingTrucks();
}

vec3 TruckManager::GetQueuePos() const {
    const vec3 head = waitPos ? waitPos->position() : transform().position();
    return head + direction * queueMargin * static_cast<float>(currentQueueNum);
}

vec3 TruckManager::GetStartPos() const {
    return GetQueuePos() + direction * movingDistance;
}

void TruckManager::SetStartingTrucks() {
    SetTruck();
    if (currentQueueNum < queueNumBase) callLater(&TruckManager::SetStartingTrucks, 5.0);
}

void TruckManager::SetTruck() {
    if (currentQueueNum >= queueNumBase || !productOut) return;
    engine::SceneObject* obj = world().instantiate(TruckObj, &transform());
    if (!obj) return;
    auto* truck = obj->getComponent<TruckControl>();
    if (!truck) {
        // checkContent refuses such a template; one made in code still must not jam the line.
        world().log().error(object().path() + ": the truck template has no TruckControl");
        world().destroy(*obj);
        return;
    }
    truck->SetData(*this, truckMovingSpeed, *productOut);
    truckList.emplace_back(*truck);
    const vec3 target = GetQueuePos();
    const vec3 start = GetStartPos();
    // Only a truck that finds the line empty is its head; the others wait their turn.
    if (truckList.size() == 1) {
        currentTruck = *truck;
        truck->isFirstTruck = true;
    }
    ++currentQueueNum;
    truck->MoveIn(start, target);
}

void TruckManager::TruckOrderComplete(int filledAmount) {
    // Only the head loads, so the order paid is the head's.
    TruckControl* done =
        currentTruck ? currentTruck.get() : (truckList.empty() ? nullptr : truckList.front().get());
    if (done)
        std::erase_if(truckList, [done](const engine::Ref<TruckControl>& t) { return t.get() == done; });
    currentTruck.reset();
    currentQueueNum = std::max(0, currentQueueNum - 1);
    RunStatistics::of(world()).orderPaid();
    if (productOut) productOut->AddMoney(filledAmount);
    callLater(&TruckManager::ResetTrucks, 1.0);
}

void TruckManager::ResetTrucks() {
    ReOrderTruck();
    SetTruck();
}

void TruckManager::ReOrderTruck() {
    // A truck destroyed from outside leaves a hole; the line closes it.
    std::erase_if(truckList, [](const engine::Ref<TruckControl>& t) { return !t; });
    currentQueueNum = static_cast<int>(truckList.size());
    const vec3 head = waitPos ? waitPos->position() : transform().position();
    for (std::size_t i = 0; i < truckList.size(); ++i) {
        TruckControl& truck = *truckList[i];
        if (i == 0) {
            currentTruck = truck;
            truck.isFirstTruck = true;
        }
        truck.ReQueue(head + direction * queueMargin * static_cast<float>(i));
    }
}

} // namespace farmstead
