// The autoplay: each errand on farms written by hand, the order in which they are tried and
// the spending policy's place among them, and the whole wheat field played through the
// joystick: it keeps harvesting, visits every plot, and is not caught out by a plot that
// ripens under the farmer.
#include "tools/Autoplay.h"
#include "core/DataManager.h"
#include "core/GameTypes.h"
#include "core/RunStatistics.h"
#include "core/SaveKeys.h"
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "economy/UnlockArea.h"
#include "economy/UpgradeRoom.h"
#include "engine/BoxVolume.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionControl.h"
#include "player/Player.h"
#include "selling/TruckManager.h"
#include "selling/Warehouse.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <tuple>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

// The wanted directions are 5, 3 and 2 long, yet each expected stick has length one: the distance
// to the goal must not slow the farmer. A direction with no ground part must give a stick at rest
// instead of a division by zero.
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
        // Turning by the camera angle involves rounded sines and cosines, so the components are
        // compared with a small tolerance.
        EXPECT_NEAR(s.x, c.stick.x, 1e-5f) << c.world.x << "," << c.world.z << " at " << c.cameraAngle;
        EXPECT_NEAR(s.y, c.stick.y, 1e-5f) << c.world.x << "," << c.world.z << " at " << c.cameraAngle;
    }
}

using Errand = Autoplay::Errand;
using Goal = Autoplay::Goal;
using Snapshot = Autoplay::FarmSnapshot;

// The stations lie at different points, so the point of a goal is enough to tell which of them a
// rule has picked. Moving one onto another would let a wrong choice pass.
const vec3 kFarmer{0, 0, 0};
const vec3 kYard{-10, 0, 0};
const vec3 kArea{10, 0, 0};
const vec3 kPile{10, 0, -10};

// A farm between errands: the farmer in the middle with an empty stack of 5, a warehouse of
// five stored objects per product with nothing in it, an empty output area for 6, a bare pile,
// and no plot ripe.
Snapshot quietFarm() {
    Snapshot s;
    s.farmer = kFarmer;
    s.hasStack = true;
    s.capacity = 5;
    s.yard = kYard;
    // Five stored objects make one product, so filling the empty stack of 5 takes a yardStock of
    // 25, and below 5 there is nothing to load. The stock numbers in the cases below follow from
    // this.
    s.yardRatio = 5;
    s.area = kArea;
    s.areaCapacity = 6;
    s.pile = kPile;
    return s;
}

// `farm` edits a fresh quietFarm(), so a case states just what differs from it and does not depend
// on the cases before it.
struct ErrandCase {
    const char* what;
    std::function<void(Snapshot&)> farm;
    std::optional<vec3> goal; // none: the errand does not apply
};

// Runs one rule by itself, outside the order in which choose() tries them, so a case shows whether
// the rule applies and not whether another would have come first.
void checkErrand(Autoplay::ErrandRule rule, Errand errand, bool station,
                 const std::vector<ErrandCase>& cases) {
    for (const ErrandCase& c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot s = quietFarm();
        c.farm(s);
        const std::optional<Goal> goal = rule(s);
        // Both sides must agree before either optional is read. A mismatch leaves the whole
        // function, so the cases after it are not run.
        ASSERT_EQ(goal.has_value(), c.goal.has_value());
        if (!goal) continue;
        EXPECT_EQ(goal->errand, errand);
        // `station` is the same for all cases of a rule: true for the places the farmer stands on
        // to trade, false for a plot.
        EXPECT_EQ(goal->station, station);
        EXPECT_NEAR(glm::length(goal->point - *c.goal), 0.0f, 1e-5f);
    }
}

// Starting and continuing have different conditions. Four notes still in the air do not start the
// errand, but the same four keep it going when it is already the current one, so the farmer does
// not turn back each time another note flies in.
TEST(AutoplayErrands, CollectNotesOnceTheyHaveLanded) {
    checkErrand(Autoplay::collectNotes, Errand::Collect, true,
                {
                    {"a bare pile", [](Snapshot&) {}, std::nullopt},
                    {"notes on the pile", [](Snapshot& s) { s.notes = 4, s.notesSettled = true; }, kPile},
                    {"notes still flying in", [](Snapshot& s) { s.notes = 4; }, std::nullopt},
                    {"more notes flying in on the way there",
                     [](Snapshot& s) { s.notes = 4, s.current = Errand::Collect; }, kPile},
                    {"on the way there, every note taken", [](Snapshot& s) { s.current = Errand::Collect; },
                     std::nullopt},
                    {"a farm without a pile",
                     [](Snapshot& s) { s.notes = 4, s.notesSettled = true, s.pile.reset(); }, std::nullopt},
                });
}

// Carrying 2 of 5 is not worth the walk while the yard holds one product (5 stored objects) or a
// plot is ripe. Once selling is the current errand the same load is sold to the end, so the farmer
// does not swing between area and yard. An area holding 6 of 6 stops both.
TEST(AutoplayErrands, SellAFullStackOrWhenThereIsNothingElseToFetch) {
    checkErrand(Autoplay::sellFullStack, Errand::Sell, true,
                {
                    {"a full stack", [](Snapshot& s) { s.carried = 5, s.stackFull = true; }, kArea},
                    {"a part stack, stock in the yard", [](Snapshot& s) { s.carried = 2, s.yardStock = 5; },
                     std::nullopt},
                    {"a part stack, a ripe plot",
                     [](Snapshot& s) {
                         s.carried = 2, s.ripePlots = {{3, 0, 3}};
                     },
                     std::nullopt},
                    {"a part stack, nothing left to fetch", [](Snapshot& s) { s.carried = 2; }, kArea},
                    {"a part stack already being unloaded",
                     [](Snapshot& s) { s.carried = 2, s.yardStock = 5, s.current = Errand::Sell; }, kArea},
                    {"a full area", [](Snapshot& s) { s.carried = 5, s.stackFull = true, s.areaCount = 6; },
                     std::nullopt},
                    {"nothing carried", [](Snapshot& s) { s.current = Errand::Sell; }, std::nullopt},
                });
}

// What counts is the room left on the stack: with 3 of 5 carried, (5 - 3) x 5 = 10 stored objects
// are enough, while for an empty stack 10 is too little as long as a plot is ripe.
TEST(AutoplayErrands, LoadWhenTheYardCanFillTheStack) {
    checkErrand(Autoplay::loadAtWarehouse, Errand::Load, true,
                {
                    {"enough for the whole stack", [](Snapshot& s) { s.yardStock = 25; }, kYard},
                    {"enough for the rest of a part stack",
                     [](Snapshot& s) { s.carried = 3, s.yardStock = 10; }, kYard},
                    {"too little while a plot is ripe",
                     [](Snapshot& s) {
                         s.yardStock = 10, s.ripePlots = {{3, 0, 3}};
                     },
                     std::nullopt},
                    {"too little, nothing ripe", [](Snapshot& s) { s.yardStock = 10; }, kYard},
                    {"on the circle, staying until full",
                     [](Snapshot& s) {
                         // One product's worth, with a ripe plot waiting, would not start this
                         // errand; being the current one is what keeps the farmer on the circle.
                         s.yardStock = 5, s.current = Errand::Load, s.ripePlots = {{3, 0, 3}};
                     },
                     kYard},
                    {"less than one product in the yard", [](Snapshot& s) { s.yardStock = 4; }, std::nullopt},
                    {"a full stack", [](Snapshot& s) { s.yardStock = 25, s.carried = 5, s.stackFull = true; },
                     std::nullopt},
                    {"a farmer without a stack", [](Snapshot& s) { s.yardStock = 25, s.hasStack = false; },
                     std::nullopt},
                });
}

// Distance decides first, but a long wait can outweigh it, so a far plot is not passed over for
// ever. A plot the farmer already stands on is no goal by itself.
TEST(AutoplayErrands, HarvestTheNearestRipePlotButNotTheOneUnderfoot) {
    checkErrand(
        Autoplay::harvestRipePlot, Errand::Harvest, false,
        {
            {"nothing ripe", [](Snapshot&) {}, std::nullopt},
            {"the nearer of two",
             [](Snapshot& s) {
                 s.ripePlots = {{8, 0, 0}, {0, 0, -3}};
             },
             vec3(0, 0, -3)},
            {"the farther one when it has waited long",
             [](Snapshot& s) {
                 s.ripePlots = {{8, 0, 0}, {0, 0, -3}};
                 // The ages belong to the plots by index: 20 for the one 8 away, 0 for the one 3
                 // away. With 4 in place of 20, in the next case, the nearer plot wins again.
                 s.ripeFor = {20, 0};
             },
             vec3(8, 0, 0)},
            {"the nearer one when the other has waited a little",
             [](Snapshot& s) {
                 s.ripePlots = {{8, 0, 0}, {0, 0, -3}};
                 s.ripeFor = {4, 0};
             },
             vec3(0, 0, -3)},
            {"one underfoot, another further",
             [](Snapshot& s) {
                 // The second plot is about 8.5 away and still preferred to the one at 0.5, which
                 // counts as underfoot.
                 s.ripePlots = {{0.5f, 0, 0}, {6, 0, 6}};
             },
             vec3(6, 0, 6)},
            {"only the one underfoot: step off it",
             [](Snapshot& s) {
                 // The goal lies on the far side of the farmer, 2.5 from the plot, so he walks off
                 // it. When he stands exactly on the plot, as in the case below, there is no
                 // direction away from it and a fixed one must serve.
                 s.ripePlots = {{0.5f, 0, 0}};
             },
             vec3(-2, 0, 0)},
            {"standing right on the only one", [](Snapshot& s) { s.ripePlots = {kFarmer}; }, vec3(0, 0, -4)},
        });
}

// Unlike sellFullStack, this rule pays no heed to what could still be fetched: one product is sold
// even with 25 in the yard. That is why it belongs after loading and harvesting in the order.
TEST(AutoplayErrands, SellWhatIsLeftWhileTheAreaHasRoom) {
    checkErrand(Autoplay::sellWhatIsLeft, Errand::Sell, true,
                {
                    {"a part stack", [](Snapshot& s) { s.carried = 1, s.yardStock = 25; }, kArea},
                    {"nothing carried", [](Snapshot&) {}, std::nullopt},
                    {"a full area", [](Snapshot& s) { s.carried = 1, s.areaCount = 6; }, std::nullopt},
                    {"a farm without an output area", [](Snapshot& s) { s.carried = 1, s.area.reset(); },
                     std::nullopt},
                });
}

// Spends at a fixed spot whenever the balance reaches a price.
class SpendAt : public Autoplay::SpendingPolicy {
public:
    std::optional<Goal> spend(const Snapshot& farm) const override {
        if (farm.balance < 100.0f) return std::nullopt;
        // The errand is left at None on purpose of the check below: choose() is expected to answer
        // Spend, so it has to mark a policy's goal itself.
        return Goal{Errand::None, vec3(0, 0, 9), true};
    }
};

// Each case that compares two errands makes both of them possible at once, so the result shows
// their order. With nothing to compare, the answer is no goal.
TEST(AutoplayErrands, NotesFirstThenTheSpendingPolicyThenTheWork) {
    struct Case {
        const char* what;
        std::function<void(Snapshot&)> farm;
        bool spender;
        std::optional<Errand> errand;
    };
    const Case cases[] = {
        {"nothing to do", [](Snapshot&) {}, false, std::nullopt},
        {"notes beat a full stack",
         [](Snapshot& s) { s.notes = 2, s.notesSettled = true, s.carried = 5, s.stackFull = true; }, false,
         Errand::Collect},
        {"unloading goes on before loading",
         [](Snapshot& s) { s.carried = 2, s.current = Errand::Sell, s.yardStock = 25; }, false, Errand::Sell},
        {"loading beats harvesting",
         [](Snapshot& s) {
             // The yard can fill the whole stack and a plot is ripe, so both the loading and the
             // harvesting rule would apply.
             s.yardStock = 25, s.ripePlots = {{3, 0, 3}};
         },
         false, Errand::Load},
        {"harvesting beats selling a part stack",
         [](Snapshot& s) {
             // Two stored objects are less than one product, which rules out loading and leaves
             // harvesting against selling the one product carried.
             s.carried = 1, s.yardStock = 2, s.ripePlots = {{3, 0, 3}};
         },
         false, Errand::Harvest},
        {"the earning-only policy spends nothing", [](Snapshot& s) { s.balance = 1e6f; }, false,
         std::nullopt},
        {"a policy spends before the work", [](Snapshot& s) { s.balance = 150, s.yardStock = 25; }, true,
         Errand::Spend},
        {"but after the notes", [](Snapshot& s) { s.balance = 150, s.notes = 1, s.notesSettled = true; },
         true, Errand::Collect},
        {"a policy with nothing to buy leaves the work",
         [](Snapshot& s) { s.balance = 50, s.yardStock = 25; }, true, Errand::Load},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new autoplay for every case, so that no errand or policy carries over from the one
        // before.
        Autoplay autoplay;
        if (c.spender)
            autoplay.setSpendingPolicy(std::make_unique<SpendAt>());
        else
            autoplay.setSpendingPolicy(nullptr);
        Snapshot s = quietFarm();
        c.farm(s);
        const std::optional<Goal> goal = autoplay.choose(s);
        // Checked before the errand is read, as an empty goal has none.
        ASSERT_EQ(goal.has_value(), c.errand.has_value());
        if (goal) {
            EXPECT_EQ(goal->errand, *c.errand);
        }
    }
}

using Purchase = Autoplay::Purchase;
using At = Purchase::At;

// Three separate points again, away from the farmer at the origin, so that a goal tells the zone,
// the upgrade station and the shop apart.
const vec3 kZone{0, 0, 8};
const vec3 kUpgrades{4, 0, -10};
const vec3 kShop{-4, 0, -10};

// A Purchase carries a plain int as its index. At the upgrade station it is the value of a
// FarmUpgradeType, as here; at the shop it is the number of the piece, written out in the cases.
constexpr int kSpeed = static_cast<int>(FarmUpgradeType::Player);
constexpr int kCapacity = static_cast<int>(FarmUpgradeType::PlayerCapacity);
constexpr int kGrowth = static_cast<int>(FarmUpgradeType::GrowthSpeed);
constexpr int kHire = static_cast<int>(FarmUpgradeType::UnlockHelper);
constexpr int kPrice = static_cast<int>(FarmUpgradeType::ProductPrice);

// The quiet farm with both stations and a zone of 300 on offer, 300 still to pay.
Snapshot spendingFarm() {
    Snapshot s = quietFarm();
    // The place, what is still to pay, and the full price, in that order. The cases lower the
    // second number to make a zone partly paid.
    s.zones = {{kZone, 300, 300}};
    s.upgradeStation = kUpgrades;
    s.shop = kShop;
    return s;
}

// The two expectations can differ: a purchase may be wanted while the farmer goes to the zone
// first, or while there is no station to walk to.
struct SpendCase {
    const char* what;
    std::function<void(Snapshot&)> farm;
    std::optional<Purchase> purchase; // the purchase to make
    std::optional<vec3> goal;         // where the spending policy walks
};

// With 300 to pay, the zone is worth a walk from a balance of 100. Many balances below stay under
// that so the zone does not hide the choice between purchases; the larger ones put the zone and a
// purchase in competition.
TEST(AutoplaySpending, HiresFirstThenTheZoneThenWhatIsCheapBesideIt) {
    const SpendCase cases[] = {
        {"nothing for sale, too little for the zone", [](Snapshot& s) { s.balance = 60; }, std::nullopt,
         std::nullopt},
        {"a third of the zone's rest is worth the walk", [](Snapshot& s) { s.balance = 100; }, std::nullopt,
         kZone},
        {"less than a third is not",
         [](Snapshot& s) {
             // A third of the remaining 120 would be 40, so 30 is not enough.
             s.zones = {{kZone, 120, 300}};
             s.balance = 30;
         },
         std::nullopt, std::nullopt},
        {"the whole rest of a small zone",
         [](Snapshot& s) {
             s.zones = {{kZone, 20, 300}};
             s.balance = 20;
         },
         std::nullopt, kZone},
        {"an upgrade the balance covers, cheap beside the zone",
         [](Snapshot& s) {
             // 60 is below the zone's 100, and 50 is a small part of the 300 still to pay, so the
             // upgrade is bought meanwhile.
             s.balance = 60;
             s.forSale = {{At::UpgradeStation, kSpeed, 50}};
         },
         Purchase{At::UpgradeStation, kSpeed, 50}, kUpgrades},
        {"an upgrade dear beside the zone waits for it",
         [](Snapshot& s) {
             // The balance covers 190, but spending it would set the zone back by most of its
             // rest; 200 is past the third, so the money goes to the zone.
             s.balance = 200;
             s.forSale = {{At::UpgradeStation, kSpeed, 190}};
         },
         std::nullopt, kZone},
        {"an upgrade the balance does not cover",
         [](Snapshot& s) {
             s.balance = 40;
             s.forSale = {{At::UpgradeStation, kSpeed, 50}};
         },
         std::nullopt, std::nullopt},
        {"with every zone paid, whatever the balance covers",
         [](Snapshot& s) {
             // Without a zone there is nothing to compare a price with, and even 4000 out of 5000
             // is spent.
             s.zones.clear();
             s.balance = 5000;
             s.forSale = {{At::Shop, 3, 4000}};
         },
         Purchase{At::Shop, 3, 4000}, kShop},
        {"capacity before a cheaper regrowth",
         [](Snapshot& s) {
             // Both are affordable and both are cheap beside the zone, so the kind of upgrade
             // decides here and not the lower price.
             s.balance = 80;
             s.forSale = {{At::UpgradeStation, kGrowth, 40}, {At::UpgradeStation, kCapacity, 55}};
         },
         Purchase{At::UpgradeStation, kCapacity, 55}, kUpgrades},
        {"equipment at the shop",
         [](Snapshot& s) {
             s.balance = 80;
             s.forSale = {{At::UpgradeStation, kSpeed, 150}, {At::Shop, 1, 45}};
         },
         Purchase{At::Shop, 1, 45}, kShop},
        {"the buyers cannot keep up: a faster farmer waits",
         [](Snapshot& s) {
             s.balance = 80;
             // The area is full at 6 of 6 and the yard could fill a whole stack, so goods are
             // waiting for buyers. Carrying faster or more would earn nothing, and both are
             // refused although 80 covers either.
             s.areaCount = 6, s.yardStock = 25;
             s.forSale = {{At::UpgradeStation, kSpeed, 20}, {At::UpgradeStation, kCapacity, 30}};
         },
         std::nullopt, std::nullopt},
        {"the buyers cannot keep up: a better price still sells more",
         [](Snapshot& s) {
             s.balance = 80;
             s.areaCount = 6, s.yardStock = 25;
             // The cheaper speed upgrade is passed over for the same reason as above, while a
             // price upgrade earns more from the same number of buyers.
             s.forSale = {{At::UpgradeStation, kSpeed, 20}, {At::UpgradeStation, kPrice, 50}};
         },
         Purchase{At::UpgradeStation, kPrice, 50}, kUpgrades},
        {"a full area but little in the yard: the farmer is still what limits",
         [](Snapshot& s) {
             s.balance = 80;
             // Ten stored objects are two products, less than the stack of 5, so the full area
             // alone does not hold the speed upgrade back.
             s.areaCount = 6, s.yardStock = 10;
             s.forSale = {{At::UpgradeStation, kSpeed, 20}};
         },
         Purchase{At::UpgradeStation, kSpeed, 20}, kUpgrades},
        {"a hire beats the zone and every upgrade",
         [](Snapshot& s) {
             // 250 would also be worth taking to the zone, and the speed upgrade is ten times
             // cheaper; the hire still comes first.
             s.balance = 250;
             s.forSale = {{At::UpgradeStation, kSpeed, 20}, {At::UpgradeStation, kHire, 200}};
         },
         Purchase{At::UpgradeStation, kHire, 200}, kUpgrades},
        {"saving for a hire spends on nothing else",
         [](Snapshot& s) {
             // 150 is enough for the speed upgrade and past the zone's 100, yet both have to wait
             // until the 200 for the hire is together.
             s.balance = 150;
             s.forSale = {{At::UpgradeStation, kSpeed, 20}, {At::UpgradeStation, kHire, 200}};
         },
         std::nullopt, std::nullopt},
        {"what the mission asks for beats the zone",
         [](Snapshot& s) {
             s.balance = 250;
             s.forSale = {{At::UpgradeStation, kSpeed, 20}, {At::Shop, 2, 200}};
             // The mission names station and piece with a price of 0. The expected purchase costs
             // 200, so the price is taken from the matching offer in forSale.
             s.missionPurchase = Purchase{At::Shop, 2, 0};
         },
         Purchase{At::Shop, 2, 200}, kShop},
        {"saving for what the mission asks spends on nothing else",
         [](Snapshot& s) {
             // As with the hire, 150 would do for the zone or the speed upgrade, but is kept for
             // the 200.
             s.balance = 150;
             s.forSale = {{At::UpgradeStation, kSpeed, 20}, {At::Shop, 2, 200}};
             s.missionPurchase = Purchase{At::Shop, 2, 0};
         },
         std::nullopt, std::nullopt},
        {"a mission asking for what is not for sale yet holds nothing up",
         [](Snapshot& s) {
             s.balance = 150;
             s.forSale = {{At::Shop, 1, 40}};
             // Piece 3 is not among the offers, so saving for it would block all spending. The
             // usual order applies: 40 is a purchase to make, but at 150 the zone is worth the
             // walk and is the goal.
             s.missionPurchase = Purchase{At::Shop, 3, 0};
         },
         Purchase{At::Shop, 1, 40}, kZone},
        {"a mission counting harvests with the tool in hand buys no other tool",
         [](Snapshot& s) {
             s.balance = 90;
             // The shop's piece is cheaper and affordable, and is left out only because
             // keepEquipment is set.
             s.forSale = {{At::Shop, 2, 20}, {At::UpgradeStation, kSpeed, 45}};
             s.keepEquipment = true;
         },
         Purchase{At::UpgradeStation, kSpeed, 45}, kUpgrades},
        {"in the zone, paying on with little money",
         [](Snapshot& s) {
             // 12 is far below the third needed to set out, but the farmer already stands 0.3 from
             // the middle of the zone and is spending, so he stays and pays on.
             s.balance = 12;
             s.farmer = kZone + vec3(0.3f, 0, 0);
             s.current = Errand::Spend;
         },
         std::nullopt, kZone},
        {"in the zone with nothing left to pay",
         [](Snapshot& s) {
             // Less than one whole coin is left, so staying in the zone would pay nothing and only
             // keep the farmer from working.
             s.balance = 0.5f;
             s.farmer = kZone;
             s.current = Errand::Spend;
         },
         std::nullopt, std::nullopt},
        {"passing through the zone on another errand",
         [](Snapshot& s) {
             // The same balance and place as for paying on; the current errand alone makes the
             // difference.
             s.balance = 12;
             s.farmer = kZone;
             s.current = Errand::Harvest;
         },
         std::nullopt, std::nullopt},
        {"on the station whose menu has closed: step off",
         [](Snapshot& s) {
             s.balance = 60;
             s.forSale = {{At::UpgradeStation, kSpeed, 50}};
             s.farmer = kUpgrades;
             // The purchase is still wanted, but the policy gives no goal while the farmer stands
             // on that station. This leaves the move to the errands that choose() tries next.
             s.visitOver = true;
         },
         Purchase{At::UpgradeStation, kSpeed, 50}, std::nullopt},
        {"a farm without the station that sells it",
         [](Snapshot& s) {
             s.balance = 60;
             s.forSale = {{At::Shop, 1, 50}};
             // purchaseToMake looks at offers and money, not at stations, so it still names the
             // purchase; the policy finds no place to walk to.
             s.shop.reset();
         },
         Purchase{At::Shop, 1, 50}, std::nullopt},
    };
    // One policy serves all cases: spend() is const and is handed everything about the farm in the
    // snapshot.
    const Autoplay::SpendLikeAPlayer policy;
    for (const SpendCase& c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot s = spendingFarm();
        c.farm(s);
        // The choice and the walk are checked apart on the same snapshot, so a failure shows which
        // of the two went wrong.
        EXPECT_EQ(Autoplay::purchaseToMake(s), c.purchase);
        const std::optional<Goal> goal = policy.spend(s);
        ASSERT_EQ(goal.has_value(), c.goal.has_value());
        if (!goal) continue;
        EXPECT_EQ(goal->errand, Errand::Spend);
        EXPECT_TRUE(goal->station);
        EXPECT_NEAR(glm::length(goal->point - *c.goal), 0.0f, 1e-5f);
    }
}

// All cases start from a balance of 60 and one speed upgrade at 50, which is worth buying beside
// the zone's 300; each case then changes the menus, the zone or the money.
TEST(AutoplaySpending, PressesTheButtonOfTheOpenMenuThatSellsThePurchase) {
    struct Case {
        const char* what;
        std::function<void(Snapshot&)> farm;
        std::optional<Purchase> press; // none: close the menu
    };
    const Purchase speed{At::UpgradeStation, kSpeed, 50};
    const Case cases[] = {
        {"the upgrade menu open", [](Snapshot& s) { s.upgradeMenuOpen = true; }, speed},
        {"no menu open", [](Snapshot&) {}, std::nullopt},
        {"the shop's menu open for an upgrade", [](Snapshot& s) { s.shopMenuOpen = true; }, std::nullopt},
        {"the next one dear beside the zone",
         [](Snapshot& s) {
             s.upgradeMenuOpen = true;
             // With 80 left to pay, 50 is no longer cheap beside the zone, so the menu is closed
             // rather than used once more.
             s.zones = {{kZone, 80, 300}};
         },
         std::nullopt},
        {"nothing left that the balance covers",
         [](Snapshot& s) {
             s.upgradeMenuOpen = true;
             s.balance = 10;
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Snapshot s = spendingFarm();
        // Set before the case's own change, so that a case can lower the balance again.
        s.balance = 60;
        s.forSale = {speed};
        c.farm(s);
        EXPECT_EQ(Autoplay::buttonToPress(s), c.press);
    }
}

// Being stuck is judged by the distance to the goal, not by movement. From (0, 0, 5) and (0, 0,
// -5) the goal is the same 11.2 away, so a farmer who runs 10 units between them has made no way,
// and neither has one who creeps 0.2 nearer in four seconds.
TEST(AutoplayStuck, ANoWayFarmerIsStuckAfterFourSecondsAndStepsAside) {
    struct Step {
        double at;
        vec3 farmer;
        vec3 goal;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool stuck; // after the last step
    };
    // Most steps share this goal. When it shifts by a few tenths the four seconds run on, so 4 is
    // stuck; when it jumps to (0, 0, 10) they start again. Progress also restarts them: 2 units
    // made good at second 1 leave just 3.5 seconds at 4.5.
    const vec3 goal{10, 0, 0};
    const Case cases[] = {
        {"walking on towards the goal",
         {{0, {0, 0, 0}, goal}, {2, {4, 0, 0}, goal}, {5, {8, 0, 0}, goal}},
         false},
        {"standing still for four seconds",
         {{0, {0, 0, 0}, goal}, {2, {0.1f, 0, 0}, goal}, {4, {0.2f, 0, 0}, goal}},
         true},
        {"standing still for less", {{0, {0, 0, 0}, goal}, {3.9, {0, 0, 0}, goal}}, false},
        {"walking to and fro, no nearer",
         {{0, {0, 0, 5}, goal}, {2, {0, 0, -5}, goal}, {4, {0, 0, 5}, goal}},
         true},
        {"the way made good four seconds ago",
         {{0, {0, 0, 0}, goal}, {1, {2, 0, 0}, goal}, {4.5, {2, 0, 0}, goal}},
         false},
        {"a goal that moved on starts afresh",
         {{0, {0, 0, 0}, goal}, {3, {0, 0, 0}, goal}, {4, {0, 0, 0}, {0, 0, 10}}},
         false},
        {"a goal drifting a little is the same goal",
         {{0, {0, 0, 0}, goal}, {3, {0, 0, 0}, {10.3f, 0, 0.2f}}, {4, {0, 0, 0}, {9.8f, 0, 0}}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Autoplay::StuckWatch watch;
        bool stuck = false;
        // The watch remembers earlier calls, so each step has to be fed in the order of time; the
        // answer after the last one is kept.
        for (const Step& s : c.steps) stuck = watch.stuck(s.farmer, s.goal, s.at);
        EXPECT_EQ(stuck, c.stuck);
        if (stuck) {
            watch.reset();
            // Same place and goal one second on: without the reset this would still count as
            // stuck.
            EXPECT_FALSE(watch.stuck(c.steps.back().farmer, c.steps.back().goal, c.steps.back().at + 1))
                << "a reset watch waits again";
        }
    }
    // The step aside leaves the straight way: back a step and to one side, then the other.
    const vec3 first = Autoplay::stepAside({0, 0, 0}, goal, 0);
    // The last argument counts the attempts. With the goal along +x, "back" is a negative x, and
    // attempts 0 and 1 go 3 units to opposite sides in z, so a second try does not run into the
    // same obstacle.
    const vec3 second = Autoplay::stepAside({0, 0, 0}, goal, 1);
    EXPECT_LT(first.x, 0.0f);
    EXPECT_NEAR(std::abs(first.z), 3.0f, 1e-4f);
    EXPECT_NEAR(first.z, -second.z, 1e-4f);
}

TEST(AutoplayField, PlaysTheWholeRoadOfTheWheatFarm) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    // Only earning, so the field stays the one it starts with.
    Autoplay autoplay;
    autoplay.setSpendingPolicy(nullptr);
    auto& farm = w.get<FarmManager>("/WheatFarm");
    auto& money = w.get<MoneyManager>("/GameManager");
    const float start = money.currentMoney;
    std::set<Production*> visited;
    for (auto& plot : farm.allFields) {
        Production* p = plot.get();
        // The handler takes the plot's pointer by value, as the loop variable is gone when it
        // fires, and the set by reference. A plot harvested many times still counts once.
        p->onHarvest.add([&visited, p] { visited.insert(p); });
    }
    std::set<Autoplay::Errand> errands;
    // 60 frames a second for 120 seconds of game time, long enough for all plots to be harvested
    // and the goods to be sold and paid.
    for (int i = 0; i < 60 * 120; ++i) {
        // Driving comes before the frame, so the frame already moves the farmer by the stick just
        // set.
        autoplay.drive(w.world());
        errands.insert(autoplay.errand());
        w.frames(1);
    }
    // Plots that are switched off cannot be harvested, so they are left out of the number that the
    // visited ones must equal. The lower limit of 16 keeps the comparison from passing on an
    // almost empty field.
    std::size_t onOffer = 0;
    for (auto& plot : farm.allFields)
        if (plot->object().isActiveInTree()) ++onOffer;
    EXPECT_GE(onOffer, 16u);
    EXPECT_EQ(visited.size(), onOffer) << "every plot of the field was harvested";
    for (Autoplay::Errand e : {Autoplay::Errand::Harvest, Autoplay::Errand::Load, Autoplay::Errand::Sell,
                               Autoplay::Errand::Collect})
        EXPECT_TRUE(errands.count(e)) << "errand " << static_cast<int>(e);
    // An errand may be chosen without being finished; completed orders and a higher balance show
    // that goods were really sold and the pay picked up.
    EXPECT_GT(RunStatistics::of(w.world()).orders(), 0);
    EXPECT_GT(money.currentMoney, start) << "the notes were collected";
}

// A plot keeps its age while it stays ripe, whatever the plots around it do, and starts
// afresh once it has been harvested; two plots on one place share one age.
TEST(AutoplayField, RipePlotsAgeFromWhenTheyWereFirstSeenRipe) {
    // The four places are 2 apart, far more than the few hundredths within which two positions
    // count as one place.
    const vec3 a{0, 0, 0}, b{2, 0, 0}, c{4, 0, 0}, d{6, 0, 0};
    struct Frame {
        double at;
        std::vector<vec3> ripe;
        std::vector<float> ages;
    };
    // An age is the frame's time less the time the place was first seen ripe. At 3, c has been
    // ripe since 1 and gets 2, while b was missing at 2 and gets 0. The order within a frame
    // differs on purpose, since plots must be matched by place and not by index.
    const Frame frames[] = {
        {0, {a, b}, {0, 0}},
        {1, {a, b, c}, {1, 1, 0}},
        {2, {c, a}, {1, 2}},             // b harvested, the field's order changed
        {3, {b, a, d, c}, {0, 3, 0, 2}}, // b ripe again starts anew; d put in between
        {4, {a, a, c}, {4, 4, 3}},       // the same place twice
        {5, {d}, {0}},                   // d was gone a frame: it starts anew too
        {6, {vec3(6.04f, 0, 0)}, {1}},   // a crab or plot a few hundredths off is the same place
        {7, {vec3(6.04f, 0, 0)}, {2}},   // nothing changed: only the time moved on
        {8, {vec3(6.04f, 0, 3)}, {0}},   // the same count, but on another place
        {9, {vec3(6.04f, 1, 3)}, {1}},   // higher or lower is the same place
        {10, {vec3(6.04f, 1, 3), a}, {2, 0}},
        {11, {a, vec3(6.04f, 1, 3)}, {1, 3}}, // the same plots in another order
    };
    // One autoplay for all frames: its memory of the frame before is what is tested, so the frames
    // cannot be reordered or run singly.
    Autoplay autoplay;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.at);
        Snapshot s;
        s.ripePlots = f.ripe;
        autoplay.ageRipePlots(s, f.at);
        // The ages are read by index below, so there must be one for each plot.
        ASSERT_EQ(s.ripeFor.size(), f.ages.size());
        for (std::size_t i = 0; i < f.ages.size(); ++i) EXPECT_FLOAT_EQ(s.ripeFor[i], f.ages[i]) << i;
    }
}

// The snapshot keeps the stations' saved levels between frames: a level or a piece of equipment
// that reaches the store in any way must show in the very next snapshot's prices and offers.
TEST(AutoplayField, TheSnapshotSellsWhatTheStoreHoldsNow) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    w.frames(2);
    Autoplay autoplay;
    auto& farm = w.get<FarmManager>("/WheatFarm");
    UpgradeRoom& room = *farm.upgradeRoom;
    ShopRoom& shop = *farm.shopRoom;
    // Takes a new snapshot at each call from the same autoplay, so a level kept from an earlier
    // call would show here as an old price or offer. Empty when the item is not for sale.
    const auto offered = [&](At at, int index) -> std::optional<int> {
        const Snapshot s = autoplay.snapshotOf(w.world(), farm, *farm.player, Errand::None);
        for (const Purchase& p : s.forSale)
            if (p.at == at && p.index == index) return p.price;
        return std::nullopt;
    };
    const auto speedKey = SaveKeys::upgradeLevel(room.GetKey(FarmUpgradeType::Player));
    ASSERT_EQ(offered(At::UpgradeStation, kSpeed), room.GetPricefor(FarmUpgradeType::Player, 0));
    // If both levels cost the same, the check after the write would pass on an outdated price too.
    ASSERT_NE(room.GetPricefor(FarmUpgradeType::Player, 0), room.GetPricefor(FarmUpgradeType::Player, 3));
    // Written straight to the store, past the upgrade station, so the station has no part in
    // announcing the change.
    SaveKeys::write(w.world(), speedKey, 3);
    EXPECT_EQ(offered(At::UpgradeStation, kSpeed), room.GetPricefor(FarmUpgradeType::Player, 3));
    // A level missing from the store counts as 0, so the first price has to return.
    w.world().prefs().deleteKey(speedKey.name);
    EXPECT_EQ(offered(At::UpgradeStation, kSpeed), room.GetPricefor(FarmUpgradeType::Player, 0));

    ASSERT_TRUE(offered(At::Shop, 1).has_value());
    SaveKeys::writeFlag(w.world(), SaveKeys::equipmentOwned(shop.GetKey(), 1), true);
    // An owned piece leaves the offers and the following one takes its place, so both are checked.
    EXPECT_FALSE(offered(At::Shop, 1).has_value());
    EXPECT_TRUE(offered(At::Shop, 2).has_value()) << "the next piece is offered once the first is owned";

    // The first hire waits for its zone: paid in the store, it is for sale at once.
    ASSERT_TRUE(room.helperRequiredUnlock);
    const auto zoneState = SaveKeys::unlockState(room.helperRequiredUnlock->objKey);
    ASSERT_FALSE(offered(At::UpgradeStation, static_cast<int>(FarmUpgradeType::UnlockHelper)).has_value());
    // 2 is the state of a zone that has been paid in full. Deleting the key afterwards must
    // withdraw the offer again, so the change is followed both ways.
    SaveKeys::write(w.world(), zoneState, 2);
    EXPECT_TRUE(offered(At::UpgradeStation, static_cast<int>(FarmUpgradeType::UnlockHelper)).has_value());
    w.world().prefs().deleteKey(zoneState.name);
    EXPECT_FALSE(offered(At::UpgradeStation, static_cast<int>(FarmUpgradeType::UnlockHelper)).has_value());
}

// The mission the autoplay follows is the one on the card on show: a card that changes, or one
// hidden, shows in the next frame's snapshot as a fresh autoplay reads it.
TEST(AutoplayField, FollowsTheMissionOnTheCardOnShow) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    w.frames(2);
    auto& farm = w.get<FarmManager>("/WheatFarm");
    MissionControl* missions = nullptr;
    // Found by type among the live objects; the first one met is kept.
    w.world().forEachLiveObject([&](engine::SceneObject& o) {
        if (!missions) missions = o.getComponent<MissionControl>();
    });
    ASSERT_NE(missions, nullptr);
    // Twelve cards are read by index below.
    ASSERT_GE(missions->MissionPanels.size(), 12u);
    // This one lives through all cards and may hold on to what it read before; a new autoplay
    // beside it has nothing to hold on to and gives the right answer to compare with.
    Autoplay kept;
    const auto asks = [&](Autoplay& autoplay) {
        Snapshot s;
        autoplay.followMission(w.world(), farm, s);
        // The three things a mission can change in a snapshot, tied together so that two answers
        // compare in one step.
        return std::tuple(s.missionPurchase, s.missionWantsLoad, s.keepEquipment);
    };
    std::vector<std::tuple<std::optional<Purchase>, bool, bool>> seen;
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        engine::SceneObject* panel = missions->MissionPanels[i].get();
        ASSERT_NE(panel, nullptr);
        // Set directly, so that each card can be shown without playing the missions before it.
        missions->currentMissionPanel = panel;
        const bool shown = panel->activeFlag();
        // Hidden and shown again without changing the card: the kept autoplay has to notice the
        // flag alone, in both directions.
        for (bool show : {true, false, true}) {
            panel->setActive(show);
            Autoplay fresh;
            const auto wanted = asks(fresh);
            EXPECT_EQ(asks(kept), wanted) << (show ? "shown" : "hidden");
            if (std::find(seen.begin(), seen.end(), wanted) == seen.end()) seen.push_back(wanted);
        }
        // Put back as it was, so one card's test does not change the scene for the next.
        panel->setActive(shown);
    }
    // Had all cards asked for the same, the two autoplays would agree even if the kept one had
    // stopped reading.
    EXPECT_GE(seen.size(), 3u) << "the cards ask for different things";
}

// The snapshot keeps where to stand on each station between frames: a station moved, its box
// reshaped, switched off for another or joined by a new one must show in the very next
// snapshot, as the middle of the first enabled trigger box or, without one, the station itself.
TEST(AutoplayField, TheSnapshotStandsOnEachStationAsItIsNow) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    w.frames(2);
    Autoplay autoplay;
    auto& farm = w.get<FarmManager>("/WheatFarm");
    Warehouse& yard = *farm.warehouse;
    engine::SceneObject& station = yard.object();
    engine::BoxVolume* first = nullptr;
    for (auto* box : station.getComponents<engine::BoxVolume>())
        if (!first && box->isTrigger && box->enabled()) first = box;
    ASSERT_NE(first, nullptr);
    // Works the place out from the components at each call, keeping nothing, as the measure for
    // what the autoplay may have kept.
    const auto expected = [&]() -> vec3 {
        for (auto* box : station.getComponents<engine::BoxVolume>())
            if (box->isTrigger && box->enabled()) {
                const engine::Aabb b = box->worldBounds();
                return (b.min + b.max) * 0.5f;
            }
        return yard.transform().position();
    };
    const auto standsAt = [&] {
        // A snapshot without a yard gives a point far off the farm, which fails the comparison
        // instead of reading an empty optional.
        return autoplay.snapshotOf(w.world(), farm, *farm.player, Errand::None).yard.value_or(vec3(-999));
    };
    // Declared outside the table because one row creates the box and a later row changes it.
    engine::BoxVolume* second = nullptr;
    // The rows build on each other and must stay in this order. Once the first box is off, the
    // second one counts; once that is no trigger, the station's own position does; and the first
    // one takes over again when it is back on.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"as laid out", [] {}},
        {"the station moved",
         [&] { yard.transform().setPosition(yard.transform().position() + vec3(3, 0, 1)); }},
        {"its parent turned",
         [&] { station.transform().parent()->setLocalRotation(engine::angleAxis(0.5f, vec3(0, 1, 0))); }},
        {"the box resized", [&] { first->size = first->size.get() * 2.0f; }},
        {"the box's centre moved", [&] { first->center = first->center.get() + vec3(1, 0, 0); }},
        {"a second trigger box added, still behind the first",
         [&] {
             second = &station.addComponent<engine::BoxVolume>();
             second->isTrigger = true;
             second->center = vec3(0, 0, 5);
         }},
        {"the first switched off", [&] { first->setEnabled(false); }},
        {"the second no trigger any more", [&] { second->isTrigger = false; }},
        {"the first back on", [&] { first->setEnabled(true); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        // Compared without tolerance, so the autoplay has to arrive at exactly the same point.
        EXPECT_EQ(standsAt(), expected());
    }
}

// The autoplay keeps the calendar's answer while the store and the clock stand still: a day
// taken, a day gone by, or a count changed in the store must show in the very next answer.
TEST(AutoplayField, KnowsWhenADailyRewardIsDueAsTheCalendarStandsNow) {
    testing::HeadlessWorld w;
    // The scene holds a single DataManager, so no other component in it writes to the store or
    // collects a reward between the steps.
    ASSERT_TRUE(w.openText(R"({"objects": [{"name": "Data", "components": [{"type": "DataManager"}]}]})"))
        << w.world().contentError();
    // The instance is there only once the scene is open, so this must follow the line above.
    DataManager& data = *DataManager::instance;
    Autoplay autoplay;
    // Each step goes on from the one before. The clock starts at nine in the morning: 23 hours
    // later it is eight on the next day and nothing is due yet, and 2 hours more make 25 since the
    // reward was taken. So the hours passed decide, not the change of date.
    const struct {
        const char* what;
        std::function<void()> change;
        bool due;
    } steps[] = {
        {"nothing taken yet", [] {}, true},
        {"the first day taken", [&] { data.CollectReward(); }, false},
        {"asked again", [] {}, false},
        {"most of a day later", [&] { w.clock().advance(engine::TimeSpan::fromHours(23)); }, false},
        {"a day later", [&] { w.clock().advance(engine::TimeSpan::fromHours(2)); }, true},
        {"every day taken", [&] { SaveKeys::write(w.world(), SaveKeys::collectedDay(), 5); }, false},
        {"the count gone from the store", [&] { w.prefs().deleteKey(SaveKeys::collectedDay().name); }, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(autoplay.dailyRewardDue(w.world(), data), step.due);
        // Asks the calendar itself as well, so a wrong expectation in the table is not mistaken
        // for an outdated answer of the autoplay.
        EXPECT_EQ(data.ShouldHaveDailyReward(), step.due);
    }
}

} // namespace
} // namespace farmstead
