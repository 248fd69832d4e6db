// The output area: unloading the farmer's stack onto its grid or pile, the full sign,
// taking products out, the processing shows, and the robot arm's timing.
#include "selling/SellingFixture.h"

#include "engine/AnimationController.h"
#include "engine/MeshRenderer.h"
#include "selling/RobotArmControl.h"
#include "selling/TruckControl.h"
#include "workers/HelperSelling.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

using engine::vec3;

// Moves products from a carrier's stack into the output area and checks where they land, what is
// counted and what can be taken out again. carry() fills the farmer's stack and unloadAll() stands
// him in the area long enough to empty it or fill the area; both need open() first. A product
// enters the added list and the count when it leaves the stack, but joins the ready list on
// landing, so the tests wait for flights to end before they take one out.
class OutArea : public testing::SellingFarm {
protected:
    // Puts n bales on the farmer's stack and waits for them to land.
    void carry(int n) {
        // The stack must have room for the n bales before they are added.
        farmer->UpdateCapacity(std::max(n, 5));
        for (int i = 0; i < n; ++i) {
            engine::SceneObject* bale = &w.world().instantiate(*w.world().findTemplate("WheatBale"));
            bale->transform().setPosition(farmer->transform().position() + vec3(2, 0, 0));
            stack->AddResouces(*bale);
        }
        w.seconds(1.5);
    }
    void unloadAll() {
        standAt(area->transform().position());
        // The 0.7 s of standing, twelve intervals of 0.3 s and a second for the last flight: 5.3
        // s, ample for the five bales or fewer used here.
        w.seconds(0.7 + 0.3 * 12 + 1.0);
    }
    std::size_t sounds() const { return SoundManager::instance->efxSource->history.total(); }
};

TEST_F(OutArea, UnloadsTheStackOntoTheGridOneEveryInterval) {
    open();
    carry(5);
    int sold = 0;
    area->onProductSold.add([&] { ++sold; });
    // Both baselines are read after carry(), so sounds or pulses from loading the stack do not
    // count as unloading.
    const std::size_t soundsBefore = sounds();
    const auto pulsesBefore = w.haptics().pulses.size();
    standAt(area->transform().position());
    w.seconds(0.65);
    EXPECT_EQ(area->currentCount, 0) << "the farmer stands 0.7 s first";
    w.seconds(0.1);
    EXPECT_EQ(area->currentCount, 1);
    EXPECT_EQ(stack->count(), 4) << "taken from the top of the stack";
    // Unloads start at 0.7, 1.0, 1.3, 1.6 and 1.9 s. Four more intervals cover the remaining
    // bales, and the extra second lets the last one land.
    w.seconds(0.3 * 4 + 1.0);
    EXPECT_EQ(area->currentCount, 5);
    EXPECT_EQ(stack->count(), 0);
    ASSERT_EQ(area->readyProducts.size(), 5u);
    EXPECT_TRUE(area->IsReady());
    // 2 x 2 grid: x then -z, then a layer up.
    const vec3 s = w.find("/Farm/Out/Start").transform().localPosition();
    const float m = 0.65f;
    // With i counted from 0, x steps on i % 2, -z on (i / 2) % 2 and height on i / 4. Bale 3 is at
    // (m, 0, -m) from the start, and bale 4 is back above bale 0.
    const vec3 expected[] = {s, s + vec3(m, 0, 0), s + vec3(0, 0, -m), s + vec3(m, 0, -m), s + vec3(0, m, 0)};
    for (int i = 0; i < 5; ++i) {
        const auto& p = area->addedProducts[static_cast<std::size_t>(i)];
        EXPECT_EQ(p->transform().parent(), &area->transform());
        EXPECT_NEAR(glm::length(p->transform().localPosition() - expected[i]), 0.0f, 1e-4f) << "slot " << i;
    }
    EXPECT_EQ(sounds(), soundsBefore + 5) << "a sound at every landing";
    EXPECT_EQ(SoundManager::instance->efxSource->history.back().clip, SoundManager::instance->audio_harvest);
    EXPECT_EQ(w.haptics().pulses.size(), pulsesBefore + 5);
    EXPECT_EQ(sold, 0);
}

TEST_F(OutArea, InFlightProductsAreNotReadyAndTakingOutFollowsLandingOrder) {
    open();
    carry(2);
    standAt(area->transform().position());
    w.seconds(0.72);
    ASSERT_EQ(area->addedProducts.size(), 1u);
    EXPECT_FALSE(area->IsReady()) << "the first product is still in the air";
    w.seconds(1.5);
    ASSERT_TRUE(area->IsReady());
    int sold = 0;
    area->onProductSold.add([&] { ++sold; });
    // Noted before the call, which takes the product out of the list. The latest to land goes
    // first.
    engine::SceneObject* last = area->readyProducts.back().get();
    EXPECT_EQ(area->RemoveResources(false), last);
    EXPECT_EQ(area->currentCount, 1);
    EXPECT_EQ(sold, 1);
}

TEST_F(OutArea, TheLastFreeSlotShowsTheFullSignAndTheNextSaleHidesIt) {
    open(testing::areaWith(R"(, "capacity": 3)"));
    carry(5);
    unloadAll();
    EXPECT_EQ(area->currentCount, 3);
    EXPECT_EQ(stack->count(), 2) << "a full area refuses further unloads; the farmer keeps them";
    EXPECT_TRUE(w.find("/Farm/Out/Full").activeFlag());
    // The sign is checked without running a frame, because the farmer still stands there with two
    // bales and could fill the free slot again.
    area->RemoveResources(true);
    EXPECT_FALSE(w.find("/Farm/Out/Full").activeFlag());
}

TEST_F(OutArea, APileStacksByRealHeightsAndLowersWhenTheTopIsTaken) {
    open(testing::areaWith(R"(, "isVerticalStack": true)"));
    carry(3);
    unloadAll();
    ASSERT_EQ(area->readyProducts.size(), 3u);
    const float h = Collected::objectHeight(*area->readyProducts[0]);
    ASSERT_GT(h, 0.0f);
    const float base = w.find("/Farm/Out/Start").transform().localPosition().y;
    // The bales share one template and so one height h. The first lies at the base, the second at
    // base + h and the third at base + 2h.
    EXPECT_NEAR(area->readyProducts[2]->transform().localPosition().y, base + 2 * h, 1e-4f);
    area->RemoveResources(true);
    // If the total kept the height of the bale taken, the next one would hang at base + 3h with a
    // gap below it.
    EXPECT_NEAR(area->totalObjectsHeight, 2 * h, 1e-4f);
    carry(1);
    unloadAll();
    EXPECT_NEAR(area->readyProducts.back()->transform().localPosition().y, base + 2 * h, 1e-4f)
        << "the next one goes where the taken one was";
}

TEST_F(OutArea, TheHelpersUnloadsAreSilent) {
    open();
    auto& helperObject = w.world().createObject("Carrier");
    auto& helperStack = helperObject.addComponent<Collected>();
    auto& helper = helperObject.addComponent<HelperSelling>();
    // A bare object has no scene data to link its parts, so the helper is given its stack by hand.
    helper.collected = helperStack;
    helperStack.AddResouces(w.world().instantiate(*w.world().findTemplate("WheatBale")));
    w.seconds(1.0);
    const std::size_t soundsBefore = sounds();
    area->AddResourcesFromHelper(helper);
    w.seconds(1.0);
    EXPECT_EQ(area->readyProducts.size(), 1u);
    EXPECT_EQ(sounds(), soundsBefore);
}

TEST_F(OutArea, AProductUnloadedBeforeItLandedOnTheStackStaysInTheArea) {
    open();
    auto& carrierObject = w.world().createObject("Carrier");
    carrierObject.transform().setPosition(area->transform().position() + vec3(0, 0, -3));
    auto& carried = carrierObject.addComponent<Collected>();
    auto& carrier = carrierObject.addComponent<HelperSelling>();
    carrier.collected = carried;
    engine::SceneObject& bale = w.world().instantiate(*w.world().findTemplate("WheatBale"));
    bale.transform().setPosition(carrierObject.transform().position() + vec3(-4, 0, 0));
    carried.AddResouces(bale);
    w.frames(3); // still rising towards the carrier
    // Two flights now concern the same bale, one to the stack and one to the area. Two seconds let
    // both run out, so a late landing on the stack would show as a wrong parent or position.
    area->AddResourcesFromHelper(carrier);
    w.seconds(2);
    EXPECT_EQ(bale.transform().parent(), &area->transform()) << "the stack's landing does not take it back";
    ASSERT_EQ(area->readyProducts.size(), 1u);
    EXPECT_NEAR(
        glm::length(bale.transform().localPosition() - w.find("/Farm/Out/Start").transform().localPosition()),
        0.0f, 1e-4f)
        << "it lies on the area's first slot";
}

TEST_F(OutArea, TakingFromAnAreaWithNothingLandedBreaksTheContract) {
    open();
#ifndef NDEBUG
    // A debug build ends the process with a message that also tells where the call came from.
    // EXPECT_DEATH makes the call in a child process, so this test's own area is untouched.
    EXPECT_DEATH(area->RemoveResources(false), "none landed.*called from");
#else
    // With NDEBUG the call returns null and logs the caller, so the game goes on.
    EXPECT_EQ(area->RemoveResources(false), nullptr);
    EXPECT_TRUE(w.log().contains("called from"));
#endif
}

TEST_F(OutArea, ProcessingShowsConsumeTheProductAndMakeTheFinishedOne) {
    open(testing::areaWith(
        R"(, "productionType": "Egg", "productionObj": "WheatBale", "productionOutPoint": "Start",
           "eggCheifAnimator": "/Farm/Chef", "cookingEgg": "/Farm/Chef/Pan")",
        R"(, {"name": "Chef", "components": [{"type": "AnimationController",
             "states": ["Idle", "Working_Tomato"]}], "children": [{"name": "Pan", "active": false}]})"));
    carry(1);
    unloadAll();
    int sold = 0;
    area->onProductSold.add([&] { ++sold; });
    // Starting the show uses up one landed product at once, which counts as the sale, sets the
    // chef's trigger and shows the pan. ProductionFinish() has to follow: it hides the pan and
    // returns the finished object at the out point.
    area->ProductionAction();
    EXPECT_EQ(sold, 1);
    EXPECT_EQ(area->currentCount, 0);
    auto& chef = w.get<engine::AnimationController>("/Farm/Chef");
    EXPECT_TRUE(chef.isTriggerSet("Working_Tomato"));
    EXPECT_TRUE(w.find("/Farm/Chef/Pan").activeFlag());
    engine::SceneObject* dish = area->ProductionFinish();
    ASSERT_NE(dish, nullptr);
    EXPECT_EQ(dish->transform().position(), w.find("/Farm/Out/Start").transform().position());
    EXPECT_FALSE(w.find("/Farm/Chef/Pan").activeFlag());
}

TEST_F(OutArea, ThePriceReachesTheMoneyPile) {
    open();
    EXPECT_FLOAT_EQ(area->productPrice, 2.5f) << "set by the farm configuration";
    EXPECT_FLOAT_EQ(pile->productPrice, 2.5f);
    // The area keeps no notes itself; it hands the payment to its pile.
    area->AddMoney(4);
    EXPECT_EQ(pile->numOfMoney, 4);
}

TEST(OutAreaContent, RefusedWithoutItsMoneyPileOrFarm) {
    for (const char* drop : {R"({"moneyZone": null})", R"({"farmManager": null})"}) {
        // A new world for each case, so the error text read below belongs to that case. It must
        // name the area's path, which shows what was refused.
        testing::HeadlessWorld w;
        EXPECT_FALSE(w.openFixture(testing::sellingScene(testing::areaWith(drop))));
        EXPECT_NE(w.world().contentError().find("/Farm/Out"), std::string::npos) << w.world().contentError();
    }
}

} // namespace
} // namespace farmstead
