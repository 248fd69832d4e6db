// A truck of the line. Every move is a straight drive in world axes, stepped once per
// physics step; only the head truck loads. The order is paid as soon as the last product
// is on board, whether or not that product's flight has landed yet.
#include "selling/TruckControl.h"

#include "engine/Motion.h"
#include "engine/World.h"
#include "presentation/Rotate.h"
#include "selling/CarShaker.h"
#include "selling/ProductOutArea.h"
#include "selling/TruckManager.h"

#include <algorithm>
#include <string>

namespace farmstead {

using engine::quat;
using engine::vec3;

namespace {
// A line without a positive speed (its manager says so once) jumps trucks and products to
// their places: a truck that never arrived would hold up the line for good.
float orInstant(float speed) {
    // A speed of 5 passes through unchanged, while 0 and negative values both become the instant
    // speed.
    return speed > 0.0f ? speed : engine::kInstantSpeed;
}
} // namespace

// The order range, drive speed and production type are missing here because SetData copies them
// from the truck's manager.
void TruckControl::fields(engine::FieldVisitor& v) {
    v.field("bubble", bubble);
    v.field("orderText", orderText);
    v.field("bubbleSprite", bubbleSprite);
    v.field("productSprites", productSprites);
    v.field("stackingStartPoint", stackingStartPoint);
    v.field("x_margin", x_margin);
    v.field("z_margin", z_margin);
    v.field("y_margin", y_margin);
    v.field("numOfCol", numOfCol);
    v.field("numOfRow", numOfRow);
    v.field("targetQuaternion", targetQuaternion);
    v.field("smokeEffect", smokeEffect);
    v.field("rotators", rotators);
    v.field("carShaker", carShaker);
    v.field("isDebug", isDebug);
    v.field("debugProduct", debugProduct);
    v.field("debugNum", debugNum);
}

// Only the upper bound of columns and rows matters here, since GetProductPosition raises anything
// below 1 to 1. At the limit a layer holds 1000 * 1000 = 1,000,000 slots, which an int can hold.
std::string TruckControl::checkContent() const {
    // The bed's grid positions are counted in ints; a debug load makes debugNum live objects.
    if (numOfCol > kMostStacked || numOfRow > kMostStacked)
        return "field 'numOfCol': a truck bed of at most " + std::to_string(kMostStacked) +
               " columns and rows";
    if (debugNum < 0 || debugNum > kMostStacked)
        return "field 'debugNum': " + std::to_string(debugNum) + " products; from 0 to " +
               std::to_string(kMostStacked);
    return {};
}

// SetData must have run by now, as it does in TruckManager::SetTruck; otherwise the order is drawn
// from the header's default range.
void TruckControl::onFirstFrame() {
    // An empty range (the manager says so once) means orders of exactly minCap; an order
    // of nothing would never complete and would hold up the line for good.
    capacity = minCap >= maxCap ? minCap : world().random().range(minCap, maxCap);
    capacity = std::max(1, capacity);
    SetOrderText();
}

void TruckControl::SetData(TruckManager& _truckManager, float _movingSpeed, ProductOutArea& _productOut) {
    truckManager = _truckManager;
    movingSpeed = _movingSpeed;
    productOut = _productOut;
    productionType = _truckManager.productionType;
    minCap = _truckManager.products_minCap;
    maxCap = _truckManager.products_maxCap;
    const auto kind = static_cast<std::size_t>(productionType);
    // The production type's numeric value is the index into productSprites, so that list must
    // follow the enum's order. A type beyond its end leaves the sprite as it is.
    if (bubbleSprite && kind < productSprites.size()) bubbleSprite->sprite = productSprites[kind];
}

void TruckControl::SetOrderText() {
    // Tossed products count from the moment they are thrown, but the label is written when one
    // lands. With an order of 5 and two in the air, the first landing already shows 3.
    if (orderText) orderText->text = std::to_string(capacity - productCount);
}

void TruckControl::MoveIn(vec3 startPos, vec3 targetPos) {
    stopSequence(moveCoro);
    // isFirstTruck is copied when the sequence starts, so the manager must set it before calling
    // MoveIn or ReQueue; setting it during the drive does not start loading on arrival.
    moveCoro = startSequence(MoveInCorotine(startPos, targetPos, isFirstTruck));
}

void TruckControl::ReQueue(vec3 targetPos) {
    stopSequence(moveCoro);
    // Starting from the current position lets a truck that is still driving in carry on to its new
    // slot without a jump. The old move is stopped first, because two sequences would both write
    // the position.
    moveCoro = startSequence(MoveInCorotine(transform().position(), targetPos, isFirstTruck));
}

engine::Sequence TruckControl::MoveInCorotine(vec3 startPos, vec3 targetPos, bool _isFirstTruck) {
    if (smokeEffect) smokeEffect->play();
    SetWheelsMove();
    for (engine::Flight flight(startPos, targetPos, orInstant(movingSpeed), time().stepTime);
         !flight.done();) {
        transform().setPosition(flight.step());
        co_await engine::waitPhysicsStep();
    }
    transform().setPosition(targetPos);
    if (smokeEffect) smokeEffect->stop();
    SetWheelsStop();
    if (_isFirstTruck) {
        if (bubble) bubble->setActive(true);
        // A head truck can be sent through the line again, and a second loading loop beside the
        // first would take products at twice the pace.
        stopSequence(productOutCoro);
        productOutCoro = startSequence(ProductOutCheck());
    }
    if (isDebug) SetDebugProduct();
}

// Runs from the head truck's arrival until AddResources stops it on the last product. It loads
// only when everything laid out in the area has landed, because IsReady compares the landed
// products with all those added.
engine::Sequence TruckControl::ProductOutCheck() {
    const float checkInterval = truckManager ? truckManager->productCheckInterval : 1.0f;
    const float fillInterval = truckManager ? truckManager->interval : 0.3f;
    const bool loads = productionType == ProductionType::Wheat || productionType == ProductionType::Crab;
    if (productionType == ProductionType::Wheat) co_await engine::waitSeconds(1.0);
    for (;;) {
        ProductOutArea* area = productOut.get();
        // A line of another kind has no way to load: it only keeps waiting, a check at a time.
        if (!loads || !area || area->readyProducts.empty() || !area->IsReady() || isCompleted) {
            co_await engine::waitSeconds(checkInterval);
            if (isCompleted) co_return;
            continue;
        }
        if (productionType == ProductionType::Crab) {
            // The slot is worked out before the arm starts, yet the product joins productList only
            // in ProductArrive at the action's end. The wait must therefore outlast the action, or
            // the next product would be given the same slot; the extra 0.1 seconds is that margin.
            area->StartArmAction(*this, GetProductPosition(true));
            co_await engine::waitSeconds(area->actionTime + 0.1);
        } else {
            FillProduct();
            co_await engine::waitSeconds(fillInterval);
        }
    }
}

// Fills a row of numOfCol along negative z, then steps along negative x, then up a layer. With 2
// columns, 3 rows and 7 products, the next index is 7: layer 1, remainder 1, so the offset is 0 in
// x, one y_margin up and one z_margin back.
vec3 TruckControl::GetProductPosition(bool findNextPos) const {
    const int cols = std::max(1, numOfCol);
    const int rows = std::max(1, numOfRow);
    int i = static_cast<int>(productList.size());
    // Without findNextPos the answer is the slot of the product added last; an empty list gives
    // the first slot.
    if (!findNextPos) i = std::max(0, i - 1);
    const int perLayer = cols * rows;
    const int layer = i / perLayer;
    const int a = i % perLayer;
    const vec3 origin = stackingStartPoint ? stackingStartPoint->position() : transform().position();
    return origin + vec3(-x_margin * static_cast<float>(a / cols), y_margin * static_cast<float>(layer),
                         -z_margin * static_cast<float>(a % cols));
}

void TruckControl::AddResources(engine::SceneObject& _res, float productMovingSpeed, bool withMoving) {
    engine::Transform* bed = stackingStartPoint ? stackingStartPoint->parent() : nullptr;
    _res.transform().setParent(bed ? bed : &transform(), true);
    // The product must be in the list before GetProductPosition(false) is called below, since that
    // call takes the last entry as the one being placed.
    productList.emplace_back(_res);
    ++productCount;
    // The isCompleted test lets OrderComplete be scheduled only once, and stopping the loop keeps
    // further products off a full truck.
    if (productCount >= capacity && !isCompleted) {
        isCompleted = true;
        if (smokeEffect) smokeEffect->play();
        stopSequence(productOutCoro);
        callLater(&TruckControl::OrderComplete, 1.0);
    }
    // A product that is already in place updates the label at once; a tossed one leaves that to
    // the end of its flight.
    if (!withMoving)
        SetOrderText();
    else
        startSequence(ResourcesMoveCorotine(productMovingSpeed, _res, GetProductPosition(false)));
}

void TruckControl::FillProduct() {
    // RemoveResources expects its caller to have checked that a landed product exists.
    if (!productOut || productOut->readyProducts.empty()) return;
    engine::SceneObject* product = productOut->RemoveResources(false);
    if (!product) return;
    AddResources(*product, truckManager ? truckManager->productMovingSpeed : 10.0f, true);
}

void TruckControl::ProductArrive(engine::SceneObject& product) {
    if (productOut) productOut->RemoveResources(product, false);
    // The next free slot has to be asked for before AddResources lengthens the list; afterwards
    // the same call would point one slot further.
    product.transform().setPosition(GetProductPosition(true));
    AddResources(product, truckManager ? truckManager->productMovingSpeed : 10.0f, false);
}

void TruckControl::OrderComplete() {
    if (bubble) bubble->setActive(false);
    // The manager drops this truck from the line here and pays for the capacity ordered. It moves
    // the remaining trucks up a second later, by which time this one is driving out.
    if (truckManager) truckManager->TruckOrderComplete(capacity);
    stopSequence(moveCoro);
    moveCoro = startSequence(MoveOutCorotine());
}

engine::Sequence TruckControl::MoveOutCorotine() {
    const vec3 startPos = transform().position();
    moveOutPos = startPos + vec3(10, 0, 0);
    SetWheelsMove();
    for (engine::Flight flight(startPos, moveOutPos, orInstant(movingSpeed), time().stepTime);
         !flight.done();) {
        transform().setPosition(flight.step());
        co_await engine::waitPhysicsStep();
    }
    transform().setPosition(moveOutPos);
    if (smokeEffect) smokeEffect->stop();
    // The manager's list let go of this truck in TruckOrderComplete, so destroying it leaves no
    // hole in the line.
    world().destroy(object());
}

// targetPos is a world position fixed at launch, while the final rotation is local to the
// product's parent.
engine::Sequence TruckControl::ResourcesMoveCorotine(float speed, engine::Ref<engine::SceneObject> _resource,
                                                     vec3 targetPos) {
    if (!_resource) co_return;
    const quat q = engine::euler(targetQuaternion);
    // Up to the apex above the midpoint, turning half-way; down onto the slot from wherever
    // the truck has carried the product meanwhile.
    engine::ArcFlight flight(_resource->transform().position(), targetPos, 2.0f, orInstant(2.0f * speed),
                             time().stepTime);
    flight.turning(_resource->transform().localRotation(), q);
    while (!flight.done()) {
        flight.step(_resource->transform().position(), _resource->transform().localRotation());
        _resource->transform().setLocalRotation(flight.rotation());
        _resource->transform().setPosition(flight.position());
        co_await engine::waitPhysicsStep();
        // The product may have been destroyed during the wait, so the handle is tested before each
        // further use.
        if (!_resource) co_return;
    }
    _resource->transform().setPosition(targetPos);
    _resource->transform().setLocalRotation(q);
    SetOrderText();
}

void TruckControl::SetWheelsMove() {
    for (auto& wheel : rotators)
        if (wheel) wheel->setEnabled(true);
}

void TruckControl::SetWheelsStop() {
    for (auto& wheel : rotators)
        if (wheel) wheel->setEnabled(false);
}

void TruckControl::StartShake() {
    if (carShaker) carShaker->setEnabled(true);
}

void TruckControl::StopShake() {
    if (carShaker) carShaker->setEnabled(false);
}

// Debug products enter productList but not productCount: they take up slots on the bed, so real
// products stack after them, yet the order still needs its full number. Each finished drive-in or
// requeue adds another debugNum.
void TruckControl::SetDebugProduct() {
    if (!debugProduct) return;
    engine::Transform* bed = stackingStartPoint ? stackingStartPoint->parent() : nullptr;
    for (int i = 0; i < debugNum; ++i) {
        engine::SceneObject* product = world().instantiate(debugProduct, nullptr);
        if (!product) return;
        product->transform().setParent(bed ? bed : &transform(), true);
        productList.emplace_back(*product);
        startSequence(ResourcesMoveCorotine(10.0f, *product, GetProductPosition(false)));
    }
}

} // namespace farmstead
