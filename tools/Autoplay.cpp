// The autoplay walks straight at its goal at full deflection. A plot is reached when the
// farmer walks into its trigger, so it aims at the plot's centre; a station is reached at
// the centre of its trigger, where it stands still until its errand is done.
#include "tools/Autoplay.h"

#include "core/GameManager.h"
#include "engine/BoxVolume.h"
#include "engine/Joystick.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"

#include <cmath>
#include <limits>

namespace farmstead {

using engine::vec3;

namespace {

constexpr float kOnStation = 0.35f;

float flatDistance(vec3 a, vec3 b) {
    return engine::distance(vec3(a.x, 0, a.z), vec3(b.x, 0, b.z));
}

// Where to stand on a station: the middle of its trigger area.
vec3 standingPoint(const engine::Component& station) {
    for (auto* box : station.object().getComponents<engine::BoxVolume>())
        if (box->isTrigger && box->enabled()) {
            const engine::Aabb b = box->worldBounds();
            return (b.min + b.max) * 0.5f;
        }
    return station.transform().position();
}

} // namespace

engine::vec2 Autoplay::stickFor(vec3 worldDirection, float cameraAngle) {
    worldDirection.y = 0.0f;
    if (glm::length(worldDirection) < 1e-5f) return {0, 0};
    const vec3 local = engine::angleAxis(-cameraAngle, vec3(0, 1, 0)) * glm::normalize(worldDirection);
    return {local.x, local.z};
}

bool Autoplay::ripePlot(FarmManager& farm, Player& farmer, vec3& out) const {
    // A plot that ripened under the farmer is only harvested on the next visit: the
    // autoplay leaves it for another first, or steps off it when it is the only one.
    constexpr float kStandingOn = 1.0f;
    const vec3 at = farmer.transform().position();
    float best = std::numeric_limits<float>::max();
    bool found = false;
    const Production* under = nullptr;
    for (auto& plot : farm.allFields) {
        if (!plot || !plot->isBorn || !plot->object().isActiveInTree()) continue;
        const vec3 p = plot->transform().position();
        const float d = flatDistance(p, at);
        if (d < kStandingOn) {
            under = plot.get();
            continue;
        }
        if (d < best) {
            best = d;
            out = p;
            found = true;
        }
    }
    if (!found && under) {
        const vec3 away = at - under->transform().position();
        out = at + (glm::length(vec3(away.x, 0, away.z)) > 1e-3f ? away : vec3(0, 0, -1)) * 4.0f;
        found = true;
    }
    return found;
}

bool Autoplay::choose(FarmManager& farm, Player& farmer, vec3& out, bool& standStill) {
    standStill = false;
    Collected* stack = farmer.collected.get();
    Warehouse* yard = farm.warehouse.get();
    ProductOutArea* area = farm.productOut.get();
    MoneyZone* pile = area ? area->moneyZone.get() : nullptr;
    const int carried = stack ? stack->count() : 0;
    const bool full = stack && stack->isFull;
    const bool yardHasStock = yard && yard->currentProductCount >= std::max(yard->warehouseToProductRatio, 1);
    const bool areaHasRoom = area && area->currentCount < area->capacity;
    const vec3 at = farmer.transform().position();
    vec3 plot;
    const bool anyRipe = ripePlot(farm, farmer, plot);

    auto station = [&](const engine::Component& s, Errand e) {
        out = standingPoint(s);
        errand_ = e;
        standStill = flatDistance(out, at) < kOnStation;
        return true;
    };
    if (pile && pile->numOfMoney > 0 && pile->targetAmount == pile->numOfMoney)
        return station(*pile, Errand::Collect);
    // Once on the output area, stay until the stack is empty or the area full.
    const bool selling = errand_ == Errand::Sell && carried > 0 && areaHasRoom;
    if (area && areaHasRoom && carried > 0 && (selling || full || (!yardHasStock && !anyRipe)))
        return station(*area, Errand::Sell);
    // Load once the yard holds enough to fill the stack (or the field has nothing ripe);
    // on the circle, stay until the stack is full or the yard runs dry.
    if (yard && stack && !full && yardHasStock) {
        const int ratio = std::max(yard->warehouseToProductRatio, 1);
        const int wanted = (stack->capacity - carried) * ratio;
        if (errand_ == Errand::Load || yard->currentProductCount >= wanted || !anyRipe)
            return station(*yard, Errand::Load);
    }
    if (anyRipe) {
        out = plot;
        errand_ = Errand::Harvest;
        return true;
    }
    if (area && areaHasRoom && carried > 0) return station(*area, Errand::Sell);
    errand_ = Errand::None;
    return false;
}

void Autoplay::drive(engine::World& world) {
    engine::SceneObject* stickObject = world.findByTag("Joystick");
    engine::Joystick* stick = stickObject ? stickObject->getComponent<engine::Joystick>() : nullptr;
    engine::SceneObject* gmObject = world.findByTag("GameManager");
    GameManager* gm = gmObject ? gmObject->getComponent<GameManager>() : nullptr;
    if (!stick || !gm || !gm->currentFarmManger) return;
    FarmManager& farm = *gm->currentFarmManger;
    Player* farmer = farm.player.get();
    if (!farmer || !farmer->isActive || !farmer->hadFirstFrame()) {
        stick->setDeflection({0, 0});
        return;
    }
    vec3 target;
    bool standStill = false;
    if (!choose(farm, *farmer, target, standStill) || standStill) {
        stick->setDeflection({0, 0});
        return;
    }
    stick->setDeflection(stickFor(target - farmer->transform().position(), farmer->cameraAngle));
}

} // namespace farmstead
