// The truck line: order sizes, the bed grid, the line filling up and moving up, loading
// on the wheat and crab farms, payment and the drive out; the body shake and the wheel spin.
#include "core/RunStatistics.h"
#include "engine/MeshRenderer.h"
#include "presentation/Rotate.h"
#include "selling/CarShaker.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/RobotArmControl.h"
#include "selling/TruckControl.h"
#include "selling/TruckManager.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

namespace farmstead {
namespace {

using engine::vec3;

// Slot k lies at x = -4.5k, so parked trucks stand 0.9 apart. The moving-up time checked below is
// this gap over 5 units a second, 0.9 s; it has to match the fixture's line.
constexpr float kSlotGap = 4.5f; // queueMargin of the test line: trucks are 3.6 long

// The truck line of tests/fixtures on the wheat, crab or another farm, with the test's own
// fields on the line and on the output area.
testing::SceneFixture truckScene(const std::string& kind, const std::string& lineExtra = "",
                                 const std::string& areaExtra = "") {
    // The fields are merged in order, so the Crab template goes in before lineExtra and a test can
    // still replace TruckObj. An extra is either members with a leading comma or a whole JSON
    // object.
    testing::SceneFixture scene("truck-line");
    scene.setEverywhere("productionType", "\"" + kind + "\"");
    if (kind == "Crab") scene.set("/Farm/Line", "TruckManager", R"({"TruckObj": "CrabTruck"})");
    scene.set("/Farm/Line", "TruckManager", lineExtra).set("/Farm/Out", "ProductOutArea", areaExtra);
    return scene;
}

void expectNear(vec3 actual, vec3 expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_LT(engine::distance(actual, expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of (" << expected.x
        << ", " << expected.y << ", " << expected.z << ")";
}

// Nothing but `w` is usable before open(), which fills the pointers and then runs one frame so
// that the line can set out its first truck.
class Trucks : public ::testing::Test {
protected:
    void open(const std::string& kind, const std::string& lineExtra = "", const std::string& areaExtra = "") {
        ASSERT_TRUE(w.openFixture(truckScene(kind, lineExtra, areaExtra))) << w.world().contentError();
        line = &w.get<TruckManager>("/Farm/Line");
        area = &w.get<ProductOutArea>("/Farm/Out");
        money = &w.get<MoneyZone>("/Farm/Money");
        w.frames(1);
    }
    // Products that have landed in the output area, as if the farmer had just unloaded them.
    void stock(int n) {
        // A product is booked in three places: both lists and currentCount. They have to change
        // together, or the area would disagree with itself about what it holds.
        for (int i = 0; i < n; ++i) {
            engine::SceneObject& p = w.world().createObject("Stock", &area->transform());
            p.transform().setLocalPosition(vec3(0, 0.3f, 0));
            p.addComponent<engine::MeshRenderer>().size = vec3(0.5f);
            area->addedProducts.emplace_back(p);
            area->readyProducts.emplace_back(p);
            ++area->currentCount;
        }
    }
    double now() { return w.world().time().gameSeconds; }
    // Slot 0 is the head at (0, 0, -4); slot 2 is at x = -9.
    vec3 slot(int k) const { return vec3(-kSlotGap * static_cast<float>(k), 0, -4); }
    // This is whoever is first in the list now, and a paid truck is dropped from it. Tests that
    // follow one truck keep the reference from before the payment. An empty line makes at() throw.
    TruckControl& head() { return *line->truckList.at(0); }
    // At 5 units a second a truck covers about 0.08 in a frame, so the 1e-4 tolerance doesn't take
    // one that is still rolling for parked.
    bool parked(TruckControl& t, int k) {
        return engine::distance(t.transform().position(), slot(k)) < 1e-4f;
    }
    vec3 bedOffset(TruckControl& t, engine::SceneObject& product) {
        return product.transform().position() - t.stackingStartPoint->position();
    }

    testing::HeadlessWorld w;
    TruckManager* line = nullptr;
    ProductOutArea* area = nullptr;
    MoneyZone* money = nullptr;
};

// The upper bound is exclusive: 3..10 draws 3 to 9, which is why 4..4 is already an empty range.
TEST_F(Trucks, OrderSizesFollowTheBoundsAndAnEmptyRangeTakesTheLowerBoundOnce) {
    struct Case {
        int minCap, maxCap;
        std::set<int> sizes;
        bool warned;
    };
    const Case cases[] = {
        {3, 10, {3, 4, 5, 6, 7, 8, 9}, false},
        {4, 4, {4}, true},
        {6, 2, {6}, true},
        {0, 0, {1}, true}, // an order of nothing would never be complete
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bounds " + std::to_string(c.minCap) + ".." + std::to_string(c.maxCap));
        // A world of its own for each case starts the log empty, so the warnings counted below
        // belong to these bounds alone.
        testing::HeadlessWorld fresh;
        ASSERT_TRUE(fresh.openFixture(
            truckScene("Wheat", R"(, "queueNumBase": 0, "products_minCap": )" + std::to_string(c.minCap) +
                                    R"(, "products_maxCap": )" + std::to_string(c.maxCap))))
            << fresh.world().contentError();
        fresh.frames(1);
        auto& manager = fresh.get<TruckManager>("/Farm/Line");
        std::vector<engine::Ref<TruckControl>> trucks;
        // With even draws, the chance that 200 trucks miss one of the seven sizes is below one in
        // a trillion, so comparing the whole set doesn't make the test flaky.
        for (int i = 0; i < 200; ++i) {
            // The trucks are made straight from the line's template and wired with SetData;
            // queueNumBase 0 keeps the line from adding its own.
            auto& truck = *fresh.world()
                               .instantiate(manager.TruckObj, &manager.transform())
                               ->getComponent<TruckControl>();
            truck.SetData(manager, 5.0f, *manager.productOut);
            trucks.emplace_back(truck);
        }
        fresh.frames(1);
        std::set<int> seen;
        for (auto& t : trucks) {
            seen.insert(t->capacity);
            EXPECT_EQ(t->orderText->text, std::to_string(t->capacity));
        }
        EXPECT_EQ(seen, c.sizes);
        // All 200 trucks share the same bad bounds, yet one log line naming the field is expected:
        // the warning belongs to the line, not to each truck.
        int warnings = 0;
        for (const auto& l : fresh.log().lines)
            warnings += l.text.find("products_minCap") != std::string::npos;
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
    }
}

TEST_F(Trucks, TheBedFillsLayersOfColumnsAlongMinusZAndRowsAlongMinusX) {
    open("Wheat", R"(, "queueNumBase": 0)");
    auto& truck = *w.world().instantiate(line->TruckObj, &line->transform())->getComponent<TruckControl>();
    truck.SetData(*line, 5.0f, *area);
    w.frames(1);
    // The grid is set by hand so that the expected slots don't depend on the template. A capacity
    // of 100 keeps five products from completing the order.
    truck.numOfCol = 2;
    truck.numOfRow = 2;
    truck.capacity = 100;
    // With 2 columns and 2 rows a layer holds 4. Product 3 is column 1 of row 1, so both -x and -z
    // are one step of 0.65; product 4 starts the next layer.
    const vec3 expected[] = {{0, 0, 0}, {0, 0, -0.65f}, {-0.65f, 0, 0}, {-0.65f, 0, -0.65f}, {0, 0.65f, 0}};
    std::vector<engine::Ref<engine::SceneObject>> products;
    for (int i = 0; i < 5; ++i) {
        engine::SceneObject& p = w.world().createObject("Product");
        p.transform().setPosition(vec3(3, 1, 3));
        products.emplace_back(p);
        truck.AddResources(p, 10.0f, true);
        // With false, GetProductPosition gives the slot of the product just added; with true, as
        // at the end of this test, the next free one. The slot is fixed at once, while the product
        // is still in flight.
        expectNear(truck.GetProductPosition(false) - truck.stackingStartPoint->position(), expected[i],
                   "slot of product " + std::to_string(i));
    }
    w.seconds(1);
    // targetQuaternion holds Euler angles, despite its name, and has to be converted before it can
    // be compared.
    const engine::quat lying = engine::euler(truck.targetQuaternion);
    for (int i = 0; i < 5; ++i) {
        expectNear(bedOffset(truck, *products[i]), expected[i], "product " + std::to_string(i) + " landed");
        EXPECT_EQ(products[i]->transform().parent(), truck.stackingStartPoint->parent()) << "on the bed";
        // A quaternion and its negative are the same rotation, hence the absolute value. 0.9999
        // allows about 1.6 degrees.
        EXPECT_GT(std::abs(glm::dot(products[i]->transform().localRotation(), lying)), 0.9999f);
    }

    // A grid configured below one column or row reads as one.
    truck.numOfCol = 0;
    truck.numOfRow = -2;
    // Five products are aboard, so the next has index 5. With one slot to a layer it goes on layer
    // 5, at 5 * 0.65 = 3.25 up.
    expectNear(truck.GetProductPosition(true) - truck.stackingStartPoint->position(), vec3(0, 5 * 0.65f, 0),
               "sixth product on a 1 x 1 grid");
}

TEST_F(Trucks, TheLineFillsWithATruckEveryFiveSecondsUpToItsSlots) {
    open("Wheat");
    ASSERT_EQ(line->truckList.size(), 1u);
    expectNear(line->direction, vec3(-1, 0, 0), "Left");
    TruckControl& first = head();
    EXPECT_TRUE(first.isFirstTruck);
    EXPECT_TRUE(first.smokeEffect->isPlaying());
    EXPECT_TRUE(first.rotators.at(0)->enabled()) << "the wheels turn while driving in";
    // One frame has already run, so the truck is near x = -14.92 rather than exactly -15; the two
    // bounds leave room for that step.
    EXPECT_GT(first.transform().position().x, slot(0).x - 15.0f - 0.1f) << "starts 15 beyond its slot";
    EXPECT_LT(first.transform().position().x, slot(0).x - 14.5f);

    // 15 units at 5 units a second: parked three seconds later, bubble up, smoke and wheels off.
    EXPECT_TRUE(w.runUntil([&] { return first.bubble->activeFlag(); }, 3.2));
    EXPECT_NEAR(now(), 3.0, 0.05);
    EXPECT_TRUE(parked(first, 0));
    EXPECT_TRUE(first.bubble->activeFlag());
    EXPECT_FALSE(first.smokeEffect->isPlaying());
    for (auto& wheel : first.rotators) EXPECT_FALSE(wheel->enabled());

    for (int k = 1; k < 3; ++k) {
        // Each round begins with the previous truck just parked. The trucks enter at 5 s and 10 s
        // and need 3 s to drive in, so one is always at rest before the next appears.
        EXPECT_TRUE(
            w.runUntil([&] { return line->truckList.size() == static_cast<std::size_t>(k + 1); }, 5.1));
        EXPECT_NEAR(now(), 5.0 * k, 0.05);
        TruckControl& back = *line->truckList.back();
        EXPECT_FALSE(back.isFirstTruck);
        // A truck behind the head shows no bubble, so its wheels stopping is the sign that it has
        // arrived.
        EXPECT_TRUE(w.runUntil([&] { return !back.rotators.at(0)->enabled(); }, 3.2));
        EXPECT_TRUE(parked(back, k));
        EXPECT_FALSE(back.bubble->activeFlag()) << "only the head shows its order";
    }
    // Four more intervals pass with the area empty. The head can't load or leave, so no slot comes
    // free and the count has to stay at three.
    w.seconds(20);
    EXPECT_EQ(line->truckList.size(), 3u);
    EXPECT_EQ(line->currentQueueNum, 3);
}

TEST_F(Trucks, AWheatOrderIsTossedOnPaidOnceDrivesOffAndTheLineMovesUp) {
    // Half a second between products: each lands before the next is taken.
    open("Wheat", R"(, "queueNumBase": 2, "interval": 0.5)", R"(, "capacity": 40)");
    // The first order takes 14 of these; the 16 left over are for the second truck at the end of
    // the test.
    stock(30);
    TruckControl& first = head();
    // Long enough an order that the second truck is parked before the first is paid.
    const int order = 14;
    // The first truck parks at 3 s, takes its 14th product at about 10.5 s and is paid at 11.5 s,
    // while the second parks at 8 s. An order of 5 would be paid at 7 s, too early. The text has
    // to be rewritten because the capacity was changed behind its back.
    first.capacity = order;
    first.SetOrderText();
    ASSERT_TRUE(w.runUntil([&] { return first.bubble->activeFlag(); }, 30));
    ASSERT_TRUE(parked(first, 0));
    const double parkedAt = now();

    // A product every `interval` after a second's wait; the count changes as each lands.
    const auto slotOf = [&](int j) {
        // Two columns by three rows make 6 to a layer. Product 13 gives a = 1 and layer = 2, so it
        // lands at (0, 1.3, -0.65) from the start point.
        const int a = j % 6, layer = j / 6;
        return first.stackingStartPoint->position() + vec3(-0.65f * static_cast<float>(a / 2),
                                                           0.65f * static_cast<float>(layer),
                                                           -0.65f * static_cast<float>(a % 2));
    };
    std::vector<double> takenAt;
    for (int j = 0; j < order; ++j) {
        SCOPED_TRACE("product " + std::to_string(j));
        // productCount rises when a product is taken, the order text only when it lands. The limit
        // of 1.1 s covers the wait before the first product.
        ASSERT_TRUE(w.runUntil([&] { return first.productCount == j + 1; }, 1.1));
        takenAt.push_back(now());
        EXPECT_EQ(first.orderText->text, std::to_string(order - j)) << "not yet: it is in the air";
        // The limit is shorter than the 0.5 s interval, so the product has to land before another
        // is taken, and productList.back() is still this one.
        ASSERT_TRUE(w.runUntil([&] { return first.orderText->text == std::to_string(order - j - 1); }, 0.45));
        expectNear(first.productList.back()->transform().position(), slotOf(j), "landed on its slot");
    }
    ASSERT_EQ(takenAt.size(), static_cast<std::size_t>(order));
    EXPECT_NEAR(takenAt.front() - parkedAt, 1.0, 0.05);
    for (std::size_t i = 1; i < takenAt.size(); ++i) EXPECT_NEAR(takenAt[i] - takenAt[i - 1], 0.5, 0.04);
    EXPECT_EQ(first.orderText->text, "0");
    EXPECT_EQ(area->readyProducts.size(), static_cast<std::size_t>(30 - order));
    EXPECT_TRUE(first.isCompleted);
    EXPECT_TRUE(first.smokeEffect->isPlaying()) << "the engine starts";
    // The second truck is still in slot 1 although the order is complete: the line moves on after
    // the payment, not after the last product.
    ASSERT_TRUE(parked(*line->truckList.at(1), 1));

    // Paid once for the whole order a second after the last product.
    ASSERT_TRUE(w.runUntil([&] { return money->numOfMoney > 0; }, 1.2));
    // The second is counted from the taking of the last product, not from its landing. Each
    // product is worth one unit of money here.
    EXPECT_NEAR(now() - takenAt.back(), 1.0, 0.04);
    EXPECT_EQ(money->numOfMoney, order);
    EXPECT_EQ(RunStatistics::of(w.world()).orders(), 1);
    EXPECT_FALSE(first.bubble->activeFlag());
    const double paidAt = now();

    // Drives 10 units along +x and is gone, two seconds on; a second after the payment the
    // line moves up and a new truck drives in at the back.
    engine::Ref<TruckControl> leaving(first);
    // The paid truck has left the list by now although it is still in the scene, so index 0 is
    // already the second truck.
    TruckControl& second = *line->truckList.at(0);
    vec3 last = first.transform().position();
    double goneAt = -1, movedAt = -1, headAt = -1;
    engine::Ref<TruckControl> third;
    for (int f = 0; f < 3 * 60; ++f) {
        w.frames(1);
        // Stored in each frame the truck exists, so that its final position can still be checked
        // after it is destroyed.
        if (leaving) last = leaving->transform().position();
        if (!leaving && goneAt < 0) goneAt = now() - paidAt;
        // The second truck leaving slot 1 marks the move. In that same frame the new truck has to
        // be at the back already, at x = -4.5 - 15 = -19.5, give or take one frame's drive.
        if (!parked(second, 1) && movedAt < 0) {
            movedAt = now() - paidAt;
            ASSERT_EQ(line->truckList.size(), 2u);
            third = *line->truckList.at(1);
            EXPECT_FALSE(third->isFirstTruck);
            expectNear(third->transform().position(), slot(1) + vec3(-15, 0, 0), "new truck's start", 0.2f);
        }
        if (second.bubble->activeFlag() && headAt < 0) headAt = now() - paidAt;
    }
    EXPECT_NEAR(goneAt, 2.0, 0.1);
    expectNear(last, slot(0) + vec3(10, 0, 0), "driven out", 0.1f);
    EXPECT_NEAR(movedAt, 1.0, 0.05);
    // A second's wait, then 4.5 units at 5 a second: the bubble is due about 1.9 s after the
    // payment.
    EXPECT_NEAR(headAt, 1.0 + kSlotGap / 5.0, 0.1);
    EXPECT_TRUE(parked(second, 0));
    EXPECT_EQ(line->currentTruck.get(), &second);
    // `third` stays empty if the line never moved, so it is tested before it is followed.
    EXPECT_TRUE(w.runUntil([&] { return third && parked(*third, 1); }, 3.1));
    EXPECT_EQ(money->numOfMoney, order) << "no second payment";

    // The next order goes on the same way.
    ASSERT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).orders() == 2; }, 10.0));
    // The second truck keeps the order size it drew itself. It can be read here because a paid
    // truck stays in the scene while it drives out.
    EXPECT_EQ(money->numOfMoney, order + second.capacity);
}

TEST_F(Trucks, TheCrabArmLoadsTheNextFreeSlotAndTheCountChangesOnArrival) {
    open("Crab", "", R"(, "actionTime": 2.0)");
    TruckControl& first = head();
    first.capacity = 3;
    first.SetOrderText();
    stock(3);
    auto& arm = w.get<RobotArmControl>("/Farm/Out/Arm");
    // The order was cut to 3 and stocked while the truck was still driving in, so it is ready to
    // load on arrival.
    ASSERT_TRUE(w.runUntil([&] { return parked(first, 0); }, 30));
    const vec3 bed = first.stackingStartPoint->position();
    const vec3 slots[] = {{0, 0, 0}, {0, 0, -0.65f}, {-0.65f, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("product " + std::to_string(i));
        // The arm sets off at once towards the next free slot with the newest product.
        ASSERT_TRUE(
            w.runUntil([&] { return engine::distance(arm.newTargetPos, bed + slots[i]) < 1e-4f; }, 2.2));
        const double startedAt = now();
        // Noted before the arrival, because the product stays in readyProducts while it is carried
        // and is removed only when placed. Afterwards back() would be a different one, or the list
        // would be empty.
        engine::SceneObject* carried = area->readyProducts.back().get();
        EXPECT_EQ(first.productCount, i) << "still the arm's";
        // Unlike a tossed wheat product, which counts as soon as it is taken, a carried one counts
        // when it reaches its slot, one actionTime of 2 s later.
        ASSERT_TRUE(w.runUntil([&] { return first.productCount == i + 1; }, 2.5));
        EXPECT_NEAR(now() - startedAt, 2.0, 0.1) << "one action of the area";
        EXPECT_EQ(first.orderText->text, std::to_string(3 - i - 1)) << "counted on arrival";
        EXPECT_EQ(first.productList.back().get(), carried);
        expectNear(carried->transform().position(), bed + slots[i], "placed on the slot");
        EXPECT_EQ(carried->transform().parent(), first.stackingStartPoint->parent());
        EXPECT_EQ(area->readyProducts.size(), static_cast<std::size_t>(2 - i)) << "out of the area";
    }
    ASSERT_TRUE(w.runUntil([&] { return RunStatistics::of(w.world()).orders() == 1; }, 1.2));
    EXPECT_EQ(money->numOfMoney, 3);
}

TEST_F(Trucks, AHeadTruckWithNothingToLoadWaitsAndALineOfAnotherKindNeverLoads) {
    struct Case {
        const char* kind;
        bool loads;
    };
    for (const Case& c : {Case{"Wheat", true}, Case{"Crab", true}, Case{"Fish", false}}) {
        SCOPED_TRACE(c.kind);
        testing::HeadlessWorld fresh;
        ASSERT_TRUE(fresh.openFixture(truckScene(c.kind, "", R"(, "actionTime": 1.6)")))
            << fresh.world().contentError();
        // The head parks after 3 s, so it spends about 12 s checking an empty area before the
        // product appears.
        fresh.seconds(15);
        auto& manager = fresh.get<TruckManager>("/Farm/Line");
        auto& out = fresh.get<ProductOutArea>("/Farm/Out");
        TruckControl& first = *manager.truckList.at(0);
        EXPECT_EQ(first.productCount, 0);
        EXPECT_EQ(RunStatistics::of(fresh.world()).orders(), 0);
        engine::SceneObject& p = fresh.world().createObject("Stock", &out.transform());
        out.addedProducts.emplace_back(p);
        out.readyProducts.emplace_back(p);
        ++out.currentCount;
        // Seen at the next check, a productCheckInterval later at most, then carried over.
        fresh.seconds(1.0 + (c.loads && std::string(c.kind) == "Crab" ? 1.6 : 0.4));
        EXPECT_EQ(first.productCount, c.loads ? 1 : 0);
        EXPECT_EQ(out.readyProducts.size(), c.loads ? 0u : 1u);
    }
}

TEST(CarShakerTest, TheBodyBobsBetweenDownYAndUpYOnlyWhileShaking) {
    testing::HeadlessWorld w;
    ASSERT_TRUE(
        w.openText(R"({"objects": [{"name": "Body", "components": [{"type": "CarShaker", "Shaking": true}]},
                                          {"name": "Still", "components": [{"type": "CarShaker"}]}]})"))
        << w.world().contentError();
    auto& body = w.get<CarShaker>("/Body");
    // Both start from the rest height of 0, and the checks below are exact: a frame's step of 3 /
    // 60 = 0.05 is longer than the 0.04 swing, so the body has to be held at each end rather than
    // overshoot.
    float low = 0, high = 0;
    int turns = 0;
    bool wasUp = body.isUping;
    for (int i = 0; i < 120; ++i) {
        w.frames(1);
        const float y = body.transform().localPosition().y;
        low = std::min(low, y);
        high = std::max(high, y);
        turns += body.isUping != wasUp;
        wasUp = body.isUping;
    }
    EXPECT_FLOAT_EQ(low, body.DownY);
    EXPECT_FLOAT_EQ(high, body.UpY);
    // 0.04 a swing at 3 units a second: dozens of swings in two seconds.
    EXPECT_GT(turns, 40);
    // Compared exactly, since a shaker that isn't shaking must not write any offset.
    EXPECT_EQ(w.find("/Still").transform().localPosition(), vec3(0));
}

TEST(RotateTest, ASpinnerTurnsByRealOrGameTimeAsAsked) {
    for (bool unscaled : {true, false}) {
        SCOPED_TRACE(unscaled ? "real time" : "game time");
        testing::HeadlessWorld w;
        ASSERT_TRUE(w.openText(std::string(R"({"objects": [{"name": "Fan", "components": [{"type": "Rotate",
            "speed": 1, "eulerAngles": [0, 90, 0], "isUnscaledDeltaTime": )") +
                               (unscaled ? "true" : "false") + "}]}]}"))
            << w.world().contentError();
        w.frames(1);
        // At half speed a real second is half a game second. w.seconds counts real time, so 90
        // degrees a second gives 90 or 45 degrees.
        w.world().time().timeScale = 0.5f;
        auto& fan = w.find("/Fan").transform();
        const engine::quat before = fan.localRotation();
        w.seconds(1.0);
        const float turned = engine::angleBetween(before, fan.localRotation());
        EXPECT_NEAR(turned, unscaled ? 90.0f : 45.0f, 0.5f);
        // The up axis keeping still shows that the turn was about y; the angle alone would be the
        // same about any axis.
        expectNear(fan.up(), vec3(0, 1, 0), "about its own y");
    }
}

TEST(TruckContentTest, ALineWithoutItsAreaTemplateOrHeadSlotIsRefused) {
    for (const char* field : {"productOut", "TruckObj", "waitPos"}) {
        SCOPED_TRACE(field);
        testing::HeadlessWorld w;
        // A null here replaces the fixture's value, and the scene is refused on opening instead of
        // failing once trucks run.
        EXPECT_FALSE(w.openFixture(truckScene("Wheat", std::string("{\"") + field + "\": null}")));
        EXPECT_NE(w.world().contentError().find(std::string("field '") + field + "'"), std::string::npos)
            << w.world().contentError();
    }
}

} // namespace
} // namespace farmstead
