// The wheat farm's two hired helpers, as the game ships them: hidden until hired, then the
// harvest helper works the field and the carrying helper takes the warehouse's bales to the
// sell stand while the farmer stands still.
#include "core/GameTypes.h"
#include "core/RunStatistics.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "support/HeadlessWorld.h"
#include "workers/Helper.h"
#include "workers/HelperSelling.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

TEST(WheatHelpers, TheyWaitToBeHiredThenHarvestAndCarryOnTheirOwn) {
    for (const bool hired : {false, true}) {
        SCOPED_TRACE(hired ? "hired" : "not hired");
        testing::HeadlessWorld w;
        w.prefs().setInt(std::string("upgradekeyWheat") + farmUpgradeTypeName(FarmUpgradeType::UnlockHelper),
                         hired ? 1 : 0);
        w.prefs().setInt(std::string("upgradekeyWheat") + farmUpgradeTypeName(FarmUpgradeType::UnlockHelper2),
                         hired ? 1 : 0);
        w.open("GameScene");
        w.frames(2);
        auto& farm = w.get<FarmManager>("/WheatFarm");
        ASSERT_TRUE(farm.helper && farm.helper2);
        EXPECT_EQ(farm.helper->object().activeFlag(), hired);
        EXPECT_EQ(farm.helper2->object().activeFlag(), hired);
        EXPECT_EQ(farm.helper->object().tag, "Helper");
        EXPECT_EQ(farm.helper2->object().tag, "Helper");
        const engine::vec3 farmerAt = farm.player->transform().position();

        w.seconds(60);
        const int harvests = RunStatistics::of(w.world()).harvests();
        const int inArea =
            static_cast<int>(farm.productOut->addedProducts.size()) + RunStatistics::of(w.world()).sold();
        if (hired) {
            EXPECT_GE(harvests, 8) << "the helper works the whole field";
            EXPECT_GE(inArea, 3) << "the carrier brings bales to the sell stand";
        } else {
            EXPECT_EQ(harvests, 0);
            EXPECT_EQ(inArea, 0);
        }
        EXPECT_EQ(farm.player->transform().position(), farmerAt);
        EXPECT_EQ(farm.player->collected->count(), 0) << "the farmer carried nothing";
    }
}

} // namespace
} // namespace farmstead
