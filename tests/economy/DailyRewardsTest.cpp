// The five-day calendar as a player meets it in the game scene: the gift button opens it, the
// day that is due bounces and pays once when tapped, the countdown runs to the next day, the
// dot on the button tells of a waiting reward, and the finished calendar takes the button
// away. Days are whole 24-hour periods of the wall clock, which the tests set.
#include "economy/DailyRewards.h"
#include "core/GameManager.h"
#include "economy/DailyRewardRedDotChecker.h"
#include "economy/MoneyManager.h"
#include "economy/ShopRoom.h"
#include "engine/Ui.h"
#include "presentation/UIBoune.h"
#include "support/HeadlessWorld.h"
#include "support/Tapping.h"
#include "tools/Autoplay.h"

#include <gtest/gtest.h>

#include <string>

namespace farmstead {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using engine::vec2;

const std::string kPanel = "/Canvas/DailyRewardPanel";
const std::string kButton = "/Canvas/DailyRewardButton";

std::string day(int i) {
    return kPanel + "/Day" + std::to_string(i + 1);
}

class DailyRewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.open("GameScene");
        w.world().screen() = {540, 960};
        w.seconds(0.5);
    }
    void press(const std::string& button) { finger.tap(button); }
    // The missions bring the button out; here the test does.
    void showButton() {
        w.find(kButton).setActive(true);
        w.frames(1);
    }
    void open() {
        press(kButton);
        ASSERT_TRUE(shown(kPanel)) << "the gift button opens the calendar";
    }
    void close() {
        press(kPanel + "/CloseButton");
        ASSERT_FALSE(shown(kPanel));
    }
    bool shown(const std::string& path) { return w.find(path).isActiveInTree(); }
    bool interactable(int i) { return w.get<engine::Button>(day(i)).interactable; }
    std::string sprite(int i) { return w.get<engine::Image>(day(i)).sprite; }
    bool bouncing(int i) { return w.get<UIBoune>(day(i) + "/RewardImage").enabled(); }
    std::string countdown() { return w.get<engine::TextLabel>(kPanel + "/ResetText").text; }
    float balance() { return w.get<MoneyManager>("/GameManager").currentMoney; }
    ShopRoom& shop(const char* farm) { return w.get<ShopRoom>(std::string("/") + farm + "/ShopRoom"); }
    int dueDays() {
        int n = 0;
        for (int i = 0; i < DailyRewards::kDays; ++i) n += interactable(i) ? 1 : 0;
        return n;
    }

    testing::HeadlessWorld w;
    testing::Finger finger{w};
};

TEST_F(DailyRewardsTest, AFreshGameKeepsTheButtonHiddenUntilTheMissionsShowIt) {
    w.seconds(200);
    EXPECT_FALSE(shown(kButton));
    EXPECT_FALSE(shown(kPanel));
    showButton();
    EXPECT_TRUE(shown(kButton));
}

TEST_F(DailyRewardsTest, ANewPlayerTakesDayOneAndSeesTheCountdownStart) {
    showButton();
    open();
    EXPECT_TRUE(interactable(0));
    EXPECT_EQ(dueDays(), 1);
    EXPECT_TRUE(bouncing(0));
    EXPECT_EQ(sprite(0), "day_card_today");
    EXPECT_EQ(sprite(1), "day_card");
    EXPECT_FALSE(shown(kPanel + "/RemindText"));
    EXPECT_FALSE(shown(kPanel + "/ResetText"));
    EXPECT_EQ(w.get<engine::TextLabel>(day(1) + "/RewardImage/Amount").text, "1000");

    const float before = balance();
    press(day(0));
    EXPECT_FLOAT_EQ(balance(), before + 200.0f);
    EXPECT_FALSE(interactable(0));
    EXPECT_FALSE(bouncing(0));
    EXPECT_TRUE(shown(day(0) + "/TickImage"));
    EXPECT_TRUE(shown(day(0) + "/CoverImage"));
    EXPECT_FALSE(shown(day(1) + "/TickImage"));
    EXPECT_EQ(w.prefs().getInt("collectedDay", -1), 1);
    ASSERT_TRUE(shown(kPanel + "/ResetText"));
    EXPECT_EQ(countdown(), "Reset in 23h59m59s");
    w.seconds(61.0);
    EXPECT_EQ(countdown(), "Reset in 23h58m58s");

    // A second tap on a collected day pays nothing.
    press(day(0));
    EXPECT_FLOAT_EQ(balance(), before + 200.0f);
    EXPECT_EQ(w.prefs().getInt("collectedDay", -1), 1);
}

TEST_F(DailyRewardsTest, OpeningAgainWithinTheDayShowsTheReminderAndTheCountdown) {
    showButton();
    open();
    press(day(0));
    close();
    w.clock().advance(TimeSpan::fromHours(18) + TimeSpan::fromMinutes(56) + TimeSpan::fromSeconds(50));
    open();
    EXPECT_EQ(dueDays(), 0);
    EXPECT_EQ(sprite(0), "day_card_today") << "the day collected last keeps its look";
    EXPECT_EQ(sprite(1), "day_card");
    EXPECT_TRUE(shown(day(0) + "/TickImage"));
    EXPECT_TRUE(shown(kPanel + "/RemindText"));
    ASSERT_TRUE(shown(kPanel + "/ResetText"));
    EXPECT_EQ(countdown(), "Reset in 05h03m09s");
}

// Day 3 and day 5 give a farm's third equipment: owned, not chosen, and free. The calendar then
// ends: no countdown, and the gift button goes away at once.
TEST_F(DailyRewardsTest, FiveDaysPayTheirRewardsAndTheCalendarEnds) {
    showButton();
    struct Day {
        float money;
        const char* equipmentFarm;
    };
    const Day days[] = {{200, nullptr}, {1000, nullptr}, {0, "FishFarm"}, {3000, nullptr}, {0, "CrabFarm"}};
    for (int i = 0; i < DailyRewards::kDays; ++i) {
        if (i > 0) w.clock().advance(TimeSpan::fromHours(24));
        open();
        ASSERT_TRUE(interactable(i)) << "day " << i + 1;
        EXPECT_EQ(dueDays(), 1) << "day " << i + 1;
        for (int before = 0; before < i; ++before)
            EXPECT_TRUE(shown(day(before) + "/TickImage")) << "day " << before + 1 << " on day " << i + 1;
        const float money = balance();
        press(day(i));
        EXPECT_FLOAT_EQ(balance(), money + days[i].money) << "day " << i + 1;
        if (days[i].equipmentFarm) {
            ShopRoom& s = shop(days[i].equipmentFarm);
            EXPECT_EQ(s.CheckUnlockedEquipmentLv(s.GetKey(), 3), 1) << days[i].equipmentFarm;
            EXPECT_EQ(s.CheckSelectedEquipmentLv(s.GetKey()), 0) << days[i].equipmentFarm;
        }
        if (i < DailyRewards::kDays - 1) {
            EXPECT_TRUE(shown(kPanel + "/ResetText")) << "day " << i + 1;
            close();
        }
    }
    EXPECT_FALSE(shown(kPanel + "/ResetText")) << "no countdown after the last day";
    EXPECT_FALSE(shown(kButton)) << "the finished calendar's button goes at once";
    EXPECT_EQ(w.get<ShopRoom>("/WheatFarm/ShopRoom").CheckUnlockedEquipmentLv("shopkeyWheat", 3), 0);

    // It does not come back, however long the player is away.
    w.clock().advance(TimeSpan::fromDays(30));
    showButton();
    w.seconds(2);
    EXPECT_FALSE(shown(kButton));
}

// A clock turned back grants no day and takes nothing away; turning it forward to where it
// was grants nothing early.
TEST_F(DailyRewardsTest, TurningTheClockBackAndForwardOpensNoDayEarly) {
    showButton();
    open();
    press(day(0));
    close();
    const DateTime collected = w.clock().now();
    for (TimeSpan back : {TimeSpan::fromDays(3), TimeSpan::fromDays(400)}) {
        w.clock().set(collected - back);
        open();
        EXPECT_EQ(dueDays(), 0);
        EXPECT_TRUE(shown(day(0) + "/TickImage")) << "what was collected stays collected";
        EXPECT_EQ(countdown(), "Reset in 23h59m59s") << "the wait never grows beyond a day";
        close();
    }
    w.clock().set(collected + TimeSpan::fromHours(23));
    open();
    EXPECT_EQ(dueDays(), 0);
    close();
    w.clock().set(collected + TimeSpan::fromHours(24));
    open();
    EXPECT_TRUE(interactable(1));
    EXPECT_EQ(dueDays(), 1);
}

TEST_F(DailyRewardsTest, AnUnreadableSavedDateStartsADaysWait) {
    showButton();
    open();
    press(day(0));
    close();
    w.prefs().setString("DateInitialized", "31/02/2026 noon");
    w.clock().advance(TimeSpan::fromDays(2));
    open();
    EXPECT_EQ(dueDays(), 0);
    EXPECT_EQ(countdown(), "Reset in 23h59m59s");
    close();
    w.clock().advance(TimeSpan::fromHours(24));
    open();
    EXPECT_TRUE(interactable(1));
}

// The dot shows a second after the button appears when a reward waits, goes with the
// collection, and comes back within 100 seconds once the next day is due.
TEST_F(DailyRewardsTest, TheDotTellsOfAWaitingReward) {
    auto& checker = w.get<DailyRewardRedDotChecker>(kButton);
    auto& bounce = w.get<UIBoune>(kButton);
    showButton();
    EXPECT_FALSE(shown(kButton + "/RedDot"));
    w.seconds(1.1);
    EXPECT_TRUE(shown(kButton + "/RedDot"));
    EXPECT_TRUE(bounce.enabled());
    EXPECT_TRUE(checker.isPasuedCheck);

    open();
    press(day(0));
    EXPECT_FALSE(shown(kButton + "/RedDot"));
    EXPECT_FALSE(bounce.enabled());
    close();

    w.clock().advance(TimeSpan::fromHours(24));
    EXPECT_FALSE(shown(kButton + "/RedDot")) << "the dot waits for its next look";
    EXPECT_TRUE(w.runUntil([&] { return shown(kButton + "/RedDot"); }, 101.0));
    EXPECT_TRUE(bounce.enabled());
}

// The autoplay takes each day as it falls due and leaves the calendar closed to go on playing.
TEST_F(DailyRewardsTest, TheAutoplayCollectsEachDayWhenItIsDue) {
    Autoplay autoplay;
    const auto play = [&](double seconds) {
        w.runUntil([] { return false; }, seconds, [&] { autoplay.drive(w.world()); });
    };
    play(5);
    EXPECT_EQ(w.prefs().getInt("collectedDay", 0), 0) << "nothing while the button is hidden";
    showButton();
    play(5);
    EXPECT_EQ(w.prefs().getInt("collectedDay", 0), 1);
    EXPECT_FALSE(shown(kPanel));
    play(120);
    EXPECT_EQ(w.prefs().getInt("collectedDay", 0), 1) << "nothing before the day is out";
    w.clock().advance(TimeSpan::fromHours(24));
    play(102);
    EXPECT_EQ(w.prefs().getInt("collectedDay", 0), 2);
    EXPECT_FALSE(shown(kPanel));
}

TEST(DailyRewardsText, TheCountdownShowsHoursMinutesAndSecondsOfTheDay) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    for (const Case c : {Case{5 * 3600 + 3 * 60 + 9, "Reset in 05h03m09s"}, Case{0, "Reset in 00h00m00s"},
                         Case{86399, "Reset in 23h59m59s"}, Case{86400 + 2 * 3600, "Reset in 02h00m00s"}})
        EXPECT_EQ(DailyRewards::ResetText(c.seconds), c.text) << c.seconds;
}

} // namespace
} // namespace farmstead
