// Idle income on the real game scene: each farm's rate from its levels, the cap whatever the
// absence, collection through the row's button, the dot, the panel that opens after a long
// absence, the welcome-back gift, and dates that cannot be trusted.
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "economy/FarmIncomeControl.h"
#include "economy/MoneyManager.h"
#include "economy/OffilneMoneyPanelScript.h"
#include "economy/OfflineMoneyChecker.h"
#include "economy/OfflineMoneyRedDotChecker.h"
#include "economy/UpgradeRoom.h"
#include "engine/Ui.h"
#include "support/CaseName.h"
#include "support/HeadlessWorld.h"
#include "support/Tapping.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace farmstead {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using engine::vec2;

// The pointers are looked up once in SetUp and point into the scene that w holds, so a case that
// opened another scene would leave them dangling.
class IdleIncome : public ::testing::Test {
protected:
    void SetUp() override {
        w.world().screen() = {540, 960};
        w.open("GameScene");
        w.frames(2);
        gm = &w.get<GameManager>("/GameManager");
        money = &w.get<MoneyManager>("/GameManager");
        wheat = &row("WheatIncome");
        panel = &w.find("/Canvas/OfflineMoneyPanel");
        dot = &w.get<OfflineMoneyRedDotChecker>("/Canvas/IncomeButton");
    }
    FarmIncomeControl& row(const std::string& name) {
        return w.get<FarmIncomeControl>("/Canvas/OfflineMoneyPanel/" + name);
    }
    // The farm's income clock started this long ago.
    void startedAgo(int farm, std::int64_t seconds) {
        // A negative number of seconds puts the start in the future, which is how the table below
        // plays a clock that was set back. Farm 0 is the wheat farm and farm 1 the fish farm.
        SaveKeys::write(w.world(), SaveKeys::incomekey(farm),
                        DataManager::DateText(w.clock().now() - TimeSpan{seconds}));
    }
    std::string started(int farm) { return SaveKeys::read(w.world(), SaveKeys::incomekey(farm)); }
    // An open panel keeps the figures it was opened with, so a case that changes the clock or a
    // saved date has to close it and open it again before it reads the row.
    void reopen() {
        gm->CloseOfflineMoneyPanel();
        gm->ShowOfflineMoneyPanel(true);
        w.frames(1);
    }
    void tap(engine::Component& widget) { finger.tap(widget); }

    // Declared before finger, because members are built in the order of declaration and finger is
    // built from w.
    testing::HeadlessWorld w;
    testing::Finger finger{w};
    GameManager* gm = nullptr;
    MoneyManager* money = nullptr;
    FarmIncomeControl* wheat = nullptr;
    engine::SceneObject* panel = nullptr;
    OfflineMoneyRedDotChecker* dot = nullptr;
};

// One row: what is saved beforehand, then what the wheat row must show when its base rate is 100.
struct Accrual {
    const char* what;
    std::array<int, 7>
        levels; // Player, Helper, GrowthSpeed, ProductPrice, PlayerCapacity, Helper2Speed, Helper2Capacity
    std::int64_t secondsAgo;
    float rate, cap, waiting;
    bool collectible;
};

// The rate is 100 x (sum of the levels / 7 in whole numbers, plus 1), and the cap is four hours of
// it. Thirteen levels give 13 / 7 = 1, so 200; fourteen give 300. The waiting amount is rate x
// hours, cut to a whole number: 181 seconds earn 100 x 181 / 3600 = 5.03, so 5. At exactly 180
// seconds the amount would be 5 as well, but the wait has to be longer than that to pay. In the
// last row the levels add up to 6,000,000,000, which an int cannot hold, so the sum has to be made
// in a wider type.
const Accrual kAccruals[] = {
    {"an hour at the first levels", {0, 0, 0, 0, 0, 0, 0}, 3600, 100, 400, 100, true},
    {"ten hours stop at four hours' worth", {0, 0, 0, 0, 0, 0, 0}, 36000, 100, 400, 400, true},
    {"thirteen levels count one seven", {2, 2, 2, 2, 2, 2, 1}, 3600, 200, 800, 200, true},
    {"fourteen levels count two sevens", {2, 2, 2, 2, 2, 2, 2}, 3600, 300, 1200, 300, true},
    {"179 seconds are too soon", {0, 0, 0, 0, 0, 0, 0}, 179, 100, 400, 0, false},
    {"180 seconds are still too soon", {0, 0, 0, 0, 0, 0, 0}, 180, 100, 400, 0, false},
    {"181 seconds pay what they earned, truncated", {0, 0, 0, 0, 0, 0, 0}, 181, 100, 400, 5, true},
    {"a year away is still the cap", {9, 9, 9, 9, 9, 9, 9}, 365LL * 86400, 1000, 4000, 4000, true},
    {"a clock set back an hour earns nothing", {0, 0, 0, 0, 0, 0, 0}, -3600, 100, 400, 0, false},
    {"levels saved near the top of an int",
     {2000000000, 2000000000, 2000000000, 0, 0, 0, 0},
     3600,
     100.0f * (6000000000LL / 7 + 1),
     400.0f * (6000000000LL / 7 + 1),
     100.0f * (6000000000LL / 7 + 1),
     true},
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// Accrual; without it a failure would print the row's raw bytes.
void PrintTo(const Accrual& c, std::ostream* os) {
    *os << c.what;
}

// SetUp of IdleIncome runs for each row, so levels and dates saved by one row do not reach the
// next.
class IdleIncomeAccrual : public IdleIncome, public ::testing::WithParamInterface<Accrual> {};

TEST_P(IdleIncomeAccrual, TheRowShowsRateCapAndWaitingAmount) {
    const Accrual& c = GetParam();
    UpgradeRoom& room = w.get<UpgradeRoom>("/WheatFarm/UpgradeRoom");
    // The order must match that of Accrual::levels, because the loop below pairs the two by index.
    const FarmUpgradeType kinds[] = {FarmUpgradeType::Player,         FarmUpgradeType::Helper,
                                     FarmUpgradeType::GrowthSpeed,    FarmUpgradeType::ProductPrice,
                                     FarmUpgradeType::PlayerCapacity, FarmUpgradeType::Helper2Speed,
                                     FarmUpgradeType::Helper2Capacity};
    for (std::size_t i = 0; i < 7; ++i) w.prefs().setInt(room.GetKey(kinds[i]), c.levels[i]);
    // Fixed here so that the table's figures do not depend on the rate set in the scene. It has to
    // come before the panel opens, since opening it works out the row.
    wheat->incomeBaseRate = 100;
    startedAgo(0, c.secondsAgo);
    gm->ShowOfflineMoneyPanel(false);
    EXPECT_FLOAT_EQ(wheat->incomeRate, c.rate);
    EXPECT_FLOAT_EQ(wheat->maxIncome, c.cap);
    EXPECT_FLOAT_EQ(wheat->currentIncome, c.waiting);
    EXPECT_EQ(wheat->collecttButton->interactable, c.collectible);
    EXPECT_EQ(wheat->hrRateText->text, DataManager::MoneyFormatting(c.rate, false) + "/hr");
    EXPECT_EQ(wheat->maxIncomeText->text, "(max. " + DataManager::MoneyFormatting(c.cap, false) + ")");
    // A row with nothing to collect shows a plain 0, including the rows where time has passed but
    // not enough of it.
    EXPECT_EQ(wheat->currentIncomeText->text,
              c.collectible ? DataManager::MoneyFormatting(c.waiting, false) : std::string("0"));
}

INSTANTIATE_TEST_SUITE_P(IdleIncome, IdleIncomeAccrual, ::testing::ValuesIn(kAccruals),
                         testing::NamedByWhat());

// Saved dates the game cannot trust are no time away: nothing is paid for them, and the farm's
// clock still runs afterwards.
TEST_F(IdleIncome, DatesAtTheRangesEdgeOrUnreadablePayNoMoreThanTheCap) {
    wheat->incomeBaseRate = 100;
    // The time since this date is far more seconds than an int can hold, about 68 years' worth.
    // The count stops at the largest int; if it wrapped to a negative number instead, the row
    // would pay nothing rather than the cap.
    SaveKeys::write(w.world(), SaveKeys::incomekey(0), "0001-01-01 00:00:00");
    gm->ShowOfflineMoneyPanel(false);
    EXPECT_FLOAT_EQ(wheat->currentIncome, 400.0f) << "millennia away still pay four hours";
    EXPECT_EQ(FarmIncomeControl::PassedSeconds(w.world(), 0), std::numeric_limits<int>::max());

    SaveKeys::write(w.world(), SaveKeys::incomekey(0), "9999-12-31 23:59:59");
    reopen();
    EXPECT_FLOAT_EQ(wheat->currentIncome, 0.0f) << "the last date there is lies ahead";
    EXPECT_FALSE(wheat->collecttButton->interactable);

    // Unlike a date in the future, which is left as it stands, text that is no date is replaced
    // with the present moment when the panel opens. Without that the farm would never earn again;
    // with it, the hour that follows pays 100.
    SaveKeys::write(w.world(), SaveKeys::incomekey(0), "yesterday");
    reopen();
    EXPECT_FLOAT_EQ(wheat->currentIncome, 0.0f);
    EXPECT_EQ(started(0), DataManager::DateText(w.clock().now())) << "the clock starts again from now";
    w.clock().advance(TimeSpan{3600});
    reopen();
    EXPECT_FLOAT_EQ(wheat->currentIncome, 100.0f);
}

TEST_F(IdleIncome, TurningTheClockBackTakesNothingAndForwardPaysOnlyTimeThatPassed) {
    wheat->incomeBaseRate = 100;
    startedAgo(0, 0);
    const std::string start = started(0);
    w.clock().advance(TimeSpan{-2 * 3600});
    gm->ShowOfflineMoneyPanel(false);
    EXPECT_FLOAT_EQ(wheat->currentIncome, 0.0f);
    EXPECT_EQ(started(0), start) << "the farm's clock is kept, not moved back";
    // Called directly, so the case need not wait for the periodic look. The dot must agree with
    // the panel that a start in the future has earned nothing.
    dot->AvailiableIncomeCheck();
    EXPECT_FALSE(dot->redDot->activeFlag());

    // Two hours back and three forward leave the clock one hour past the start. Had opening the
    // panel moved the start back with the clock, this would pay 300.
    w.clock().advance(TimeSpan{3 * 3600}); // an hour after the farm's clock started
    reopen();
    EXPECT_FLOAT_EQ(wheat->currentIncome, 100.0f) << "one hour passed since the clock started, not three";
}

TEST_F(IdleIncome, TheCollectButtonPaysTheAmountShownAndRestartsTheFarmsClock) {
    startedAgo(0, 2 * 3600);
    tap(w.get<engine::UiRect>("/Canvas/IncomeButton"));
    ASSERT_TRUE(panel->isActiveInTree()) << "the income button opens the panel";
    // The scene's own rate is used here, so the expected amounts are worked out from what the row
    // reports. Two hours lie below the four-hour cap, so the whole time counts.
    const float rate = wheat->incomeRate;
    EXPECT_FLOAT_EQ(wheat->currentIncome, std::floor(rate * 2.0f));
    const float before = money->currentMoney;
    w.clock().advance(TimeSpan{600});
    EXPECT_FLOAT_EQ(wheat->currentIncome, std::floor(rate * 2.0f)) << "an open panel keeps its figure";

    // The tap pays the two hours shown when the panel opened, yet the farm's clock restarts from
    // the present moment. The ten minutes that passed with the panel open are therefore not paid.
    tap(*wheat->collecttButton);
    EXPECT_FALSE(wheat->collecttButton->interactable);
    EXPECT_EQ(wheat->currentIncomeText->text, "0");
    EXPECT_EQ(started(0), DataManager::DateText(w.clock().now()));
    // The amount travels as coins, so the balance is read after they have had time to land.
    w.seconds(3);
    EXPECT_FLOAT_EQ(money->currentMoney, before + std::floor(rate * 2.0f)) << "the coins land in the balance";
    tap(*wheat->collecttButton);
    w.seconds(3);
    EXPECT_FLOAT_EQ(money->currentMoney, before + std::floor(rate * 2.0f)) << "a second tap pays nothing";
    // About six seconds have passed since the collection, well short of the three minutes a farm
    // needs before it can pay.
    reopen();
    EXPECT_FALSE(wheat->collecttButton->interactable) << "the clock starts again at the collection";
}

TEST_F(IdleIncome, LockedFarmsAreCoveredUntilTheyOpen) {
    FarmIncomeControl& fish = row("FishIncome");
    gm->ShowOfflineMoneyPanel(true);
    EXPECT_TRUE(fish.lockedCoverFrame->object().isActiveInTree());
    // Covered and uncovered are checked as opposites: a locked row shows its cover and hides its
    // details, an open row the reverse.
    for (const auto& info : fish.HideableInfos) EXPECT_FALSE(info->activeFlag()) << info->path();
    EXPECT_FALSE(wheat->lockedCoverFrame->object().activeFlag());
    for (const auto& info : wheat->HideableInfos) EXPECT_TRUE(info->activeFlag()) << info->path();

    gm->CloseOfflineMoneyPanel();
    // The fish farm is the next to open after the wheat farm. The panel is closed first because
    // the rows take their state when it opens.
    gm->SetNewFarmUnlocked();
    startedAgo(1, 3600);
    gm->ShowOfflineMoneyPanel(true);
    EXPECT_FALSE(fish.lockedCoverFrame->object().activeFlag());
    EXPECT_TRUE(fish.collecttButton->interactable);
    // With no upgrades the multiplier is 1, so one hour earns exactly the base rate.
    EXPECT_FLOAT_EQ(fish.currentIncome, fish.incomeBaseRate);
}

TEST_F(IdleIncome, TheDotShowsWhileAnOpenFarmHasIncomeAndRestsMeanwhile) {
    // One second more than the thirty between two looks, so at least one look falls inside the
    // wait. Two such waits give the wheat farm about 62 seconds, still too few to pay.
    w.seconds(31);
    EXPECT_FALSE(dot->redDot->activeFlag()) << "a fresh farm has nothing yet";
    startedAgo(1, 3600); // the fish farm is still locked: its clock does not count
    w.seconds(31);
    EXPECT_FALSE(dot->redDot->activeFlag());

    // This moves the date without running frames, so income is waiting but the checker has not had
    // its turn to look.
    w.clock().advance(TimeSpan{181});
    EXPECT_FALSE(dot->redDot->activeFlag()) << "it looks every thirty seconds";
    w.seconds(31);
    EXPECT_TRUE(dot->redDot->activeFlag());
    // While the dot is shown the periodic look rests, so something else has to take the dot away;
    // below, closing the panel does it.
    EXPECT_TRUE(dot->isPasuedCheck);

    tap(w.get<engine::UiRect>("/Canvas/IncomeButton"));
    // Collecting restarts the wheat farm's clock, which is why the look made on closing finds
    // nothing and clears the dot.
    tap(*wheat->collecttButton);
    tap(w.get<engine::UiRect>("/Canvas/OfflineMoneyPanel/CloseButton"));
    EXPECT_FALSE(panel->activeFlag());
    EXPECT_FALSE(dot->redDot->activeFlag()) << "closing the panel looks again";
    EXPECT_FALSE(dot->isPasuedCheck);
    w.clock().advance(TimeSpan{181});
    w.seconds(31);
    EXPECT_TRUE(dot->redDot->activeFlag()) << "and the periodic look runs again";
}

// One absence and its outcome. The panel and the welcome-back gift are expected to open together,
// so a single flag covers both.
struct Absence {
    const char* what;
    bool hasMarker;
    std::string marker; // empty: the marker is the moment of going away
    std::int64_t away;
    bool opens;
    bool markerStays;
};

// The absence must be longer than 600 seconds; exactly ten minutes is not enough. In the marker
// column "-" stands for a saved empty text, because an empty string here already means that the
// marker is left as written. A marker with text in it is used up on return even when the panel
// stays shut, while an empty one is left in the store.
const Absence kAbsences[] = {
    {"nine minutes", true, "", 9 * 60, false, false},
    {"eleven minutes", true, "", 11 * 60, true, false},
    {"exactly ten minutes", true, "", 600, false, false},
    {"the clock turned back a day", true, "", -86400, false, false},
    {"a marker that is no date", true, "soon", 3600, false, false},
    {"an empty marker", true, "-", 3600, false, true},
    {"no marker", false, "", 3600, false, false},
};

void PrintTo(const Absence& c, std::ostream* os) {
    *os << c.what;
}

class IdleIncomeAbsence : public IdleIncome, public ::testing::WithParamInterface<Absence> {};

TEST_P(IdleIncomeAbsence, OnlyALongAbsenceOpensThePanel) {
    const Absence& c = GetParam();
    // Going away sends pause and then loss of focus, and coming back sends them in the opposite
    // order. The marker is written on the way out, so the changes to it below have to come after
    // these calls.
    w.world().applicationPause(true);
    w.world().applicationFocus(false);
    w.frames(1);
    EXPECT_EQ(SaveKeys::read(w.world(), SaveKeys::dataquit()), DataManager::DateText(w.clock().now()));
    if (!c.hasMarker) w.prefs().deleteKey("dataquit");
    if (!c.marker.empty()) SaveKeys::write(w.world(), SaveKeys::dataquit(), c.marker == "-" ? "" : c.marker);
    w.clock().advance(TimeSpan{c.away});
    w.world().applicationFocus(true);
    w.world().applicationPause(false);
    w.frames(1);
    EXPECT_EQ(panel->activeFlag(), c.opens);
    EXPECT_EQ(w.find("/Canvas/OfflineMoneyPanel/OfflineBonus").activeFlag(), c.opens);
    EXPECT_EQ(w.prefs().hasKey("dataquit"), c.markerStays);
    if (c.opens) {
        gm->CloseOfflineMoneyPanel();
        // Focus returns a second time with no new departure. If the marker were still in the
        // store, the same absence would open the panel again.
        w.world().applicationFocus(true);
        w.frames(1);
        EXPECT_FALSE(panel->activeFlag()) << "the first return consumed the marker";
    }
}

INSTANTIATE_TEST_SUITE_P(IdleIncome, IdleIncomeAbsence, ::testing::ValuesIn(kAbsences),
                         testing::NamedByWhat());

TEST_F(IdleIncome, TheWelcomeBackGiftPaysItsCoinsOnce) {
    auto& gift = w.get<OffilneMoneyPanelScript>("/Canvas/OfflineMoneyPanel/OfflineBonus");
    // Set by hand before the gift is shown, so that the expected coins are known.
    gift.offlineMoneyAmount = 30;
    w.get<OfflineMoneyChecker>("/GameManager").ShowOfflineMoney();
    w.frames(1);
    EXPECT_EQ(gift.amountText->text, "30");
    EXPECT_EQ(gift.multiplierText->text, "x2");
    const float before = money->currentMoney;
    tap(w.get<engine::UiRect>("/Canvas/OfflineMoneyPanel/OfflineBonus/Take"));
    EXPECT_FALSE(panel->activeFlag()) << "taking the gift closes the panel";
    w.seconds(4);
    EXPECT_FLOAT_EQ(money->currentMoney, before + 30.0f);
    // The other way to accept the plain amount, tried after the gift was taken: the two must share
    // one payment, or the balance would grow by 60.
    gift.ButtonNoThanks();
    w.seconds(4);
    EXPECT_FLOAT_EQ(money->currentMoney, before + 30.0f) << "the same return pays once";

    // The gift was switched on by the return, so opening the panel with true has to switch it off
    // again.
    gm->ShowOfflineMoneyPanel(true);
    EXPECT_FALSE(gift.object().activeFlag()) << "the income button shows the rows alone";
}

TEST_F(IdleIncome, AVideosCompletionCountsUpToTheMultipliedGift) {
    auto& gift = w.get<OffilneMoneyPanelScript>("/Canvas/OfflineMoneyPanel/OfflineBonus");
    gift.offlineMoneyAmount = 30;
    w.get<OfflineMoneyChecker>("/GameManager").ShowOfflineMoney();
    w.frames(1);
    const float before = money->currentMoney;
    gift.RVOfflineMoneyComplete();
    // Declining in the same moment as the video's completion must not pay the plain 30 or cut the
    // count short; the multiplied amount is already on its way.
    gift.ButtonNoThanks();
    w.seconds(1);
    // The count runs from 30 to 30 x 2 = 60, and 45 after one second means that it takes about
    // two.
    EXPECT_EQ(gift.amountText->text, "45") << "half way through the count";
    EXPECT_FLOAT_EQ(money->currentMoney, before) << "declining after the video does nothing";
    w.seconds(3.1);
    EXPECT_EQ(gift.offlineMoneyAmount, 60);
    EXPECT_FALSE(panel->activeFlag());
    w.seconds(4);
    // The 60 replaces the first 30 and is not added to it; paying both would give 90.
    EXPECT_FLOAT_EQ(money->currentMoney, before + 60.0f);
}

} // namespace
} // namespace farmstead
