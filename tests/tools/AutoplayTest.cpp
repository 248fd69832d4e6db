// The autoplay plays the wheat field through the joystick: it keeps harvesting, visits
// every plot, and is not caught out by a plot that ripens under the farmer.
#include "tools/Autoplay.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Player.h"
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

TEST(AutoplayField, KeepsHarvestingEveryPlotOfTheWheatField) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    Autoplay autoplay;
    auto& farm = w.get<FarmManager>("/WheatFarm");
    std::set<Production*> visited;
    for (auto& plot : farm.allFields) {
        Production* p = plot.get();
        p->onHarvest.add([&visited, p] { visited.insert(p); });
    }
    for (int i = 0; i < 60 * 60; ++i) {
        autoplay.drive(w.world());
        w.frames(1);
    }
    EXPECT_EQ(visited.size(), farm.allFields.size());
    // Sixteen plots regrowing in 6 s allow about 2.7 harvests a second.
    EXPECT_GT(farm.warehouse->harvestsReceived, 100);
}

} // namespace
} // namespace farmstead
