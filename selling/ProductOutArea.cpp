// The output area. Unloads land in the area's own frame on a grid that follows the count
// (or on one pile by real heights); buyers take only what has landed, so nothing is taken
// in flight. The farmer counts as on the circle while any of its solid volumes is.
#include "selling/ProductOutArea.h"
#include "core/RunStatistics.h"

#include "selling/StationContact.h"

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "economy/MoneyManager.h"
#include "engine/Contract.h"
#include "engine/Motion.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "presentation/ScrollingTexture.h"
#include "selling/CustomerControl.h"
#include "selling/MoneyZone.h"
#include "selling/RobotArmControl.h"
#include "selling/TruckControl.h"
#include "workers/HelperSelling.h"

#include <algorithm>

namespace farmstead {

using engine::vec3;

void ProductOutArea::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("capacity", capacity);
    v.field("interval", interval);
    v.field("startPoint", startPoint);
    v.field("x_margin", x_margin);
    v.field("z_margin", z_margin);
    v.field("y_margin", y_margin);
    v.field("isVerticalStack", isVerticalStack);
    v.field("numOfCol", numOfCol);
    v.field("numOfRow", numOfRow);
    v.field("MaxWord", MaxWord);
    v.field("farmManager", farmManager);
    v.field("CircleAni", CircleAni);
    v.field("resourcesMovingSpeed", resourcesMovingSpeed);
    v.field("targetQuaternion", targetQuaternion);
    v.field("moneyZone", moneyZone);
    v.field("actionTime", actionTime);
    v.field("productionObj", productionObj);
    v.field("productionObjs", productionObjs);
    v.field("productionOutPoint", productionOutPoint);
    v.field("sushiCheifAnimator", sushiCheifAnimator);
    v.field("cuttingFish", cuttingFish);
    v.field("eggCheifAnimator", eggCheifAnimator);
    v.field("cookingEgg", cookingEgg);
    v.field("cookingSmoke", cookingSmoke);
    v.field("MachineAni", MachineAni);
    v.field("scrollingTexture", scrollingTexture);
    v.field("productionAni", productionAni);
    v.field("robotArm", robotArm);
}

std::string ProductOutArea::checkContent() const {
    if (!farmManager) return "field 'farmManager': an output area needs its farm";
    if (!moneyZone) return "field 'moneyZone': an output area needs the money pile it pays into";
    // Crab products leave by the arm: StartArmAction does nothing without one.
    if (productionType == ProductionType::Crab && !robotArm)
        return "field 'robotArm': the crab farm's output area needs its robot arm";
    // GetPosition divides by the columns and by the size of a layer.
    if (numOfCol < 1 || numOfRow < 1)
        return "field 'numOfCol': the grid needs at least one column and one row";
    if (capacity < 1) return "field 'capacity': an output area holds at least one product";
    // Every product on the area is a live object.
    if (capacity > kMostProducts)
        return "field 'capacity': " + std::to_string(capacity) + " products; at most " +
               std::to_string(kMostProducts);
    if (numOfCol > kMostProducts || numOfRow > kMostProducts)
        return "field 'numOfCol': a grid of at most " + std::to_string(kMostProducts) + " columns and rows";
    return {};
}

// Takes the player and its stack from the farm, then passes them on to the money pile. The player
// has to be set before SetData is called, because the pile recognises the farmer by it. The money
// manager is looked up by tag and may be null.
void ProductOutArea::onFirstFrame() {
    addedProducts.clear();
    readyProducts.clear();
    if (farmManager && farmManager->player) {
        player = farmManager->player;
        playerObj = &player->object();
        collected = player->collected;
    }
    if (moneyZone) {
        MoneyManager* money = nullptr;
        if (engine::SceneObject* gm = world().findByTag("GameManager"))
            money = gm->getComponent<MoneyManager>();
        moneyZone->SetData(money, player.get(), farmManager.get());
    }
    if (productionType == ProductionType::Crab && robotArm) robotArm->SetData(*this);
}

void ProductOutArea::onTriggerEnter(engine::Volume& other) {
    station::farmerEnters(*this, other);
}

void ProductOutArea::onFrame() {
    station::waitOnCircle(*this, time().frameTime);
}

void ProductOutArea::onTriggerStay(engine::Volume& other) {
    if (!station::farmerStaysLongEnough(*this, other)) return;
    // The old loop is stopped before a new one starts, so that two never unload side by side and
    // double the pace.
    stopSequence(checkResourcesCoro);
    checkResourcesCoro = startSequence(CheckWarehouseCoro());
}

void ProductOutArea::onTriggerExit(engine::Volume& other) {
    if (!station::farmerLeaves(*this, other)) return;
    // Ends only the unloading loop. Products already in flight run in sequences of their own and
    // still land.
    stopSequence(checkResourcesCoro);
}

// Moves one product at once and then one per interval. A full area or an empty stack does not end
// the loop, it merely skips a turn, so unloading resumes as soon as there is room or something to
// unload. The loop ends when isCollecting is found false after a wait.
engine::Sequence ProductOutArea::CheckWarehouseCoro() {
    for (;;) {
        if (IsReadyToAdd()) AddResources();
        co_await engine::waitSeconds(interval);
        if (!isCollecting) co_return;
    }
}

// Products in flight are in addedProducts too, so they already take up room here.
bool ProductOutArea::IsReadyToAdd() const {
    return static_cast<int>(addedProducts.size()) < capacity && collected && collected->count() > 0;
}

// Local position of the next slot, taken from the number of products held, landed or not; call it
// before the product is added. With 3 columns and 2 rows, a count of 10 gives layer 1 and k 4, so
// column 1 and row 1. Rows run towards negative z.
vec3 ProductOutArea::GetPosition() const {
    const vec3 s = startPoint ? startPoint->localPosition() : vec3(0);
    const int cols = std::max(numOfCol, 1);
    const int n = static_cast<int>(addedProducts.size());
    const int perLayer = cols * std::max(numOfRow, 1);
    const int layer = n / perLayer, k = n % perLayer;
    const int column = k % cols, row = k / cols;
    return s + vec3(x_margin * static_cast<float>(column), y_margin * static_cast<float>(layer),
                    -z_margin * static_cast<float>(row));
}

// Not a plain query: each call raises the pile by the height of the product, so call it once per
// product. After products of 0.5 and 0.25 the third is placed at 0.75. The height is taken off
// again in forget.
vec3 ProductOutArea::GetVerticalStackingPos(engine::SceneObject& resource) {
    const vec3 s = startPoint ? startPoint->localPosition() : vec3(0);
    const vec3 at = s + vec3(0, totalObjectsHeight, 0);
    totalObjectsHeight += Collected::objectHeight(resource);
    return at;
}

void ProductOutArea::AddResources() {
    if (collected) unloadFrom(*collected, true);
}

void ProductOutArea::AddResourcesFromHelper(HelperSelling& helper) {
    if (helper.collected) unloadFrom(*helper.collected, false);
}

// Shared by the farmer and the helpers; isPlayer only decides whether the landing is heard and
// felt. The place is reserved at take-off, not at landing, so several products in the air cannot
// overfill the area.
void ProductOutArea::unloadFrom(Collected& stack, bool isPlayer) {
    if (currentCount >= capacity || stack.count() == 0) return;
    engine::SceneObject* product = stack.RemoveLastResources();
    if (!product) return;
    // The flight works in local coordinates, so the product has to be a child of the area before
    // its start is read.
    product->transform().setParent(&transform(), true);
    // Worked out before the product joins addedProducts, since the grid slot follows from the size
    // of that list.
    const vec3 target = isVerticalStack ? GetVerticalStackingPos(*product) : GetPosition();
    startSequence(ResourcesMoveCorotine(resourcesMovingSpeed, *product, target, isPlayer));
    addedProducts.emplace_back(*product);
    ++currentCount;
    if (currentCount >= capacity) Full();
}

engine::Sequence ProductOutArea::ResourcesMoveCorotine(float speed,
                                                       engine::Ref<engine::SceneObject> _resource,
                                                       vec3 targetPos, bool isPlayer) {
    // The flight advances once per physics step, so it uses the physics step time and not the
    // frame time.
    const float dt = time().stepTime;
    const engine::quat goal = engine::euler(targetQuaternion);
    // Tells whether the product has been destroyed, and tidies up if so. It sweeps out all dead
    // handles and lowers currentCount by the number removed: if two of five died, the first flight
    // to notice takes off 2, and the second finds none left and takes off 0.
    auto gone = [this, &_resource] {
        if (_resource) return false;
        // A product destroyed in flight is forgotten, or the area would wait for it for ever.
        const auto dead = [](const engine::Ref<engine::SceneObject>& r) { return !r; };
        const auto before = addedProducts.size();
        std::erase_if(addedProducts, dead);
        std::erase_if(readyProducts, dead);
        currentCount -= static_cast<int>(before - addedProducts.size());
        return true;
    };
    if (gone()) co_return;
    engine::ArcFlight flight(_resource->transform().localPosition(), targetPos, 2.0f, 2.0f * speed, dt);
    flight.turning(_resource->transform().localRotation(), goal);
    while (!flight.done()) {
        flight.step(_resource->transform().localPosition(), _resource->transform().localRotation());
        _resource->transform().setLocalRotation(flight.rotation());
        _resource->transform().setLocalPosition(flight.position());
        co_await engine::waitPhysicsStep();
        // Others run during the wait and may destroy the product, so it is tested before the
        // handle is used again.
        if (gone()) co_return;
    }
    // Sets the exact slot and rotation, whatever the last step of the flight left.
    _resource->transform().setLocalPosition(targetPos);
    _resource->transform().setLocalRotation(goal);
    if (isPlayer && SoundManager::instance) {
        SoundManager::instance->PlayVibration_Light();
        SoundManager::instance->PlaySingle(SoundManager::instance->audio_harvest);
    }
    // From here on the product can be sold: RemoveResources, ProductionAction and StartArmAction
    // look at readyProducts, which is in order of landing.
    readyProducts.push_back(_resource);
}

// Takes a product out of all the bookkeeping. The count drops by one without a check, so callers
// must first know that the product is held. It must also still exist, because its height is read;
// hence both callers destroy it only afterwards.
void ProductOutArea::forget(engine::SceneObject& item) {
    const auto same = [&item](const engine::Ref<engine::SceneObject>& r) { return r.get() == &item; };
    std::erase_if(readyProducts, same);
    std::erase_if(addedProducts, same);
    --currentCount;
    if (isVerticalStack) totalObjectsHeight -= Collected::objectHeight(item);
}

// Sells the product that landed last. Asking with none landed is a broken contract, logged with
// the place of the call, and gives null. The returned product is for callers that pass withDestroy
// as false; otherwise it has already been handed to destroy and must not be used.
engine::SceneObject* ProductOutArea::RemoveResources(bool withDestroy, std::source_location caller) {
    if (readyProducts.empty() || !readyProducts.back()) {
        engine::contractViolation(world().log(), "a product was taken from an output area with none landed",
                                  caller);
        return nullptr;
    }
    engine::SceneObject* item = readyProducts.back().get();
    forget(*item);
    if (withDestroy) world().destroy(*item);
    RunStatistics::of(world()).productSold();
    // Raised after the count has dropped but before UnFull, so a listener can still see isMax set.
    if (!onProductSold.empty()) onProductSold.raise();
    if (isMax) UnFull();
    return item;
}

void ProductOutArea::RemoveResources(engine::SceneObject& resources, bool withDestroy) {
    const bool held =
        std::any_of(addedProducts.begin(), addedProducts.end(),
                    [&](const engine::Ref<engine::SceneObject>& r) { return r.get() == &resources; });
    // Unlike the other overload, this one quietly ignores a product it does not hold, so a second
    // call for the same product neither lowers the count nor counts a second sale.
    if (!held) return;
    forget(resources);
    if (withDestroy) world().destroy(resources);
    RunStatistics::of(world()).productSold();
    if (!onProductSold.empty()) onProductSold.raise();
    if (isMax) UnFull();
}

namespace {
void playFirstClip(engine::ClipPlayer* player) {
    if (player && !player->clips.empty()) player->play(player->clips.front());
}
} // namespace

// Uses up one landed product and starts the show for its type. For fish and eggs ProductionFinish
// later ends the show and makes the finished product. Sheep take another path: GenProduction makes
// the product itself and hands it to the customer. Types without a case only lose the landed
// product.
void ProductOutArea::ProductionAction(CustomerControl* customer) {
    if (readyProducts.empty()) {
        engine::contractViolation(world().log(), "a processing show was started with no product landed",
                                  std::source_location::current());
        return;
    }
    RemoveResources(true);
    switch (productionType) {
    case ProductionType::Fish:
        if (sushiCheifAnimator) sushiCheifAnimator->setTrigger("CutFish");
        if (cuttingFish) cuttingFish->setActive(true);
        break;
    case ProductionType::Egg:
        if (eggCheifAnimator) eggCheifAnimator->setTrigger("Working_Tomato");
        if (cookingEgg) cookingEgg->setActive(true);
        if (cookingSmoke) cookingSmoke->play();
        break;
    case ProductionType::Tomato:
        playFirstClip(MachineAni.get());
        break;
    case ProductionType::Sheep:
        // A null customer becomes an empty handle, and the show runs all the same.
        startSequence(GenProduction(customer ? engine::Ref<CustomerControl>(*customer)
                                             : engine::Ref<CustomerControl>()));
        break;
    default:
        break;
    }
}

// Switches off what ProductionAction switched on for fish and eggs; other types have nothing to
// undo here. The new product has no parent and is on none of the area's lists, so it is up to the
// caller to place it. The result is null if it could not be instantiated.
engine::SceneObject* ProductOutArea::ProductionFinish() {
    if (productionType == ProductionType::Fish) {
        if (sushiCheifAnimator) sushiCheifAnimator->setTrigger("Idle");
        if (cuttingFish) cuttingFish->setActive(false);
    } else if (productionType == ProductionType::Egg) {
        if (eggCheifAnimator) eggCheifAnimator->setTrigger("Idle");
        if (cookingEgg) cookingEgg->setActive(false);
        if (cookingSmoke) cookingSmoke->stop();
    }
    engine::SceneObject* product = world().instantiate(productionObj, nullptr);
    if (product && productionOutPoint) product->transform().setPosition(productionOutPoint->position());
    return product;
}

// The customer is held by handle because it may be destroyed while the show runs; the handle is
// tested just before the product is handed over.
engine::Sequence ProductOutArea::GenProduction(engine::Ref<CustomerControl> customer) {
    if (scrollingTexture) scrollingTexture->setEnabled(true);
    playFirstClip(productionAni.get());
    co_await engine::waitSeconds(0.59);
    if (productionObjs.empty()) co_return;
    const auto pick =
        static_cast<std::size_t>(world().random().range(0, static_cast<int>(productionObjs.size())));
    engine::SceneObject* made = world().instantiate(productionObjs[pick], nullptr);
    if (!made) co_return;
    engine::Ref<engine::SceneObject> product(made);
    if (productionOutPoint) made->transform().setPosition(productionOutPoint->position());
    // The slide gets what is left of actionTime after the opening wait, less 0.05 seconds to
    // finish a little early. With an actionTime of 2 it lasts 1.36 seconds.
    const float duration = actionTime - 0.59f - 0.05f;
    const vec3 start = made->transform().position();
    const vec3 target = start + vec3(1.5f, 0, 0);
    for (engine::TimedLeg leg(start, target, duration); !leg.pastEnd();) {
        leg.advance(time().frameTime);
        // The product may have been destroyed during the last physics step wait.
        if (!product) co_return;
        product->transform().setPosition(leg.position());
        co_await engine::waitPhysicsStep();
    }
    if (!product) co_return;
    // The loop can stop past the end of the leg without having placed the product there, so the
    // end point is set explicitly.
    product->transform().setPosition(target);
    if (customer) customer->ReceiveProduction(*product);
    if (scrollingTexture) scrollingTexture->setEnabled(false);
}

// Points the arm at the product that landed last. This method does not take the product off the
// area: it leaves the lists and the count as they are, and the removal is a separate call to
// RemoveResources.
void ProductOutArea::StartArmAction(TruckControl& truck, vec3 targetPos) {
    if (!robotArm || readyProducts.empty()) return;
    robotArm->SetNewTarget(truck, targetPos, readyProducts.back().get());
}

void ProductOutArea::SetProductPrice(float price) {
    productPrice = price;
    // The pile multiplies by its own copy of the price when it is collected, so both must change
    // together. Notes already lying there are revalued: 10 notes left at a price of 2 bring 30
    // once the price is 3.
    if (moneyZone) moneyZone->productPrice = price;
}

void ProductOutArea::AddMoney(int amount) {
    // The delay makes the notes of one payment appear one by one.
    if (moneyZone) moneyZone->AddMoney(amount, true);
}

// Unloading is held back by currentCount, not by this flag; here isMax just keeps the sign from
// being switched twice. Any sale clears it through UnFull, since one free place is enough.
void ProductOutArea::Full() {
    if (isMax) return;
    isMax = true;
    if (MaxWord) MaxWord->setActive(true);
}

void ProductOutArea::UnFull() {
    if (!isMax) return;
    isMax = false;
    if (MaxWord) MaxWord->setActive(false);
}

} // namespace farmstead
