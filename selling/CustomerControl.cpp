// A customer of the line. Its moves are straight walks in world axes, stepped once per
// physics step; only the head takes products, one per processing show.
#include "selling/CustomerControl.h"

#include "engine/Motion.h"
#include "engine/World.h"
#include "player/Collected.h"
#include "selling/CustomerManager.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"

#include <algorithm>
#include <string>

namespace farmstead {

using engine::quat;
using engine::vec3;

namespace {
// A line without a positive speed (its manager says so once) jumps customers to their
// places: one that never arrived would hold up the line for good.
float orInstant(float speed) {
    return speed > 0.0f ? speed : engine::kInstantSpeed;
}

template <class T>
const T* pick(engine::World& world, const std::vector<T>& from) {
    if (from.empty()) return nullptr;
    return &from[static_cast<std::size_t>(world.random().range(0, static_cast<int>(from.size())))];
}

// A figure of primitives has one renderer per part, so a material is every part drawn in it:
// the renderer named and each part of the figure in its colour (both legs with the hips, the
// sleeves with the shirt, the hands with the head). Taken before any is painted, so one new
// colour never passes for another material's old one.
std::vector<engine::MeshRenderer*> partsIn(engine::SceneObject& figure, engine::MeshRenderer* named) {
    std::vector<engine::MeshRenderer*> parts;
    if (!named) return parts;
    parts.push_back(named);
    std::vector<engine::Transform*> open{&figure.transform()};
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        for (const auto& c : t->object().components())
            if (auto* r = dynamic_cast<engine::MeshRenderer*>(c.get());
                r && r != named && r->color == named->color)
                parts.push_back(r);
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
    return parts;
}
} // namespace

void CustomerControl::fields(engine::FieldVisitor& v) {
    v.field("animator", animator);
    v.field("collected", collected);
    v.field("bubble", bubble);
    v.field("orderText", orderText);
    v.field("bubbleSprite", bubbleSprite);
    v.field("productSprites", productSprites);
    v.field("SkinsMats", SkinsMats);
    v.field("ClothesMats", ClothesMats);
    v.field("PantsMats", PantsMats);
    v.field("skinRender", skinRender);
    v.field("clothesRender", clothesRender);
    v.field("pantsRender", pantsRender);
}

void CustomerControl::onCreate() {
    SetColor();
}

void CustomerControl::SetColor() {
    const auto skin = partsIn(object(), skinRender.get());
    const auto clothes = partsIn(object(), clothesRender.get());
    const auto pants = partsIn(object(), pantsRender.get());
    const auto paint = [](const std::vector<engine::MeshRenderer*>& parts, const engine::Color* c) {
        if (c)
            for (engine::MeshRenderer* r : parts) r->color = *c;
    };
    paint(skin, pick(world(), SkinsMats));
    paint(clothes, pick(world(), ClothesMats));
    paint(pants, pick(world(), PantsMats));
}

void CustomerControl::onFirstFrame() {
    drawOrder();
    if (animator) animator->setFloat("WalkingSpeed", 1.5f);
}

void CustomerControl::drawOrder() {
    if (orderDrawn) return;
    orderDrawn = true;
    // An empty range (the manager says so once) means orders of exactly minCap; an order
    // of nothing would never complete and would hold up the line for good.
    capacity = minCap >= maxCap ? minCap : world().random().range(minCap, maxCap);
    capacity = std::max(1, capacity);
    if (collected) collected->capacity = capacity;
    SetOrderText();
}

void CustomerControl::SetData(CustomerManager& _CustomerManager, float _movingSpeed,
                              ProductOutArea& _productOut) {
    customerManager = _CustomerManager;
    walkingSpeed = _movingSpeed;
    productOut = _productOut;
    productionType = _CustomerManager.productionType;
    minCap = _CustomerManager.products_minCap;
    maxCap = _CustomerManager.products_maxCap;
    const auto kind = static_cast<std::size_t>(productionType);
    if (bubbleSprite && kind < productSprites.size()) bubbleSprite->sprite = productSprites[kind];
}

void CustomerControl::SetOrderText() {
    if (orderText) orderText->text = std::to_string(capacity - productCount);
}

void CustomerControl::trigger(const char* name) {
    if (animator) animator->setTrigger(name);
}

void CustomerControl::MoveIn(vec3 startPos, vec3 targetPos) {
    stopSequence(moveCoro);
    moveCoro = startSequence(MoveInCorotine(startPos, targetPos, isFirstCustomer));
}

void CustomerControl::ReQueue(vec3 targetPos) {
    if (isLeaving) return;
    stopSequence(moveCoro);
    moveCoro = startSequence(MoveInCorotine(transform().position(), targetPos, isFirstCustomer));
}

engine::Sequence CustomerControl::MoveInCorotine(vec3 startPos, vec3 targetPos, bool _isFirstCustomer) {
    trigger("Walking");
    for (engine::Flight flight(startPos, targetPos, orInstant(walkingSpeed), time().stepTime);
         !flight.done();) {
        transform().setPosition(flight.step());
        co_await engine::waitPhysicsStep();
    }
    transform().setPosition(targetPos);
    // A head moved up again keeps the check it runs: stopping it mid-show would lose the
    // product the show took out of the area.
    if (_isFirstCustomer && !productOutCoro) {
        if (bubble) bubble->setActive(true);
        productOutCoro = startSequence(ProductOutCheck());
    }
    if (animator) {
        animator->resetTrigger("Walking");
        animator->setTrigger("Idle");
    }
}

bool CustomerControl::canBuy() const {
    return productOut && productOut->moneyZone;
}

engine::Sequence CustomerControl::ProductOutCheck() {
    drawOrder();
    const float checkInterval = customerManager ? customerManager->productCheckInterval : 1.0f;
    const float takeInterval = customerManager ? customerManager->interval : 0.3f;
    for (;;) {
        if (!canBuy()) {
            productOutCoro = {};
            LeaveUnserved();
            co_return;
        }
        ProductOutArea& area = *productOut;
        if (area.readyProducts.empty() || !area.IsReady() || isCompleted) {
            co_await engine::waitSeconds(checkInterval);
            if (isCompleted) co_return;
            continue;
        }
        switch (productionType) {
        case ProductionType::Fish:
        case ProductionType::Egg:
        case ProductionType::Tomato: {
            area.ProductionAction(nullptr);
            co_await engine::waitSeconds(area.actionTime);
            // The area went while its show ran: the product went with it.
            if (!productOut) continue;
            if (engine::SceneObject* made = productOut->ProductionFinish()) AddResources(*made);
            co_await engine::waitSeconds(takeInterval);
            break;
        }
        case ProductionType::Sheep: {
            const float show = area.actionTime;
            area.ProductionAction(this);
            co_await engine::waitSeconds(show);
            co_await engine::waitSeconds(takeInterval);
            break;
        }
        default:
            // Wheat and crabs go by truck: such a line only keeps waiting.
            co_await engine::waitSeconds(takeInterval);
            break;
        }
    }
}

void CustomerControl::AddResources(engine::SceneObject& _res) {
    if (collected) {
        if (collected->collectedResources.empty()) trigger("Holding");
        engine::Transform* holder =
            collected->stackingStartPoint ? collected->stackingStartPoint->parent() : &collected->transform();
        _res.transform().setParent(holder ? holder : &transform(), true);
        collected->AddResouces(_res);
    } else {
        // A figure made in code without a stack still counts the product it was given.
        _res.transform().setParent(&transform(), true);
    }
    ++productCount;
    if (productCount >= capacity && !isCompleted) {
        isCompleted = true;
        stopSequence(productOutCoro);
        callLater(&CustomerControl::OrderComplete, 1.0);
    }
    SetOrderText();
}

void CustomerControl::OrderComplete() {
    if (bubble) bubble->setActive(false);
    if (customerManager) customerManager->CustomerOrderComplete(capacity);
    isLeaving = true;
    stopSequence(moveCoro);
    moveCoro = startSequence(MoveOutCorotine());
}

void CustomerControl::LeaveUnserved() {
    if (isLeaving) return;
    isLeaving = true;
    stopSequence(productOutCoro);
    cancelCallLater(&CustomerControl::OrderComplete);
    if (bubble) bubble->setActive(false);
    if (customerManager) customerManager->CustomerLeft(*this);
    stopSequence(moveCoro);
    moveCoro = startSequence(MoveOutCorotine());
}

engine::Sequence CustomerControl::MoveOutCorotine() {
    trigger("Holding_Walk");
    const vec3 startPos = transform().position();
    const int r = world().random().range(-2, 2);
    moveOutPos = startPos + vec3(1, 0, 0) * 10.0f + vec3(0, 0, -1) * static_cast<float>(r);
    startSequence(RotateTowardsTarget(moveOutPos));
    for (engine::Flight flight(startPos, moveOutPos, orInstant(walkingSpeed), time().stepTime);
         !flight.done();) {
        transform().setPosition(flight.step());
        co_await engine::waitPhysicsStep();
    }
    transform().setPosition(moveOutPos);
    world().destroy(object());
}

engine::Sequence CustomerControl::RotateTowardsTarget(vec3 targetPos) {
    const float duration = walkingSpeed > 0.0f ? 1.0f / walkingSpeed : 0.0f;
    const quat start = transform().rotation();
    const vec3 from = transform().position();
    const quat target =
        engine::distance(targetPos, from) > 1e-6f ? engine::lookRotation(targetPos - from) : start;
    float e = 0.0f;
    while (e < duration) {
        transform().setRotation(engine::slerp(start, target, e / duration));
        co_await engine::waitFrame();
        e += time().frameTime;
    }
    transform().setRotation(target);
}

} // namespace farmstead
