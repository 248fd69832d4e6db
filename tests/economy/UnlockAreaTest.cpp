// Unlock zones played as a player plays them: the farmer is steered into a zone with the
// joystick, stands there while the money flows, steps off, comes back. The chain is the small
// farm of tests/fixtures/unlock-farm.json: Area1 (1000, offered from the start) reveals Field1,
// the shed and Area2 (500), which offers the zone that opens the next farm (200).
#include "economy/UnlockArea.h"
#include "core/GameManager.h"
#include "core/RunStatistics.h"
#include "core/SaveKeys.h"
#include "economy/MoneyManager.h"
#include "engine/Camera.h"
#include "engine/Joystick.h"
#include "engine/UiShake.h"
#include "player/Player.h"
#include "presentation/AppearScript.h"
#include "presentation/MultipleTargetsCamera.h"
#include "support/CaseName.h"
#include "support/Playing.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace farmstead {
namespace {

using engine::vec3;

// Where walkOff() steers the farmer. It has to lie outside every zone of the fixture, or stepping
// off would not end the contact.
const vec3 kOffTheZones{0, 0, -4};

// Fixture for playing the unlock farm. open() seeds the store, loads the scene and only then fills
// money, farmer and walk, so nothing else here may be used before it. Tests steer with walkInto()
// and walkOff() and compare the zone, the balance and the store.
class UnlockZones : public ::testing::Test {
protected:
    // Opens the farm with `balance` saved and the store holding `saved` (key, value).
    void open(float balance, const std::map<std::string, int>& saved = {},
              const testing::SceneFixture& scene = testing::SceneFixture("unlock-farm")) {
        // The store keeps whole units, so a fraction is dropped here and added after loading:
        // 300.7 is saved as 300, and AddMoney brings the other 0.7. Saved values must be in place
        // before the scene opens, because the zones read them as they load.
        w.prefs().setInt("currentMoney", static_cast<int>(balance));
        for (const auto& [key, value] : saved) w.prefs().setInt(key, value);
        ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
        w.frames(2);
        money = &w.get<MoneyManager>("/GameManager");
        farmer = &w.get<Player>("/Farm/Farmer");
        ASSERT_TRUE(farmer->isActive);
        if (balance != static_cast<float>(static_cast<int>(balance)))
            money->AddMoney(balance - static_cast<float>(static_cast<int>(balance)));
        walk.emplace(w, *farmer, w.get<engine::Joystick>("/Joystick"));
    }
    UnlockArea& area(const std::string& name) { return w.get<UnlockArea>("/Farm/" + name); }
    bool active(const std::string& name) { return w.find("/Farm/" + name).isActiveInTree(); }
    double now() { return w.world().time().gameSeconds; }
    // A key that was never written reads as -1, which keeps it apart from a stored 0.
    int saved(const std::string& key) { return w.prefs().getInt(key, -1); }
    float arc(UnlockArea& a) { return a.frameSR->getFloat("_Arc2", -1.0f); }
    std::string label(UnlockArea& a) { return a.UnlockAmountText->text; }

    // Walks in and returns the moment the zone noticed the farmer.
    double walkInto(UnlockArea& a) {
        // Stays at -1 until the first contact. The time returned is that of crossing the edge, not
        // of reaching the centre, because the zone counts its waiting second from the contact.
        double entered = -1;
        w.runUntil(
            [&] {
                if (entered < 0 && a.isInContact) entered = now();
                // Height is dropped from the distance, so a zone centre above or below the farmer
                // cannot keep the walk from ending. It ends within 0.3 of the centre, well inside
                // the zone.
                const vec3 d = testing::centreOf(a) - farmer->transform().position();
                return entered >= 0 && glm::length(vec3(d.x, 0, d.z)) < 0.3f;
            },
            15,
            [&] {
                vec3 d = testing::centreOf(a) - farmer->transform().position();
                // The stick is worked out anew each step, since the direction changes as the
                // farmer moves and has to be turned by the camera's angle.
                walkStick().setDeflection(Autoplay::stickFor(vec3(d.x, 0, d.z), farmer->cameraAngle));
            });
        // Without letting go of the stick the farmer would walk on through the zone and cut the
        // pass short.
        walkStick().setDeflection({0, 0});
        EXPECT_GE(entered, 0) << "the farmer reached " << a.object().path();
        return entered;
    }
    void walkOff() { ASSERT_TRUE(walk->walkTo(kOffTheZones)); }
    engine::Joystick& walkStick() { return w.get<engine::Joystick>("/Joystick"); }

    // Declared before walk, so it is destroyed after it: the steering is built on this world and
    // must not outlive it.
    testing::HeadlessWorld w;
    MoneyManager* money = nullptr;
    Player* farmer = nullptr;
    std::optional<testing::Steering> walk;
};

// The pass flushes once it ends; until then every frame's payment is in the store, so the world's next
// write (a couple of host seconds, a pause, quitting) takes the balance and the zone's price together.
TEST_F(UnlockZones, EveryPaymentOfAPassIsInTheStoreBeforeThePassEnds) {
    open(5000);
    UnlockArea& zone = area("Area1");
    walkInto(zone);
    // Standing in the zone is not yet paying. The loop below would end at once if it began before
    // the first payment.
    ASSERT_TRUE(w.runUntil([&] { return money->currentMoney < 5000.0f; }, 3));
    int checked = 0;
    // A pass of 2.5 seconds is about 150 frames at 60 a second, so the limit of 200 only stops a
    // pass that never ends.
    while (zone.isCollecting && checked < 200) {
        ASSERT_EQ(saved("currentMoney"), static_cast<int>(money->currentMoney)) << "frame " << checked;
        ASSERT_EQ(saved("TestArea1remain"), zone.currentUnlockCost) << "frame " << checked;
        w.frames(1);
        ++checked;
    }
    // Guards the loop itself: had the pass ended at once, the comparisons above would have passed
    // without checking anything.
    EXPECT_GT(checked, 10) << "watched the pass while it paid";
    w.world().applicationPause(true);
    w.frames(1);
    EXPECT_EQ(w.prefs().pendingChanges(), 0u) << "a pause leaves nothing unwritten";
}

TEST_F(UnlockZones, APaidZoneRevealsWhatItGuardsAndOffersTheNext) {
    open(5000);
    UnlockArea& first = area("Area1");
    ASSERT_TRUE(active("Area1"));
    EXPECT_FALSE(active("Area2")) << "not offered yet";
    EXPECT_FALSE(active("Field1")) << "the environment waits for the payment";
    EXPECT_EQ(label(first), "1000");
    EXPECT_FLOAT_EQ(arc(first), 360.0f);
    int unlocked = 0;
    first.onUnlocked.add([&] { ++unlocked; });

    // The moment of contact is kept so that the wait can be measured from it; the walk to the
    // centre already uses up part of that second.
    const double entered = walkInto(first);
    ASSERT_TRUE(w.runUntil([&] { return money->currentMoney < 5000.0f; }, 3));
    const double paying = now();
    EXPECT_NEAR(paying - entered, 1.0, 0.05) << "a second of standing before the first payment";
    EXPECT_TRUE(first.dropMoneyEffect->isPlaying()) << "notes spring up while money flows";
    // Half of the 2.5 second pass, so half of 1000 should be gone. One frame takes about 6.7
    // units, which makes the tolerance of 15 a little over two frames.
    w.seconds(1.25);
    EXPECT_NEAR(first.currentUnlockCost, 500, 15) << "the price drains evenly over the pass";
    EXPECT_EQ(label(first), std::to_string(first.currentUnlockCost));
    ASSERT_TRUE(w.runUntil([&] { return first.isPaidAll; }, 3));
    EXPECT_NEAR(now() - paying, 2.5, 0.05) << "one pass of payDuration";

    EXPECT_FLOAT_EQ(money->currentMoney, 4000.0f) << "exactly the price";
    // The saved state of a zone is 1 once it is offered and 2 once it is paid, as the next zone's
    // value below shows.
    EXPECT_EQ(saved("TestArea1"), 2);
    EXPECT_EQ(w.prefs().pendingChanges(), 0u) << "paid is flushed at once";
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(RunStatistics::of(w.world()).unlocks(), 1) << "the run's summary counts it";
    EXPECT_FALSE(active("Area1")) << "the zone is gone";
    EXPECT_TRUE(active("Area2")) << "the next zone is offered";
    EXPECT_EQ(saved("TestArea2"), 1);
    EXPECT_EQ(label(area("Area2")), "500");
    EXPECT_TRUE(active("Field1"));
    EXPECT_FALSE(active("Sign1")) << "the placeholder makes way";
    EXPECT_TRUE(active("Shed"));
    EXPECT_TRUE(w.get<AppearScript>("/Farm/Shed").enabled()) << "the shed pops in";
    EXPECT_FALSE(w.haptics().pulses.empty()) << "a light vibration";

    // The camera's aim is read from the rig's target list, by comparing the address of the
    // transform it follows.
    auto& rig = *engine::Camera::main(w.world())->getComponent<MultipleTargetsCamera>();
    ASSERT_TRUE(w.runUntil(
        [&] {
            return !rig.targets.empty() && rig.targets.front().get() == &w.find("/Farm/Shed").transform();
        },
        2.0))
        << "the camera goes to look at the shed";
    ASSERT_TRUE(w.runUntil(
        [&] { return !rig.targets.empty() && rig.targets.front().get() == &farmer->transform(); }, 4.0))
        << "and comes back to the farmer";
    w.frames(10);
    EXPECT_FALSE(first.dropMoneyEffect->isPlaying());
}

// One pass takes what the balance holds in whole units, never more than the price.
struct PassCase {
    // Serves twice, as the name of the test instance and as the text printed for a failing case.
    const char* what;
    float balance;
    std::optional<int> remaining; // saved from an earlier visit
    // What the zone still asks after one pass; balanceAfter is what stays in the farmer's purse,
    // fraction included.
    int leftToPay;
    float balanceAfter;
};

void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.what;
}

class UnlockPass : public UnlockZones, public ::testing::WithParamInterface<PassCase> {};

TEST_P(UnlockPass, TakesExactlyWhatOnePassMay) {
    const PassCase& c = GetParam();
    std::map<std::string, int> store;
    // A zone visited earlier has state 1 and a remaining price. With no value the store stays
    // empty and the zone is offered for the first time.
    if (c.remaining) store = {{"TestArea1", 1}, {"TestArea1remain", *c.remaining}};
    open(c.balance, store);
    UnlockArea& zone = area("Area1");
    walkInto(zone);
    // The pass has to be seen starting first, or the wait for its end below would be satisfied at
    // once by a pass that had not begun.
    ASSERT_TRUE(w.runUntil([&] { return zone.isCollecting; }, 2));
    // Sampled on every step, because a balance that dipped below zero and recovered within the
    // pass would not show in the final figure.
    float lowest = money->currentMoney;
    w.runUntil([&] { return !zone.isCollecting; }, 3,
               [&] { lowest = std::min(lowest, money->currentMoney); });
    EXPECT_FALSE(zone.isCollecting) << "the pass ended";
    EXPECT_EQ(zone.currentUnlockCost, c.leftToPay);
    // The tolerance is for the float subtraction: 300.7 less 300 does not come out as exactly 0.7.
    EXPECT_NEAR(money->currentMoney, c.balanceAfter, 1e-4f);
    EXPECT_GE(lowest, 0.0f);
    EXPECT_EQ(label(zone), std::to_string(c.leftToPay));
    // Whole-number arithmetic, multiplied before dividing: 700 left of 1000 gives 252 degrees.
    // Dividing first would give 0 for any price below 1000.
    EXPECT_FLOAT_EQ(arc(zone), static_cast<float>(c.leftToPay * 360 / 1000));
    if (c.leftToPay > 0) {
        EXPECT_EQ(saved("TestArea1remain"), c.leftToPay) << "an unfinished pass stores the price";
    }
}

// A balance of 300.7 pays 300 and leaves 700 owing. With 0.5 a pass does begin, since the test
// waits for one, but there is no whole unit to take and both sides stay as they were.
INSTANTIATE_TEST_SUITE_P(Zone, UnlockPass,
                         ::testing::Values(PassCase{"BalanceCoversThePrice", 5000, std::nullopt, 0, 4000},
                                           PassCase{"BalanceExactlyThePrice", 1000, std::nullopt, 0, 0},
                                           PassCase{"BalanceFallsShort", 300.7f, std::nullopt, 700, 0.7f},
                                           PassCase{"HalfPaidZone", 5000, 250, 0, 4750},
                                           PassCase{"LessThanOneUnit", 0.5f, std::nullopt, 1000, 0.5f}),
                         testing::NamedByWhat());

TEST_F(UnlockZones, SteppingOffMidPassKeepsWhatWasPaidAndComingBackWaitsAFreshSecond) {
    open(5000);
    UnlockArea& zone = area("Area1");
    walkInto(zone);
    ASSERT_TRUE(w.runUntil([&] { return zone.isCollecting; }, 2));
    const double passStart = now() - 1.0 / 60.0; // its first payment ran in the frame before
    w.seconds(1.25);
    double left = -1;
    // Pushes the stick away from the zone and notes the first moment the contact is gone, which is
    // where payment has to stop.
    ASSERT_TRUE(walk->holdUntil(
        {0, -1},
        [&](vec3) {
            if (left < 0 && !zone.isInContact) left = now();
            return left >= 0;
        },
        2));
    // Waits before counting, so that any payment made after the farmer left would show up as too
    // much paid.
    w.seconds(0.5);
    const int paid = 1000 - zone.currentUnlockCost;
    // Payment is proportional to time: 1.5 seconds of the 2.5 would be 600. The margin of 8 is
    // little more than the 6.7 units of a single frame.
    EXPECT_NEAR(paid, 1000 * (left - passStart) / 2.5, 8) << "the pass's share of its time, no more";
    EXPECT_GT(paid, 450);
    EXPECT_EQ(money->currentMoney, static_cast<float>(5000 - paid)) << "what left the balance is in the zone";
    EXPECT_EQ(saved("TestArea1remain"), zone.currentUnlockCost);
    EXPECT_EQ(w.prefs().pendingChanges(), 0u) << "stepping off flushes the price";
    walkOff();
    w.seconds(3);
    EXPECT_EQ(1000 - zone.currentUnlockCost, paid) << "nothing more is taken";
    EXPECT_FALSE(zone.dropMoneyEffect->isPlaying());

    const double entered = walkInto(zone);
    // The walk to the centre has used part of the waiting time, so only the rest up to 0.9 seconds
    // is run: after a walk of 0.4 that is 0.5 more. The next wait then reaches 1.2 and must see
    // the pass begin.
    w.runUntil([&] { return zone.isCollecting; }, 0.9 - (now() - entered));
    EXPECT_FALSE(zone.isCollecting) << "no payment before a fresh second";
    ASSERT_TRUE(w.runUntil([&] { return zone.isCollecting; }, 0.3));
    EXPECT_NEAR(now() - entered, 1.0, 0.05);
    ASSERT_TRUE(w.runUntil([&] { return zone.isPaidAll; }, 3));
    // Both visits together cost 1000, so the part paid the first time was not charged again.
    EXPECT_FLOAT_EQ(money->currentMoney, 4000.0f);
}

TEST_F(UnlockZones, WithNoMoneyTheBalanceShakesAndTheZoneIgnoresTheFarmerUntilItComesBack) {
    open(0);
    UnlockArea& zone = area("Area1");
    // walkInto() would fail here, since it expects the zone to notice the farmer, and without
    // money this zone does not.
    ASSERT_TRUE(walk->walkTo(testing::centreOf(zone)));
    EXPECT_TRUE(w.get<engine::UiShake>("/Canvas/Balance").isShaking());
    money->AddMoney(2000);
    // Three times the usual waiting second, with the farmer still standing there and the money now
    // enough.
    w.seconds(3);
    EXPECT_FALSE(zone.isInContact);
    EXPECT_EQ(zone.currentUnlockCost, 1000) << "money that came later does not start a pass";
    walkOff();
    walkInto(zone);
    ASSERT_TRUE(w.runUntil([&] { return zone.isPaidAll; }, 5));
    EXPECT_FLOAT_EQ(money->currentMoney, 1000.0f);
}

TEST_F(UnlockZones, ABalanceThatFallsDuringAPassIsNeverOverdrawn) {
    open(5000);
    UnlockArea& zone = area("Area1");
    walkInto(zone);
    ASSERT_TRUE(w.runUntil([&] { return zone.isCollecting; }, 2));
    // Long enough for part of the price to be paid, so the reset falls in the middle of the pass.
    w.seconds(0.5);
    const int paidBefore = 1000 - zone.currentUnlockCost;
    money->ResetMoney(); // the debug panel's reset, while money flows
    // Starts at 0, the balance just after the reset, so only a negative balance can move it.
    float lowest = 0;
    w.runUntil([&] { return !zone.isCollecting; }, 3,
               [&] { lowest = std::min(lowest, money->currentMoney); });
    EXPECT_FALSE(zone.isCollecting) << "the pass ends with nothing left to take";
    EXPECT_EQ(money->currentMoney, 0.0f);
    EXPECT_EQ(lowest, 0.0f);
    // Had the zone gone on counting down after the balance ran out, its price would be lower than
    // what was really paid for.
    EXPECT_EQ(zone.currentUnlockCost, 1000 - paidBefore) << "the zone counts only what it was paid";
}

// Over a run of credits and passes cut short at odd moments, every unit is either in the
// balance or in a zone: in memory, and in the store whenever it has nothing pending, as a
// kill would find it.
TEST_F(UnlockZones, MoneyIsNeverMadeOrLostByPaying) {
    open(150);
    const std::vector<std::pair<std::string, int>> zones = {
        {"TestArea1", 1000}, {"TestArea2", 500}, {"TestNextFarm", 200}};
    int credits = 0;
    // What the store says has gone into the zones. State 2 counts the whole price, state 1 the
    // price less what remains: 1000 with 700 remaining counts 300. A missing remainder means
    // nothing was paid, and other states add nothing.
    auto paidInStore = [&] {
        int paid = 0;
        for (const auto& [key, price] : zones) {
            const int state = w.prefs().getInt(key, 0);
            if (state == 2) paid += price;
            if (state == 1) paid += price - w.prefs().getInt(key + "remain", price);
        }
        return paid;
    };
    int checks = 0;
    // The sum must equal the first 150 plus all credits: after a credit of 200, a balance of 50
    // goes with 300 paid. A failing ASSERT leaves only this lambda, not the test.
    auto check = [&] {
        ASSERT_GE(money->currentMoney, 0.0f);
        if (w.prefs().pendingChanges() == 0) {
            ++checks;
            ASSERT_EQ(w.prefs().getInt("currentMoney", -1) + paidInStore(), 150 + credits);
        }
    };
    // A fixed seed, so each run plays the same credits and stays and a failure can be repeated.
    std::mt19937 cut(11);
    // Each credit is between 90 and 349, so forty rounds bring at least 3600, more than the 1700
    // the three zones cost together. The limit only ends a run that is stuck.
    for (int round = 0; round < 40 && !area("NextFarm").isPaidAll; ++round) {
        const int credit = 90 + static_cast<int>(cut() % 260);
        money->AddMoneyWithCount(static_cast<float>(credit), 0, false);
        credits += credit;
        UnlockArea* zone = nullptr;
        // The names follow the chain and a later match replaces an earlier one, so the farthest
        // zone on offer is chosen.
        for (const char* name : {"Area1", "Area2", "NextFarm"})
            if (active(name)) zone = &area(name);
        ASSERT_NE(zone, nullptr);
        walkInto(*zone);
        // From 1.0 to 4.9 seconds. A full pass needs 1 of waiting and 2.5 of paying, so some stays
        // end before any payment, some in the middle and some after it.
        const double stay = 1.0 + 0.1 * static_cast<double>(cut() % 40); // up to beyond a whole pass
        const double until = now() + stay;
        w.runUntil([&] { return now() >= until || zone->isPaidAll; }, stay + 1, check);
        walkOff();
        check();
    }
    EXPECT_TRUE(area("NextFarm").isPaidAll) << "the run pays all three zones";
    // The store is compared only when nothing is pending, so this makes sure that happened often
    // enough to mean something.
    EXPECT_GT(checks, 100);
    // Writes out whatever is left, so the final totals are those a restart would read.
    ASSERT_TRUE(w.prefs().save());
    EXPECT_EQ(paidInStore(), 1700);
    EXPECT_EQ(w.prefs().getInt("currentMoney", -1), 150 + credits - 1700);
    EXPECT_FLOAT_EQ(money->currentMoney, static_cast<float>(150 + credits - 1700));
}

TEST_F(UnlockZones, AHalfPaidZoneComesBackAsItWasLeft) {
    open(100, {{"TestArea1", 1}, {"TestArea1remain", 250}});
    UnlockArea& zone = area("Area1");
    EXPECT_TRUE(active("Area1"));
    EXPECT_EQ(zone.currentUnlockCost, 250);
    EXPECT_EQ(label(zone), "250");
    // 250 of 1000 times 360 degrees.
    EXPECT_FLOAT_EQ(arc(zone), 90.0f) << "a quarter of the ring is left";
    EXPECT_FALSE(active("Field1")) << "its environment stays hidden";
    EXPECT_TRUE(active("Sign1"));
}

// What each saved state of the second zone shows at load. The zone stands active in the scene
// with its field, as every zone is placed.
struct LoadCase {
    const char* what;
    std::map<std::string, int> store;
    bool zoneShown;
    bool fieldShown;
    int price;
    // The one line the load should log about this zone, or null when it should log none.
    const char* logged;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.what;
}

class UnlockLoad : public UnlockZones, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(UnlockLoad, TheSavedStateDecidesWhatShows) {
    const LoadCase& c = GetParam();
    open(0, c.store);
    UnlockArea& zone = area("Area2");
    EXPECT_EQ(active("Area2"), c.zoneShown);
    EXPECT_EQ(active("Field2"), c.fieldShown);
    EXPECT_EQ(zone.currentUnlockCost, c.price);
    if (c.zoneShown) {
        EXPECT_EQ(label(zone), std::to_string(c.price));
        // A remaining price of 130 out of 500 is 93.6 degrees, and the ring shows 93.
        EXPECT_FLOAT_EQ(arc(zone), static_cast<float>(c.price * 360 / 500)) << "whole degrees, cut down";
    }
    int lines = 0;
    // Counting lines that mention the key catches a warning given twice as well as one given
    // without cause. The search also matches the remain key, which begins with the same text.
    for (const auto& l : w.log().lines)
        if (l.text.find("TestArea2") != std::string::npos) ++lines;
    EXPECT_EQ(lines, c.logged ? 1 : 0);
    if (c.logged) {
        EXPECT_TRUE(w.log().contains(c.logged));
    }
}

// A state other than 0, 1 or 2 changes nothing, so zone and field both show as placed. A remainder
// outside 0 to 500 falls back to the full price, which leaves the zone offered and unpaid.
INSTANTIATE_TEST_SUITE_P(
    Zone, UnlockLoad,
    ::testing::Values(LoadCase{"NeverOffered", {}, false, false, 500, nullptr},
                      LoadCase{"StateZero", {{"TestArea2", 0}}, false, false, 500, nullptr},
                      LoadCase{
                          "Offered", {{"TestArea2", 1}, {"TestArea2remain", 130}}, true, false, 130, nullptr},
                      LoadCase{"OfferedNothingPaid", {{"TestArea2", 1}}, true, false, 500, nullptr},
                      LoadCase{"Paid", {{"TestArea2", 2}}, false, true, 500, nullptr},
                      LoadCase{"UnknownState", {{"TestArea2", 7}}, true, true, 500, nullptr},
                      LoadCase{"NegativeState", {{"TestArea2", -1}}, true, true, 500, nullptr},
                      LoadCase{"NegativeRemainingPrice",
                               {{"TestArea2", 1}, {"TestArea2remain", -40}},
                               true,
                               false,
                               500,
                               "saved \"TestArea2remain\" is -40, below 0; read as 500"},
                      LoadCase{"RemainingPriceAboveThePrice",
                               {{"TestArea2", 1}, {"TestArea2remain", 9000}},
                               true,
                               false,
                               500,
                               "saved \"TestArea2remain\" is 9000, above 500; read as 500"}),
    testing::NamedByWhat());

TEST_F(UnlockZones, APaidZoneStaysGoneAndItsPlaceholdersHidden) {
    open(0, {{"TestArea1", 2}});
    EXPECT_FALSE(active("Area1"));
    EXPECT_FALSE(active("Sign1"));
    EXPECT_TRUE(active("Field1")) << "the environment is left as placed";
    EXPECT_EQ(saved("TestArea1"), 2) << "showOnStart does not offer a paid zone again";
}

TEST_F(UnlockZones, TheSecondZoneToursBothOfItsObjects) {
    open(1000, {{"TestArea1", 2}, {"TestArea2", 1}});
    UnlockArea& zone = area("Area2");
    walkInto(zone);
    ASSERT_TRUE(w.runUntil([&] { return zone.isPaidAll; }, 5));
    // The tour is timed from the payment: the field at 1.5 seconds, the shed at 3.5, the farmer
    // again at 5.5.
    const double paid = now();
    auto& rig = *engine::Camera::main(w.world())->getComponent<MultipleTargetsCamera>();
    // Asks for a single target, so a rig still framing two objects at once does not count as
    // having arrived.
    auto following = [&](const std::string& path) {
        return rig.targets.size() == 1 && rig.targets.front().get() == &w.find(path).transform();
    };
    ASSERT_TRUE(w.runUntil([&] { return following("/Farm/Field2"); }, 2));
    EXPECT_NEAR(now() - paid, 1.5, 0.05);
    EXPECT_TRUE(farmer->isZooming);
    ASSERT_TRUE(w.runUntil([&] { return following("/Farm/Shed"); }, 3));
    EXPECT_NEAR(now() - paid, 3.5, 0.05) << "a second to frame the first, a second on it";
    ASSERT_TRUE(w.runUntil([&] { return following("/Farm/Farmer"); }, 3));
    EXPECT_NEAR(now() - paid, 5.5, 0.05) << "two seconds on the second";
    // The zoom flag drops some time after the camera turns back to the farmer, so it has its own
    // wait; the rig's smoothing must then be back at 0.
    ASSERT_TRUE(w.runUntil([&] { return !farmer->isZooming; }, 2));
    EXPECT_EQ(rig.smoothTime, 0.0f);
    EXPECT_TRUE(active("NextFarm")) << "the last zone is offered";
    EXPECT_TRUE(active("Field2"));
}

TEST_F(UnlockZones, TheLastZoneOpensTheNextFarmAndRevealsNothing) {
    open(5000, {{"TestArea1", 2}, {"TestArea2", 2}, {"TestNextFarm", 1}});
    UnlockArea& zone = area("NextFarm");
    ASSERT_TRUE(active("NextFarm"));
    int unlocked = 0;
    zone.onUnlocked.add([&] { ++unlocked; });
    walkInto(zone);
    ASSERT_TRUE(w.runUntil([&] { return zone.isPaidAll; }, 5));
    EXPECT_EQ(unlocked, 1);
    EXPECT_FALSE(active("NextFarm"));
    EXPECT_EQ(saved("TestNextFarm"), 2);
    EXPECT_FLOAT_EQ(money->currentMoney, 4800.0f);
    EXPECT_EQ(w.analytics().ofKind("level_complete").size(), 1u) << "the next farm is recorded";
    auto& rig = *engine::Camera::main(w.world())->getComponent<MultipleTargetsCamera>();
    // A tour would have left the farmer after 1.5 seconds, as in the test of the second zone, so
    // three seconds are enough to see that none starts.
    w.seconds(3);
    ASSERT_EQ(rig.targets.size(), 1u);
    EXPECT_EQ(rig.targets.front().get(), &farmer->transform()) << "the camera stays on the farmer";
}

TEST_F(UnlockZones, ANewFarmZoneNeverOfferedIsHidden) {
    // The zone before it is paid, yet TestNextFarm has no saved state. Loading goes by the zone's
    // own key and does not work out an offer from its neighbour.
    open(5000, {{"TestArea1", 2}, {"TestArea2", 2}});
    EXPECT_FALSE(active("NextFarm"));
}

TEST_F(UnlockZones, TheDebugSkipPaysTheFirstOfferedZoneForNothing) {
    // Far below the price of 1000, so the skip could not have paid from the balance, and the 40
    // must still be there afterwards.
    open(40);
    w.get<GameManager>("/GameManager").DebugSkip();
    EXPECT_TRUE(area("Area1").isPaidAll);
    EXPECT_EQ(saved("TestArea1"), 2);
    EXPECT_TRUE(active("Area2"));
    EXPECT_FLOAT_EQ(money->currentMoney, 40.0f);
}

TEST_F(UnlockZones, ASkippedSessionTakesEffectAtTheNextLoad) {
    open(0);
    area("Area1").SessionSkipped();
    EXPECT_EQ(saved("TestArea1"), 2);
    EXPECT_TRUE(active("Area1")) << "nothing changes now";
    // Opens the same scene again in the same world, so the store carries over. The checks that
    // follow look objects up by path, because the pointers taken in open() belong to the first
    // load.
    w.world().openSceneFromText(testing::SceneFixture("unlock-farm").text(), "fixtures/unlock-farm.json");
    w.frames(2);
    EXPECT_FALSE(active("Area1"));
    EXPECT_FALSE(active("Sign1"));
}

TEST_F(UnlockZones, ADebugIndexIsForcedIntoTheStoreAtLoad) {
    // No saved state is given, so the stored 1 can only come from the field, and the zone shows
    // although Area1 was never paid.
    open(0, {}, testing::SceneFixture("unlock-farm").set("/Farm/Area2", "UnlockArea", R"("DebugIndex": 1)"));
    EXPECT_EQ(saved("TestArea2"), 1);
    EXPECT_TRUE(active("Area2"));
}

TEST_F(UnlockZones, TheAppearEffectScalesTheZoneInAndEndsWithASuccessPulse) {
    open(0);
    UnlockArea& zone = area("Area1");
    // A start away from full size makes the growth visible. After 0.1 seconds the scale must be
    // partway, between 0.4 and 0.8, and after 0.25 exactly 1.
    zone.transform().setLocalScale(vec3(0.2f));
    zone.Appear();
    w.seconds(0.1);
    EXPECT_GT(zone.transform().localScale().x, 0.4f);
    EXPECT_LT(zone.transform().localScale().x, 0.8f);
    w.seconds(0.15);
    EXPECT_FLOAT_EQ(zone.transform().localScale().x, 1.0f);
    ASSERT_FALSE(w.haptics().pulses.empty());
    EXPECT_TRUE(w.haptics().pulses.back().preset);
    EXPECT_EQ(w.haptics().pulses.back().kind, engine::HapticPreset::Success);
}

// Content a zone cannot be saved under is refused as the scene loads.
struct ContentCase {
    const char* what;
    // Makes the single edit that spoils an otherwise sound fixture. where is the object path the
    // error must begin with after the file name, and message is what must follow the component's
    // name.
    std::function<void(testing::SceneFixture&)> fault;
    const char* where;
    const char* message;
};

void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.what;
}

class UnlockContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(UnlockContent, IsRefusedWithOneLine) {
    const ContentCase& c = GetParam();
    testing::SceneFixture scene("unlock-farm");
    c.fault(scene);
    testing::HeadlessWorld w;
    EXPECT_FALSE(w.openFixture(scene));
    const std::string& error = w.world().contentError();
    // rfind with position 0 can match only at the start, so this tests that the line begins with
    // the file and the object at fault.
    EXPECT_EQ(error.rfind("fixtures/unlock-farm.json: " + std::string(c.where), 0), 0u) << error;
    EXPECT_NE(error.find(std::string("UnlockArea: ") + c.message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}

// Keys are compared across the whole scene, not within one farm: OtherFarm is added at the root
// and its gate still clashes with Area2. The later object is the one reported, and the message
// names the earlier holder of the key.
INSTANTIATE_TEST_SUITE_P(
    Zone, UnlockContent,
    ::testing::Values(
        ContentCase{"WithoutAKey", [](auto& s) { s.set("/Farm/Area2", "UnlockArea", R"("objKey": null)"); },
                    "/Farm/Area2", "field 'objKey'"},
        ContentCase{"TwoWithOneKey",
                    [](auto& s) { s.set("/Farm/NextFarm", "UnlockArea", R"("objKey": "TestArea1")"); },
                    "/Farm/NextFarm", "field 'objKey': \"TestArea1\" is also the key of /Farm/Area1"},
        ContentCase{"OneKeyOnTwoFarms",
                    [](auto& s) {
                        s.add("",
                              R"({"name": "OtherFarm", "children": [{"template": "UnlockArea", "name": "Gate",
                                     "components": [{"type": "UnlockArea", "objKey": "TestArea2"}]}]})");
                    },
                    "/OtherFarm/Gate", "field 'objKey': \"TestArea2\" is also the key of /Farm/Area2"},
        ContentCase{"NegativePrice",
                    [](auto& s) { s.set("/Farm/Area1", "UnlockArea", R"("TotalUnlockCost": -5)"); },
                    "/Farm/Area1", "field 'TotalUnlockCost'"},
        ContentCase{"NegativePassTime",
                    [](auto& s) { s.set("/Farm/Area1", "UnlockArea", R"("payDuration": -1)"); },
                    "/Farm/Area1", "field 'payDuration'"}),
    testing::NamedByWhat());

} // namespace
} // namespace farmstead
