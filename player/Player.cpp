// The farmer. Movement runs each physics step; harvest animations end by a delayed call
// that a stream of harvests keeps pushing back; the water jumps move the farmer directly
// while isZooming keeps the movement step off the body.
#include "player/Player.h"

#include "engine/Camera.h"
#include "engine/Motion.h"
#include "engine/World.h"
#include "player/BoatControl.h"
#include "player/Collected.h"
#include "player/PierControl.h"

#include <cmath>
#include <cstring>

namespace farmstead {

using engine::vec3;

namespace {

// Multiplied by the step time in onPhysicsStep, so a half turn of 180 degrees takes 180 / 500 =
// 0.36 seconds at whatever step length.
constexpr float kTurnDegreesPerSecond = 500.0f;
// Compared with the length of the stick vector, not with each axis: 0.05 on both axes gives about
// 0.07 and counts as rest.
constexpr float kDeadZone = 0.1f;

// Keep leaves a volume as the previous level or the scene set it, which is not the same as Off.
enum class Vol { Off, On, Keep };
enum class Stack { Normal, Upper, Unchanged };
// Stay writes no position for this column, though a row with idleReset still puts the character at
// the origin.
enum class CharAt { Stay, Origin, Lv2, Lv3 };

// One row is the full answer to a level change. SetEquipment applies it from left to right, and a
// row uses at most one of idleReset, idleOnly and pose, so a single animation trigger is fired for
// it.
struct EquipmentRow {
    bool idleReset; // status Idle, trigger "Idle", character at the origin
    bool idleOnly;  // status Idle and trigger "Idle", character left where it is
    CharAt character;
    const char* pose; // trigger set with "WalkingSpeed" 0, or null
    Vol normal, trolley, car;
    Stack stack;
};

// Per farm and equipment level 0 to 3: what the figure, the volumes and the stack do.
const EquipmentRow kWheat[4] = {
    {true, false, CharAt::Stay, nullptr, Vol::Off, Vol::Off, Vol::Off, Stack::Normal},
    {false, false, CharAt::Origin, nullptr, Vol::On, Vol::Off, Vol::Off, Stack::Normal},
    {false, false, CharAt::Lv2, "Harvest_2", Vol::Off, Vol::On, Vol::Off, Stack::Normal},
    {false, false, CharAt::Lv3, "Harvest_3", Vol::Off, Vol::Off, Vol::On, Stack::Upper},
};
// The car volume is Off even at level 3, because VacumnOn and VacumnOff switch it there. No row
// moves the character.
const EquipmentRow kSheep[4] = {
    {false, true, CharAt::Stay, nullptr, Vol::On, Vol::Off, Vol::Off, Stack::Normal},
    {false, true, CharAt::Stay, nullptr, Vol::On, Vol::Off, Vol::Off, Stack::Normal},
    {false, false, CharAt::Stay, "Idle", Vol::On, Vol::On, Vol::Off, Stack::Normal},
    {false, false, CharAt::Stay, "Sheep_3", Vol::On, Vol::Off, Vol::Off, Stack::Upper},
};
// The normal volume is written at level 0 alone; the higher levels inherit its state.
const EquipmentRow kCrab[4] = {
    {true, false, CharAt::Stay, nullptr, Vol::On, Vol::Off, Vol::Off, Stack::Normal},
    {true, false, CharAt::Stay, nullptr, Vol::Keep, Vol::Off, Vol::Off, Stack::Normal},
    {true, false, CharAt::Stay, nullptr, Vol::Keep, Vol::On, Vol::Off, Stack::Normal},
    {false, false, CharAt::Lv3, "Crab_3", Vol::Keep, Vol::Off, Vol::On, Stack::Upper},
};
// As with the sheep, level 3 leaves the car volume to VacumnOn and VacumnOff.
const EquipmentRow kEgg[4] = {
    {true, false, CharAt::Stay, nullptr, Vol::On, Vol::Off, Vol::Off, Stack::Normal},
    {true, false, CharAt::Stay, nullptr, Vol::On, Vol::Off, Vol::Off, Stack::Normal},
    {false, false, CharAt::Lv2, "Egg_2", Vol::On, Vol::On, Vol::Off, Stack::Normal},
    {false, false, CharAt::Origin, "Egg_3", Vol::On, Vol::Off, Vol::Off, Stack::Upper},
};
// The normal volume is Keep in all four rows, so a level change does not touch it. Level 0 also
// leaves the stacking point where it was.
const EquipmentRow kTomato[4] = {
    {true, false, CharAt::Stay, nullptr, Vol::Keep, Vol::Off, Vol::Off, Stack::Unchanged},
    {true, false, CharAt::Stay, nullptr, Vol::Keep, Vol::Off, Vol::Off, Stack::Normal},
    {false, false, CharAt::Lv2, "Tomato_2", Vol::Keep, Vol::On, Vol::Off, Stack::Normal},
    {false, false, CharAt::Lv3, "Tomato_3", Vol::Keep, Vol::Off, Vol::On, Stack::Upper},
};

// The result points to four rows, so the caller must have checked the level as 0 to 3 before
// indexing. Fish has no table and gives null; SetEquipment handles that farm before it gets here.
const EquipmentRow* rowsOf(ProductionType type) {
    switch (type) {
    case ProductionType::Wheat:
        return kWheat;
    case ProductionType::Sheep:
        return kSheep;
    case ProductionType::Crab:
        return kCrab;
    case ProductionType::Egg:
        return kEgg;
    case ProductionType::Tomato:
        return kTomato;
    default:
        return nullptr;
    }
}

// Harvest trigger prefixes, and the level from which a farm's vehicle keeps its own pose.
const char* harvestPrefix(ProductionType type) {
    switch (type) {
    case ProductionType::Wheat:
        return "Harvest_";
    case ProductionType::Sheep:
        return "Sheep_";
    case ProductionType::Crab:
        return "Crab_";
    case ProductionType::Egg:
        return "Egg_";
    case ProductionType::Tomato:
        return "Tomato_";
    default:
        return "";
    }
}

// UnHaverstAni returns to walking or idling below this level. At level 2 a sheep farmer (2 < 3)
// drops the harvest pose, while a wheat farmer (2 < 2 fails) stays in the pose that SetEquipment
// gave.
int harvestLimit(ProductionType type) {
    switch (type) {
    case ProductionType::Sheep:
    case ProductionType::Crab:
        return 3;
    case ProductionType::Fish:
        return 0;
    default:
        return 2;
    }
}

void setVolume(engine::Ref<engine::Volume>& volume, Vol state) {
    if (!volume || state == Vol::Keep) return;
    volume->setEnabled(state == Vol::On);
}

} // namespace

// Set-up values and links are visited here; running state such as equipmentLv, playerStatus and
// isInWater is not.
void Player::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("haverstAniTime", haverstAniTime);
    v.field("waterSplashEffect", waterSplashEffect);
    v.field("equipments", equipments);
    v.field("equipment_0", equipment_0);
    v.field("charObj", charObj);
    v.field("char_Pos_lv2", char_Pos_lv2);
    v.field("char_Pos_lv3", char_Pos_lv3);
    v.field("normalCollider", normalCollider);
    v.field("trolleyCollider", trolleyCollider);
    v.field("carCollider", carCollider);
    v.field("EggMachineTransform", EggMachineTransform);
    v.field("CrabCarAni", CrabCarAni);
    v.field("vacumnEffect", vacumnEffect);
    v.field("collected", collected);
    v.field("animator", animator);
}

// Reports the first missing part, and an empty string means that both are there.
std::string Player::checkContent() const {
    if (!collected) return "field 'collected': a farmer needs its carried stack";
    if (!getComponent<engine::Body>()) return "a farmer needs a Body on its own object";
    return {};
}

void Player::onCreate() {
    rb = getComponent<engine::Body>();
}

// Zero degrees is along +z and 90 along +x, so a camera looking along (1, -1, 0) has heading 90.
// Height is dropped first; a camera looking straight down has no usable direction left and gets 0
// instead of a heading made from rounding noise.
float Player::headingOf(vec3 forward) {
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-5f) return 0.0f;
    return glm::degrees(std::atan2(forward.x, forward.z));
}

void Player::onFirstFrame() {
    playerStatus = PlayerStatus::Idle;
    if (rb) rb->sleepThreshold = 0.0f;
    if (engine::SceneObject* o = world().findByTag("Joystick"))
        joystick = o->getComponent<engine::Joystick>();
    // A controller found in the farmer's own tree replaces the one set through the fields; if none
    // is found, the field's value stays.
    if (auto* found = object().findInTree<engine::AnimationController>(true)) animator = found;
    if (engine::Camera* cam = engine::Camera::main(world())) {
        cameraTransform = cam->transform();
        cameraAngle = headingOf(cam->transform().forward());
    }
    world().time().frameRateTarget = 60;
}

// A farmer without an animator is allowed: this and the two helpers below then do nothing, so
// callers need no test of their own.
void Player::trigger(const std::string& name) {
    if (animator) animator->setTrigger(name);
}

void Player::resetTrigger(const std::string& name) {
    if (animator) animator->resetTrigger(name);
}

void Player::setFloat(const std::string& name, float value) {
    if (animator) animator->setFloat(name, value);
}

// Decides whether starting and stopping may fire "Walking" and "Idle". At higher levels those
// triggers would break the vehicle pose set by SetEquipment; for fish the water decides, not the
// level. The farmer moves either way.
bool Player::walkAnimationApplies() const {
    switch (productionType) {
    case ProductionType::Fish:
        return !isInWater;
    case ProductionType::Sheep:
    case ProductionType::Crab:
        return equipmentLv <= 2;
    default:
        return equipmentLv <= 1;
    }
}

// The rotation is rebuilt when cameraAngle changes and reused otherwise, as this runs in each
// active physics step. The result refers to a member, so a later call can change what it holds.
const engine::quat& Player::cameraTurn() {
    // Compared by bits: a heading of -0 turns by a rotation of another sign than +0.
    if (!haveTurn_ || std::memcmp(&turnAngle_, &cameraAngle, sizeof cameraAngle) != 0) {
        turnAngle_ = cameraAngle;
        turn_ = engine::angleAxis(cameraAngle, vec3(0, 1, 0));
        haveTurn_ = true;
    }
    return turn_;
}

// An inactive farmer returns at once, so his status and animation stay frozen as well as his body.
void Player::onPhysicsStep() {
    if (!isActive) return;
    const float dt = time().stepTime;
    const float h = joystick ? joystick->horizontal() : 0.0f;
    const float vert = joystick ? joystick->vertical() : 0.0f;
    const vec3 d = cameraTurn() * vec3(h, 0, vert);
    // Turning by the camera keeps the length, so this is how far the stick is pushed: 0.6 and 0.8
    // give 1.0.
    const float c = glm::length(d);
    if (!isHeld() && c > kDeadZone) {
        // The direction is not normalised, so half a push adds half the velocity in a step.
        if (rb) rb->addForce(d * speed * dt, engine::ForceKind::VelocityDelta);
        const engine::quat target = engine::lookRotation(d, vec3(0, 1, 0));
        const engine::quat now = transform().rotation();
        // Close to the goal the exact rotation is written, so the turn ends on it instead of
        // creeping around it.
        if (engine::angleBetween(now, target) < 0.01f)
            transform().setRotation(target);
        else
            transform().setRotation(engine::rotateTowards(now, target, kTurnDegreesPerSecond * dt));
        // The status change makes "Walking" fire once per start, not in each step. During a
        // harvest the status is left alone, so the harvest animation is not cut off; the first
        // moving step after it makes the change.
        if (!inHaverst && playerStatus == PlayerStatus::Idle) {
            playerStatus = PlayerStatus::Moving;
            if (walkAnimationApplies()) trigger("Walking");
        }
        setFloat("WalkingSpeed", c);
    } else {
        // Being held takes the same path as releasing the stick. All three axes are cleared in
        // each such step, so the farmer stops at once without sliding.
        if (rb) rb->velocity = vec3(0);
        if (!inHaverst && playerStatus == PlayerStatus::Moving) {
            playerStatus = PlayerStatus::Idle;
            if (walkAnimationApplies()) trigger("Idle");
            setFloat("WalkingSpeed", c);
        }
    }
}

void Player::SetActive(bool _isActive) {
    isActive = _isActive;
    // The body is looked up when rb is not set yet, so this also works before onCreate has run.
    engine::Body* body = rb ? rb.get() : getComponent<engine::Body>();
    if (!body) return;
    if (isActive) {
        body->isKinematic = false;
    } else {
        // The movement step is skipped while inactive and could not clear this, so the old
        // velocity is dropped here and does not carry over to the next activation.
        body->velocity = vec3(0);
        body->isKinematic = true;
    }
}

// Both the base and the current speed are replaced, so the level's factor is gone until
// SetEquipment runs again. With a base of 200 on wheat at level 2, speed is 200 after this call
// and 230 after SetEquipment(2).
void Player::UpdateSpeed(float _speed, int lv) {
    orignalSpeed = speed = _speed;
    // Level 1 gives 1.3 and level 9 gives 3.7; from level 10 on the cap of 4 holds. At level 0 the
    // parameter keeps its last value.
    if (lv > 0) setFloat("EquipmentSpeed", std::min(1.0f + 0.3f * static_cast<float>(lv), 4.0f));
}

void Player::UpdateCapacity(int _capacity) {
    capacity = _capacity;
    if (collected) {
        // The stack holds its own copy of the limit. CheckFull has to follow the write, since a
        // new limit can change whether the same number of products is full.
        collected->capacity = _capacity;
        collected->CheckFull();
    }
}

// Rows are indexed by the numeric value of ProductionType, so they must stay in the order of that
// enum; columns are levels 1 to 3. Level 0, a level out of range or an unknown farm gives the
// neutral factor 1.
float Player::speedFactor(ProductionType type, int level) {
    static const float factors[kFarmCount][3] = {
        {1.0f, 1.15f, 1.0f}, // Wheat
        {1.1f, 1.0f, 1.0f},  // Fish
        {1.0f, 1.2f, 0.8f},  // Sheep
        {1.25f, 1.0f, 1.1f}, // Crab
        {1.0f, 1.1f, 0.8f},  // Egg
        {1.0f, 1.2f, 1.0f},  // Tomato
    };
    const int farm = static_cast<int>(type);
    if (level < 1 || level > 3 || !isFarmIndex(farm)) return 1.0f;
    return factors[farm][level - 1];
}

// Sets the status to Idle even if the stick is pushed; outside a harvest, the next movement step
// then counts as a fresh start.
void Player::idleReset() {
    playerStatus = PlayerStatus::Idle;
    trigger("Idle");
    if (charObj) charObj->transform().setLocalPosition(vec3(0));
}

// Zeroing "WalkingSpeed" lasts until the next moving step, which writes the stick's length again.
void Player::pose(const std::string& name) {
    trigger(name);
    setFloat("WalkingSpeed", 0.0f);
}

void Player::SetEquipment(int index) {
    // This check guards the four-row tables below. A bad level is refused before anything changes,
    // so figure, volumes and speed stay consistent with the old one.
    if (index < 0 || index > 3) {
        world().log().warning("equipment level " + std::to_string(index) + " does not exist (0 to 3); kept " +
                              std::to_string(equipmentLv));
        return;
    }
    // For fish only the level and the speed change here. Equipment and volumes are switched by the
    // water jumps, because they belong to being on the boat.
    if (productionType == ProductionType::Fish) {
        equipmentLv = index;
        speed = orignalSpeed * speedFactor(productionType, index);
        return;
    }
    // The list starts at level 1: level 2 shows entry 1, and level 0 hides them all.
    for (std::size_t i = 0; i < equipments.size(); ++i)
        if (equipments[i]) equipments[i]->setActive(static_cast<int>(i) + 1 == index);
    equipmentLv = index;
    if (const EquipmentRow* rows = rowsOf(productionType)) {
        const EquipmentRow& row = rows[index];
        if (row.idleReset) idleReset();
        if (row.idleOnly) {
            playerStatus = PlayerStatus::Idle;
            trigger("Idle");
        }
        if (charObj) {
            if (row.character == CharAt::Origin) charObj->transform().setLocalPosition(vec3(0));
            if (row.character == CharAt::Lv2) charObj->transform().setLocalPosition(char_Pos_lv2);
            if (row.character == CharAt::Lv3) charObj->transform().setLocalPosition(char_Pos_lv3);
        }
        if (row.pose) pose(row.pose);
        setVolume(normalCollider, row.normal);
        setVolume(trolleyCollider, row.trolley);
        setVolume(carCollider, row.car);
        if (collected) {
            if (row.stack == Stack::Normal) collected->ChangeNormalStackingPoint(productionType);
            if (row.stack == Stack::Upper) collected->ChangeUpperStackingPoint(productionType);
        }
        // The level 0 tool lies outside the equipments list, so the loop above does not reach it.
        if (productionType == ProductionType::Tomato && equipment_0) equipment_0->setActive(index == 0);
    }
    // Computed from the base, not from the current speed, so factors do not pile up: egg level 2
    // to 3 gives 0.8 of the base, not 1.1 times 0.8.
    speed = orignalSpeed * speedFactor(productionType, index);
}

// The first call starts the animation, and further calls only postpone its end. With
// haverstAniTime at 0.5 and harvests at 0, 0.3 and 0.6 seconds, UnHaverstAni runs once, at 1.1.
void Player::InHaverst() {
    if (inHaverst) {
        cancelCallLater(&Player::UnHaverstAni);
    } else {
        inHaverst = true;
        const std::string L = std::to_string(equipmentLv);
        switch (productionType) {
        case ProductionType::Wheat:
            // From level 2 on the pose set by SetEquipment goes on, so no trigger is needed. The
            // other farms below follow the same idea with their own limits.
            if (equipmentLv <= 1) trigger("Harvest_" + L);
            break;
        case ProductionType::Fish:
            if (equipmentLv == 2) trigger("Fishing_2");
            break;
        case ProductionType::Sheep:
            if (equipmentLv <= 2) trigger("Sheep_" + L);
            break;
        case ProductionType::Crab:
            // At level 3 the car has its own animation, played directly on CrabCarAni while the
            // farmer keeps his pose.
            if (equipmentLv <= 2)
                trigger("Crab_" + L);
            else if (equipmentLv == 3 && CrabCarAni)
                CrabCarAni->crossFade("CrabCarAni");
            break;
        case ProductionType::Egg:
            if (equipmentLv <= 1) trigger("Egg_" + L);
            break;
        case ProductionType::Tomato:
            if (equipmentLv <= 1) {
                // A "Walking" trigger still waiting to be taken up could otherwise pull the figure
                // out of the harvest animation.
                resetTrigger("Walking");
                trigger("Tomato_" + L);
            }
            break;
        }
    }
    // Both branches reach this: a first harvest plans its end, and a repeated one replaces the
    // call just cancelled.
    callLater(&Player::UnHaverstAni, haverstAniTime);
}

void Player::UnHaverstAni() {
    if (!inHaverst) return;
    inHaverst = false;
    // Fish ends here whatever the level, so a harvest on the boat does not set off walking or
    // idling.
    if (productionType == ProductionType::Fish) {
        if (equipmentLv == 2) trigger("Fishing_2_Idle");
        return;
    }
    if (equipmentLv < harvestLimit(productionType)) {
        // The harvest trigger is cleared before the next one is set, so a leftover cannot restart
        // the harvest. The status did not follow the stick during the harvest; if the stick was
        // released meanwhile, "Walking" fires here and the next movement step corrects it to
        // "Idle".
        resetTrigger(harvestPrefix(productionType) + std::to_string(equipmentLv));
        if (playerStatus == PlayerStatus::Moving) trigger("Walking");
        if (playerStatus == PlayerStatus::Idle) trigger("Idle");
    }
}

// For egg and sheep at level 3 the car volume is the suction area, on between this call and
// VacumnOff.
void Player::VacumnOn() {
    if (equipmentLv != 3 ||
        (productionType != ProductionType::Egg && productionType != ProductionType::Sheep))
        return;
    if (carCollider) carCollider->setEnabled(true);
    if (vacumnEffect) vacumnEffect->play();
}

void Player::VacumnOff() {
    // The same test as in VacumnOn matters here too: at level 3 wheat, crab and tomato have the
    // car volume on through their tables, and this call must not switch it off.
    if (equipmentLv != 3 ||
        (productionType != ProductionType::Egg && productionType != ProductionType::Sheep))
        return;
    if (carCollider) carCollider->setEnabled(false);
    if (vacumnEffect) vacumnEffect->stop();
}

// Does for fish what the tables do for the other farms: level 2 uses the trolley volume, level 3
// the car volume, and lower levels or leaving the boat neither. The normal volume is not touched.
void Player::SetBoatCollider(bool isOn) {
    if (!isOn || equipmentLv <= 1) {
        if (trolleyCollider) trolleyCollider->setEnabled(false);
        if (carCollider) carCollider->setEnabled(false);
    } else if (equipmentLv == 2) {
        if (trolleyCollider) trolleyCollider->setEnabled(true);
        if (carCollider) carCollider->setEnabled(false);
    } else if (equipmentLv == 3) {
        if (trolleyCollider) trolleyCollider->setEnabled(false);
        if (carCollider) carCollider->setEnabled(true);
    }
}

// Headings are absolute, in degrees about the vertical axis, with Forward at 0 and Right at 90;
// how the farmer stood before does not matter.
float Player::jumpInHeading(WaterDirection direction) {
    switch (direction) {
    case WaterDirection::Backward:
        return 180;
    case WaterDirection::Left:
        return -90;
    case WaterDirection::Right:
        return 90;
    case WaterDirection::Forward_Left:
        return -45;
    case WaterDirection::Forward_Right:
        return 45;
    case WaterDirection::Backward_Left:
        return 225;
    case WaterDirection::Backward_Right:
        return 135;
    default:
        return 0;
    }
}

// The direction names the way into the water here as well, so each result is the opposite of
// jumpInHeading: Forward_Left goes in at -45 and comes out at 135. Backward falls to the default,
// 180 + 180 being a full turn.
float Player::jumpOutHeading(WaterDirection direction) {
    switch (direction) {
    case WaterDirection::Forward:
        return 180;
    case WaterDirection::Left:
        return 90;
    case WaterDirection::Right:
        return -90;
    case WaterDirection::Forward_Left:
        return 135;
    case WaterDirection::Forward_Right:
        return 225;
    case WaterDirection::Backward_Left:
        return 45;
    case WaterDirection::Backward_Right:
        return -45;
    default:
        return 0;
    }
}

// Turns at once, without the turning rate of the movement step. Both jumps rely on that, as they
// read forward() right afterwards to find their landing point.
void Player::turnToHeading(float degrees) {
    transform().setRotation(engine::euler(0, degrees, 0));
}

void Player::splash(bool doubled) {
    // The effect hangs on the farmer's parent, not on the farmer, so it stays at the splash point
    // when he moves on.
    engine::SceneObject* effect = world().instantiate(waterSplashEffect, transform().parent());
    if (!effect) return;
    effect->transform().setPosition(transform().position());
    engine::playParticles(*effect);
    if (doubled) effect->transform().setLocalScale(vec3(2.0f));
    world().destroy(*effect, 5.0);
}

void Player::JumpInWater(WaterDirection jumpDirection, PierControl* pier) {
    // The flags are set before the sequence starts, so movement is held from this moment.
    // isInWater is true from take-off and stays so until JumpOffWaterCoro has landed.
    isZooming = true;
    inWaterJump = true;
    isInWater = true;
    startSequence(JumpInWaterCoro(jumpDirection, engine::Ref<PierControl>(pier)));
}

engine::Sequence Player::JumpInWaterCoro(WaterDirection jumpDirection, engine::Ref<PierControl> pier) {
    const float dt = time().stepTime;
    const float heading = jumpInHeading(jumpDirection);
    turnToHeading(heading);
    // Needs the turn above: the landing point lies two units along the new heading, so from the
    // origin at heading 90 it is (2, 0, 0).
    vec3 target = transform().position() + transform().forward() * 2.0f;
    if (rb) rb->velocity = vec3(0);
    // Both the flag and the boat are needed; otherwise the farmer dives and swims.
    if (pier && pier->withBoat && pier->currentBoat) {
        trigger("Idle");
        engine::Ref<engine::SceneObject> boatObj = pier->currentBoat;
        engine::Ref<BoatControl> boat = boatObj->getComponent<BoatControl>();
        // The meeting point keeps the boat's own height, so the boat is not lifted to the farmer's
        // level.
        const vec3 pickup(target.x, boatObj->transform().position().y, target.z);
        if (boat) boat->PickUpPlayer(pickup, jumpDirection, 5.0f);
        // Divides by the same 5 that PickUpPlayer was given, so the two must change together. A
        // boat 10 units away gives 10 / 5 - 0.5 = 1.5 seconds of waiting; within 2.5 units the
        // jump starts at once.
        const float wait = engine::distance(boatObj->transform().position(), pickup) / 5.0f - 0.5f;
        if (wait > 0.0f) co_await engine::waitSeconds(wait);
        const vec3 start = transform().position();
        const vec3 apex = engine::apexOver(start, target, 2.0f);
        trigger("Jump");
        for (engine::TimedLeg leg(start, apex, 1.0f); leg.running(); leg.advance(dt)) {
            transform().setPosition(leg.position());
            co_await engine::waitPhysicsStep();
        }
        const engine::quat boatGoal = engine::euler(0, heading - 90.0f, 0);
        // Each leg starts from where the farmer really is, so there is no jerk if the leg before
        // stopped just short of its end.
        const vec3 from2 = transform().position();
        for (engine::TimedLeg leg(from2, target, 0.5f); leg.running(); leg.advance(dt)) {
            transform().setPosition(leg.position());
            // The boat is tested in each step because it can disappear while the sequence waits.
            if (boatObj)
                boatObj->transform().setRotation(
                    engine::nlerp(boatObj->transform().rotation(), boatGoal, leg.progress()));
            co_await engine::waitPhysicsStep();
        }
        // The landing spot comes from the boat when it has one; the computed target is the
        // fallback.
        const vec3 arrive = boat && boat->PlayerArrivePos ? boat->PlayerArrivePos->position() : target;
        const vec3 from3 = transform().position();
        for (engine::TimedLeg leg(from3, arrive, 0.1f); leg.running(); leg.advance(dt)) {
            transform().setPosition(leg.position());
            co_await engine::waitPhysicsStep();
        }
        // The spot is read again, since the boat may have moved during the last leg and the farmer
        // must sit exactly on it.
        transform().setPosition(boat && boat->PlayerArrivePos ? boat->PlayerArrivePos->position() : arrive);
        isZooming = false;
        inWaterJump = false;
        if (equipmentLv == 3) trigger("Harvest_3");
        if (equipmentLv == 2) trigger("Fishing_2_Idle");
        if (equipmentLv == 1) trigger("Fishing_1");
        // This is where fish equipment becomes visible, as SetEquipment leaves it alone for this
        // farm. Level 1 shows entry 0, and level 0 shows none.
        for (std::size_t i = 0; i < equipments.size(); ++i)
            if (equipments[i]) equipments[i]->setActive(static_cast<int>(i) == equipmentLv - 1);
        setFloat("WalkingSpeed", 0.0f);
        SetBoatCollider(true);
        // Done after the final placing: from here the boat is a child of the farmer and follows
        // him, so its arrival point could no longer guide him.
        if (pier) pier->OnBoard();
        co_return;
    }
    target.y = -1.2f;
    const vec3 start = transform().position();
    const vec3 apex = engine::apexOver(start, target, 2.0f);
    trigger("Dive");
    for (engine::TimedLeg leg(start, apex, 1.0f); leg.running(); leg.advance(dt)) {
        transform().setPosition(leg.position());
        co_await engine::waitPhysicsStep();
    }
    // The first leg aims by a depth of -1.2, but the farmer comes to rest at -0.9, the height at
    // which he swims.
    target.y = -0.9f;
    const vec3 from2 = transform().position();
    for (engine::TimedLeg leg(from2, target, 0.5f); leg.running(); leg.advance(dt)) {
        transform().setPosition(leg.position());
        co_await engine::waitPhysicsStep();
    }
    transform().setPosition(target);
    isZooming = false;
    inWaterJump = false;
    // Follows the final placing, because the splash appears at the farmer's current position.
    splash(true);
    trigger("Swim");
}

void Player::JumpOffWater(WaterDirection jumpDirection, PierControl* pier) {
    isZooming = true;
    inWaterJump = true;
    if (pier && pier->withBoat) {
        // The boat goes back to the pier before the sequence starts; still a child of the farmer,
        // it would fly ashore with him.
        pier->PlayerJumpedOff();
        SetBoatCollider(false);
        for (auto& e : equipments)
            if (e) e->setActive(false);
    }
    startSequence(JumpOffWaterCoro(jumpDirection, engine::Ref<PierControl>(pier)));
}

// The pier is left unnamed because JumpOffWater has already finished with it.
engine::Sequence Player::JumpOffWaterCoro(WaterDirection jumpDirection, engine::Ref<PierControl>) {
    const float dt = time().stepTime;
    turnToHeading(jumpOutHeading(jumpDirection));
    const vec3 target = transform().position() + transform().forward() * 2.0f;
    trigger("Jump");
    if (rb) rb->velocity = vec3(0);
    const vec3 start = transform().position();
    const vec3 apex = engine::apexOver(start, target, 2.0f);
    // Made before the first leg moves the farmer, so the splash marks the place he leaves.
    splash(false);
    // The target has the height of the water position; the landing point replaces it with ground
    // level 0.
    const vec3 land(target.x, 0.0f, target.z);
    for (engine::TimedLeg leg(start, apex, 0.5f); leg.running(); leg.advance(dt)) {
        transform().setPosition(leg.position());
        co_await engine::waitPhysicsStep();
    }
    const vec3 from2 = transform().position();
    for (engine::TimedLeg leg(from2, land, 0.5f); leg.running(); leg.advance(dt)) {
        transform().setPosition(leg.position());
        co_await engine::waitPhysicsStep();
    }
    transform().setPosition(land);
    isZooming = false;
    inWaterJump = false;
    // The status is set directly, so a stick already pushed counts as a new start in the next
    // movement step. With isInWater cleared below, that step may fire "Walking" for fish again.
    playerStatus = PlayerStatus::Idle;
    trigger("Idle");
    isInWater = false;
}

} // namespace farmstead
