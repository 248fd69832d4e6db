// Plots. The harvest is counted at once through the farm; the thrown products are only a
// show that ends when each lands on whoever harvested. A crab hole instead keeps crabs
// walking about and counts each one caught.
#include "farm/Production.h"
#include "farm/BoxPoint.h"

#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "economy/MoneyManager.h"
#include "engine/Body.h"
#include "engine/ClipPlayer.h"
#include "engine/Motion.h"
#include "engine/World.h"
#include "farm/CrabControl.h"
#include "farm/FarmManager.h"
#include "farm/OverlapChecker.h"
#include "player/Player.h"
#include "presentation/AppearScript.h"
#include "workers/Helper.h"

#include <algorithm>
#include <cmath>

namespace farmstead {

using engine::vec3;

// rebornTime and price are not read from content; they keep their defaults until SetData hands
// them over.
void Production::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("looseNum", looseNum);
    v.field("LooseObjs", LooseObjs);
    // Read after productionType: a tomato plant names its own tomatoes here.
    if (productionType == ProductionType::Tomato)
        v.field("BornObjs", bornTomatoes);
    else
        v.field("BornObjs", BornObjs);
    v.field("babyProduct", babyProduct);
    v.field("withEffect", withEffect);
    v.field("collectEffect", collectEffect);
    v.field("egg_Y", egg_Y);
    v.field("fieldAreaBox", fieldAreaBox);
    v.field("overlapChecker", overlapChecker);
    v.field("WoolPoints", WoolPoints);
    v.field("BornWool", BornWool);
    v.field("walkingAreaBox", walkingAreaBox);
    v.field("crabObj", crabObj);
    v.field("maxCrabNum", maxCrabNum);
}

// Returns the first problem found, or an empty string when the plot is accepted. The type-specific
// checks come last, after the listing and the two ranges that apply to every type.
std::string Production::checkContent() const {
    // A plot is configured only by the farm that lists it.
    const FarmManager* farm = nullptr;
    // The climb starts at the parent and stops at the nearest FarmManager, so being listed by a
    // farm further up does not count.
    for (const engine::Transform* t = transform().parent(); t && !farm; t = t->parent())
        farm = t->object().getComponent<FarmManager>();
    const bool listed = farm && std::any_of(farm->allFields.begin(), farm->allFields.end(),
                                            [this](const auto& f) { return f.get() == this; });
    if (!listed) return "no farm above this plot lists it in its allFields";
    // Each harvest throws looseNum products and a crab hole keeps maxCrabNum crabs, every one a
    // live object: a plot asks for a handful, never thousands.
    if (looseNum < 0 || looseNum > kMostLoose)
        return "field 'looseNum': " + std::to_string(looseNum) + " thrown products per harvest; from 0 to " +
               std::to_string(kMostLoose);
    if (maxCrabNum < 0 || maxCrabNum > kMostCrabs)
        return "field 'maxCrabNum': " + std::to_string(maxCrabNum) + " crabs on a hole; from 0 to " +
               std::to_string(kMostCrabs);
    // The types need different fields: a crab hole has no ripe product to throw, a sheep shows its
    // coat, and a tomato plant uses its own tomatoes. An egg falls through and must pass the ripe
    // product checks as well.
    switch (productionType) {
    case ProductionType::Crab:
        if (!crabObj) return "field 'crabObj': a crab hole needs its crab template";
        if (!walkingAreaBox) return "field 'walkingAreaBox': a crab hole needs the crabs' walking area";
        break;
    case ProductionType::Sheep:
        if (!BornWool) return "field 'BornWool': a sheep needs its wool coat";
        if (LooseObjs.empty()) return "field 'LooseObjs': a sheep needs its wool tufts";
        break;
    case ProductionType::Tomato:
        if (LooseObjs.empty()) return "field 'LooseObjs': a plant needs its thrown tomato";
        break;
    case ProductionType::Egg:
        if (!fieldAreaBox) return "field 'fieldAreaBox': an egg needs the area it is laid in";
        [[fallthrough]];
    default:
        if (BornObjs.empty()) return "field 'BornObjs': a plot needs at least one ripe product";
        // With looseNum 0 the throwing loop in LooseObj makes no pass, so an empty list is
        // accepted then.
        if (LooseObjs.empty() && looseNum > 0) return "field 'LooseObjs': a plot needs its thrown product";
        break;
    }
    return {};
}

// May be called again to change the interval or price of a running plot. The manager, player and
// helper may each be null: the matching reference is then empty, and the harvest, flight and
// payout code tests it before use.
void Production::SetData(FarmManager& _farmManager, GameManager* _gameManager, Player* _player,
                         Helper* _helper, float _rebornTime, float _price) {
    farmManager = _farmManager;
    moneyManager = _gameManager ? _gameManager->getComponent<MoneyManager>() : nullptr;
    player = _player;
    playerObj = _player ? &_player->object() : nullptr;
    helperObj = _helper ? &_helper->object() : nullptr;
    rebornTime = _rebornTime;
    price = _price;
    if (productionType == ProductionType::Crab) {
        genCrabInterval = rebornTime;
        // isUnlocked turns true in onFirstFrame, so an earlier call just stores the values, and
        // the starting crabs are then created with the stored price.
        if (isUnlocked) {
            if (isActivated()) {
                // Restarting drops a wait begun with the old interval, so the new one counts at
                // once. An inactive hole is left alone because onActivate starts the loop with the
                // stored rebornTime.
                stopSequence(genCrabCoro);
                genCrabCoro = startSequence(GenCrabCoro());
            }
            for (auto& crab : crabs)
                if (crab) crab->price = price;
        }
    }
}

void Production::onActivate() {
    if (productionType != ProductionType::Crab) return;
    genCrabInterval = rebornTime;
    // The old handle is stopped first so that showing the hole again cannot leave two loops adding
    // crabs side by side.
    stopSequence(genCrabCoro);
    genCrabCoro = startSequence(GenCrabCoro());
}

// A crab hole is filled with crabs here and leaves before SetBorn, since isBorn plays no part in
// its catches; they are reported through BeingCaught.
void Production::onFirstFrame() {
    if (productionType == ProductionType::Crab) {
        isUnlocked = true;
        SetStartCrabs();
        return;
    }
    SetBorn(true);
    isUnlocked = true;
}

void Production::onTriggerEnter(engine::Volume& other) {
    if (!isBorn || productionType == ProductionType::Crab) return;
    // A volume may belong to a part of a larger figure, so the body's object is compared when
    // there is one. Otherwise a hit by a child volume would not match playerObj or helperObj.
    engine::Body* body = other.attachedBody();
    engine::SceneObject* entering = body ? &body->object() : &other.object();
    if (playerObj && entering == playerObj.get()) {
        if (player && player->isActive) BeingHarvest(false);
    } else if (helperObj && entering == helperObj.get()) {
        BeingHarvest(true);
    }
}

// Returns a pointer into the list, valid while that list is unchanged, or null when it is empty.
// Using the draw as an index relies on range leaving out its upper end.
const engine::Template* Production::randomOf(const std::vector<engine::Template>& list) {
    if (list.empty()) return nullptr;
    return &list[static_cast<std::size_t>(world().random().range(0, static_cast<int>(list.size())))];
}

// Does nothing when the product is already ripe, so a repeated call cannot put a second one on the
// plot. isJustBorn adds the appearing animation.
void Production::SetBorn(bool isJustBorn) {
    if (isBorn) return;
    switch (productionType) {
    case ProductionType::Sheep:
        if (BornWool) {
            BornWool->setActive(true);
            if (isJustBorn) startSequence(WoolPop(2.0f));
        }
        isBorn = true;
        return;
    case ProductionType::Tomato:
        for (auto& tomato : bornTomatoes) {
            if (!tomato) continue;
            tomato->setActive(true);
            if (isJustBorn)
                if (auto* appear = tomato->getComponent<AppearScript>()) appear->setEnabled(true);
        }
        break;
    default:
        if (const engine::Template* pick = randomOf(BornObjs)) {
            if (engine::SceneObject* born = world().instantiate(*pick, &transform())) {
                const float h = born->transform().position().y;
                born->transform().setLocalPosition(vec3(0, h, 0));
                currentBornObj = born;
                if (isJustBorn) AppearScript::giveTo(*born);
            }
        }
        break;
    }
    isBorn = true;
    if (babyProduct) babyProduct->setActive(false);
    // Comes after currentBornObj is set, because placing the egg also sets that object's height.
    if (productionType == ProductionType::Egg) PlaceEgg();
}

// Moves the whole plot, with the egg as its child, to a random ground spot at height 0. It takes
// the first spot the checker finds free, or the first one drawn if there is no checker. After ten
// overlapping tries the plot stays at the tenth spot.
void Production::PlaceEgg() {
    if (!fieldAreaBox) return;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const vec3 p = GetRandomPointInsideCollider(*fieldAreaBox);
        transform().setPosition(vec3(p.x, 0, p.z));
        if (currentBornObj) currentBornObj->transform().setLocalPosition(vec3(0, egg_Y, 0));
        if (!overlapChecker || !overlapChecker->CheckIfEggOverlapped()) return;
    }
}

// Swells the coat to 1.15 and then settles it at 1. With speed 2 the first part gains 2 * 0.5 = 1
// per second and lasts about a second; the second gains 2 per second and lasts about half that.
// The coat is tested after every wait because it may have gone meanwhile.
engine::Sequence Production::WoolPop(float speed) {
    engine::Ref<engine::SceneObject> wool = BornWool;
    if (!wool) co_return;
    const vec3 from = wool->transform().localScale();
    float t = 0.0f;
    while (t <= 1.0f) {
        t += time().frameTime * speed * 0.5f;
        wool->transform().setLocalScale(engine::lerp(from, vec3(1.15f), t));
        co_await engine::waitEndOfFrame();
        if (!wool) co_return;
    }
    // The scale is read back instead of assumed to be 1.15, so the second part begins exactly
    // where the last uneven frame step left the first.
    const vec3 reached = wool->transform().localScale();
    t = 0.0f;
    while (t <= 1.0f) {
        t += time().frameTime * speed;
        wool->transform().setLocalScale(engine::lerp(reached, vec3(1.0f), t));
        co_await engine::waitEndOfFrame();
        if (!wool) co_return;
    }
}

void Production::BeingHarvest(bool toHelper) {
    // Cleared before anything else, so further entries are ignored until StartGrowthing ripens the
    // plot again.
    isBorn = false;
    if (farmManager) farmManager->ReceiveHaverst();
    if (!toHelper) {
        if (player) player->InHaverst();
        if (SoundManager::instance) {
            SoundManager::instance->PlayVibration_Light();
            SoundManager::instance->PlayHarvestSound();
        }
        if (!onHarvest.empty()) onHarvest.raise();
    }
    if (babyProduct) babyProduct->setActive(true);
    if (currentBornObj) world().destroy(*currentBornObj);
    currentBornObj.reset();
    LooseObj(toHelper);
    // Regrowth is timed from the harvest itself and does not wait for the thrown products to land.
    callLater(&Production::StartGrowthing, rebornTime);
    if (withEffect && collectEffect) {
        if (engine::SceneObject* effect = world().instantiate(collectEffect, &transform())) {
            effect->transform().setLocalPosition(vec3(0));
            engine::playParticles(*effect);
            world().destroy(*effect, 5.0);
        }
    }
}

// A product without a Body gets no push but still takes its flight, since FlyTo moves the
// transform directly.
void Production::push(engine::SceneObject& product, vec3 force) {
    if (auto* body = product.getComponent<engine::Body>())
        body->addForce(force, engine::ForceKind::Continuous);
}

engine::SceneObject* Production::createLoose(const engine::Template& source) {
    return world().instantiate(source, &transform());
}

void Production::LooseObj(bool toHelper) {
    engine::Random& rnd = world().random();
    const vec3 up(0, 1, 0);
    const vec3 origin = transform().position();
    // Gives the unit direction from the plot to an object, or zero when the two practically
    // coincide, where normalizing would divide by zero.
    auto dirTo = [&](const engine::SceneObject& o) {
        const vec3 d = o.transform().position() - origin;
        return glm::length(d) < 0.00001f ? vec3(0) : glm::normalize(d);
    };
    // A plant throws one product for each of its tomatoes, whatever looseNum says. The tomatoes
    // are hidden, not destroyed, because SetBorn shows the same ones again.
    if (productionType == ProductionType::Tomato) {
        if (LooseObjs.empty()) return;
        for (auto& tomato : bornTomatoes) {
            if (!tomato) continue;
            tomato->setActive(false);
            engine::SceneObject* product = createLoose(LooseObjs.front());
            if (!product) continue;
            // The position must be set before the push, because dirTo measures from where the
            // product stands now.
            product->transform().setPosition(tomato->transform().position());
            push(*product, dirTo(*product) * (100.0f * rnd.range(0.5f, 1.5f)) + up * 100.0f);
            startSequence(FlyToPlayer(*product, 1.0f, toHelper));
        }
        return;
    }
    if (productionType == ProductionType::Sheep) {
        LooseWoolByHarvest(toHelper);
        return;
    }
    // The number varies by a fifth either way and is cut to a whole: 3 gives 2.4 to 3.6, so 2 or
    // 3, and 10 gives 8 to 12. A single product is kept apart because 0.8 to 0.99 would be cut to
    // 0.
    const int count =
        looseNum == 1 ? 1
                      : static_cast<int>(std::trunc(static_cast<float>(looseNum) * rnd.range(0.8f, 1.2f)));
    for (int i = 0; i < count; ++i) {
        const engine::Template* pick = randomOf(LooseObjs);
        if (!pick) return;
        engine::SceneObject* product = createLoose(*pick);
        if (!product) continue;
        engine::Transform& t = product->transform();
        if (productionType == ProductionType::Egg) {
            // The egg starts on the plot's own vertical axis, so on an upright plot dirTo adds no
            // sideways spread and the egg simply hops.
            t.setLocalPosition(vec3(0, egg_Y, 0));
            // Level 3 sends the farmer's own harvest to the machine; what the helper gathers goes
            // to the helper at any level.
            if (!toHelper && player && player->equipmentLv == 3) {
                startSequence(FlyToEggMachine(*product));
            } else {
                push(*product, dirTo(*product) * (50.0f * rnd.range(0.5f, 1.5f)) + up * 250.0f);
                startSequence(FlyToPlayer(*product, 1.0f, toHelper));
            }
            continue;
        }
        const int a = rnd.range(0, 360);
        // Products start on a small ring around the plot, since one placed right at the origin
        // would get no direction from dirTo.
        t.setPosition(origin +
                      engine::angleAxis(static_cast<float>(a), transform().up()) * vec3(0.1f, 0.1f, 0));
        t.setRotation(rnd.rotation());
        t.setLocalScale(t.localScale() * rnd.range(0.9f, 1.1f));
        // For example, angle 0 puts the product at (0.1, 0.1, 0) from the plot, a direction of
        // about (0.71, 0.71, 0). With a draw of 1.0 the force is about (42, 242, 0): mostly
        // upwards, with a little spread.
        push(*product, dirTo(*product) * (60.0f * rnd.range(0.5f, 1.0f)) + up * 200.0f);
        startSequence(FlyToPlayer(*product, 1.0f, toHelper));
    }
}

void Production::LooseWoolByHarvest(bool toHelper) {
    engine::Random& rnd = world().random();
    if (BornWool) BornWool->setActive(false);
    // The tufts hang under the farmer's parent, or the plot's own parent without a farmer, and not
    // under the plot, so they do not move along with it.
    engine::Transform* parent = playerObj ? playerObj->transform().parent() : transform().parent();
    // The number of tufts follows the wool points, one for each that still exists; looseNum is not
    // used for a sheep.
    for (auto& point : WoolPoints) {
        if (!point) continue;
        const engine::Template* pick = randomOf(LooseObjs);
        if (!pick) return;
        engine::SceneObject* tuft = world().instantiate(*pick, parent);
        if (!tuft) continue;
        engine::Transform& t = tuft->transform();
        t.setPosition(point->position());
        t.setRotation(rnd.rotation());
        t.setLocalScale(t.localScale() * rnd.range(0.9f, 1.1f));
        push(*tuft, vec3(0, 1, 0) * (150.0f * rnd.range(0.5f, 1.5f)));
        if (!toHelper && player && player->equipmentLv == 3)
            startSequence(FlyToWoolMachine(*tuft, 0.1f));
        else
            startSequence(FlyToPlayer(*tuft, 3.0f, toHelper));
    }
}

// Carries a product to its target and destroys it there. It is also destroyed when the target is
// absent at the start or vanishes on the way, so no product is left lying about.
engine::Sequence Production::FlyTo(engine::Ref<engine::SceneObject> obj,
                                   engine::Ref<engine::Transform> target, vec3 raise) {
    if (!obj) co_return;
    // A kinematic body no longer answers to forces or gravity, which would otherwise pull against
    // the positions set below.
    if (auto* body = obj->getComponent<engine::Body>()) body->isKinematic = true;
    if (!target) {
        world().destroy(*obj);
        co_return;
    }
    // The goal follows the moving catcher.
    engine::Flight flight(obj->transform().position(), target->position() + raise, 10.0f, time().frameTime);
    for (;;) {
        // A target that is gone ends the show where the product is.
        if (!target) break;
        flight.retarget(target->position() + raise);
        obj->transform().setPosition(flight.step());
        co_await engine::waitFrame();
        if (!obj) co_return;
        if (flight.done()) break;
    }
    world().destroy(*obj);
}

// The wait leaves time for the push from LooseObj to play out under physics. The target is looked
// up after it, so a helper or farmer set meanwhile through SetData is the one flown to, and the
// goal lies one unit above its position.
engine::Sequence Production::FlyToPlayer(engine::Ref<engine::SceneObject> obj, float waitTime,
                                         bool toHelper) {
    co_await engine::waitSeconds(waitTime);
    if (!obj) co_return;
    engine::Ref<engine::Transform> target = toHelper ? (helperObj ? &helperObj->transform() : nullptr)
                                                     : (playerObj ? &playerObj->transform() : nullptr);
    co_await engine::waitFor(startSequence(FlyTo(obj, target, vec3(0, 1, 0))));
}

engine::Sequence Production::FlyToWoolMachine(engine::Ref<engine::SceneObject> obj, float delayTime) {
    co_await engine::waitSeconds(delayTime);
    if (!obj) co_return;
    // Wool shares the eggs' target transform. Without a player the target is empty and FlyTo
    // removes the tuft at once.
    engine::Ref<engine::Transform> target = player ? player->EggMachineTransform : nullptr;
    co_await engine::waitFor(startSequence(FlyTo(obj, target, vec3(0))));
}

engine::Sequence Production::FlyToEggMachine(engine::Ref<engine::SceneObject> obj) {
    if (!obj) co_return;
    // Set already here, before FlyTo does the same, so that physics does not disturb the shaking.
    if (auto* body = obj->getComponent<engine::Body>()) body->isKinematic = true;
    engine::Random& rnd = world().random();
    const vec3 o = obj->transform().localPosition();
    // Both the time of a shake and its reach shrink to 80 percent each round: 0.08, then 0.064,
    // down to about 0.033 in a fifth. Five shakes together take roughly 0.27 seconds.
    float d = 0.1f, m = 0.1f;
    const int shakes = rnd.range(1, 6);
    for (int i = 0; i < shakes; ++i) {
        d *= 0.8f;
        m *= 0.8f;
        const float gx = m * rnd.range(-1.0f, 1.0f);
        const float gz = m * rnd.range(-1.0f, 1.0f);
        // The goal is laid out around the plot's centre at egg_Y, which matches the spot where
        // LooseObj has just put the egg.
        const vec3 g(gx, egg_Y, gz);
        for (engine::TimedLeg leg(o, g, d); leg.running();) {
            leg.advance(time().frameTime);
            obj->transform().setLocalPosition(leg.position());
            co_await engine::waitFrame();
            if (!obj) co_return;
        }
        // Back to the resting spot after each shake, so that the offsets do not add up into a
        // drift.
        obj->transform().setLocalPosition(o);
    }
    engine::Ref<engine::Transform> target = player ? player->EggMachineTransform : nullptr;
    co_await engine::waitFor(startSequence(FlyTo(obj, target, vec3(0))));
}

// To be called once per caught crab, since each call lowers the count and reports one harvest to
// the farm. The lower count is what lets GenCrabCoro bring a replacement. A catch by the helper
// does not raise onHarvest.
void Production::BeingCaught(CrabControl& crab, bool byHelper) {
    if (!byHelper && !onHarvest.empty()) onHarvest.raise();
    auto it = std::find_if(crabs.begin(), crabs.end(), [&](const auto& c) { return c.get() == &crab; });
    if (it != crabs.end()) crabs.erase(it);
    --currentCrabNum;
    if (farmManager) farmManager->ReceiveHaverst();
}

void Production::GenCrab(bool isStartup) {
    engine::SceneObject* o = world().instantiate(crabObj, &transform());
    if (!o) return;
    auto* crab = o->getComponent<CrabControl>();
    if (!crab) {
        world().log().error("crab template '" + crabObj.name + "' has no CrabControl");
        // The faulty object is removed before it is listed or counted, so currentCrabNum stands
        // for crabs that were really set up.
        world().destroy(*o);
        return;
    }
    // The crab gets the price of this moment; a later SetData passes a new one on to the crabs in
    // the list.
    crab->Setup(playerObj.get(), helperObj.get(), farmManager.get(), moneyManager.get(), *this, price,
                walkingAreaBox.get(), isStartup);
    crabs.emplace_back(*crab);
    ++currentCrabNum;
}

void Production::SetStartCrabs() {
    for (int i = 0; i < maxCrabNum; ++i) GenCrab(true);
}

// Runs until its handle is stopped and adds at most one crab a round. With an interval of 5
// seconds, a hole short of crabs gains one every 5.1 to 7 seconds, as the random delay comes on
// top.
engine::Sequence Production::GenCrabCoro() {
    for (;;) {
        if (currentCrabNum < maxCrabNum) {
            co_await engine::waitSeconds(world().random().range(0.1f, 2.0f));
            GenCrab(false);
        }
        // The interval is read anew each round, and a negative one counts as zero.
        co_await engine::waitSeconds(std::max(genCrabInterval, 0.0f));
    }
}

vec3 Production::GetRandomPointInsideCollider(const engine::BoxVolume& box) {
    return randomPointInBox(world().random(), box);
}

// Pays the price as it stands at the call, and nothing without a money manager. It differs from
// the helper's payout just in the last argument, false here and true there.
void Production::AddMoney() {
    if (moneyManager) moneyManager->AddMoneyWithCount(price, 0, false);
}

void Production::AddMoneyFromHelper() {
    if (moneyManager) moneyManager->AddMoneyWithCount(price, 0, true);
}

} // namespace farmstead
