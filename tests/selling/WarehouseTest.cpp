// The warehouse yard: harvests into stored objects on the slot grid, hand-outs to the
// farmer after standing on the circle, the full sign, and stepping off and on.
#include "selling/SellingFixture.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec3;

class Yard : public testing::SellingFarm {
protected:
    // The slot objects exist from the start and are only shown or hidden, so the active flags are
    // counted, not the size of the list.
    int visibleSlots() const {
        int n = 0;
        for (auto& slot : yard->wareHouseResources) n += slot->activeFlag();
        return n;
    }
};

TEST_F(Yard, EverySixthHarvestShowsAStoredObjectAndAProductUsesFive) {
    open();
    ASSERT_EQ(yard->wareHouseResources.size(), 12u) << "the slots are made at start, hidden";
    EXPECT_EQ(visibleSlots(), 0);
    harvests(5);
    EXPECT_EQ(yard->currentProductCount, 0) << "the 5th harvest is not yet enough";
    harvests(1);
    EXPECT_EQ(yard->currentProductCount, 1);
    // Six harvests go into each stored object: 6 + 24 = 30 make 5. The ratio of 0 used in the
    // tests below stores one for every harvest.
    harvests(24);
    EXPECT_EQ(yard->currentProductCount, 5) << "30 harvests make 5 stored objects";
    EXPECT_EQ(visibleSlots(), 5);

    standAt(yard->transform().position());
    // The 1 s covers the 0.7 s wait. The first product uses up all five objects, so no second one
    // can follow.
    w.seconds(1.0);
    EXPECT_EQ(stack->count(), 1) << "five stored objects make one product";
    EXPECT_EQ(yard->currentProductCount, 0);
    EXPECT_EQ(visibleSlots(), 0) << "hidden from the top";
}

TEST_F(Yard, SlotsFillAlongZThenXThenLayersAndTheOtherWayWhenFarToNear) {
    struct Case {
        bool farToNear;
        std::vector<vec3> offsets; // slots 0, 1, 2, 3, 6
    };
    const float m = 0.65f;
    // Three slots along the first axis and two along the second make 6 to a layer, so slot 6 is
    // back at the start, one layer up. Slot 3 is the first on the second axis, which is +x in one
    // alignment and -z in the other.
    const Case cases[] = {
        {false, {{0, 0, 0}, {0, 0, m}, {0, 0, 2 * m}, {m, 0, 0}, {0, m, 0}}},
        {true, {{0, 0, 0}, {m, 0, 0}, {2 * m, 0, 0}, {0, 0, -m}, {0, m, 0}}},
    };
    for (const Case& c : cases) {
        // The alignment shapes the slots when they are made at start, so each case needs a world
        // opened with its own value.
        testing::HeadlessWorld fresh;
        ASSERT_TRUE(fresh.openFixture(testing::sellingScene(
            testing::yardWith(std::string(R"(, "isFarToNearAlign": )") + (c.farToNear ? "true" : "false")))));
        fresh.frames(1);
        auto& y = fresh.get<Warehouse>("/Farm/Yard");
        const vec3 start = fresh.find("/Farm/Yard/Start").transform().position();
        const int slots[] = {0, 1, 2, 3, 6};
        for (int i = 0; i < 5; ++i) {
            const vec3 at = y.wareHouseResources[static_cast<std::size_t>(slots[i])]->transform().position();
            EXPECT_NEAR(glm::length(at - start - c.offsets[static_cast<std::size_t>(i)]), 0.0f, 1e-4f)
                << "slot " << slots[i] << (c.farToNear ? " far to near" : "");
        }
    }
}

TEST_F(Yard, TheFarmerWaitsOnTheCircleAndSteppingOffRestartsTheWait) {
    open(testing::yardWith(R"(, "harvestToWarehousetRatio": 0, "warehouseToProductRatio": 1)"));
    harvests(8);
    ASSERT_EQ(yard->currentProductCount, 8);
    standAt(yard->transform().position());
    EXPECT_EQ(w.get<engine::ClipPlayer>("/Farm/Yard").current(), "GreyAreaOnAni");
    w.seconds(0.6);
    EXPECT_EQ(stack->count(), 0) << "0.7 s on the circle before the first product";
    standAt(vec3(0, 0, -20));
    EXPECT_EQ(w.get<engine::ClipPlayer>("/Farm/Yard").current(), "GreyAreaOffAni");
    standAt(yard->transform().position());
    // Had the first 0.6 s been kept, the farmer would have stood 1.2 s by now and held a product.
    w.seconds(0.6);
    EXPECT_EQ(stack->count(), 0) << "the wait starts again";
    w.seconds(0.2);
    EXPECT_EQ(stack->count(), 1);
    // About 1.1 s on the circle: the products are due at 0.7 s and 1.0 s, the third not before 1.3
    // s.
    w.seconds(0.3);
    EXPECT_EQ(stack->count(), 2) << "then one every 0.3 s";
}

TEST_F(Yard, AFullStackShowsMaxUntilTheFarmerLeaves) {
    open(testing::yardWith(R"(, "harvestToWarehousetRatio": 0, "warehouseToProductRatio": 1)"));
    farmer->UpdateCapacity(3);
    harvests(6);
    int collects = 0;
    // onCollect has to be raised for each product received and not for a hand-out the full stack
    // turns down.
    yard->onCollect.add([&] { ++collects; });
    standAt(yard->transform().position());
    // Time enough for five hand-outs, at 0.7, 1.0, 1.3, 1.6 and 1.9 s, so it is the capacity of 3
    // that stops them.
    w.seconds(2.0);
    EXPECT_EQ(stack->count(), 3);
    EXPECT_EQ(collects, 3);
    EXPECT_EQ(yard->currentProductCount, 3) << "a full stack receives nothing";
    EXPECT_TRUE(stack->IsMaxShown);
    standAt(vec3(0, 0, -20));
    EXPECT_FALSE(stack->IsMaxShown) << "leaving the circle takes the MAX sign away";
}

TEST_F(Yard, AHarvestIntoAFullYardIsLostAndTheNextHandOutHidesTheSign) {
    open(testing::yardWith(R"(, "harvestToWarehousetRatio": 0, "warehouseToProductRatio": 1)"));
    harvests(12);
    ASSERT_EQ(yard->currentProductCount, 12);
    EXPECT_FALSE(yard->isMax);
    // Filling the last of the 12 slots doesn't raise the sign; the first harvest that finds no
    // slot does.
    harvests(1);
    EXPECT_TRUE(yard->isMax);
    EXPECT_TRUE(w.find("/Farm/Yard/Full").activeFlag());
    EXPECT_EQ(yard->currentProductCount, 12);
    standAt(yard->transform().position());
    // Between the first hand-out at 0.7 s and the second at 1.0 s, so exactly one object has gone.
    w.seconds(0.8);
    EXPECT_EQ(yard->currentProductCount, 11);
    EXPECT_FALSE(w.find("/Farm/Yard/Full").activeFlag()) << "hidden though the yard is still almost full";
}

TEST_F(Yard, AProductOfSeveralStoredObjectsStartsFromTheirAveragePosition) {
    open(testing::yardWith(R"(, "harvestToWarehousetRatio": 0, "warehouseToProductRatio": 3)"));
    harvests(3);
    vec3 sum(0);
    for (int i = 0; i < 3; ++i)
        sum += yard->wareHouseResources[static_cast<std::size_t>(i)]->transform().position();
    // Has to be set before the hand-out, or the product would start towards the stack and its
    // starting point would be lost.
    stack->resourcesMovingSpeed = 0.0f; // the product stays where it was made
    // Called directly, without the circle and its wait. Slots 0 to 2 lie in a row, so their
    // average is the position of slot 1.
    yard->ReduceResouces();
    ASSERT_EQ(stack->count(), 1);
    EXPECT_NEAR(glm::length(stack->collectedResources[0]->transform().position() - sum / 3.0f), 0.0f, 1e-4f);
}

TEST_F(Yard, AFarmerWithoutControlStartsNoHandOut) {
    open(testing::yardWith(R"(, "harvestToWarehousetRatio": 0, "warehouseToProductRatio": 1)"));
    harvests(4);
    // open() gives the farm control, so it is taken away afterwards. The yard is stocked and 2 s
    // is well past the wait, which leaves the missing control as the only reason for an empty
    // stack.
    farm->SetActive(false);
    standAt(yard->transform().position());
    w.seconds(2.0);
    EXPECT_EQ(stack->count(), 0);
}

} // namespace
} // namespace farmstead

namespace farmstead {
namespace {

// This uses a world of its own because the fixture's open() asserts that the scene loads. The
// error has to name the object's path, the component and the field, so that the faulty entry can
// be found.
TEST(YardContent, AWarehouseWithoutItsFarmIsRefused) {
    testing::HeadlessWorld w;
    EXPECT_FALSE(w.openFixture(testing::sellingScene(testing::yardWith(R"({"farmManager": null})"))));
    EXPECT_NE(w.world().contentError().find("/Farm/Yard: Warehouse: field 'farmManager'"), std::string::npos)
        << w.world().contentError();
}

} // namespace
} // namespace farmstead
