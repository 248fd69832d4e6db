// The farmer: steering relative to the camera, the dead zone and the turn rate, walking and
// idle animations, the harvest animation and its chain, every vehicle of every farm, the
// speed factors, the vacuum and boat volumes, and the jumps into and out of the water,
// swimming and by boat.
#include "PlayerTestKit.h"
#include "engine/Log.h"
#include "player/BoatControl.h"
#include "player/PierControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace farmstead::playertest {
namespace {

using engine::quat;
using engine::vec2;

constexpr ProductionType Wheat = ProductionType::Wheat;
constexpr ProductionType Fish = ProductionType::Fish;
constexpr ProductionType Sheep = ProductionType::Sheep;
constexpr ProductionType Crab = ProductionType::Crab;
constexpr ProductionType Egg = ProductionType::Egg;
constexpr ProductionType Tomato = ProductionType::Tomato;

// A farmer ready to walk at drive strength 10.
void readyToWalk(FarmerWorld& f) {
    // Movement tests that use this helper multiply their expected velocities by the same 10. Level
    // 0 as the second argument leaves the animator's "EquipmentSpeed" float alone, as
    // SpeedLevelsQuickenTheAnimationUpToFourTimes checks.
    f.player().UpdateSpeed(10, 0);
    f.player().SetActive(true);
}

// Headings are degrees about the y axis, counted from +z towards +x: 0 gives (0, 0, 1), 90 gives
// (1, 0, 0) and -90 gives (-1, 0, 0). Sine therefore goes to x and cosine to z. 225 and -135 give
// the same vector, so a test that compares vectors does not care which way an angle is written.
vec3 headingVector(float degrees) {
    const float r = glm::radians(degrees);
    return {std::sin(r), 0, std::cos(r)};
}

// ---- movement ----

TEST(PlayerMovement, StickUpGoesTheWayTheCameraLooks) {
    // The length of direction is the length of the stick deflection, so half a stick is written as
    // 0.5 and not as a unit vector. The facing and travel checks normalize it first.
    struct Case {
        const char* what;
        vec3 cameraAngles;
        vec2 stick;
        vec3 direction; // of the velocity change, per unit of drive and time
    };
    const Case cases[] = {
        {"camera along +x, stick up", {0, 90, 0}, {0, 1}, {1, 0, 0}},
        {"game pitch along +z, stick up", {50, 0, 0}, {0, 1}, {0, 0, 1}},
        {"game pitch along +z, stick right", {50, 0, 0}, {1, 0}, {1, 0, 0}},
        {"camera along -x, stick right", {30, -90, 0}, {1, 0}, {0, 0, 1}},
        {"camera turned round, half stick up", {50, 180, 0}, {0, 0.5f}, {0, 0, -0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FarmerWorld f(Wheat, c.cameraAngles);
        readyToWalk(f);
        // The farmer's world is built with the case's camera angles, and the camera is turned to
        // 45 degrees before the first step. A farmer that read the camera during a step would head
        // off diagonally and fail all five cases.
        f.w.find("/Main Camera").transform().setEulerAngles({50, 45, 0}); // later turns change nothing
        f.joystick().setDeflection(c.stick);
        f.step();
        // At drive 10 and a step of 0.02 s, a full deflection adds 0.2 to the velocity and the
        // half deflection adds 0.1. The body starts at rest, so its velocity after one step is the
        // change itself.
        EXPECT_TRUE(near(f.body().velocity, c.direction * 10.0f * 0.02f))
            << "a velocity change of direction x drive x step, whatever the mass";
        EXPECT_FLOAT_EQ(f.animator().getFloat("WalkingSpeed"), glm::length(c.stick));
        // Together with the first step this makes 30 steps, or 0.6 s. At 500 degrees a second that
        // allows 300 degrees of turning, enough for the case that has to turn right round.
        f.step(29);
        EXPECT_TRUE(near(f.player().transform().forward(), glm::normalize(c.direction)))
            << "faces where it goes";
        // The farmer starts at the origin, so its position is also its displacement. The path must
        // be straight from the first step, although the body needs several steps to finish
        // turning: movement follows the stick, not the facing.
        const vec3 travelled = f.player().transform().position();
        EXPECT_TRUE(near(glm::normalize(travelled), glm::normalize(c.direction)));
    }
}

// The farmer steers by its cameraAngle field, read afresh in each step. Writing the field is how a
// new camera heading reaches it, as turning the camera object alone has no effect.
TEST(PlayerMovement, ANewCameraHeadingSteersFromTheNextStep) {
    FarmerWorld f(Wheat, {50, 0, 0});
    readyToWalk(f);
    f.joystick().setDeflection({0, 1});
    for (const float heading : {0.0f, 90.0f, -90.0f, 0.0f}) {
        SCOPED_TRACE(heading);
        f.player().cameraAngle = heading;
        // Clearing the velocity leaves just one step's change to compare. Without it the push from
        // the previous heading would still be in the sum.
        f.body().velocity = vec3(0);
        f.step();
        EXPECT_TRUE(near(f.body().velocity, headingVector(heading) * 10.0f * 0.02f));
    }
}

TEST(PlayerMovement, TurnsAtMostFiveHundredDegreesASecond) {
    // Two step times show that the limit is per second and not per step: 0.02 s allows 10 degrees
    // a step and 0.01 s allows 5.
    for (float stepTime : {0.02f, 0.01f}) {
        SCOPED_TRACE(stepTime);
        FarmerWorld f;
        f.world().time().stepTime = stepTime;
        f.step(); // no time left over from the old step
        readyToWalk(f);
        const quat start = f.player().transform().rotation();
        f.joystick().setDeflection({1, 0}); // a quarter turn to the right
        const float perStep = 500 * stepTime;
        int steps = 0;
        // The loop stops one step short of the quarter turn, so each pass measures a full-sized
        // turn. With 10 degrees a step it runs 8 times and ends at 80; with 5 it runs 17 times and
        // ends at 85. The step after the loop covers the rest and must not overshoot.
        while (steps * perStep < 90 - perStep) {
            f.step();
            ++steps;
            EXPECT_NEAR(engine::angleBetween(start, f.player().transform().rotation()), steps * perStep,
                        0.02f);
        }
        f.step();
        EXPECT_TRUE(near(f.player().transform().forward(), {1, 0, 0}));
        f.step();
        EXPECT_TRUE(near(f.player().transform().forward(), {1, 0, 0})) << "and stays there";
    }
}

TEST(PlayerMovement, DeflectionsUpToOneTenthAreNoInput) {
    for (vec3 camera : {vec3(50, 0, 0), vec3(0, 90, 0)}) {
        SCOPED_TRACE(camera.y);
        FarmerWorld f(Wheat, camera);
        readyToWalk(f);
        f.joystick().setDeflection({0, 1});
        f.step(3);
        ASSERT_EQ(f.player().playerStatus, PlayerStatus::Moving);
        EXPECT_EQ(f.triggers(), "Walking");
        EXPECT_FLOAT_EQ(f.animator().getFloat("WalkingSpeed"), 1);

        // The first two deflections lie exactly on the limit, which still counts as no input. The
        // third has a length of about 0.07, so it is inside the zone whether the axes or the
        // length are measured.
        for (vec2 small : {vec2(0, 0.1f), vec2(-0.1f, 0), vec2(0.05f, 0.05f)}) {
            f.forgetTriggers();
            f.joystick().setDeflection(small);
            f.step();
            EXPECT_EQ(f.body().velocity, vec3(0)) << "stops dead";
            // The position is read after the stopping step, so the three steps that follow must
            // add nothing at all. The comparison is exact, because even a small leftover velocity
            // would show as drift.
            const vec3 at = f.player().transform().position();
            f.step(3);
            EXPECT_EQ(f.player().transform().position(), at) << "no drifting";
            EXPECT_EQ(f.player().playerStatus, PlayerStatus::Idle);
            EXPECT_EQ(f.triggers(), "Idle") << "once, as it stops";
            // The animator gets the raw length of the deflection even inside the dead zone, about
            // 0.07 for the diagonal one. The dead zone holds back the movement and the status, not
            // this float.
            EXPECT_NEAR(f.animator().getFloat("WalkingSpeed"), glm::length(small), 1e-6f);

            f.forgetTriggers();
            // This also puts the farmer back to Moving for the next small deflection. The "Idle"
            // trigger comes with the change of status, so a farmer that was already idle would set
            // none.
            f.joystick().setDeflection({0, 0.11f});
            f.step();
            EXPECT_EQ(f.player().playerStatus, PlayerStatus::Moving) << "just above the dead zone";
            EXPECT_EQ(f.triggers(), "Walking");
            EXPECT_GT(glm::length(f.body().velocity), 0.0f);
        }
    }
}

TEST(PlayerMovement, AnInactiveFarmerIgnoresTheStick) {
    FarmerWorld f;
    readyToWalk(f);
    EXPECT_FALSE(f.body().isKinematic);
    // No step runs between this line and the checks, so the cleared velocity has to come from
    // SetActive(false) itself and not from the next movement step.
    f.body().velocity = {1, 0, 2};
    f.player().SetActive(false);
    EXPECT_FALSE(f.player().isActive);
    EXPECT_TRUE(f.body().isKinematic);
    EXPECT_EQ(f.body().velocity, vec3(0));
    f.joystick().setDeflection({0, 1});
    // The stick is held up throughout, and the position, the status and the triggers must all stay
    // as they were. The same held stick then starts the walk in the first step after reactivation,
    // with no new input needed.
    f.step(5);
    EXPECT_EQ(f.player().transform().position(), vec3(0));
    EXPECT_EQ(f.player().playerStatus, PlayerStatus::Idle);
    EXPECT_EQ(f.triggers(), "");
    f.player().SetActive(true);
    EXPECT_TRUE(f.player().isActive);
    EXPECT_FALSE(f.body().isKinematic);
    f.step();
    EXPECT_EQ(f.player().playerStatus, PlayerStatus::Moving);
}

TEST(PlayerMovement, TheWalkAnimationStaysOffOnTheBigVehiclesAndInTheWater) {
    struct Case {
        const char* what;
        ProductionType farm;
        // One flag covers both triggers, as "Walking" and "Idle" are either both set or both left
        // out. Status and "WalkingSpeed" follow the stick in every row, so a farmer on a car is
        // Moving without a walk animation.
        bool inWater;
        bool walks[4]; // at equipment levels 0 to 3
    };
    const Case cases[] = {
        {"Wheat", Wheat, false, {true, true, false, false}},
        {"Sheep", Sheep, false, {true, true, true, false}},
        {"Crab", Crab, false, {true, true, true, false}},
        {"Egg", Egg, false, {true, true, false, false}},
        {"Tomato", Tomato, false, {true, true, false, false}},
        {"Fish on land", Fish, false, {true, true, true, true}},
        {"Fish in the water", Fish, true, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        for (int level = 0; level < 4; ++level) {
            SCOPED_TRACE(std::string(c.what) + " level " + std::to_string(level));
            FarmerWorld f(c.farm);
            readyToWalk(f);
            // The level and the water flag are written straight to the fields. SetEquipment and
            // JumpInWater set triggers of their own, which would mix with the walking triggers
            // this test compares.
            f.player().equipmentLv = level;
            f.player().isInWater = c.inWater;
            f.joystick().setDeflection({0, 0.8f});
            f.step();
            EXPECT_EQ(f.player().playerStatus, PlayerStatus::Moving);
            EXPECT_FLOAT_EQ(f.animator().getFloat("WalkingSpeed"), 0.8f);
            f.joystick().release();
            f.step();
            EXPECT_EQ(f.player().playerStatus, PlayerStatus::Idle);
            EXPECT_EQ(f.triggers(), c.walks[level] ? "Walking | Idle" : "");
        }
    }
}

// ---- harvest animation ----

TEST(PlayerHarvest, AHarvestWithinTheAnimationKeepsItRunning) {
    FarmerWorld f;
    Player& p = f.player();
    p.InHaverst();
    EXPECT_TRUE(p.inHaverst);
    EXPECT_TRUE(f.animator().isTriggerSet("Harvest_0"));
    f.w.seconds(0.3);
    p.InHaverst();
    EXPECT_EQ(f.triggers(), "Harvest_0") << "the running animation goes on";
    // The second harvest at 0.3 s restarts the 0.5 s wait, so the end is due at 0.8 s. This check
    // comes at 0.75 s, when the first wait would have been over, and the next one at 0.85 s.
    f.w.seconds(0.45);
    EXPECT_TRUE(p.inHaverst) << "0.5 s after the first harvest is not the end";
    f.w.seconds(0.1);
    EXPECT_FALSE(p.inHaverst) << "0.5 s after the second is";
    // Withdrawing the trigger clears its set state but not the record: triggers() still lists
    // "Harvest_0" afterwards. The two checks therefore look at different things, what is pending
    // now and what has been set since the last forgetTriggers().
    EXPECT_FALSE(f.animator().isTriggerSet("Harvest_0")) << "withdrawn";
    EXPECT_EQ(f.triggers(), "Harvest_0 | Idle");
    p.UnHaverstAni();
    EXPECT_EQ(f.triggers(), "Harvest_0 | Idle") << "a late call does nothing";
}

TEST(PlayerHarvest, WhileHarvestingTheFarmerMovesButKeepsItsStatus) {
    FarmerWorld f;
    readyToWalk(f);
    Player& p = f.player();
    p.InHaverst();
    f.joystick().setDeflection({0, 1});
    f.step(3);
    EXPECT_GT(f.body().velocity.z, 0.0f) << "moving";
    // The harvest holds back the status change, not the movement. Since "Walking" is set when the
    // status changes, it cannot interrupt the harvest animation either.
    EXPECT_EQ(p.playerStatus, PlayerStatus::Idle);
    EXPECT_EQ(f.triggers(), "Harvest_0");
    // This runs past the 0.5 s end. The status is still Idle at that point, so the harvest ends
    // with "Idle"; the next step finds the stick held, changes the status to Moving and sets
    // "Walking".
    f.w.seconds(0.6);
    EXPECT_EQ(f.triggers(), "Harvest_0 | Idle | Walking") << "back to idle, then walking on the next step";
    EXPECT_EQ(p.playerStatus, PlayerStatus::Moving);

    f.forgetTriggers();
    p.InHaverst();
    f.joystick().release();
    f.step(3);
    EXPECT_EQ(f.body().velocity, vec3(0)) << "stops, even while harvesting";
    // This is the reverse of the first half: the farmer has stopped, but its status was Moving
    // when the harvest began and stays so until the harvest is over.
    EXPECT_EQ(p.playerStatus, PlayerStatus::Moving);
    // Three steps are well short of 0.5 s, so the harvest is still running and this direct call
    // ends it early. It does act here, unlike a call made after the end. It picks "Walking"
    // because it goes by the held status and not by the stick.
    p.UnHaverstAni();
    EXPECT_EQ(f.triggers(), "Harvest_0 | Walking") << "the animation ends the way the status says";
}

TEST(PlayerHarvest, EachFarmAndVehicleHasItsHarvestAnimation) {
    struct Case {
        ProductionType farm;
        int level;
        const char* harvest;    // triggers set by the harvest
        const char* afterwards; // triggers set when it ends, the farmer standing
        // When this is false, the end check on the harvest trigger is left out. Most such rows set
        // no trigger at all; Fish at level 2 sets one, and its row says nothing about that
        // trigger's state afterwards.
        bool withdrawn;         // the harvest trigger is taken back at the end
    };
    const Case cases[] = {
        {Wheat, 0, "Harvest_0", "Idle", true},
        {Wheat, 1, "Harvest_1", "Idle", true},
        {Wheat, 2, "", "", false},
        {Wheat, 3, "", "", false},
        {Fish, 0, "", "", false},
        {Fish, 1, "", "", false},
        {Fish, 2, "Fishing_2", "Fishing_2_Idle", false},
        {Fish, 3, "", "", false},
        {Sheep, 0, "Sheep_0", "Idle", true},
        {Sheep, 1, "Sheep_1", "Idle", true},
        {Sheep, 2, "Sheep_2", "Idle", true},
        {Sheep, 3, "", "", false},
        {Crab, 0, "Crab_0", "Idle", true},
        {Crab, 1, "Crab_1", "Idle", true},
        {Crab, 2, "Crab_2", "Idle", true},
        {Crab, 3, "", "", false},
        {Egg, 0, "Egg_0", "Idle", true},
        {Egg, 1, "Egg_1", "Idle", true},
        {Egg, 2, "", "", false},
        {Egg, 3, "", "", false},
        {Tomato, 0, "Tomato_0", "Idle", true},
        {Tomato, 1, "Tomato_1", "Idle", true},
        {Tomato, 2, "", "", false},
        {Tomato, 3, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(productionTypeName(c.farm)) + " level " + std::to_string(c.level));
        FarmerWorld f(c.farm);
        Player& p = f.player();
        p.equipmentLv = c.level;
        // The trigger is set first and the record cleared second. forgetTriggers() empties the
        // list that triggers() returns but leaves "Walking" pending, which is what the check after
        // the harvest needs in order to tell whether it was cleared.
        f.animator().setTrigger("Walking"); // left over from walking
        f.forgetTriggers();
        p.InHaverst();
        EXPECT_EQ(f.triggers(), c.harvest);
        const bool tomatoOnFoot = c.farm == Tomato && c.level <= 1;
        EXPECT_EQ(f.animator().isTriggerSet("Walking"), !tomatoOnFoot) << "Tomato clears walking first";
        const bool crabCar = c.farm == Crab && c.level == 3;
        auto& crabClip = *f.part("CrabCar").getComponent<engine::ClipPlayer>();
        // The crab car animates through its own clip and sets no trigger on the farmer, which is
        // why its row has an empty harvest column. The clip is looked up on every farm, so playing
        // it anywhere else fails too.
        EXPECT_EQ(crabClip.played.total(), crabCar ? 1u : 0u);
        if (crabCar) {
            EXPECT_EQ(crabClip.current(), "CrabCarAni");
        }

        f.forgetTriggers();
        f.w.seconds(0.55);
        EXPECT_FALSE(p.inHaverst);
        EXPECT_EQ(f.triggers(), c.afterwards);
        if (c.withdrawn) {
            EXPECT_FALSE(f.animator().isTriggerSet(c.harvest));
        }
    }
}

// ---- vehicles ----

enum class Vol { Off, On, Keep };

// The vehicle table as the game's design writes it, one row per farm and levels: what the
// character and its animation do, the normal/trolley/car volumes, where the stacking point
// goes, and the Tomato farm's level-0 model. The words are read below, so the rows stay a
// copy of the design rather than of the code.
struct VehicleRow {
    ProductionType farm;
    // Levels with the same outcome share a row, and the test builds a separate world for each of
    // them.
    std::vector<int> levels;
    const char* character; // steps joined by "; "
    const char* volumes;   // normal/trolley/car, each on, off or keep
    const char* stack;     // normal, upper or unchanged
    // An empty text means that the level-0 model must be left as it was, shown or hidden.
    const char* other;
};
// There are no Fish rows: on that farm SetEquipment changes just the level and the speed, which
// OnTheFishFarmOnlyTheLevelAndSpeedChange checks.
const VehicleRow kVehicleTable[] = {
    {Wheat, {0}, "idle reset", "off/off/off", "normal", ""},
    {Wheat, {1}, "charObj at (0, 0, 0)", "on/off/off", "normal", ""},
    {Wheat, {2}, "charObj at char_Pos_lv2; pose \"Harvest_2\"", "off/on/off", "normal", ""},
    {Wheat, {3}, "charObj at char_Pos_lv3; pose \"Harvest_3\"", "off/off/on", "upper", ""},
    {Sheep, {0, 1}, "playerStatus = Idle, trigger \"Idle\" (charObj not moved)", "on/off/off", "normal", ""},
    {Sheep, {2}, "pose \"Idle\"", "on/on/off", "normal", ""},
    {Sheep, {3}, "pose \"Sheep_3\"", "on/off/off", "upper", ""},
    {Crab, {0}, "idle reset", "on/off/off", "normal", ""},
    {Crab, {1}, "idle reset", "keep/off/off", "normal", ""},
    {Crab, {2}, "idle reset", "keep/on/off", "normal", ""},
    {Crab, {3}, "charObj at char_Pos_lv3; pose \"Crab_3\"", "keep/off/on", "upper", ""},
    {Egg, {0, 1}, "idle reset", "on/off/off", "normal", ""},
    {Egg, {2}, "charObj at char_Pos_lv2; pose \"Egg_2\"", "on/on/off", "normal", ""},
    {Egg, {3}, "charObj at (0, 0, 0); pose \"Egg_3\"", "on/off/off", "upper", ""},
    {Tomato, {0}, "idle reset", "keep/off/off", "unchanged", "equipment_0 shown"},
    {Tomato, {1}, "idle reset", "keep/off/off", "normal", "equipment_0 hidden"},
    {Tomato,
     {2},
     "charObj at char_Pos_lv2; pose \"Tomato_2\"",
     "keep/on/off",
     "normal",
     "equipment_0 hidden"},
    {Tomato, {3}, "charObj at char_Pos_lv3; pose \"Tomato_3\"", "keep/off/on", "upper", "equipment_0 hidden"},
};

// What a row's character column asks for. "Idle reset" is: status Idle, trigger "Idle",
// character at (0, 0, 0); a pose sets its trigger and the float "WalkingSpeed" to 0.
struct CharacterSteps {
    bool idle = false;    // playerStatus forced to Idle
    std::string triggers; // in the order they are set
    bool walkingStops = false;
    // Stays is the default, so a row that does not mention charObj demands that it was not moved.
    // Sheep at level 2 is such a row.
    enum class At { Stays, Origin, Lv2, Lv3 } at = At::Stays;
};
// The column is split at "; " and each step adds to the result. For example, the Crab level 3 text
// gives the position Lv3, the trigger "Crab_3" and walkingStops, with idle left false, so the
// status must stay as it was.
CharacterSteps readCharacter(const std::string& column) {
    CharacterSteps c;
    // Triggers are joined with " | " because that is how triggers() on the test world writes them;
    // the two strings are compared directly.
    auto setTrigger = [&c](const std::string& t) { c.triggers += (c.triggers.empty() ? "" : " | ") + t; };
    std::size_t from = 0;
    // When the last step has been read, to equals the size and from moves two past it, which ends
    // the loop. With <= an empty column still makes one pass, and its empty step is reported as
    // unknown instead of passing as "nothing to do".
    while (from <= column.size()) {
        std::size_t to = column.find("; ", from);
        if (to == std::string::npos) to = column.size();
        const std::string step = column.substr(from, to - from);
        if (step == "idle reset") {
            c.idle = true;
            setTrigger("Idle");
            c.at = CharacterSteps::At::Origin;
        } else if (step == "playerStatus = Idle, trigger \"Idle\" (charObj not moved)") {
            // This differs from "idle reset" by leaving the position at Stays. The full text has
            // to match, note in brackets included.
            c.idle = true;
            setTrigger("Idle");
        } else if (step == "charObj at (0, 0, 0)") {
            c.at = CharacterSteps::At::Origin;
        } else if (step == "charObj at char_Pos_lv2") {
            c.at = CharacterSteps::At::Lv2;
        } else if (step == "charObj at char_Pos_lv3") {
            c.at = CharacterSteps::At::Lv3;
        } else if (step.rfind("pose \"", 0) == 0 && step.size() > 7 && step.back() == '"') {
            // The name lies between the quotes: the prefix takes 6 characters and the closing
            // quote 1. For pose "Idle", 11 characters long, this takes 4 characters from index 6.
            // The size check above turns away a pose with an empty name, which is exactly 7 long.
            setTrigger(step.substr(6, step.size() - 7));
            c.walkingStops = true;
        } else {
            // This failure does not stop the test. The remaining steps are still read, and the
            // caller still gets a result to compare.
            ADD_FAILURE() << "a step the table does not know: " << step;
        }
        from = to + 2;
    }
    return c;
}
// "on/off/keep": whether each volume is on afterwards, given how they all were before.
std::vector<bool> readVolumes(const std::string& column, bool before) {
    std::vector<bool> on;
    std::size_t from = 0;
    while (from <= column.size()) {
        std::size_t to = column.find('/', from);
        if (to == std::string::npos) to = column.size();
        const std::string v = column.substr(from, to - from);
        EXPECT_TRUE(v == "on" || v == "off" || v == "keep") << column;
        on.push_back(v == "keep" ? before : v == "on");
        from = to + 1;
    }
    EXPECT_EQ(on.size(), 3u) << column;
    // A failed EXPECT does not return, so a malformed column could leave fewer than three entries.
    // The resize keeps the caller's indexes 0 to 2 in range whatever the text held.
    on.resize(3);
    return on;
}

TEST(PlayerEquipment, EveryVehicleOfEveryFarm) {
    // The position is away from the origin, so a character that was not moved can be told from one
    // that was reset to (0, 0, 0).
    const vec3 oddCharacter(5, 5, 5);
    for (const VehicleRow& row : kVehicleTable) {
        const CharacterSteps steps = readCharacter(row.character);
        for (const int level : row.levels) {
            const std::string name =
                std::string(productionTypeName(row.farm)) + " level " + std::to_string(level);
            FarmerWorld f(row.farm);
            Player& p = f.player();
            engine::Transform& point = *f.collected().stackingStartPoint;
            // Once from everything on and shown, once from everything off and hidden.
            for (bool before : {true, false}) {
                SCOPED_TRACE(name + (before ? ", all on before" : ", all off before"));
                for (int i = 0; i < 4; ++i) f.tool(i).setActive(before);
                for (const char* v : {"NormalCollider", "TrolleyCollider", "CarCollider"})
                    f.volume(v).setEnabled(before);
                p.charObj->transform().setLocalPosition(oddCharacter);
                point.setLocalPosition(kOddPosition);
                point.setLocalEulerAngles(kOddAngles);
                // The status and the float start at values that no row asks for. Otherwise a
                // forced Idle or a "WalkingSpeed" of 0 would look the same as no change.
                p.playerStatus = PlayerStatus::Moving;
                f.animator().setFloat("WalkingSpeed", 0.7f);
                f.forgetTriggers();

                p.SetEquipment(level);

                EXPECT_EQ(p.equipmentLv, level);
                for (int i = 1; i <= 3; ++i)
                    EXPECT_EQ(f.tool(i).activeFlag(), i == level) << "equipment " << i;
                const std::string other = row.other;
                if (other == "equipment_0 shown" || other == "equipment_0 hidden")
                    EXPECT_EQ(f.tool(0).activeFlag(), other == "equipment_0 shown") << "the level-0 model";
                else
                    EXPECT_EQ(f.tool(0).activeFlag(), before) << "only the Tomato farm has a level-0 model";
                EXPECT_EQ(p.playerStatus, steps.idle ? PlayerStatus::Idle : PlayerStatus::Moving);
                EXPECT_EQ(f.triggers(), steps.triggers);
                EXPECT_FLOAT_EQ(f.animator().getFloat("WalkingSpeed"), steps.walkingStops ? 0.0f : 0.7f);
                using At = CharacterSteps::At;
                const vec3 character = steps.at == At::Stays    ? oddCharacter
                                       : steps.at == At::Origin ? vec3(0)
                                       : steps.at == At::Lv2    ? p.char_Pos_lv2
                                                                : p.char_Pos_lv3;
                EXPECT_TRUE(near(p.charObj->transform().localPosition(), character)) << "character";
                const std::vector<bool> volumes = readVolumes(row.volumes, before);
                const char* names[3] = {"NormalCollider", "TrolleyCollider", "CarCollider"};
                for (int v = 0; v < 3; ++v) EXPECT_EQ(f.volume(names[v]).enabled(), volumes[v]) << names[v];
                const std::string stack = row.stack;
                EXPECT_TRUE(stack == "normal" || stack == "upper" || stack == "unchanged") << stack;
                // The pose arrays are indexed by the enum's numeric value, so their entries have
                // to stay in the order of ProductionType.
                const int k = static_cast<int>(row.farm);
                const StackPose unchanged{false, {}, false, {}};
                EXPECT_TRUE(hasPose(point, stack == "normal"  ? kNormalPose[k]
                                           : stack == "upper" ? kUpperPose[k]
                                                              : unchanged))
                    << "stacking point";
            }
        }
    }
}

TEST(PlayerEquipment, OnTheFishFarmOnlyTheLevelAndSpeedChange) {
    FarmerWorld f(Fish);
    Player& p = f.player();
    engine::Transform& point = *f.collected().stackingStartPoint;
    p.UpdateSpeed(10, 0);
    // Level 1 comes first so that its factor of 1.1 has to disappear again: the speed goes 11, 10,
    // 10, 10. Level 0 comes last, reached from a boat level and not from the start.
    for (int level : {1, 2, 3, 0}) {
        SCOPED_TRACE(level);
        point.setLocalPosition(kOddPosition);
        p.playerStatus = PlayerStatus::Moving;
        f.forgetTriggers();
        p.SetEquipment(level);
        EXPECT_EQ(p.equipmentLv, level);
        EXPECT_FLOAT_EQ(p.speed, level == 1 ? 11.0f : 10.0f);
        EXPECT_EQ(f.triggers(), "");
        EXPECT_EQ(p.playerStatus, PlayerStatus::Moving);
        // Nothing in this test sets the models or the volumes beforehand, so these checks compare
        // with the state the world starts in.
        EXPECT_TRUE(f.tool(0).activeFlag());
        for (int i = 1; i <= 3; ++i) EXPECT_FALSE(f.tool(i).activeFlag()) << "the boats belong to the pier";
        EXPECT_TRUE(f.volume("NormalCollider").enabled());
        EXPECT_FALSE(f.volume("TrolleyCollider").enabled());
        EXPECT_TRUE(near(point.localPosition(), kOddPosition));
    }
}

TEST(PlayerEquipment, AnUnknownLevelIsRefusedWithOneMessage) {
    FarmerWorld f(Sheep);
    Player& p = f.player();
    p.UpdateSpeed(10, 0);
    // A valid level with a factor of 1.2 is set first. A refused level must leave all of it in
    // place: level 2, speed 12 and the level-2 model.
    p.SetEquipment(2);
    for (int bad : {4, -1}) {
        const std::size_t lines = f.w.log().lines.size();
        f.forgetTriggers();
        p.SetEquipment(bad);
        EXPECT_EQ(p.equipmentLv, 2);
        EXPECT_FLOAT_EQ(p.speed, 12.0f);
        EXPECT_TRUE(f.tool(2).activeFlag());
        EXPECT_EQ(f.triggers(), "");
        ASSERT_EQ(f.w.log().lines.size(), lines + 1);
        // The message has to name the refused level, "4" or "-1".
        EXPECT_NE(f.w.log().lines.back().text.find(std::to_string(bad)), std::string::npos);
    }
}

TEST(PlayerEquipment, VehiclesScaleTheWalkingSpeed) {
    // Speed factor by farm at levels 1, 2 and 3; level 0 is 1 everywhere.
    struct Case {
        ProductionType farm;
        float level1, level2, level3;
    };
    const Case cases[] = {
        {Wheat, 1, 1.15f, 1},   {Fish, 1.1f, 1, 1},   {Sheep, 1, 1.2f, 0.8f},
        {Crab, 1.25f, 1, 1.1f}, {Egg, 1, 1.1f, 0.8f}, {Tomato, 1, 1.2f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(productionTypeName(c.farm));
        FarmerWorld f(c.farm);
        Player& p = f.player();
        p.UpdateSpeed(8, 0);
        const float factors[4] = {1, c.level1, c.level2, c.level3};
        // The vehicles follow one another on the same farmer, so a factor applied to the current
        // speed would pile up. For Egg the speeds must be 8, 8.8, 6.4 and 8; multiplying on from
        // 8.8 would give 7.04 at level 3. orignalSpeed is the base and stays at 8.
        for (int level : {1, 2, 3, 0}) {
            p.SetEquipment(level);
            EXPECT_FLOAT_EQ(p.speed, 8 * factors[level]) << "level " << level;
            EXPECT_FLOAT_EQ(p.orignalSpeed, 8);
        }
    }
}

TEST(PlayerEquipment, BackFromTheTrolleyToFoot) {
    FarmerWorld f(Wheat);
    Player& p = f.player();
    p.UpdateSpeed(10, 0);
    f.volume("NormalCollider").setEnabled(true);
    p.SetEquipment(2);
    ASSERT_FLOAT_EQ(p.speed, 11.5f);
    p.SetEquipment(0);
    EXPECT_FLOAT_EQ(p.speed, 10);
    // The trolley had moved the character to char_Pos_lv2, so the return to foot has to bring it
    // back as well as undo the factor of 1.15.
    EXPECT_EQ(p.charObj->transform().localPosition(), vec3(0));
    EXPECT_FALSE(f.volume("NormalCollider").enabled());
    EXPECT_FALSE(f.volume("TrolleyCollider").enabled());
    EXPECT_FALSE(f.volume("CarCollider").enabled());
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(f.tool(i).activeFlag());
}

TEST(PlayerEquipment, SpeedLevelsQuickenTheAnimationUpToFourTimes) {
    FarmerWorld f;
    Player& p = f.player();
    p.UpdateSpeed(6, 0);
    EXPECT_FALSE(f.animator().hasFloat("EquipmentSpeed")) << "level 0 leaves it alone";
    // The expected value is 1 + 0.3 x level, held at 4. Level 9 gives 3.7, level 10 reaches 4
    // exactly, and level 11 would give 4.3 without the limit.
    const std::pair<int, float> levels[] = {{1, 1.3f}, {5, 2.5f}, {9, 3.7f}, {10, 4}, {11, 4}, {30, 4}};
    for (auto [level, expected] : levels) {
        p.UpdateSpeed(6, level);
        EXPECT_FLOAT_EQ(f.animator().getFloat("EquipmentSpeed"), expected) << "level " << level;
    }
    p.UpdateSpeed(6, 0);
    EXPECT_FLOAT_EQ(f.animator().getFloat("EquipmentSpeed"), 4) << "unchanged by level 0";
}

TEST(PlayerEquipment, ANewSpeedDropsTheVehicleFactorUntilTheNextVehicle) {
    FarmerWorld f(Crab);
    Player& p = f.player();
    p.UpdateSpeed(10, 0);
    p.SetEquipment(1);
    ASSERT_FLOAT_EQ(p.speed, 12.5f);
    // UpdateSpeed writes 8 to both the speed and its base, so the level-1 factor of 1.25 is lost
    // although the vehicle is unchanged. A caller that wants to keep the factor has to call
    // SetEquipment afterwards, even with the same level: 8 x 1.25 is 10.
    p.UpdateSpeed(8, 2);
    EXPECT_FLOAT_EQ(p.speed, 8);
    EXPECT_FLOAT_EQ(p.orignalSpeed, 8);
    p.SetEquipment(1);
    EXPECT_FLOAT_EQ(p.speed, 10);
}

TEST(PlayerEquipment, TheVacuumRunsOnlyOnTheSheepAndEggCars) {
    for (ProductionType farm : kAllFarms) {
        for (int level : {2, 3}) {
            SCOPED_TRACE(std::string(productionTypeName(farm)) + " level " + std::to_string(level));
            const bool vacuum = level == 3 && (farm == Sheep || farm == Egg);
            FarmerWorld f(farm);
            Player& p = f.player();
            p.SetEquipment(level);
            auto& effect = *f.part("Vacuum").getComponent<engine::ParticleEffect>();
            engine::Volume& car = f.volume("CarCollider");
            // SetEquipment has just turned this volume on for some of the level-3 cars. Switching
            // it off first means that an enabled volume afterwards can only come from VacumnOn.
            car.setEnabled(false);
            p.VacumnOn();
            EXPECT_EQ(car.enabled(), vacuum);
            EXPECT_EQ(effect.playCount, vacuum ? 1 : 0);
            EXPECT_EQ(effect.isPlaying(), vacuum);
            // The opposite state is set up for VacumnOff. On farms and levels without a vacuum,
            // both the volume and the effect must stay on, so the call has to leave them alone and
            // not clear them regardless.
            car.setEnabled(true);
            effect.play();
            p.VacumnOff();
            EXPECT_EQ(car.enabled(), !vacuum);
            EXPECT_EQ(effect.isPlaying(), !vacuum);
        }
    }
}

TEST(PlayerEquipment, BoatVolumesFollowTheBoatLevel) {
    struct Case {
        bool isOn;
        int level;
        Vol trolley, car;
    };
    const Case cases[] = {
        {true, 0, Vol::Off, Vol::Off},  {true, 1, Vol::Off, Vol::Off},   {true, 2, Vol::On, Vol::Off},
        {true, 3, Vol::Off, Vol::On},   {true, 4, Vol::Keep, Vol::Keep}, {false, 2, Vol::Off, Vol::Off},
        {false, 3, Vol::Off, Vol::Off}, {false, 4, Vol::Off, Vol::Off},
    };
    FarmerWorld f(Fish);
    Player& p = f.player();
    for (const Case& c : cases) {
        for (bool before : {true, false}) {
            SCOPED_TRACE(std::string(c.isOn ? "on" : "off") + " at level " + std::to_string(c.level) +
                         (before ? ", on before" : ", off before"));
            // The level is written to the field because SetEquipment refuses 4. At that level
            // switching on leaves both volumes as they were, while switching off clears both at
            // any level tested.
            p.equipmentLv = c.level;
            f.volume("TrolleyCollider").setEnabled(before);
            f.volume("CarCollider").setEnabled(before);
            p.SetBoatCollider(c.isOn);
            EXPECT_EQ(f.volume("TrolleyCollider").enabled(),
                      c.trolley == Vol::Keep ? before : c.trolley == Vol::On);
            EXPECT_EQ(f.volume("CarCollider").enabled(), c.car == Vol::Keep ? before : c.car == Vol::On);
        }
    }
}

// ---- water ----

// The Fish farmer with a dock that has no boat, a pier with two boats, and a splash effect.
class PlayerWater : public ::testing::Test {
protected:
    // The scene text begins with a comma because it continues the list of objects that FarmerWorld
    // builds. Boat1 starts at (4, -0.5, 5) in the world, the pier's position plus its own; the
    // boarding test works out its waiting time from that.
    PlayerWater()
        : f(Fish, vec3(50, 0, 0), R"(,
  {"name": "Dock", "components": [{"type": "PierControl"}]},
  {"name": "Pier", "position": [0, 0, 6], "components": [{"type": "PierControl", "Equipments": ["Boat1", "Boat2"]}],
   "children": [
    {"name": "Boat1", "position": [4, -0.5, -1], "components": [
      {"type": "BoatControl", "PlayerArrivePos": "Seat", "tool": "Rod"}],
     "children": [{"name": "Seat", "position": [0.6, 0.4, 0.2]}, {"name": "Rod"}]},
    {"name": "Boat2", "position": [-4, -0.5, 0], "components": [
      {"type": "BoatControl", "PlayerArrivePos": "Seat", "tool": "Rod"}],
     "children": [{"name": "Seat"}, {"name": "Rod"}]}]})") {
        engine::Template splash = templateOf(f.world(), "Splash");
        // With automatic play switched off, a splash that is playing must have been started by the
        // jump.
        splash.root->addComponent<engine::ParticleEffect>().playOnActivate = false;
        player().waterSplashEffect = splash;
        readyToWalk(f);
    }
    Player& player() { return f.player(); }
    PierControl& dock() { return f.w.get<PierControl>("/Dock"); }
    PierControl& pier() { return f.w.get<PierControl>("/Pier"); }
    vec3 at() { return player().transform().position(); }
    std::vector<SceneObject*> splashes() {
        std::vector<SceneObject*> out;
        for (engine::Transform* t : f.w.find("/Farm").transform().children())
            if (t->object().name == "Splash" && !t->object().isDestroyed()) out.push_back(&t->object());
        return out;
    }
    // Runs physics steps until the farmer's jump is over; the time it took.
    double untilLanded(double limit = 5) {
        // The limit turns a jump that never ends into a failure instead of an endless loop. Time
        // advances in whole steps, so callers compare the result with a tolerance of a few steps.
        const double start = f.world().time().gameSeconds;
        while (player().isZooming && f.world().time().gameSeconds - start < limit) f.step();
        EXPECT_FALSE(player().isZooming) << "the jump never ended";
        return f.world().time().gameSeconds - start;
    }

    FarmerWorld f;
};

TEST_F(PlayerWater, SwimmingEndsAtWaterLevelWithADoubleSplash) {
    player().transform().setPosition({1, 0, 2});
    f.joystick().setDeflection({0, 1}); // the stick does not push a jumping farmer
    player().JumpInWater(WaterDirection::Right, dock());
    EXPECT_TRUE(player().isZooming);
    EXPECT_TRUE(player().isInWater);
    EXPECT_TRUE(near(player().transform().forward(), {1, 0, 0}));
    EXPECT_EQ(f.triggers(), "Dive");

    float highest = 0;
    const double start = f.world().time().gameSeconds;
    while (player().isZooming && f.world().time().gameSeconds - start < 5) {
        f.step();
        highest = std::max(highest, at().y);
        // The stick is held up during the whole jump, yet the body gets no velocity: the jump
        // itself moves the farmer.
        EXPECT_EQ(f.body().velocity, vec3(0));
        // The landing step ends the jump and makes the splash together, so the check has to be
        // skipped once isZooming has turned false.
        if (player().isZooming) {
            EXPECT_TRUE(splashes().empty()) << "the splash comes with the landing";
        }
    }
    // The stick is let go before the long wait below. A swimming farmer would otherwise move on,
    // and the last position check would fail.
    f.joystick().release();
    EXPECT_NEAR(f.world().time().gameSeconds - start, 1.5, 0.06) << "legs of 1 and 0.5 s";
    // The arc is reckoned to a point 1.2 below the start, so its midpoint is at -0.6 and its top
    // at 1.4. The farmer then comes to rest at -0.9, not at -1.2.
    EXPECT_NEAR(highest, (0 - 1.2f) / 2 + 2, 0.05f) << "over the apex 2 above the midpoint";
    EXPECT_TRUE(near(at(), {3, -0.9f, 2}, 1e-5f));
    EXPECT_EQ(f.triggers(), "Dive | Swim");

    const auto made = splashes();
    ASSERT_EQ(made.size(), 1u) << "a child of the farmer's parent";
    // The reference can be asked after the object is destroyed, when it tests false; the plain
    // pointer in made could not be used for that. The two waits, 4.8 s and then 0.3 s more, lie on
    // either side of the 5 s.
    engine::Ref<SceneObject> splash = *made[0];
    EXPECT_TRUE(near(splash->transform().position(), {3, -0.9f, 2}));
    EXPECT_TRUE(near(splash->transform().localScale(),
                     vec3(2) * player().waterSplashEffect.root->transform().localScale()));
    EXPECT_TRUE(splash->getComponent<engine::ParticleEffect>()->isPlaying());
    f.w.seconds(4.8);
    EXPECT_TRUE(splash);
    f.w.seconds(0.3);
    EXPECT_FALSE(splash) << "gone after 5 s";
    EXPECT_TRUE(near(at(), {3, -0.9f, 2})) << "the farmer stays afloat";
}

TEST_F(PlayerWater, JumpingOutLandsOnTheGroundStanding) {
    player().transform().setPosition({1, 0, 2});
    player().JumpInWater(WaterDirection::Right, dock());
    untilLanded();
    f.w.seconds(5.1); // the first splash is gone
    ASSERT_TRUE(splashes().empty());
    f.joystick().setDeflection({0, 1});
    f.step(2);
    f.joystick().release();
    // The status is set by hand so that the Idle found after the landing has to come from the
    // jump.
    player().playerStatus = PlayerStatus::Moving;
    const vec3 inWater = at();
    f.forgetTriggers();

    player().JumpOffWater(WaterDirection::Right, dock());
    EXPECT_TRUE(player().isZooming);
    EXPECT_TRUE(near(player().transform().forward(), {-1, 0, 0}));
    EXPECT_EQ(f.triggers(), "Jump");
    // No step has run since the call, so the splash is made at take-off. On the way in it comes
    // with the landing.
    const auto made = splashes();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(near(made[0]->transform().position(), inWater)) << "where it leaves the water";
    EXPECT_TRUE(
        near(made[0]->transform().localScale(), player().waterSplashEffect.root->transform().localScale()))
        << "not doubled";

    EXPECT_NEAR(untilLanded(), 1.0, 0.06) << "legs of 0.5 and 0.5 s";
    // The farmer entered towards +x, so it leaves towards -x: two units back from where it was
    // swimming, with the height set to exactly 0 and z unchanged.
    EXPECT_TRUE(near(at(), {inWater.x - 2, 0, inWater.z}, 1e-5f));
    EXPECT_FALSE(player().isInWater);
    EXPECT_EQ(player().playerStatus, PlayerStatus::Idle);
    EXPECT_EQ(f.triggers(), "Jump | Idle");
}

TEST_F(PlayerWater, BoardingTheBoatAndLeavingIt) {
    player().UpdateSpeed(10, 0);
    player().SetEquipment(1);
    pier().SetData(1, player());
    ASSERT_TRUE(pier().withBoat);
    SceneObject& boat = f.w.find("/Pier/Boat1");
    ASSERT_EQ(pier().currentBoat.get(), &boat);
    engine::Transform& seat = *boat.getComponent<BoatControl>()->PlayerArrivePos;
    const vec3 pickUp(0, -0.5f, 2);
    // Boat1 is 4 away in x and 3 in z from the pick-up point, so 5 in all. At 5 units a second it
    // arrives after 1 s, and the farmer leaves half a second earlier, at 0.5 s.
    const double wait = engine::distance(boat.transform().position(), pickUp) / 5 - 0.5;
    // The wait must be well above the 0.05 s tolerance used below. If the boat were placed nearer,
    // a farmer that jumped at once could pass the timing check.
    ASSERT_GT(wait, 0.3);
    f.volume("TrolleyCollider").setEnabled(true);
    f.volume("CarCollider").setEnabled(true);

    player().JumpInWater(WaterDirection::Forward, pier());
    EXPECT_TRUE(player().isZooming);
    EXPECT_TRUE(player().isInWater);
    EXPECT_EQ(f.triggers(), "Idle");
    double leftAt = -1;
    const double start = f.world().time().gameSeconds;
    while (player().isZooming && f.world().time().gameSeconds - start < 5) {
        f.step();
        // The farmer stands exactly at the origin until it jumps, so the first step with any other
        // position marks the take-off.
        if (leftAt < 0 && at() != vec3(0)) leftAt = f.world().time().gameSeconds - start;
    }
    const double landedAt = f.world().time().gameSeconds - start;
    EXPECT_NEAR(leftAt, wait, 0.05) << "half a second before the boat arrives";
    // With a wait of 0.5 s the jump is over after about 2.1 s: two legs of 1 and 0.5 s, then
    // another 0.1 s before isZooming turns false.
    EXPECT_NEAR(landedAt, wait + 1 + 0.5 + 0.1, 0.06);
    EXPECT_TRUE(near(boat.transform().position(), pickUp)) << "the boat came to where the farmer jumped";
    EXPECT_TRUE(near(at(), seat.position(), 1e-5f)) << "exactly on the seat";
    EXPECT_TRUE(sameRotation(boat.transform().rotation(), engine::euler(0, -90, 0), 1.0f))
        << "turned to the farmer's heading less a quarter";
    EXPECT_EQ(f.triggers(), "Idle | Jump | Fishing_1");
    EXPECT_FLOAT_EQ(f.animator().getFloat("WalkingSpeed"), 0);
    EXPECT_TRUE(f.tool(1).activeFlag()) << "the level-1 equipment";
    EXPECT_FALSE(f.tool(2).activeFlag());
    EXPECT_FALSE(f.volume("TrolleyCollider").enabled()) << "a level-1 boat uses neither";
    EXPECT_FALSE(f.volume("CarCollider").enabled());
    EXPECT_EQ(boat.transform().parent(), &player().transform()) << "the boat now moves with the farmer";
    EXPECT_FALSE(boat.transform().find("Rod")->object().activeFlag()) << "its rod hidden";
    // Moving the farmer by hand tests the attachment directly: the boat has to shift by the same
    // amount without a step being run.
    player().transform().translate({1, 0, 0});
    EXPECT_TRUE(near(boat.transform().position(), pickUp + vec3(1, 0, 0)));

    const vec3 boatAt = boat.transform().position();
    f.forgetTriggers();
    // The hand-over takes place inside the call, before any step: the parent, the rod and the
    // equipment models are checked at once. The boat must keep its world position when its parent
    // changes, or it would jump to another place on the water.
    player().JumpOffWater(WaterDirection::Backward, pier());
    EXPECT_EQ(boat.transform().parent(), &pier().transform()) << "given back to the pier";
    EXPECT_TRUE(near(boat.transform().position(), boatAt)) << "where the farmer left it";
    EXPECT_TRUE(boat.transform().find("Rod")->object().activeFlag());
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(f.tool(i).activeFlag());
    const vec3 fromBoat = at();
    untilLanded();
    // The exit heading for Backward is 0, so the farmer lands two units further along +z, at
    // height 0. The boat was its child until just now, and the check below shows that it no longer
    // follows.
    EXPECT_TRUE(near(at(), {fromBoat.x, 0, fromBoat.z + 2}, 1e-5f));
    EXPECT_FALSE(player().isInWater);
    EXPECT_TRUE(near(boat.transform().position(), boatAt)) << "the boat stays in the water";
}

TEST_F(PlayerWater, EachWaterEdgeGivesItsJumpHeadings) {
    struct Case {
        WaterDirection direction;
        // Apart from None, the way out is the way in turned by 180 degrees, give or take a full
        // turn: 45 and 225, or 135 and -45. None uses heading 0 both ways.
        float in, out;
    };
    const Case cases[] = {
        {WaterDirection::None, 0, 0},
        {WaterDirection::Forward, 0, 180},
        {WaterDirection::Backward, 180, 0},
        {WaterDirection::Left, -90, 90},
        {WaterDirection::Right, 90, -90},
        {WaterDirection::Forward_Left, -45, 135},
        {WaterDirection::Forward_Right, 45, 225},
        {WaterDirection::Backward_Left, 225, 45},
        {WaterDirection::Backward_Right, 135, -45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        player().transform().setPosition(vec3(0));
        // 77 degrees matches none of the headings in the table, so a jump that left the rotation
        // alone would fail in every row.
        player().transform().setRotation(engine::euler(0, 77, 0));
        player().JumpInWater(c.direction, dock());
        EXPECT_TRUE(near(player().transform().forward(), headingVector(c.in)));
        untilLanded();
        // A swim ends two units along the heading at -0.9. For Forward_Right that is about (1.41,
        // -0.9, 1.41).
        const vec3 swim = headingVector(c.in) * 2.0f + vec3(0, -0.9f, 0);
        EXPECT_TRUE(near(at(), swim));
        player().JumpOffWater(c.direction, dock());
        EXPECT_TRUE(near(player().transform().forward(), headingVector(c.out)));
        untilLanded();
        // Two units in the opposite direction bring the farmer back to the origin. With None it
        // goes on in the same direction and ends at z = 4.
        EXPECT_TRUE(near(at(), vec3(swim.x, 0, swim.z) + headingVector(c.out) * 2.0f));
    }
}

} // namespace
} // namespace farmstead::playertest
