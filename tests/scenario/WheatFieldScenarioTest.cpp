// The player's first minute on the wheat farm, played through the joystick: walking a
// column of the field harvests every ripe plot on the way exactly once.
#include "core/GameManager.h"
#include "core/RunStatistics.h"
#include "engine/Joystick.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Player.h"
#include "selling/Warehouse.h"
#include "support/Playing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

class WheatField : public ::testing::Test {
protected:
    void SetUp() override {
        w.open("GameScene");
        w.frames(2);
        farm = &w.get<FarmManager>("/WheatFarm");
        farmer = farm->player.get();
        stick = &w.get<engine::Joystick>("/Joystick");
        ASSERT_TRUE(farmer && farmer->isActive);
    }
    testing::HeadlessWorld w;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
    engine::Joystick* stick = nullptr;
};

TEST_F(WheatField, WalkingAColumnHarvestsEachRipePlotOnItOnce) {
    // The first field is the one on offer; the others wait behind their zones.
    std::vector<Production*> field;
    for (auto& plot : farm->allFields)
        if (plot->object().isActiveInTree()) field.push_back(plot.get());
    ASSERT_EQ(field.size(), 16u);
    for (Production* plot : field) ASSERT_TRUE(plot->isBorn) << "every plot is ripe after its first frame";
    std::map<Production*, int> harvested;
    for (Production* p : field) {
        p->onHarvest.add([&harvested, p] { ++harvested[p]; });
    }
    const float column = field[2]->transform().position().x; // the third column from the left
    testing::Steering walk(w, *farmer, *stick);

    walk.holdUntil({1, 0}, [&](vec3 p) { return p.x >= column; });
    EXPECT_NEAR(farmer->transform().position().x, column, 0.15f);
    EXPECT_TRUE(harvested.empty()) << "nothing is harvested on the way to the column";
    float farSide = 0.0f;
    for (Production* plot : field) farSide = std::max(farSide, plot->transform().position().z + 1.5f);
    walk.holdUntil({0, 1}, [farSide](vec3 p) { return p.z >= farSide; });
    ASSERT_GE(farmer->transform().position().z, farSide) << "the farmer reached the far side of the field";
    w.frames(10);

    int onColumn = 0;
    for (Production* plot : field) {
        const bool inColumn = std::abs(plot->transform().position().x - column) < 0.01f;
        onColumn += inColumn;
        EXPECT_EQ(harvested[plot], inColumn ? 1 : 0) << plot->object().name;
        EXPECT_EQ(plot->isBorn, !inColumn) << plot->object().name;
    }
    EXPECT_EQ(onColumn, 4);
    EXPECT_EQ(RunStatistics::of(w.world()).harvests(), 4) << "each harvest reaches the warehouse";

    // The wheat thrown out flies to the farmer and is gone once it arrives.
    w.seconds(3);
    for (Production* plot : field)
        for (engine::Transform* child : plot->transform().children())
            EXPECT_EQ(child->object().getComponent<engine::Body>(), nullptr)
                << "a thrown product is left lying";

    // The plots regrow after the farm's regrow time and can be harvested again.
    w.seconds(farm->GetLvData(FarmUpgradeType::GrowthSpeed));
    for (Production* plot : field) EXPECT_TRUE(plot->isBorn) << plot->object().name;
}

} // namespace
} // namespace farmstead
