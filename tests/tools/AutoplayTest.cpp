// The autoplay plays the wheat field through the joystick: it keeps harvesting, visits
// every plot, and is not caught out by a plot that ripens under the farmer.
#include "tools/Autoplay.h"
#include "core/RunStatistics.h"
#include "economy/MoneyManager.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Player.h"
#include "selling/TruckManager.h"
#include "selling/Warehouse.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <set>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

TEST(AutoplayStick, PointsTheFarmerAlongTheWantedWorldDirection) {
    struct Case {
        vec3 world;
        float cameraAngle;
        vec2 stick;
    };
    const Case cases[] = {
        {{0, 0, 5}, 0, {0, 1}},   {{3, 0, 0}, 0, {1, 0}},
        {{3, 0, 0}, 90, {0, 1}},                          // a camera looking along +x: up on the stick is +x
        {{0, 0, -2}, 90, {1, 0}}, {{0, 2, 0}, 0, {0, 0}}, // straight up is no direction on the ground
    };
    for (const Case& c : cases) {
        const vec2 s = Autoplay::stickFor(c.world, c.cameraAngle);
        EXPECT_NEAR(s.x, c.stick.x, 1e-5f) << c.world.x << "," << c.world.z << " at " << c.cameraAngle;
        EXPECT_NEAR(s.y, c.stick.y, 1e-5f) << c.world.x << "," << c.world.z << " at " << c.cameraAngle;
    }
}

TEST(AutoplayField, PlaysTheWholeRoadOfTheWheatFarm) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    Autoplay autoplay;
    auto& farm = w.get<FarmManager>("/WheatFarm");
    auto& money = w.get<MoneyManager>("/GameManager");
    const float start = money.currentMoney;
    std::set<Production*> visited;
    for (auto& plot : farm.allFields) {
        Production* p = plot.get();
        p->onHarvest.add([&visited, p] { visited.insert(p); });
    }
    std::set<Autoplay::Errand> errands;
    for (int i = 0; i < 60 * 120; ++i) {
        autoplay.drive(w.world());
        errands.insert(autoplay.errand());
        w.frames(1);
    }
    EXPECT_EQ(visited.size(), farm.allFields.size()) << "every plot of the field was harvested";
    for (Autoplay::Errand e : {Autoplay::Errand::Harvest, Autoplay::Errand::Load, Autoplay::Errand::Sell,
                               Autoplay::Errand::Collect})
        EXPECT_TRUE(errands.count(e)) << "errand " << static_cast<int>(e);
    EXPECT_GT(RunStatistics::of(w.world()).orders(), 0);
    EXPECT_GT(money.currentMoney, start) << "the notes were collected";
}

} // namespace
} // namespace farmstead
