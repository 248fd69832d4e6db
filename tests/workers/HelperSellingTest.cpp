// The carrying helper: arriving at its points, loading by tries a G apart and leaving full or
// after ten tries, starting over empty-handed, its speed shortening every wait, and a hired
// helper carrying the warehouse's products to the output area.
#include "workers/WorkersFixture.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec3;
using testing::kFrame;
using testing::Workers;

std::string table(float v) {
    std::string s = "[";
    for (int i = 0; i < 10; ++i) s += (i ? ", " : "") + std::to_string(v);
    return s + "]";
}

TEST_F(Workers, TheCarrierArrivesWithinATenthInThreeDimensions) {
    // The pick-up point floats half a unit straight above the carrier: on the ground it is
    // already there, in space it still has to rise.
    scene.setObject("/Farm/GetPoint", R"({"position": [-6, 0.5, -3]})");
    open();
    hire(FarmUpgradeType::UnlockHelper2);
    w.frames(4);
    EXPECT_EQ(carrier->status, HelperSellingStatus::GoingGet);
    ASSERT_TRUE(w.runUntil([&] { return carrier->status == HelperSellingStatus::Getting; }, 2));
    EXPECT_LE(engine::distance(carrier->transform().position(), vec3(-6, 0.5f, -3)), 0.1f + 1e-4f);
    EXPECT_GT(carrier->transform().position().y, 0.35f);
}

// Loading from the moment it stands at the pick-up point: R, then a try every G.
struct LoadCase {
    const char* what;
    float speed;
    int stock;
    int load;
    int tries;
};
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.what;
}

class Loading : public Workers, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(Loading, TheCarrierLeavesFullAtOnceOrAfterTenTriesWithWhatItGot) {
    const LoadCase& c = GetParam();
    scene.set("/Farm", "FarmManager", R"({"Helper2Speed": )" + table(c.speed) + "}");
    open();
    for (int i = 0; i < c.stock; ++i) yard->AddResources();
    hire(FarmUpgradeType::UnlockHelper2);
    ASSERT_EQ(carrier->collected->capacity, 5);
    const double G = 0.5 / c.speed, R = 0.3 / c.speed;

    const double walked = startedUntil([&] { return carrier->status == HelperSellingStatus::Getting; }, 5);
    EXPECT_NEAR(walked, 1.9 / c.speed, 2 * kFrame) << "two units to the point, stopping a tenth short";
    const double atPoint = now();
    ASSERT_TRUE(w.runUntil([&] { return carrier->status == HelperSellingStatus::GoingDrop; }, 10));
    // Every wait here is a whole number of frames, so the sum is exact to a frame.
    EXPECT_NEAR(now() - atPoint, R + c.tries * G, 1.5 * kFrame);
    EXPECT_EQ(carrier->collected->count(), c.load);
    EXPECT_EQ(yard->currentProductCount, c.stock - c.load);
}

const LoadCase kLoads[] = {
    {"capacity five from a full yard in five tries", 3, 12, 5, 5},
    {"twice as fast halves every wait", 6, 12, 5, 5},
    {"three in the yard leaves with three after ten tries", 3, 3, 3, 10},
    {"three at twice the speed", 6, 3, 3, 10},
};
INSTANTIATE_TEST_SUITE_P(HelperSelling, Loading, ::testing::ValuesIn(kLoads), testing::NamedByWhat());

TEST_F(Workers, AnEmptyHandedCarrierStartsOverWhereItStands) {
    open();
    hire(FarmUpgradeType::UnlockHelper2);
    ASSERT_TRUE(w.runUntil([&] { return carrier->status == HelperSellingStatus::Getting; }, 5));
    const double G = 0.5 / 3, R = 0.3 / 3;
    const vec3 at = carrier->transform().position();
    const auto& history = carrier->animator->triggerHistory;
    const double restart = R + 10 * G + G + R;
    w.seconds(restart - 3 * kFrame);
    EXPECT_EQ(countOf(history, "Idle"), 1);
    w.seconds(6 * kFrame + 3 * kFrame);
    EXPECT_EQ(countOf(history, "Idle"), 2) << "after ten tries, G and R it begins its tries again";
    EXPECT_EQ(carrier->status, HelperSellingStatus::Getting);
    EXPECT_EQ(carrier->transform().position(), at);
}

// Hired at start, the carrier takes what the harvests made and lays it in the output area; an
// area with too little room keeps the carrier waiting with the rest.
TEST(HelperSellingScenario, AHiredCarrierMovesTheWarehousesProductsToTheOutputArea) {
    struct Case {
        int areaCapacity;
        int inArea;
        HelperSellingStatus endsIn;
    };
    for (const Case c :
         {Case{20, 5, HelperSellingStatus::Getting}, Case{3, 3, HelperSellingStatus::Dropping}}) {
        SCOPED_TRACE("area of " + std::to_string(c.areaCapacity));
        testing::WorkerFarm f;
        f.scene.set("/Farm/Out", "ProductOutArea", R"({"capacity": )" + std::to_string(c.areaCapacity) + "}");
        f.setLevel(FarmUpgradeType::UnlockHelper2, 1);
        f.open();
        for (int i = 0; i < 10; ++i) f.farm->ReceiveHaverst(); // every second harvest is a product
        ASSERT_EQ(f.yard->currentProductCount, 5);
        ASSERT_TRUE(f.carrier->object().activeFlag());
        f.w.seconds(20);
        EXPECT_EQ(f.yard->currentProductCount, 0);
        EXPECT_EQ(static_cast<int>(f.area->readyProducts.size()), c.inArea);
        EXPECT_EQ(f.carrier->collected->count(), 5 - c.inArea);
        EXPECT_EQ(f.carrier->status, c.endsIn);
        const auto& history = f.carrier->animator->triggerHistory;
        EXPECT_GE(testing::WorkerFarm::countOf(history, "Holding"), 2) << "it picks up and stands to unload";
        EXPECT_EQ(testing::WorkerFarm::countOf(history, "Holding_Walk"), 1);
    }
}

} // namespace
} // namespace farmstead
