// The sheep farm as shipped, played through the joystick: the farmer chases sheep about the
// pasture and shears them as it walks into them (a shorn sheep bolts), the wool is counted
// into the warehouse, loaded there and unloaded at the wool machine, whose conveyor hands each
// customer a finished product until its order is paid into the money pile. The shears are
// bought at the shop and the hired shepherd shears sheep by itself; the fleece vacuum runs only
// in the pasture. The farm's content: every sheep wanders its fenced pasture, and the nine zones
// chain from the first to the one that opens the crab farm.
#include "core/FarmButtonControl.h"
#include "core/GameManager.h"
#include "core/RunStatistics.h"
#include "core/SaveKeys.h"
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/BoxVolume.h"
#include "engine/Joystick.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "farm/SheepControl.h"
#include "missions/MissionContentControl.h"
#include "missions/MissionControl.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"
#include "selling/CustomerControl.h"
#include "selling/CustomerManager.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "support/FarmScenario.h"
#include "support/Playing.h"
#include "support/Tapping.h"
#include "workers/Helper.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

// Fixture for the tests below. The base class supplies the world w, the farm, the farmer and the
// stick, and these are used only after openFarm() or openFarmWithHut() has run, so a test writes
// its save keys first.
class SheepFarm : public testing::FarmScenario {
protected:
    // 2 is the sheep farm's place in the farm buttons' order, the same number the save keys hold
    // for it.
    SheepFarm() : FarmScenario(2, "Sheep") {}

    // Steers at the sheep where it stands each frame, until it is shorn.
    bool chase(Production& sheep, double limitSeconds) {
        // The target is fixed to the one sheep passed in, so a nearer ripe one does not divert the
        // chase. The base asks for the target and the end condition through callbacks, because the
        // sheep keeps moving and isBorn turns false only when it is shorn.
        return FarmScenario::chase([&] { return &sheep; }, [&] { return !sheep.isBorn; }, limitSeconds);
    }
};

TEST_F(SheepFarm, ChaseAndShearSheepThenTheWoolMachineServesAPayingCustomer) {
    // The mission key counts from 0 while the panels are named from 1, so 51 stands for Mission52,
    // the farm's first. It is written before openFarm() so that the scene starts from it.
    w.prefs().setInt("missionkey", 51);
    openFarm();
    testing::Steering steer(w, *farmer, *stick);
    auto [yard, machine, pile, stack] = stations();
    const int capacity = stack.capacity;
    // With a capacity of 0 the shearing loop would end before its first pass and the checks after
    // it would prove nothing.
    ASSERT_GT(capacity, 0);

    // Shear sheep until the warehouse holds a stackful; each one bolts from the farmer.
    int bolted = 0;
    // The limit of 30 counts waits as well as chases: a pass that finds no ripe sheep spends a
    // second and one try. The loop can therefore end short of a stackful, which the assertion
    // after it catches.
    for (int tries = 0; tries < 30 && yard.currentProductCount < capacity; ++tries) {
        Production* sheep = nearestRipe();
        if (!sheep) {
            w.seconds(1);
            continue;
        }
        // Read before the chase, so the check below wants exactly one more harvest; a second sheep
        // counted on the way would fail it too.
        const int counted = RunStatistics::of(w.world()).harvests();
        ASSERT_TRUE(chase(*sheep, 20)) << "the farmer could not catch up with a sheep";
        w.frames(2);
        EXPECT_EQ(RunStatistics::of(w.world()).harvests(), counted + 1) << "a shorn sheep is counted";
        EXPECT_FALSE(sheep->BornWool->activeFlag()) << "its fleece is gone";
        // One bolting sheep in the whole loop is enough for the test, so a sheep that is not crazy
        // at this moment, two frames after its shearing, does no harm.
        if (sheep->getComponent<SheepControl>()->IsCrazy) ++bolted;
    }
    ASSERT_GE(yard.currentProductCount, capacity);
    EXPECT_GT(bolted, 0) << "a sheep the farmer walks into bolts";
    // The key must still be 51 here, otherwise the move to 52 after loading could not be put down
    // to the loading.
    EXPECT_EQ(w.prefs().getInt("missionkey", 0), 51)
        << "shearing alone does not pass the farm's first mission";

    // Load at the warehouse, unload at the machine, and step aside.
    ASSERT_TRUE(steer.walkTo(testing::centreOf(yard)));
    ASSERT_TRUE(w.runUntil([&] { return stack.isFull; }, 10)) << "the warehouse fills the stack";
    EXPECT_TRUE(w.runUntil([&] { return w.prefs().getInt("missionkey", 0) == 52; }, 3))
        << "loading wool passes the first mission";
    ASSERT_TRUE(steer.walkTo(testing::centreOf(machine)));
    ASSERT_TRUE(w.runUntil([&] { return stack.count() == 0; }, 10)) << "the machine takes the whole stack";
    ASSERT_TRUE(steer.walkTo(machine.transform().position() + vec3(-1.6f, 0, 0)));

    // The head of the line gets its products off the conveyor, one per bale, and pays.
    auto& line = w.get<CustomerManager>("/SheepFarm/CustomerLine");
    CustomerControl* head = nullptr;
    // Both values keep the last thing seen at the front of the line: the callback below overwrites
    // them only while there is a current customer with a collected stack. They stay readable when
    // the line has no current customer.
    int received = 0;
    ASSERT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).orders() > 0; }, 90,
                           [&] {
                               if (line.currentCustomer) head = line.currentCustomer.get();
                               if (head && head->collected) received = head->collected->count();
                           }))
        << "no customer's order was paid";
    ASSERT_NE(head, nullptr);
    // The customer's capacity is its order, and the figures below all follow from it. With a
    // stackful of 6 and an order of 2, the customer holds 2, the statistics show 2 sold, the pile
    // gets 2 notes and the machine keeps 4.
    const int order = head->capacity;
    EXPECT_EQ(received, order) << "the customer holds a finished product for each bale it bought";
    EXPECT_EQ(RunStatistics::of(w.world()).sold(), order);
    // The order may be counted before its last note lies in the pile, hence a wait of up to three
    // seconds instead of a direct check.
    ASSERT_TRUE(w.runUntil([&] { return pile.numOfMoney == order; }, 3))
        << "the whole order lies in the money pile as notes";
    EXPECT_EQ(machine.currentCount, capacity - order);

    // Walking onto the pile credits the notes at the wool price.
    auto& money = w.get<MoneyManager>("/GameManager");
    // Taken when the pile is complete and before the farmer walks to it, so the difference below
    // covers the whole collection.
    const float before = money.currentMoney;
    ASSERT_TRUE(steer.walkTo(testing::centreOf(pile)));
    ASSERT_TRUE(w.runUntil([&] { return pile.numOfMoney == 0; }, 10));
    // The balance is read two seconds after the pile empties, so that credit trailing behind the
    // notes is included.
    w.seconds(2);
    // One note is worth one product: an order of 3 at a price of 4 must add 12, and anything from
    // 11.5 to 12.5 passes.
    EXPECT_NEAR(money.currentMoney - before, order * farm->ProductPrice[0], 0.5f);
}

TEST_F(SheepFarm, TheHiredShepherdShearsSheepAndTheShearsAreBoughtAtTheShop) {
    // A save whose shepherd's hut stands.
    openFarmWithHut();
    auto& money = w.get<MoneyManager>("/GameManager");
    buyAt(*farm->shopRoom, "/Canvas/SheepEquipmentMenu", "/Canvas/SheepEquipmentMenu/First/Buy");
    EXPECT_EQ(farmer->equipmentLv, 1) << "the farmer holds the shears";
    EXPECT_TRUE(w.find("/SheepFarm/Farmer/Equipments/Shears").activeFlag());
    // 5000 has to match the balance that openFarmWithHut() starts with. The sum is checked before
    // hiring, so a price paid for the shepherd cannot enter it.
    EXPECT_FLOAT_EQ(money.currentMoney, 5000.0f - farm->shopRoom->FirstEquipmentPrice);

    hireHelper();
    Helper& shepherd = *farm->helper;
    // Counted only after the hire, and the stick is not steered during the wait, so the three
    // further harvests are put down to the shepherd.
    const int harvests = RunStatistics::of(w.world()).harvests();
    ASSERT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).harvests() >= harvests + 3; }, 90))
        << "the shepherd shears sheep while the farmer stands by";
    auto& area = w.get<engine::BoxVolume>("/SheepFarm/Pasture/Flock/WalkingArea");
    const engine::Aabb pasture = area.worldBounds();
    const vec3 at = shepherd.transform().position();
    // The shepherd may stand up to 1.5 outside the sheep's area, as it works at the edge too: an
    // area from -4 to 4 accepts positions between -5.5 and 5.5.
    EXPECT_GT(at.x, pasture.min.x - 1.5f);
    EXPECT_LT(at.x, pasture.max.x + 1.5f);
    EXPECT_GT(at.z, pasture.min.z - 1.5f) << "it works in the pasture";
}

TEST_F(SheepFarm, TheFleeceVacuumRunsInThePastureAndStopsOnTheRoad) {
    // The first three keys mark each piece as bought and the last one selects the third, which the
    // farmer must hold as equipmentLv 3. They are written before the farm opens, so no visit to
    // the shop is needed.
    w.prefs().setInt("shopkeySheep1", 1);
    w.prefs().setInt("shopkeySheep2", 1);
    w.prefs().setInt("shopkeySheep3", 1);
    w.prefs().setInt("shopkeySheepselected", 3);
    openFarm();
    ASSERT_EQ(farmer->equipmentLv, 3);
    engine::Volume& reach = *farmer->carCollider;
    EXPECT_FALSE(reach.enabled()) << "the vacuum is off at the start, on the road";
    testing::Steering steer(w, *farmer, *stick);
    const vec3 farmAt = farm->transform().position();
    ASSERT_TRUE(steer.walkTo(farmAt + vec3(0, 0, 5.5f)));
    EXPECT_TRUE(reach.enabled()) << "walking into the pasture switches the vacuum on";
    // Read once the farmer is inside, so a sheep shorn on the way in does not satisfy the wait
    // below.
    const int harvests = RunStatistics::of(w.world()).harvests();
    ASSERT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).harvests() > harvests; }, 30,
                           [&] {
                               if (Production* sheep = nearestRipe()) {
                                   vec3 d = sheep->transform().position() - farmer->transform().position();
                                   // Only the direction over the ground matters to the stick; a
                                   // difference in height would distort it.
                                   d.y = 0;
                                   stick->setDeflection(Autoplay::stickFor(d, farmer->cameraAngle));
                               }
                           }));
    // The callback leaves its last deflection on the stick, also in frames without a ripe sheep,
    // so it is released before the next walk.
    stick->setDeflection({0, 0});
    ASSERT_TRUE(steer.walkTo(testing::centreOf(*farm->warehouse)));
    EXPECT_FALSE(reach.enabled()) << "out on the road the vacuum stops";
}

TEST_F(SheepFarm, EverySheepWandersInsideItsFencedPasture) {
    openFarm();
    // The 16 include sheep still hidden behind unpaid zones, which the loop after the wait skips.
    ASSERT_EQ(farm->allFields.size(), 16u);
    auto& area = w.get<engine::BoxVolume>("/SheepFarm/Pasture/Flock/WalkingArea");
    const engine::Aabb pasture = area.worldBounds();
    int wandering = 0;
    std::set<const SheepControl*> sheep;
    for (auto& plot : farm->allFields) {
        ASSERT_TRUE(plot);
        auto* control = plot->getComponent<SheepControl>();
        ASSERT_NE(control, nullptr) << plot->object().name << " is a sheep";
        EXPECT_EQ(control->walkingAreaBox.get(), &area);
        sheep.insert(control);
    }
    EXPECT_EQ(sheep.size(), 16u) << "no sheep is listed twice";
    std::vector<vec3> from;
    // Hidden sheep are recorded too, so that from[i] always belongs to allFields[i].
    for (auto& plot : farm->allFields) from.push_back(plot->transform().position());
    w.seconds(30);
    for (std::size_t i = 0; i < farm->allFields.size(); ++i) {
        Production& plot = *farm->allFields[i];
        if (!plot.object().isActiveInTree()) continue;
        const vec3 at = plot.transform().position();
        EXPECT_GE(at.x, pasture.min.x - 0.01f);
        EXPECT_LE(at.x, pasture.max.x + 0.01f);
        EXPECT_GE(at.z, pasture.min.z - 0.01f);
        EXPECT_LE(at.z, pasture.max.z + 0.01f);
        // This compares two moments, not the path between them. A sheep that wandered back to
        // within 0.5 of its start is not counted, which is why only 4 are asked for.
        if (engine::distance(at, from[i]) > 0.5f) ++wandering;
        EXPECT_TRUE(plot.isBorn) << "a sheep nobody shears keeps its fleece";
    }
    EXPECT_GE(wandering, 4) << "the flock on show moves about";
}

TEST_F(SheepFarm, NineZonesChainFromTheFirstToTheCrabFarm) {
    openFarm();
    std::vector<UnlockArea*> zones;
    for (int i = 1; i <= 9; ++i)
        zones.push_back(&w.get<UnlockArea>("/SheepFarm/UnlockAreas/Zone" + std::to_string(i)));
    // Starting from 0 also makes the first zone cost something.
    int previousCost = 0;
    for (std::size_t i = 0; i < zones.size(); ++i) {
        UnlockArea& zone = *zones[i];
        EXPECT_GT(zone.TotalUnlockCost, previousCost)
            << zone.object().name << " costs more than the one before";
        previousCost = zone.TotalUnlockCost;
        EXPECT_EQ(zone.object().activeFlag(), i == 0) << "only the first zone is offered at the start";
        if (i + 1 < zones.size()) {
            ASSERT_EQ(zone.UnlockObjs.size(), 1u);
            EXPECT_EQ(zone.UnlockObjs[0].get(), &zones[i + 1]->object())
                << zone.object().name << " offers the next";
            EXPECT_FALSE(zone.HideableObjs.empty()) << zone.object().name << " reveals something";
            EXPECT_FALSE(zone.isUnlockNewFarm);
        } else {
            EXPECT_TRUE(zone.isUnlockNewFarm) << "the last zone opens the next farm";
        }
    }
    UpgradeRoom& room = *farm->upgradeRoom;
    // The vector counts from 0, so zones[1] is Zone2 and zones[4] is Zone5.
    EXPECT_EQ(room.helperRequiredUnlock.get(), zones[1]) << "the shepherd waits for the hut";
    EXPECT_EQ(room.helper2RequiredUnlock.get(), zones[4]) << "the carrier waits for the shed";

    // The missions of this farm, in their place in the list, end at the last zone.
    auto& missions = w.get<MissionControl>("/Canvas/Missions");
    ASSERT_GE(missions.MissionPanels.size(), 75u);
    // Mission52 must sit at index 51, the value the first test writes to the mission key; a panel
    // inserted earlier in the list would shift it and fail here.
    for (int i = 52; i <= 75; ++i)
        EXPECT_EQ(missions.MissionPanels[i - 1]->name, "Mission" + std::to_string(i));
    auto* last = missions.MissionPanels[74]->getComponent<MissionContentControl>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->delegateTarget.get(), &zones[8]->object());
}

TEST_F(SheepFarm, PayingTheLastZoneUnlocksTheCrabFarm) {
    // In the save 2 marks a paid zone and 1 a zone on offer, so this one starts with only Zone9
    // left to pay.
    for (int i = 1; i <= 8; ++i) w.prefs().setInt("sheepzone" + std::to_string(i), 2);
    w.prefs().setInt("sheepzone9", 1);
    w.prefs().setInt("currentMoney", 20000);
    openFarm();
    w.seconds(1);
    auto& zone = w.get<UnlockArea>("/SheepFarm/UnlockAreas/Zone9");
    ASSERT_TRUE(zone.object().activeFlag()) << "the crab farm's zone is on offer";
    ASSERT_TRUE(w.find("/SheepFarm/Pasture/Flock/More4").activeFlag()) << "the paid zones' sheep are out";
    testing::Steering steer(w, *farmer, *stick);
    ASSERT_TRUE(steer.walkTo(testing::centreOf(zone)));
    ASSERT_TRUE(w.runUntil([&] { return !zone.object().activeFlag(); }, 10)) << "the zone is paid";
    // Built only to read the name of its save key; it has no part in the running scene.
    const FarmButtonControl names;
    EXPECT_EQ(SaveKeys::read(w.world(), SaveKeys::unlockedFarm(names.unlockedfarmkey)), 3)
        << "the crab farm is open";
}

} // namespace
} // namespace farmstead
