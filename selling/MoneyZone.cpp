// The money pile. Notes lie in 5 x 5 layers; a payment that does not fit is cut, and one
// into a full pile is lost. Collection credits the whole pile at once at today's price.
#include "selling/MoneyZone.h"

#include "core/SoundManager.h"
#include "economy/MoneyManager.h"
#include "engine/Body.h"
#include "engine/Motion.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "player/FarmerVolume.h"
#include "player/Player.h"

namespace farmstead {

using engine::vec3;

std::string MoneyZone::checkContent() const {
    // Every note on the pile is a live object.
    if (capacity < 0 || capacity > kMostNotes)
        return "field 'capacity': " + std::to_string(capacity) + " bank notes; from 0 to " +
               std::to_string(kMostNotes);
    return {};
}

void MoneyZone::fields(engine::FieldVisitor& v) {
    v.field("moneyObj", moneyObj);
    v.field("hor_margin", hor_margin);
    v.field("ver_margin", ver_margin);
    v.field("capacity", capacity);
    v.field("MaxWord", MaxWord);
}

// Whoever sets the pile up calls this first: until a player is given, isFarmer turns every volume
// away and nothing can be collected. A null player leaves playerObj null as well.
void MoneyZone::SetData(MoneyManager* _moneyManager, Player* _player, FarmManager* _farmManager) {
    moneyManager = _moneyManager;
    player = _player;
    playerObj = _player ? &_player->object() : nullptr;
    farmManager = _farmManager;
}

// Gives the place of the next note from the number already on display, so it must be read before
// that note joins displayMoneys. With 32 notes shown, layer is 1 and m is 7, which puts the note
// one margin along x, two along z and one layer up.
vec3 MoneyZone::GetPosition() const {
    const int n = static_cast<int>(displayMoneys.size());
    const int layer = n / 25, m = n % 25;
    return transform().position() + vec3(hor_margin * static_cast<float>(m / 5),
                                         ver_margin * static_cast<float>(layer),
                                         hor_margin * static_cast<float>(m % 5));
}

void MoneyZone::AddMoney(int amount, bool withDelay) {
    if (isMax) return;
    // Zero does not mean an empty payment here: it is replaced by a random number of notes.
    if (amount == 0) amount = world().random().range(3, 10);
    if (amount < 0) {
        world().log().warning("a payment of " + std::to_string(amount) +
                              " notes into the money pile was ignored");
        return;
    }
    // With capacity 60 and 55 notes counted, a payment of 8 raises the full sign and is cut to 5.
    // One of exactly 5 fits, and the sign then waits for the next payment.
    if (numOfMoney + amount > capacity) {
        Full();
        amount = std::max(capacity - numOfMoney, 0);
    }
    // The counters hold what was paid, not what is shown: they rise before any note is made, and
    // CollectMoney pays by them even if a note could not be instantiated.
    targetAmount += amount;
    numOfMoney += amount;
    for (int i = 0; i < amount; ++i) {
        engine::SceneObject* note = world().instantiate(moneyObj, nullptr);
        if (!note) continue;
        note->transform().setPosition(GetPosition());
        note->transform().setParent(&transform(), true);
        displayMoneys.emplace_back(*note);
        // With a delay the notes appear one after another, 0.05 seconds apart: note 0 at once,
        // note 10 after half a second. All are on the pile's list from the start, so they can be
        // collected while still hidden.
        startSequence(MoneyCoro(withDelay ? static_cast<float>(i) : 0.0f, *note));
    }
}

engine::Sequence MoneyZone::MoneyCoro(float delayTime, engine::Ref<engine::SceneObject> money) {
    if (delayTime <= 0.0f || !money) co_return;
    money->setActive(false);
    co_await engine::waitSeconds(delayTime * 0.05);
    // The note may have been collected or stolen during the wait, so the handle is tested again.
    if (money) money->setActive(true);
}

void MoneyZone::Full() {
    if (isMax) return;
    isMax = true;
    if (MaxWord) MaxWord->setActive(true);
}

// Like Full, this acts only on a change of state, so the sign is switched once however often it is
// called.
void MoneyZone::UnFull() {
    if (!isMax) return;
    isMax = false;
    if (MaxWord) MaxWord->setActive(false);
}

bool MoneyZone::isFarmer(const engine::Volume& other) const {
    return player && player->isActive && isFarmerSolidVolume(other, playerObj.get());
}

void MoneyZone::onTriggerEnter(engine::Volume& other) {
    if (!isFarmer(other)) return;
    // AddMoney, CollectMoney and BeingStealAllMoney leave the two counters equal when they return,
    // so a difference here means that a collection is still under way.
    if (targetAmount != numOfMoney) {
        world().log().info("targetAmount != numOfMoney");
        if (isCollecting) world().log().info("isCollecting");
        return;
    }
    if (isCollecting) {
        world().log().info("isCollecting");
        return;
    }
    if (targetAmount > 0) CollectMoney();
}

// Covers the farmer who already stands on the pile when a payment comes in, for whom no new enter
// event is raised. It tests the same conditions as onTriggerEnter, without the log lines.
void MoneyZone::onTriggerStay(engine::Volume& other) {
    if (!isFarmer(other)) return;
    if (targetAmount == numOfMoney && targetAmount > 0 && !isCollecting) CollectMoney();
}

void MoneyZone::CollectMoney() {
    // The sum is taken before the counters are cleared: 12 notes at a price of 2.5 credit 30.
    const float amount = productPrice * static_cast<float>(numOfMoney);
    if (moneyManager) moneyManager->AddMoneyWithCount(amount, 0, false);
    if (farmManager) farmManager->AddMoneyEffect(amount);
    isCollecting = true;
    FlyingMoneys = std::move(displayMoneys);
    // A moved-from vector has no guaranteed content. GetPosition counts this list, so it must be
    // truly empty for the next payment to start at the first slot.
    displayMoneys.clear();
    numOfMoney = 0;
    if (SoundManager::instance) SoundManager::instance->PlayVibration_Light();
    // Every second note is destroyed on the spot and the others fly, so of five notes the first,
    // third and fifth vanish and two reach the farmer. The credit is not affected.
    bool shouldDelete = true;
    for (auto& note : FlyingMoneys) {
        if (note) startSequence(FlyMoneyToPlayerCoro(note, shouldDelete));
        shouldDelete = !shouldDelete;
    }
    // Each flight holds its own handle to its note, so the list can be dropped while they are
    // still in the air.
    FlyingMoneys.clear();
    if (isMax) UnFull();
    isCollecting = false;
    targetAmount = 0;
    // Raised once the counters are zero and the sign is off, so listeners find an empty pile.
    if (!onMoneyCollected.empty()) onMoneyCollected.raise();
    if (SoundManager::instance) SoundManager::instance->PlayMoneySound();
}

// Empties the pile without crediting anyone. Notes already flying to the farmer are no longer in
// displayMoneys and carry on.
void MoneyZone::BeingStealAllMoney() {
    numOfMoney = 0;
    targetAmount = 0;
    if (isMax) UnFull();
    for (auto& note : displayMoneys)
        if (note) world().destroy(*note);
    displayMoneys.clear();
}

engine::Sequence MoneyZone::FlyMoneyToPlayerCoro(engine::Ref<engine::SceneObject> money, bool shouldDelete) {
    if (!money) co_return;
    if (shouldDelete) {
        world().destroy(*money);
        co_return;
    }
    engine::Random& rnd = world().random();
    // Burst up and out, spinning.
    {
        const vec3 start = money->transform().position();
        const float x = rnd.range(-2.0f, 2.0f);
        const float y = rnd.range(3.0f, 6.0f);
        const float z = rnd.range(-1.0f, 1.0f);
        const vec3 target = start + vec3(x, y, z);
        engine::Flight flight(start, target, 13.0f, time().frameTime);
        const vec3 unit = rnd.pointInUnitSphere();
        const vec3 spin = unit * static_cast<float>(rnd.range(3, 20));
        while (!flight.done() && money) {
            // The turn is applied once per frame on top of the last one, so the note keeps
            // spinning for as long as the burst lasts.
            money->transform().setLocalRotation(money->transform().localRotation() * engine::euler(spin));
            money->transform().setPosition(flight.step());
            co_await engine::waitFrame();
        }
    }
    if (!money) co_return;
    // Home in on the farmer wherever it walks.
    {
        const vec3 start = money->transform().position();
        const vec3 farmerAt = playerObj ? playerObj->transform().position() : start;
        // The pace is measured to a point beside the farmer, the flight ends on the farmer.
        const float step =
            engine::flightStep(10.0f, engine::distance(farmerAt + vec3(1, 1, 1), start), time().frameTime);
        engine::Flight flight = engine::Flight::withStep(start, farmerAt + vec3(0, 1, 0), step);
        while (money) {
            // The target is renewed each frame while the step keeps the size worked out at the
            // start. Without a farmer object the note just rises one unit above where the burst
            // ended.
            flight.retarget((playerObj ? playerObj->transform().position() : start) + vec3(0, 1, 0));
            money->transform().setPosition(flight.step());
            co_await engine::waitFrame();
            // Tested after the wait, so the note is seen at its end point for a frame before it is
            // destroyed.
            if (flight.done()) break;
        }
    }
    if (money) world().destroy(*money);
}

} // namespace farmstead
