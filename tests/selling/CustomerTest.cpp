// The customer line: the line filling up slot by slot, the head's order taken through the
// processing show and paid at once, the walk-out and the line moving up; customers giving up
// when their counter is gone, and a line that never puts two customers on one slot.
#include "engine/MeshRenderer.h"
#include "player/Collected.h"
#include "selling/CustomerControl.h"
#include "selling/CustomerManager.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "support/HeadlessWorld.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace farmstead {
namespace {

using engine::vec3;

// Opens a small scene with a customer line, an output area and a money pile, steps game time and
// reads the state left behind. open() loads the scene and sets the shared pointers, so it comes
// before stock() and head(). Products laid by stock() are taken from the area for the head
// customer, and the payment shows up in the money pile. Expected times follow from distance and
// speed: a walk of 15 units at 3 a second takes 5 s.
constexpr float kSlotGap = 1.35f;

class Customers : public ::testing::Test {
protected:
    // `kind` is written to the production types throughout the scene, so its objects agree on one
    // product. The closing frame lets the line bring in its first customer, which tests read right
    // after this call.
    void open(const std::string& lineExtra = "", const std::string& kind = "Fish") {
        testing::SceneFixture scene("customer-line");
        scene.setEverywhere("productionType", "\"" + kind + "\"");
        scene.set("/Farm/Line", "CustomerManager", lineExtra)
            .set("/Farm/Out", "ProductOutArea", R"({"capacity": 60})");
        ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
        line = &w.get<CustomerManager>("/Farm/Line");
        area = &w.get<ProductOutArea>("/Farm/Out");
        money = &w.get<MoneyZone>("/Farm/Money");
        w.frames(1);
    }
    // Makes products that count as landed without any carrying. Both lists and the count change
    // together, as they do for a product that was unloaded and has landed; the area would disagree
    // with itself if one were left out.
    void stock(int n) {
        for (int i = 0; i < n; ++i) {
            engine::SceneObject& p = w.world().createObject("Stock", &area->transform());
            p.addComponent<engine::MeshRenderer>().size = vec3(0.5f);
            area->addedProducts.emplace_back(p);
            area->readyProducts.emplace_back(p);
            ++area->currentCount;
        }
    }
    double now() { return w.world().time().gameSeconds; }
    vec3 slot(int k) const { return vec3(-kSlotGap * static_cast<float>(k), 0, -4); }
    bool standsAt(CustomerControl& c, int k) {
        return engine::distance(c.transform().position(), slot(k)) < 1e-4f;
    }
    // Gives whoever is first at the time of the call, so a test that follows one customer past its
    // departure must hold on to it.
    CustomerControl& head() { return *line->CustomerList.at(0); }

    testing::HeadlessWorld w;
    CustomerManager* line = nullptr;
    ProductOutArea* area = nullptr;
    MoneyZone* money = nullptr;
};

TEST_F(Customers, TheLineFillsWithACustomerEveryFiveSecondsUpToItsSlotsAndOnlyTheHeadOrders) {
    open();
    ASSERT_EQ(line->CustomerList.size(), 1u);
    CustomerControl& first = head();
    EXPECT_TRUE(first.isFirstCustomer);
    EXPECT_EQ(line->currentCustomer.get(), &first);
    EXPECT_GE(first.capacity, 3);
    EXPECT_LT(first.capacity, 10);
    EXPECT_EQ(first.orderText->text, std::to_string(first.capacity));
    EXPECT_EQ(first.collected->capacity, first.capacity);
    // 15 units at 3 units a second.
    ASSERT_TRUE(w.runUntil([&] { return first.bubble->activeFlag(); }, 6));
    EXPECT_NEAR(now(), 5.0, 0.05);
    EXPECT_TRUE(standsAt(first, 0));
    // Customer k is due at 5 * k seconds: 5, 10, 15 and 20. For k = 1 the start is x = -1.35 - 15
    // = -16.35; the 0.2 allows for steps already walked when it is read.
    for (int k = 1; k < 5; ++k) {
        ASSERT_TRUE(
            w.runUntil([&] { return line->CustomerList.size() == static_cast<std::size_t>(k + 1); }, 5.1));
        EXPECT_NEAR(now(), 5.0 * k, 0.05);
        CustomerControl& back = *line->CustomerList.back();
        EXPECT_FALSE(back.isFirstCustomer);
        EXPECT_NEAR(back.transform().position().x, slot(k).x - 15.0f, 0.2f) << "starts 15 beyond its slot";
    }
    // The last customer came at about 20 s and needs 5 s to walk in. The rest of the wait spans
    // further arrival intervals, in which a sixth would appear if the line had no limit.
    w.seconds(30);
    ASSERT_EQ(line->CustomerList.size(), 5u);
    EXPECT_EQ(line->currentQueueNum, 5);
    std::set<int> sizes;
    for (int k = 0; k < 5; ++k) {
        CustomerControl& c = *line->CustomerList[k];
        EXPECT_TRUE(standsAt(c, k)) << "customer " << k;
        EXPECT_EQ(c.bubble->activeFlag(), k == 0) << "only the head shows its order";
        EXPECT_EQ(c.animator->currentState(), "Idle");
    }
    EXPECT_EQ(money->numOfMoney, 0) << "nothing to sell, nothing paid";
}

TEST_F(Customers, AnOrderIsTakenThroughTheShowPaidWholeAndTheCustomerWalksOffAlongX) {
    open(R"("MaxQueueNum": 2)");
    engine::Ref<CustomerControl> first(head());
    // The drawn order is replaced by 3 to make the times predictable. The stack's capacity has to
    // match it, and the label still shows the drawn number until it is set again.
    first->capacity = 3;
    first->collected->capacity = 3;
    first->SetOrderText();
    stock(10);
    ASSERT_TRUE(w.runUntil([&] { return first->bubble->activeFlag(); }, 6));
    const double start = now();
    ASSERT_TRUE(w.runUntil([&] { return line->CustomerList.size() == 2u; }, 0.1))
        << "the second customer comes";
    engine::Ref<CustomerControl> second(*line->CustomerList[1]);
    // One product per show (0.7 s) and pause (0.3 s), each made at the out point and
    // stacked on the customer; the count goes down as they come.
    ASSERT_TRUE(w.runUntil([&] { return first->productCount == 1; }, 1.0));
    EXPECT_NEAR(now() - start, 0.7, 0.05);
    EXPECT_EQ(area->readyProducts.size(), 9u);
    EXPECT_EQ(first->orderText->text, "2");
    EXPECT_EQ(first->collected->count(), 1);
    EXPECT_EQ(first->animator->currentState(), "Holding");
    ASSERT_TRUE(w.runUntil([&] { return first->isCompleted; }, 3.0));
    // Shows end 0.7, 1.7 and 2.7 s after the bubble appears: two full cycles of 1.0 s, then a show
    // of 0.7 s.
    EXPECT_NEAR(now() - start, 2.7, 0.05);
    EXPECT_EQ(first->orderText->text, "0");
    // Runs past the 0.3 s pause, after which a fourth show would have begun and taken another
    // product.
    w.seconds(0.5);
    EXPECT_EQ(area->readyProducts.size(), 7u) << "the check stopped with the order filled";
    // Paid a second after the last product, as one payment of the whole order.
    ASSERT_TRUE(w.runUntil([&] { return money->numOfMoney > 0; }, 1.1));
    EXPECT_NEAR(now() - start, 3.7, 0.05);
    EXPECT_EQ(money->numOfMoney, 3);
    EXPECT_FALSE(first->bubble->activeFlag());
    EXPECT_EQ(line->currentQueueNum, 1);
    EXPECT_EQ(line->CustomerList.size(), 1u);
    const vec3 leftFrom = slot(0);
    // A second later the line moves up and a customer walks in at the back.
    ASSERT_TRUE(w.runUntil([&] { return line->CustomerList.size() == 2; }, 1.1));
    EXPECT_EQ(first->animator->currentState(), "Holding_Walk");
    EXPECT_NEAR(now() - start, 4.7, 0.05);
    EXPECT_EQ(line->currentCustomer.get(), second.get());
    EXPECT_NEAR(line->CustomerList[1]->transform().position().x, slot(1).x - 15.0f, 0.2f);
    ASSERT_TRUE(first);
    const vec3 exitAt = first->moveOutPos;
    EXPECT_FLOAT_EQ(exitAt.x, leftFrom.x + 10.0f);
    const float shift = leftFrom.z - exitAt.z;
    EXPECT_TRUE(shift == -2 || shift == -1 || shift == 0 || shift == 1) << shift;
    EXPECT_GT(first->transform().forward().x, 0.9f) << "turned to its way out";
    // The way out is little more than ten units, about 3.4 s at 3 a second. Meanwhile the second
    // customer has 1.35 units to go, about 0.45 s, so its order is due soon after.
    ASSERT_TRUE(w.runUntil([&] { return !first; }, 4));
    EXPECT_TRUE(w.runUntil([&] { return second->bubble->activeFlag(); }, 1.0)) << "the new head orders";
    EXPECT_TRUE(standsAt(*second, 0));
}

TEST_F(Customers, ASheepOrderArrivesThroughTheAreaAndStopsTheCheck) {
    open(R"("MaxQueueNum": 1)", "Sheep");
    ASSERT_TRUE(w.runUntil([&] { return head().bubble->activeFlag(); }, 6));
    CustomerControl& first = head();
    // Set before there is any stock, so nothing is taken for the drawn size. The stack has room
    // for at least 3, the smallest draw, and needs no change.
    first.capacity = 2;
    stock(5);
    ASSERT_TRUE(w.runUntil([&] { return first.isCompleted; }, 3));
    EXPECT_EQ(first.collected->count(), 2);
    w.seconds(2);
    EXPECT_EQ(area->readyProducts.size(), 3u);
    EXPECT_EQ(money->numOfMoney, 2);
}

TEST_F(Customers, EachCustomerWearsItsDrawnColoursOnEveryPartOfThatMaterial) {
    open();
    w.seconds(30);
    ASSERT_GE(line->CustomerList.size(), 3u);
    const auto colour = [](CustomerControl& c, const char* part) {
        return c.object().transform().find(part)->object().getComponent<engine::MeshRenderer>()->color;
    };
    std::set<std::vector<float>> shirts;
    for (const auto& ref : line->CustomerList) {
        CustomerControl& c = *ref;
        EXPECT_EQ(colour(c, "LegR"), colour(c, "Hips"));
        EXPECT_EQ(colour(c, "LegL"), colour(c, "Hips"));
        EXPECT_EQ(colour(c, "ArmR"), colour(c, "Shirt"));
        EXPECT_EQ(colour(c, "ArmL"), colour(c, "Shirt"));
        EXPECT_EQ(colour(c, "ArmR/HandR"), colour(c, "Head"));
        EXPECT_NE(colour(c, "Head/EyeR"), colour(c, "Head")) << "the face keeps its own colours";
        const engine::Color shirt = colour(c, "Shirt");
        // A vector of floats has the ordering std::set needs. Equal shirts fall into one entry,
        // and since draws may repeat, two different ones are enough.
        shirts.insert({shirt.x, shirt.y, shirt.z});
    }
    EXPECT_GT(shirts.size(), 1u) << "the line is not one customer in copies";
}

class CounterGone : public Customers, public ::testing::WithParamInterface<std::string> {};

TEST_P(CounterGone, ACustomerLeavesUnpaidWithNothingAndTheLineMovesUp) {
    const std::string gone = GetParam();
    {
        open(R"("MaxQueueNum": 3)");
        // Customers come at 0, 5 and 10 s, and the third has walked in by 15 s, so the whole line
        // is standing.
        w.seconds(16);
        ASSERT_EQ(line->CustomerList.size(), 3u);
        // No frame runs between stocking and the removal, so the head has goods within reach but
        // has taken none. Stocking later would use `area` after its object is gone in one of the
        // cases.
        stock(5);
        engine::Ref<CustomerControl> first(head());
        engine::Ref<CustomerControl> second(*line->CustomerList[1]);
        w.world().destroy(w.find(gone));
        w.seconds(1.5);
        EXPECT_TRUE(first->isLeaving);
        EXPECT_EQ(first->productCount, 0);
        EXPECT_EQ(first->collected->count(), 0);
        ASSERT_TRUE(w.runUntil([&] { return !first; }, 5));
        // Each head in turn gives up; nobody new comes to a counter that cannot sell.
        EXPECT_TRUE(w.runUntil([&] { return line->CustomerList.empty(); }, 20));
        EXPECT_EQ(line->currentQueueNum, 0);
        EXPECT_TRUE(w.runUntil([&] { return !second; }, 10));
        w.seconds(10);
        EXPECT_TRUE(line->CustomerList.empty());
        // In the other case the pile itself was destroyed, so `money` must not be read there.
        if (gone == "/Farm/Out") {
            EXPECT_EQ(money->numOfMoney, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PileOrArea, CounterGone, ::testing::Values("/Farm/Money", "/Farm/Out"),
                         [](const auto& info) {
                             // Test names cannot contain the slashes of the paths, so each path
                             // gets a plain word.
                             return info.param == "/Farm/Money" ? "MoneyPile" : "OutputArea";
                         });

TEST_F(Customers, NoTwoCustomersShareASlotWhateverTheOrderOfArrivalsAndDepartures) {
    // Orders of one product, filled while the first customers are still arriving 5 seconds
    // apart, and a customer removed from outside now and then.
    open(R"("MaxQueueNum": 4, "products_minCap": 1, "products_maxCap": 2, "CustomerMovingSpeed": 6)");
    stock(40);
    int removed = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        w.frames(1);
        std::set<int> slots;
        for (auto& c : line->CustomerList) {
            if (!c) continue; // destroyed this frame; the line closes up on the next
            EXPECT_TRUE(slots.insert(c->queueSlot).second) << "two customers aimed at slot " << c->queueSlot;
        }
        ASSERT_EQ(line->currentQueueNum, static_cast<int>(line->CustomerList.size()));
        // Falls on frames 350, 1050, 1750, 2450 and 3150. The customer at index 1 goes, not the
        // head, and the size check ensures someone behind it has to close the gap.
        if (frame % 700 == 350 && line->CustomerList.size() > 2) {
            w.world().destroy(line->CustomerList[1]->object());
            ++removed;
        }
    }
    EXPECT_GT(removed, 0);
    EXPECT_GT(money->numOfMoney, 5) << "orders kept being paid";
    w.seconds(5);
    // Without products no order can be filled, so the line stops moving and the late arrivals have
    // 20 s to reach their slots.
    area->readyProducts.clear();
    area->addedProducts.clear();
    w.seconds(20);
    for (std::size_t k = 0; k < line->CustomerList.size(); ++k)
        EXPECT_TRUE(standsAt(*line->CustomerList[k], static_cast<int>(k))) << "customer " << k;
}

} // namespace
} // namespace farmstead
