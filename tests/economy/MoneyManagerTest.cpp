// The balance on the interface: what a fresh game shows, the count-up of small balances,
// rewards paid as coins, the saved whole number and when it is flushed, the shake of the
// balance, and where coins appear and how they fly on scaled and real time.
#include "economy/MoneyManager.h"
#include "core/DataManager.h"
#include "engine/Camera.h"
#include "engine/Ui.h"
#include "engine/UiShake.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace farmstead {
namespace {

using engine::vec2;
using engine::vec3;

// The game scene's arrangement: the balance on a canvas of its own, apart from the manager.
const std::string kScene = R"({"objects": [
  {"template": "DataManager"},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 18, -14], "rotation": [50, 0, 0],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 11}]},
  {"name": "GameManager", "tag": "GameManager", "components": [{"type": "MoneyManager",
     "moneyText": "/Canvas/BalanceDisplay/Money", "moneyImage": "/Canvas/BalanceDisplay/Coin",
     "moneyShaker": "/Canvas/BalanceDisplay"}]EXTRA},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"template": "BalanceDisplay"}]}
]})";

// Swaps the five letters EXTRA in the scene for more JSON on the game manager. The mark stands
// right after the components array, so a text that is not empty has to begin with a comma; the
// default simply removes the mark.
std::string scene(const std::string& managerExtra = "") {
    std::string s = kScene;
    s.replace(s.find("EXTRA"), 5, managerExtra);
    return s;
}

class MoneyTest : public ::testing::Test {
protected:
    // A new game for the next case of a table.
    void fresh() {
        // The old world goes before the new one is built. The assignment alone would build the
        // second while the first was still alive, and both would share DataManager::instance.
        hw.reset();
        hw = std::make_unique<testing::HeadlessWorld>();
        updates.clear();
        // The manager belonged to the world just destroyed, so the pointer would dangle until
        // open() sets it again.
        mm = nullptr;
    }
    // A saved value below zero means that nothing is written, as on a fresh install. A case that
    // needs a negative balance in the store has to write it there itself before calling this.
    void open(int saved = -1, const std::string& managerExtra = "") {
        if (saved >= 0) w().prefs().setInt("currentMoney", saved);
        // Leaves no unwritten changes behind, which the case about flushing relies on when it
        // counts them.
        w().prefs().save();
        // An ASSERT leaves just this function, not the calling case, so after a failure here mm is
        // still null.
        ASSERT_TRUE(w().openText(scene(managerExtra))) << w().world().contentError();
        w().frames(1);
        mm = &w().get<MoneyManager>("/GameManager");
        // Added after the first frame, so updates holds what the case itself brings about and
        // nothing announced while the scene loads.
        mm->onMoneyUpdate.add([this](float amount) { updates.push_back(amount); });
    }
    std::string label() { return w().get<engine::TextLabel>("/Canvas/BalanceDisplay/Money").text; }
    // Reads the leading digits and stops at the first other character, so "12.3k" would give 12.
    // It suits balances below a thousand.
    int shown() { return std::stoi(label()); }
    // Copies of the coin icon anywhere in the scene, hidden ones included.
    std::vector<engine::SceneObject*> coins() {
        std::vector<engine::SceneObject*> out;
        engine::SceneObject& icon = w().find("/Canvas/BalanceDisplay/Coin");
        // A std::function, because a lambda held in auto could not call itself by name.
        std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
            auto* image = t.object().getComponent<engine::Image>();
            // The icon in the balance has the same sprite as the coins in flight, so it is told
            // apart by its address. Coins already marked as destroyed are left out even if they
            // still hang in the tree.
            if (image && image->sprite == "coin" && &t.object() != &icon && !t.object().isDestroyed())
                out.push_back(&t.object());
            for (engine::Transform* c : t.children()) walk(*c);
        };
        for (engine::Transform* root : w().world().activeScene().roots()) walk(*root);
        return out;
    }
    vec2 centreOf(engine::SceneObject& o) { return o.getComponent<engine::UiRect>()->box().centre(); }
    std::size_t warnings() const {
        std::size_t n = 0;
        // The comparison counts as 1 or 0, so n is the number of log lines that name the
        // MoneyManager.
        for (const auto& l : hw->log().lines) n += l.text.find("MoneyManager") != std::string::npos;
        return n;
    }

    testing::HeadlessWorld& w() { return *hw; }
    std::unique_ptr<testing::HeadlessWorld> hw = std::make_unique<testing::HeadlessWorld>();
    MoneyManager* mm = nullptr;
    std::vector<float> updates;
};

TEST_F(MoneyTest, AFreshInstallShowsTen) {
    open();
    EXPECT_EQ(mm->currentMoney, 10.0f);
    EXPECT_EQ(label(), "10");
    // An ordinary first start must not log a thing; the cases on bad balances below count their
    // warnings against this.
    EXPECT_TRUE(w().log().lines.empty());
}

TEST_F(MoneyTest, SmallBalancesCountUpWithinASecondAndRestartFromTheNumberShown) {
    open(500);
    mm->AddMoneyWithCount(50, 0, false);
    EXPECT_EQ(w().prefs().getInt("currentMoney", -1), 550) << "saved at once, whatever the label shows";
    EXPECT_EQ(label(), "500");
    // Frames run at sixty a second, so this is half of the one-second count: the label must lie
    // strictly between the old and the new balance.
    w().frames(30);
    EXPECT_GT(shown(), 500);
    EXPECT_LT(shown(), 550);
    w().frames(30);
    EXPECT_EQ(label(), "550");

    mm->AddMoneyWithCount(50, 0, false);
    w().frames(30);
    const int midway = shown();
    ASSERT_GT(midway, 550);
    ASSERT_LT(midway, 600);
    // The balance is now 650, while the label stands somewhere between 550 and 600.
    mm->AddMoneyWithCount(50, 0, false);
    int last = shown();
    EXPECT_EQ(last, midway);
    w().frames(1);
    EXPECT_GE(shown(), midway) << "the new count starts where the old one stood, not at 550";
    // The new count has at most 100 to cover in about sixty frames, less than 2 a frame, so a step
    // of more than 5 would be a jump.
    EXPECT_LE(shown(), midway + 5);
    // Checks before each frame that the label does not fall back, and runs long enough for the
    // second count to finish.
    for (int i = 0; i < 60; ++i, w().frames(1)) {
        EXPECT_GE(shown(), last);
        last = shown();
    }
    EXPECT_EQ(label(), "650");
    // Listeners are told the amount added, not the new balance, and once for each call even when
    // one count cuts off another.
    EXPECT_EQ(updates, (std::vector<float>{50, 50, 50}));

    // Spending during a count-up shows the new balance, and the count does not come back.
    mm->AddMoneyWithCount(50, 0, false);
    w().frames(30);
    // 650 + 50 - 100 = 600. The label has to change at once, and the running count towards 700
    // must be dropped, or it would overwrite the 600 in later frames.
    mm->ReduceMoney(100);
    EXPECT_EQ(label(), "600");
    w().frames(150);
    EXPECT_EQ(label(), "600");
}

TEST_F(MoneyTest, ABalanceOfAThousandOrMoreIsShownAtOnce) {
    struct Case {
        int saved;
        float add;
        const char* text;
    };
    // The new balance decides, not the old one or the amount: 999 + 1 reaches exactly 1000 and is
    // shown at once. 990 + 11355 = 12345 shows as 12.3k, a text that a count in whole numbers
    // would spoil.
    for (const Case& c : {Case{500, 1000, "1500"}, Case{999, 1, "1000"}, Case{990, 11355, "12.3k"}}) {
        fresh();
        open(c.saved);
        mm->AddMoneyWithCount(c.add, 0, false);
        EXPECT_EQ(label(), c.text) << c.saved << " + " << c.add;
        w().frames(150);
        EXPECT_EQ(label(), c.text) << "no count-up overwrites it";
    }
}

TEST_F(MoneyTest, RewardsFlyAsCoinsFromTheButton) {
    struct Case {
        int amount;
        size_t coins;
        float atOnce;
        std::vector<float> announced;
    };
    const Case cases[] = {
        {99, 99, 0, {}},        // each coin adds 1 as it lands; no one is told
        {100, 100, 100, {100}}, // the whole reward at once, counted up and announced; coins add nothing
        {2500, 100, 2500, {2500}},
        {0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        fresh();
        open();
        const vec3 button(300, 500, 0);
        mm->AddMoneyFromUI(button, c.amount);
        EXPECT_EQ(coins().size(), c.coins);
        // From 100 upwards the money is there before a coin has landed. The coins are then for
        // show; if they paid too, a reward of 100 would end at 210 instead of 110.
        EXPECT_EQ(mm->currentMoney, 10 + c.atOnce);
        // Starts out true where no balance in between can be seen: rewards paid at once, and
        // amounts below 2, which one coin would settle. Of these rows just the 99 has to prove it.
        bool landedOneByOne = c.amount >= 100 || c.amount < 2;
        for (int i = 0; i < 180; ++i) {
            w().frames(1);
            const float m = mm->currentMoney;
            // One frame with a balance strictly between start and end shows that the coins pay as
            // they land and not in a lump.
            landedOneByOne = landedOneByOne || (m > 10 && m < 10 + c.amount);
        }
        EXPECT_TRUE(landedOneByOne);
        EXPECT_TRUE(coins().empty());
        EXPECT_EQ(mm->currentMoney, 10.0f + static_cast<float>(c.amount));
        EXPECT_EQ(updates, c.announced);
        EXPECT_EQ(label(), DataManager::MoneyFormatting(10.0f + static_cast<float>(c.amount), false));
    }
}

TEST_F(MoneyTest, APurchaseFliesAsCoinsOfTenFromItsScreenSpot) {
    struct Case {
        int amount;
        size_t coins;
    };
    // Whole tens only: what is left below 10 is not paid.
    const Case cases[] = {{2000, 200}, {35, 3}, {10, 1}, {9, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        fresh();
        open();
        mm->AddLargeMoneyFromIAP(c.amount, vec3(0, 0, 0));
        EXPECT_EQ(coins().size(), c.coins);
        EXPECT_EQ(mm->currentMoney, 10.0f) << "nothing is paid before a coin lands";
        float last = mm->currentMoney;
        bool eachCoinTen = true;
        for (int i = 0; i < 180; ++i) {
            w().frames(1);
            const float step = mm->currentMoney - last;
            // Several coins may land in the same frame and many frames see none, so the step may
            // be 0, 10, 20 and so on, but not a part of a coin.
            eachCoinTen = eachCoinTen && std::fmod(step, 10.0f) == 0.0f;
            last = mm->currentMoney;
        }
        EXPECT_TRUE(eachCoinTen) << "every landing adds whole coins of 10";
        EXPECT_TRUE(coins().empty());
        // The expected sum comes from the number of coins, not from the amount: 35 gives three
        // coins and a balance of 40, and the last 5 are dropped.
        EXPECT_EQ(mm->currentMoney, 10.0f + static_cast<float>(c.coins * 10));
        EXPECT_TRUE(updates.empty());
    }
}

TEST_F(MoneyTest, TheSavedBalanceIsTruncatedAndHeldToTheIntRange) {
    struct Case {
        const char* what;
        std::function<void(MoneyManager&)> change;
        int saved;
        const char* text;
        std::size_t warnings;
    };
    // The store holds a whole number cut towards zero, so 12.5 is saved as 12 and -0.5 as 0.
    // Beyond the range of an int the saved number stays at the limit while the balance itself goes
    // on growing, which is why the label can read 4B. NaN and infinity leave the balance as it
    // was. The last three rows make two bad changes each and still expect a single warning.
    const Case cases[] = {
        {"12.5", [](MoneyManager& m) { m.AddMoney(2.5f); }, 12, "12", 0},
        {"count-up", [](MoneyManager& m) { m.AddMoneyWithCount(2.5f, 0, false); }, 12, "12", 0},
        {"-0.5", [](MoneyManager& m) { m.ReduceMoney(10.5f); }, 0, "0", 0},
        {"beyond int", [](MoneyManager& m) { m.AddMoney(3e9f), m.AddMoney(1e9f); }, INT_MAX, "4B", 1},
        {"below int", [](MoneyManager& m) { m.ReduceMoney(3e9f), m.ReduceMoney(1.0f); }, INT_MIN,
         "-2147483648", 1},
        {"not a number", [](MoneyManager& m) { m.AddMoney(NAN), m.ReduceMoney(INFINITY); }, 10, "10", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        open();
        c.change(*mm);
        w().frames(150);
        // The default is 10 because the row with no valid change may leave the key unwritten, and
        // a fresh balance is 10.
        EXPECT_EQ(w().prefs().getInt("currentMoney", 10), c.saved);
        EXPECT_EQ(DataManager::instance->currentMoney, c.saved);
        EXPECT_EQ(label(), c.text);
        EXPECT_EQ(warnings(), c.warnings);
    }
}

TEST_F(MoneyTest, ASavedBalanceBelowZeroReadsAsZeroSoEarningsCountAgain) {
    // Written directly, because open() takes a negative argument to mean that nothing is saved.
    w().prefs().setInt("currentMoney", -1000000);
    open();
    EXPECT_EQ(mm->currentMoney, 0.0f);
    EXPECT_EQ(label(), "0");
    ASSERT_EQ(w().log().lines.size(), 1u);
    EXPECT_NE(w().log().lines[0].text.find("currentMoney"), std::string::npos);
    // From zero the 25 shows up in full. Had the negative number been kept, the balance would be
    // -999975 and earnings would seem to have no effect.
    mm->AddMoneyWithCount(25.0f, 0, false);
    w().frames(150);
    EXPECT_EQ(label(), "25");
    EXPECT_EQ(w().prefs().getInt("currentMoney", -1), 25);
}

TEST_F(MoneyTest, SpendingAndResetFlushTheStoreEarningsDoNot) {
    struct Case {
        const char* what;
        std::function<void(MoneyManager&)> change;
        int saved;
        bool flushed;
    };
    const Case cases[] = {
        {"AddMoney", [](MoneyManager& m) { m.AddMoney(5); }, 15, false},
        {"AddMoneyWithCount", [](MoneyManager& m) { m.AddMoneyWithCount(5, 0, true); }, 15, false},
        {"ReduceMoney", [](MoneyManager& m) { m.ReduceMoney(4); }, 6, true},
        {"ReduceMoneyUnflushed", [](MoneyManager& m) { m.ReduceMoneyUnflushed(4); }, 6, false},
        {"ResetMoney", [](MoneyManager& m) { m.ResetMoney(); }, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        open();
        // Loading the scene must leave nothing unwritten, or the check after the change could not
        // tell whose change is pending.
        ASSERT_EQ(w().prefs().pendingChanges(), 0u);
        c.change(*mm);
        // The store answers with the new number even before it is flushed, so the value and the
        // flush are checked apart.
        EXPECT_EQ(w().prefs().getInt("currentMoney", -1), c.saved);
        EXPECT_EQ(w().prefs().pendingChanges() == 0, c.flushed);
    }
}

TEST_F(MoneyTest, DebugButtonsCanAddAndResetTheBalance) {
    // The text begins with a comma because it follows the components array of the game manager.
    // The buttons name their methods as text, so AddMoney and ResetMoney have to stay reachable
    // under these names from scene files.
    open(-1, R"(, "children": [
      {"name": "Add", "components": [{"type": "Button", "onClick": [{"target": "/GameManager", "method": "AddMoney", "arg": 7.0}]}]},
      {"name": "Reset", "components": [{"type": "Button", "onClick": [{"target": "/GameManager", "method": "ResetMoney"}]}]}])");
    ASSERT_TRUE(w().get<engine::Button>("/GameManager/Add").press());
    // The argument 7.0 comes from the scene file: 10 + 7 = 17.
    EXPECT_EQ(label(), "17");
    ASSERT_TRUE(w().get<engine::Button>("/GameManager/Reset").press());
    EXPECT_EQ(label(), "0");
    EXPECT_EQ(w().prefs().getInt("currentMoney", -1), 0);
}

TEST_F(MoneyTest, NoMoneyShakesTheBalanceForSevenTenthsOfASecondEvenWhilePaused) {
    open();
    auto& panel = w().get<engine::UiRect>("/Canvas/BalanceDisplay");
    auto& shaker = w().get<engine::UiShake>("/Canvas/BalanceDisplay");
    const vec3 home = panel.anchoredPosition;
    // Game time stands still for the rest of the case, so a shake that counted in game time would
    // not end.
    w().world().time().timeScale = 0.0f;
    mm->NoMoneyShake();
    float furthest = 0.0f;
    for (int i = 0; i < 39; ++i) { // 0.65 s
        w().frames(1);
        furthest = std::max(furthest, engine::distance(panel.anchoredPosition, home));
    }
    EXPECT_TRUE(shaker.isShaking());
    EXPECT_GT(furthest, 1.0f);
    EXPECT_LE(furthest, shaker.amplitude + 1e-3f);
    // Together with the 39 frames above this makes 45, or 0.75 s, just past the 0.7 s of the
    // shake.
    w().frames(6); // 0.75 s
    EXPECT_FALSE(shaker.isShaking());
    EXPECT_EQ(panel.anchoredPosition, home);

    // A second shake during the first runs its own 0.7 s around the same rest place.
    mm->NoMoneyShake();
    w().frames(18);
    // Starts 0.3 s into the first shake. Had it been ignored, the shaking would be over by the
    // next check, 0.95 s after the first began. Had it taken the displaced position as its rest
    // place, the balance would not end at home.
    mm->NoMoneyShake();
    w().frames(39);
    EXPECT_TRUE(shaker.isShaking());
    w().frames(6);
    EXPECT_FALSE(shaker.isShaking());
    EXPECT_EQ(panel.anchoredPosition, home);

    // Hidden mid-shake, the balance is back in place when it shows again.
    mm->NoMoneyShake();
    w().frames(5);
    // Hiding has to end the shake and put the balance back in the same call, since no frame runs
    // before the check. Showing it again must not resume the shake.
    w().find("/Canvas/BalanceDisplay").setActive(false);
    EXPECT_EQ(panel.anchoredPosition, home);
    EXPECT_FALSE(shaker.isShaking());
    w().find("/Canvas/BalanceDisplay").setActive(true);
    w().frames(60);
    EXPECT_EQ(panel.anchoredPosition, home);
}

TEST_F(MoneyTest, InterfaceCoinsFlyOnRealTimeWorldCoinsOnGameTime) {
    open();
    w().world().time().timeScale = 0.0f;
    mm->AddMoneyFromUI(vec3(300, 500, 0), 5);
    // One coin from the world beside the five of the reward, so both kinds are in the air under
    // the same stopped game time.
    mm->CoinEffect(vec3(0, 0, 0), false);
    EXPECT_EQ(coins().size(), 6u);
    w().seconds(3);
    EXPECT_EQ(mm->currentMoney, 15.0f) << "the reward coins landed while the game stood still";
    ASSERT_EQ(coins().size(), 1u) << "the coin from the world waits for the game";
    w().world().time().timeScale = 1.0f;
    w().seconds(3);
    EXPECT_TRUE(coins().empty());
    // The world coin adds its 1 when it lands: 10 + 5 + 1.
    EXPECT_EQ(mm->currentMoney, 16.0f);
}

TEST_F(MoneyTest, ACoinFromTheWorldStartsAtItsScreenSpotAndEndsInTheIcon) {
    struct Case {
        const char* extra; // more on the game manager
        const char* canvas;
        int screenWidth, screenHeight;
        float right, up; // world offsets from the centre of the view
        vec2 spot;
    };
    // The camera sees 11 units up and down and 11 x 1080 / 1920 across from its centre.
    const float across = 11.0f * 1080.0f / 1920.0f;
    const char* ownCanvas = R"(, "children": [{"name": "Effects", "components": [{"type": "Canvas"}]}])";
    // The spot is in canvas units, which stay 1080 x 1920 on the smaller screen. Half the view's
    // reach to the right and up gives 540 + 270 = 810 and 960 + 480 = 1440; the full reach left
    // and down is the corner at 0, 0. The last row gives the manager a canvas below itself, and
    // the coin must then hang there instead of on the canvas of the balance.
    const Case cases[] = {
        {"", "/Canvas", 1080, 1920, 0, 0, {540, 960}},
        {"", "/Canvas", 1080, 1920, across * 0.5f, 5.5f, {810, 1440}},
        {"", "/Canvas", 540, 960, across * 0.5f, 5.5f, {810, 1440}}, // a smaller screen, the same spot
        {ownCanvas, "/GameManager/Effects", 1080, 1920, -across, -11, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.canvas) + " " + std::to_string(c.screenWidth));
        fresh();
        // Set between fresh() and open(): a new world does not keep the old size, and the scene
        // has to load with the right one.
        w().world().screen() = {c.screenWidth, c.screenHeight};
        open(-1, c.extra);
        auto* camera = engine::Camera::main(w().world());
        ASSERT_NE(camera, nullptr);
        const engine::Transform& view = camera->transform();
        // The distance of 20 along the view does not change the spot, because the camera is
        // orthographic; just the steps along right and up do.
        const vec3 point =
            view.position() + view.forward() * 20.0f + view.right() * c.right + view.up() * c.up;
        // Paused and settled, so the burst has not yet moved the coin at all.
        w().world().time().timeScale = 0.0f;
        w().frames(120);
        mm->CoinEffect(point, true);
        std::vector<engine::SceneObject*> flying = coins();
        ASSERT_EQ(flying.size(), 1u);
        // The exact parent matters, as the coin's place is measured in the canvas it hangs on.
        EXPECT_EQ(flying[0]->transform().parent(), &w().find(c.canvas).transform());
        EXPECT_TRUE(flying[0]->isActiveInTree());
        const vec2 at = centreOf(*flying[0]);
        EXPECT_NEAR(at.x, c.spot.x, 0.05f);
        EXPECT_NEAR(at.y, c.spot.y, 0.05f);

        w().world().time().timeScale = 1.0f;
        const vec2 icon = centreOf(w().find("/Canvas/BalanceDisplay/Coin"));
        float nearest = 1e9f;
        // The limit on game time keeps a coin that does not land from looping for ever; the check
        // after the loop then fails instead.
        while (!coins().empty() && w().world().time().gameSeconds < 5.0) {
            // Measured before the frame that may remove the coin, so the last value comes from a
            // moment shortly before it arrives. The check below allows 40 units for that.
            nearest = std::min(nearest, glm::length(centreOf(*coins()[0]) - icon));
            w().frames(1);
        }
        EXPECT_TRUE(coins().empty());
        EXPECT_LT(nearest, 40.0f) << "the coin ends its flight on the icon";
        EXPECT_EQ(mm->currentMoney, 11.0f);
        EXPECT_TRUE(updates.empty());
    }
}

TEST_F(MoneyTest, CoinsCutShortStillPayAndNeverPayTwice) {
    open();
    mm->AddMoneyFromUI(vec3(300, 500, 0), 50);
    mm->AddLargeMoneyFromIAP(35, vec3(0, 0, 0)); // three coins of 10
    EXPECT_EQ(coins().size(), 53u);
    w().seconds(0.2);
    // Most coins are still in the air after 0.2 s. Switching the manager off has to pay them
    // within this call: 10 + 50 x 1 + 3 x 10 = 90.
    w().find("/GameManager").setActive(false);
    EXPECT_EQ(mm->currentMoney, 90.0f);
    w().frames(1);
    EXPECT_TRUE(coins().empty());
    w().find("/GameManager").setActive(true);
    // Time enough for a whole flight: if a coin or its payment had outlived the switch, the
    // balance would pass 90 here.
    w().seconds(3);
    EXPECT_EQ(mm->currentMoney, 90.0f);
    EXPECT_EQ(w().prefs().getInt("currentMoney", -1), 90);
}

// Whatever takes a coin away mid-flight, on either leg of it, the coin pays what it carries
// at once, and only once.
TEST_F(MoneyTest, ACoinDestroyedInFlightPaysOnce) {
    struct Case {
        const char* what;
        bool purchase; // a coin of 10 from a purchase, else a reward coin of 1
        double after;  // seconds before it is destroyed
    };
    // The times fall on both legs of the flight, the burst and the way home, for both kinds of
    // coin.
    const Case cases[] = {
        {"reward, bursting", false, 0.35},
        {"reward, flying home", false, 0.6},
        {"purchase, bursting", true, 0.1},
        {"purchase, flying home", true, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        open();
        if (c.purchase)
            mm->AddLargeMoneyFromIAP(10, vec3(0, 0, 0));
        else
            mm->AddMoneyFromUI(vec3(300, 500, 0), 1);
        ASSERT_EQ(coins().size(), 1u);
        w().seconds(c.after);
        // Makes sure that the coin has not landed yet; otherwise the next line would read the
        // first element of an empty vector.
        ASSERT_EQ(coins().size(), 1u) << "still in the air";
        w().world().destroy(*coins()[0]);
        // The 10 of a fresh balance plus what the coin carries, 10 or 1.
        const float paid = c.purchase ? 20.0f : 11.0f;
        w().seconds(0.15); // longer than the coin's short pause between its legs
        EXPECT_EQ(mm->currentMoney, paid) << "paid as soon as the coin is gone";
        // Long enough for the flight that was cut off to have ended, so a payment tied to its
        // landing would show up as a second one.
        w().seconds(3);
        EXPECT_EQ(mm->currentMoney, paid);
    }
}

TEST_F(MoneyTest, WithoutTheCoinIconRewardsArePaidAtOnce) {
    // A manager with no label, icon or shaker set. It is loaded here and not through open(), whose
    // scene supplies all three.
    ASSERT_TRUE(w().openText(R"({"objects": [{"template": "DataManager"},
      {"name": "GameManager", "components": [{"type": "MoneyManager"}]}]})"))
        << w().world().contentError();
    w().frames(1);
    auto& bare = w().get<MoneyManager>("/GameManager");
    bare.AddMoneyFromUI(vec3(0), 5);
    bare.CoinEffect(vec3(0), false);
    bare.AddLargeMoneyFromIAP(20, vec3(0));
    bare.NoMoneyShake();
    // 10 + 5 + 1 + 20 = 36 without running a frame, so no payment waits for a coin that cannot be
    // made.
    EXPECT_EQ(bare.currentMoney, 36.0f);
    // Three payments and a shake lack their parts, yet the log gets one warning for all of them.
    EXPECT_EQ(warnings(), 1u);
}

} // namespace
} // namespace farmstead
