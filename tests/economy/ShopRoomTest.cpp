// The wheat farm's equipment shop and its menu as the game scene lays them out: pieces sold
// in order behind covers, a purchase that selects, closes and announces itself, a free choice
// among owned pieces, damaged saved equipment; and the switch zones of the collecting device.
#include "economy/ShopRoom.h"
#include "economy/EquipmentOnOffDetector.h"
#include "economy/MoneyManager.h"
#include "economy/UpgradeManager.h"
#include "economy/UpgradeRedDotChecker.h"
#include "engine/Body.h"
#include "engine/CapsuleVolume.h"
#include "engine/SphereVolume.h"
#include "engine/Ui.h"
#include "farm/FarmManager.h"
#include "player/Player.h"
#include "support/HeadlessWorld.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace farmstead {
namespace {

// The shop as loaded from GameScene. A test calls open() itself, because some cases need the world
// untouched before that; until then shop, farm and money are null. They point at components owned
// by w, so they are no use once that scene is gone.
class EquipmentShop : public ::testing::Test {
protected:
    void open() {
        w.open("GameScene");
        w.frames(2);
        shop = &w.get<ShopRoom>("/WheatFarm/ShopRoom");
        farm = &w.get<FarmManager>("/WheatFarm");
        money = &w.get<MoneyManager>("/GameManager");
    }
    // Asks for activity in the whole tree, so a closed menu makes its parts read as hidden. That
    // is why rows() is called only while the menu is open.
    bool shown(const std::string& path) {
        return w.find("/Canvas/WheatEquipmentMenu/" + path).isActiveInTree();
    }
    engine::Button& button(const std::string& path) {
        return w.get<engine::Button>("/Canvas/WheatEquipmentMenu/" + path);
    }
    bool menuOpen() { return w.find("/Canvas/WheatEquipmentMenu").activeFlag(); }
    // What each of the three rows shows, in a word.
    std::vector<std::string> rows() {
        // The words are joined without a separator, so a row that wrongly showed both Buy and Tick
        // would read "buytick" and match no expected row. A row showing none of its parts gives an
        // empty string.
        std::vector<std::string> out;
        for (const char* row : {"First", "Second", "Third"}) {
            const std::string r = row;
            std::string s;
            if (shown(r + "/Buy")) s += "buy";
            if (shown(r + "/Select")) s += "select";
            if (shown(r + "/Tick")) s += "tick";
            // The first piece is on sale from the start and has no cover to ask about; testing the
            // name first keeps First/Cover from being looked up at all.
            if (r != "First" && shown(r + "/Cover")) s += "cover";
            out.push_back(s);
        }
        return out;
    }
    testing::HeadlessWorld w;
    ShopRoom* shop = nullptr;
    FarmManager* farm = nullptr;
    MoneyManager* money = nullptr;
};

using Rows = std::vector<std::string>;

TEST_F(EquipmentShop, AFreshFarmSellsOnlyTheFirstPiece) {
    open();
    money->currentMoney = shop->FirstEquipmentPrice;
    shop->ShowShopMenu();
    EXPECT_TRUE(menuOpen());
    EXPECT_EQ(rows(), (Rows{"buy", "cover", "cover"}));
    EXPECT_TRUE(button("First/Buy").interactable) << "a balance of exactly the price buys it";
    // The balance above follows the price field, but this label is a literal, so a new first price
    // in the scene has to be changed here as well.
    EXPECT_EQ(w.get<engine::TextLabel>("/Canvas/WheatEquipmentMenu/First/Buy/Price").text, "120");
    EXPECT_EQ(w.analytics().ofKind("menu_open").back()["menu"], "Equipment: Wheat");
}

TEST_F(EquipmentShop, BuyingSelectsClosesAndAnnouncesThePiece) {
    open();
    // Enough for both pieces and nothing over, so the final balance of 0 shows that each was
    // charged once, at its own price.
    money->currentMoney = shop->FirstEquipmentPrice + shop->SecondEquipmentPrice;
    std::vector<int> made;
    // The listener holds made by reference, and made goes out of scope before the fixture's world
    // does. The shop must therefore announce nothing after the test body ends.
    shop->onShopMade.add([&](int n) { made.push_back(n); });
    shop->ShowShopMenu();
    ASSERT_TRUE(button("First/Buy").press());
    EXPECT_FALSE(menuOpen()) << "a purchase ends the visit";
    // The purchase closed the menu, so it has to be opened again before the rows can be read or
    // the next button pressed.
    shop->ShowShopMenu();
    EXPECT_EQ(rows(), (Rows{"tick", "buy", "cover"}));
    ASSERT_TRUE(button("Second/Buy").press());

    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(made, (std::vector<int>{1, 2}));
    // The selected level lives in three places: the shop's saved choice, the farm and the farmer.
    // A purchase has to move all of them to 2.
    EXPECT_EQ(shop->CheckSelectedEquipmentLv(shop->GetKey()), 2);
    EXPECT_EQ(farm->equipmentLv, 2);
    EXPECT_EQ(farm->player->equipmentLv, 2) << "the farmer uses it";
    EXPECT_FLOAT_EQ(money->currentMoney, 0);
    EXPECT_EQ(w.analytics().ofKind("item_obtained").back()["item"], "Wheat_Unlock_Equipment");
    EXPECT_EQ(w.analytics().ofKind("item_obtained").back()["amount"], 2);
    shop->ShowShopMenu();
    // Piece 1 is owned but no longer chosen, so it offers Select; piece 2 carries the tick; owning
    // piece 2 has lifted the cover from piece 3.
    EXPECT_EQ(rows(), (Rows{"select", "tick", "buy"}));
}

TEST_F(EquipmentShop, ChoosingAnOwnedPieceMovesTheTickAndKeepsTheMenuOpen) {
    open();
    money->currentMoney = shop->FirstEquipmentPrice + shop->SecondEquipmentPrice;
    // The handlers are called directly, without opening the menu. Each purchase also selects its
    // piece, so the menu opens with the tick on the second row.
    shop->BtnPurchasePressed(1);
    shop->BtnPurchasePressed(2);
    shop->ShowShopMenu();
    ASSERT_TRUE(button("First/Select").press());
    EXPECT_TRUE(menuOpen());
    EXPECT_EQ(rows(), (Rows{"tick", "select", "buy"}));
    EXPECT_EQ(shop->CheckUnlockedEquipmentLv(shop->GetKey(), 2), 1) << "still owned";
    EXPECT_EQ(farm->player->equipmentLv, 1);
    // Piece 3 is uncovered but unpaid. The call goes past the buttons, so the shop itself has to
    // check ownership and leave the choice at 1.
    shop->BtnSelectPressed(3);
    EXPECT_EQ(farm->player->equipmentLv, 1) << "a piece not owned cannot be chosen";
}

TEST_F(EquipmentShop, APieceTheBalanceDoesNotCoverIsNotBought) {
    open();
    // One unit under the price, the nearest balance that must fail; the first test covers the
    // exact price.
    money->currentMoney = shop->FirstEquipmentPrice - 1;
    shop->ShowShopMenu();
    EXPECT_FALSE(button("First/Buy").press());
    // A refused press proves only that the button is disabled. Calling the handler shows that the
    // shop checks the balance too, and 4 asks for a piece beyond the three it sells.
    shop->BtnPurchasePressed(1);
    shop->BtnPurchasePressed(4);
    EXPECT_EQ(shop->CheckUnlockedEquipmentLv(shop->GetKey(), 1), 0);
    EXPECT_FLOAT_EQ(money->currentMoney, shop->FirstEquipmentPrice - 1);
    EXPECT_TRUE(menuOpen());
}

TEST(EquipmentShopSave, DamagedSavedEquipmentReadsAsNothingOwned) {
    // owned and selected are the raw values put into the store; farmer is the equipment level the
    // farmer should end up with, and rows is what the menu should show.
    struct Case {
        int owned, selected, farmer;
        Rows rows;
    };
    // Ownership and selection are judged apart. With 1 and 9 the first piece stays owned, so its
    // row offers Select and the second is for sale, yet the farmer carries level 0.
    const Case cases[] = {
        {1, 1, 1, {"tick", "buy", "cover"}},
        {5, 1, 0, {"buy", "cover", "cover"}},  // owned is 0 or 1; a wild value is not ownership
        {1, 9, 0, {"select", "buy", "cover"}}, // a selection beyond 3 reads as none
        {1, -2, 0, {"select", "buy", "cover"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.owned) + "/" + std::to_string(c.selected));
        // A new world for each case, with the values stored before the scene opens, so that
        // loading meets them as it would meet an old save.
        testing::HeadlessWorld w;
        w.prefs().setInt("shopkeyWheat1", c.owned);
        w.prefs().setInt("shopkeyWheatselected", c.selected);
        w.open("GameScene");
        w.frames(2);
        auto& shop = w.get<ShopRoom>("/WheatFarm/ShopRoom");
        shop.ShowShopMenu();
        Rows rows;
        for (const char* row : {"First", "Second", "Third"}) {
            const std::string r = std::string("/Canvas/WheatEquipmentMenu/") + row;
            std::string s;
            if (w.find(r + "/Buy").isActiveInTree()) s += "buy";
            if (w.find(r + "/Select").isActiveInTree()) s += "select";
            if (w.find(r + "/Tick").isActiveInTree()) s += "tick";
            if (std::string(row) != "First" && w.find(r + "/Cover").isActiveInTree()) s += "cover";
            rows.push_back(s);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(w.get<FarmManager>("/WheatFarm").player->equipmentLv, c.farmer);
    }
}

TEST(EquipmentShopContent, RefusedWithoutItsFarm) {
    testing::SceneFixture scene("farm");
    // Overrides only the farm reference, so the refusal can come from nothing else in the fixture.
    // The error must name the object, the component and the field.
    scene.set("/Farm/Shop", "ShopRoom", R"({"farmManager": null})");
    testing::HeadlessWorld w;
    EXPECT_FALSE(w.openFixture(scene));
    EXPECT_NE(
        w.world().contentError().find("/Farm/Shop: ShopRoom: field 'farmManager': an equipment shop needs "
                                      "its farm"),
        std::string::npos)
        << w.world().contentError();
}

// A farmer walking through switch zones on the sheep farm's fixture.
TEST(EquipmentSwitch, TheFarmersOwnBodyTurnsTheDeviceOnAndOff) {
    testing::SceneFixture scene("farm");
    // Applies to each productionType in the fixture, so farm and farmer agree on sheep.
    scene.setEverywhere("productionType", R"("Sheep")");
    scene.set("/Farm", "FarmManager", R"({"equipmentOnOffDetectors": ["On", "Off"]})");
    scene.add("/Farm", R"({"name": "On", "position": [0, 0, 10], "components": [
                             {"type": "BoxVolume", "isTrigger": true, "size": [2, 2, 2]},
                             {"type": "EquipmentOnOffDetector", "isOnChecker": true}]},
                          {"name": "Off", "position": [0, 0, 20], "components": [
                             {"type": "BoxVolume", "isTrigger": true, "size": [2, 2, 2]},
                             {"type": "EquipmentOnOffDetector", "isOffChecker": true}]})");
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
    w.frames(2);
    auto& farmer = *w.get<FarmManager>("/Farm").player;
    auto& on = w.get<EquipmentOnOffDetector>("/Farm/On");
    ASSERT_EQ(on.player.get(), &farmer) << "the farm gives the zones their farmer";
    farmer.SetActive(true);
    farmer.equipmentLv = 3; // the device belongs to the third piece
    engine::ParticleEffect& device = farmer.object().addComponent<engine::ParticleEffect>();
    // Without this the effect could start by itself when added, and the "on" check would pass with
    // no switch involved.
    device.playOnActivate = false;
    farmer.vacumnEffect = device;
    // Sets the position outright instead of steering, then runs three frames so the zones can
    // notice the farmer has arrived or left.
    const auto walkTo = [&](float z) {
        farmer.transform().setPosition({0, 0, z});
        w.frames(3);
    };
    walkTo(10);
    EXPECT_TRUE(device.isPlaying()) << "on";
    // A stop midway, five units from either zone's centre, so the farmer leaves one zone before
    // entering the other.
    walkTo(15);
    walkTo(20);
    EXPECT_FALSE(device.isPlaying()) << "off";
    // The device is off at this point. Going back through 15 to the On zone makes a real new
    // entry, which must be ignored because the farmer has no control.
    farmer.SetActive(false);
    walkTo(15);
    walkTo(10);
    EXPECT_FALSE(device.isPlaying()) << "a farmer without control switches nothing";
}

TEST(UpgradeDot, StaysHiddenAndTheStatusKeysAreStoredAndRead) {
    const std::string scene = R"({"objects": [
      {"name": "Keys", "components": [{"type": "UpgradeManager", "upgradeEffect": "UpgradeSparkle"}]},
      {"name": "Dot", "components": [{"type": "UpgradeRedDotChecker", "redDot": "Shown", "refreshRate": 2}],
       "children": [{"name": "Shown"}]}]})";
    testing::HeadlessWorld w;
    ASSERT_TRUE(w.openText(scene)) << w.world().contentError();
    w.frames(1);
    auto& keys = w.get<UpgradeManager>("/Keys");
    auto& dot = w.get<UpgradeRedDotChecker>("/Dot");
    EXPECT_FALSE(w.find("/Dot/Shown").activeFlag());
    // The pause is set before the dot is forced on. Three seconds is longer than the refreshRate
    // of 2, so a check that ignored the pause would have hidden the dot by then.
    dot.isPasuedCheck = true;
    w.find("/Dot/Shown").setActive(true);
    w.seconds(3);
    EXPECT_TRUE(w.find("/Dot/Shown").activeFlag()) << "a paused check leaves the dot";
    // The level is changed behind the checker's back; UpgradeMenuUpgraded has to read it from the
    // store, as well as lift the pause and hide the dot.
    w.prefs().setInt("trolleyKey", 2);
    dot.UpgradeMenuUpgraded();
    EXPECT_FALSE(dot.isPasuedCheck);
    EXPECT_FALSE(w.find("/Dot/Shown").activeFlag());
    EXPECT_EQ(dot.trolleyLv, 2);

    // The glow is observed through its haptic pulse: the count must stay put for a call without
    // effect or with level 0, and rise by exactly one for a real level.
    const int pulses = w.world().haptics().played();
    keys.SetUpgradeStatus(UpgradeType::Speed, 3, false);
    EXPECT_EQ(keys.GetUpgradeStatus(UpgradeType::Speed, false), 3);
    EXPECT_EQ(keys.GetUpgradeStatus(UpgradeType::Capacity, false), 0);
    EXPECT_EQ(w.world().haptics().played(), pulses) << "no glow unless asked";
    keys.SetUpgradeStatus(UpgradeType::Capacity, 0, true);
    EXPECT_EQ(w.world().haptics().played(), pulses) << "no glow for level 0";
    keys.SetUpgradeStatus(UpgradeType::Capacity, 1, true);
    EXPECT_EQ(w.world().haptics().played(), pulses + 1);
    // The key is matched letter for letter, since levels already saved under it would go unread if
    // it were renamed. The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(w.prefs().getInt("capactiykey", -1), 1);

    // A refreshRate of 0 is refused while the scene loads, and the error must name the field.
    testing::HeadlessWorld bad;
    EXPECT_FALSE(bad.openText(R"({"objects": [{"name": "Dot", "components": [
        {"type": "UpgradeRedDotChecker", "refreshRate": 0}]}]})"));
    EXPECT_NE(bad.world().contentError().find("refreshRate"), std::string::npos);
}

} // namespace
} // namespace farmstead
