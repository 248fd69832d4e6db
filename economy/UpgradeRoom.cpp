// The upgrade station. Level keys are prefix + farm name + upgrade name, nothing between
// them. Prices come from the level tables and grow by their margin past the tenth level;
// levels bought during one visit are remembered as flags and applied to the farm once, as
// the menu closes, so the camera tours everything bought in one go.
#include "economy/UpgradeRoom.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/LevelTable.h"
#include "core/RunStatistics.h"
#include "core/SaveKeys.h"
#include "core/SoundManager.h"
#include "economy/MenuStation.h"
#include "economy/MoneyManager.h"
#include "economy/UnlockArea.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "player/Player.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace farmstead {

namespace {

// What a purchase of each kind adds to the visit's flags and how its report names it.
struct Purchase {
    // Kinds that concern the same character share a flag: speed and capacity both set Player, and
    // hiring a helper sets the same flag as improving it.
    PendingUpgrade flag;
    // Appended to the farm's production type name to form the item name in the purchase report.
    const char* suffix;
    bool obtained; // a hire is obtained; the other kinds are upgraded
};
// Indexed by the numeric value of FarmUpgradeType, so the rows must stay in that order. The button
// indexes in onCreate and the price list in BtnPurchasePressed follow the same order: 0 is player
// speed, 6 is second helper capacity, and 7 and 8 are the two hires. Moving a row here alone would
// report and apply the wrong upgrade.
constexpr Purchase kPurchases[kFarmUpgradeTypeCount] = {
    {PendingUpgrade::Player, "_Player_Speed", false},
    {PendingUpgrade::Helper, "_Helper_1_Speed", false},
    {PendingUpgrade::GrowthSpeed, "_Farm_Growth_Speed", false},
    {PendingUpgrade::ProductPrice, "_Product_Price", false},
    {PendingUpgrade::Player, "_Player_Capacity", false},
    {PendingUpgrade::Helper2, "_Helper_2_Speed", false},
    {PendingUpgrade::Helper2, "_Helper_2_Capacity", false},
    {PendingUpgrade::Helper, "_Unlock_Helper_1", true},
    {PendingUpgrade::Helper2, "_Unlock_Helper_2", true},
};

std::string oneDecimal(float v) {
    // Large enough for any float in this format: the biggest has 39 digits before the point, so
    // with a sign, the point and one decimal it takes 42 characters plus the terminator.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

} // namespace

// Covers what is configured: tables, margins, hire prices and scene references. The levels,
// current prices, hired flags and pending flags are left out because they are worked out at run
// time, mostly by MenuUpdate.
void UpgradeRoom::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("upgradekey", upgradekey);
    v.field("PlayerSpeed_Prices", PlayerSpeed_Prices);
    v.field("HelperSpeed_Prices", HelperSpeed_Prices);
    v.field("RebornTime_Prices", RebornTime_Prices);
    v.field("ProductPrice_Prices", ProductPrice_Prices);
    v.field("PlayerCapacity_Prices", PlayerCapacity_Prices);
    v.field("Helper2Speed_Prices", Helper2Speed_Prices);
    v.field("Helper2Capacity_Prices", Helper2Capacity_Prices);
    v.field("MarginPrice_Player", MarginPrice_Player);
    v.field("MarginPrice_Helper", MarginPrice_Helper);
    v.field("MarginPrice_GrowthSpeed", MarginPrice_GrowthSpeed);
    v.field("MarginPrice_ProductPrice", MarginPrice_ProductPrice);
    v.field("MarginPrice_PlayerCapacity", MarginPrice_PlayerCapacity);
    v.field("MarginPrice_Helper2Speed", MarginPrice_Helper2Speed);
    v.field("MarginPrice_Helper2Capacity", MarginPrice_Helper2Capacity);
    v.field("Helper1Price", Helper1Price);
    v.field("Helper2Price", Helper2Price);
    v.field("farmManager", farmManager);
    v.field("helperRequiredUnlock", helperRequiredUnlock);
    v.field("helper2RequiredUnlock", helper2RequiredUnlock);
    v.field("CircleAni", CircleAni);
    v.field("menu", menu);
    v.field("HelperLockCover", HelperLockCover);
    v.field("Helper2LockCover", Helper2LockCover);
    v.field("Helper_UnlockedContent", Helper_UnlockedContent);
    v.field("Helper_lockedContent", Helper_lockedContent);
    v.field("Helper2_UnlockedContent", Helper2_UnlockedContent);
    v.field("Helper2_lockedContent", Helper2_lockedContent);
    v.field("helperUnlockButton", helperUnlockButton);
    v.field("helper2UnlockButton", helper2UnlockButton);
    v.field("PlayerSpeedButton", PlayerSpeedButton);
    v.field("HelperSpeedBuyButton", HelperSpeedBuyButton);
    v.field("GrowthSpeedButton", GrowthSpeedButton);
    v.field("ProductPriceButton", ProductPriceButton);
    v.field("PlayerCapacityButton", PlayerCapacityButton);
    v.field("Helper2SpeedBuyButton", Helper2SpeedBuyButton);
    v.field("Helper2CapacityButton", Helper2CapacityButton);
    v.field("text_price_playerSpeed", text_price_playerSpeed);
    v.field("text_price_helperSpeed", text_price_helperSpeed);
    v.field("text_price_growthSpeed", text_price_growthSpeed);
    v.field("text_price_productPrice", text_price_productPrice);
    v.field("text_price_playerCapacity", text_price_playerCapacity);
    v.field("text_price_helper2Speed", text_price_helper2Speed);
    v.field("text_price_helper2Capacity", text_price_helper2Capacity);
    v.field("text_lv_playerSpeed", text_lv_playerSpeed);
    v.field("text_lv_helperSpeed", text_lv_helperSpeed);
    v.field("text_lv_growthSpeed", text_lv_growthSpeed);
    v.field("text_lv_productPrice", text_lv_productPrice);
    v.field("text_lv_playerCapacity", text_lv_playerCapacity);
    v.field("text_lv_helper2Speed", text_lv_helper2Speed);
    v.field("text_lv_helper2Capacity", text_lv_helper2Capacity);
    v.field("text_price_helperHire", text_price_helperHire);
    v.field("text_price_helper2Hire", text_price_helper2Hire);
    v.field("text_current_ProductGrowtime", text_current_ProductGrowtime);
    v.field("text_current_ProductHarvestPrice", text_current_ProductHarvestPrice);
}

// Returns the first problem found, or an empty string when the content is usable. The farm comes
// first because the station has nothing to apply its upgrades to without one.
std::string UpgradeRoom::checkContent() const {
    if (!farmManager) return "field 'farmManager': an upgrade station needs its farm";
    // All seven tables are checked before the loop starts, but only the first complaint is
    // reported, so a second bad table shows up once the first is corrected.
    for (const std::string& problem :
         {LevelTable<int>::problem("PlayerSpeed_Prices", PlayerSpeed_Prices),
          LevelTable<int>::problem("HelperSpeed_Prices", HelperSpeed_Prices),
          LevelTable<int>::problem("RebornTime_Prices", RebornTime_Prices),
          LevelTable<int>::problem("ProductPrice_Prices", ProductPrice_Prices),
          LevelTable<int>::problem("PlayerCapacity_Prices", PlayerCapacity_Prices),
          LevelTable<int>::problem("Helper2Speed_Prices", Helper2Speed_Prices),
          LevelTable<int>::problem("Helper2Capacity_Prices", Helper2Capacity_Prices)})
        if (!problem.empty()) return problem;
    return {};
}

void UpgradeRoom::onCreate() {
    if (farmManager && farmManager->player) {
        player = farmManager->player;
        playerObj = &player->object();
    }
    // Each number is the FarmUpgradeType value that BtnPurchasePressed casts back, so it must
    // match the enum and the rows of kPurchases. The pairs hold pointers to the members, which
    // avoids copying the references.
    const std::pair<engine::Ref<engine::Button>*, int> buttons[] = {
        {&PlayerSpeedButton, 0},     {&HelperSpeedBuyButton, 1}, {&GrowthSpeedButton, 2},
        {&ProductPriceButton, 3},    {&PlayerCapacityButton, 4}, {&Helper2SpeedBuyButton, 5},
        {&Helper2CapacityButton, 6}, {&helperUnlockButton, 7},   {&helper2UnlockButton, 8}};
    // The handlers keep this reference rather than a bare this pointer and test it on each press,
    // so a press arriving after the station is gone does nothing.
    engine::Ref<UpgradeRoom> self(this);
    // Buttons left unset are skipped, so a station may leave out some upgrades. The index is
    // captured by value because the loop variable ends with each pass, long before a press.
    for (const auto& [button, index] : buttons)
        if (*button)
            (*button)->onPressed.add([self, index = index] {
                if (self) self->BtnPurchasePressed(index);
            });
}

void UpgradeRoom::onFirstFrame() {
    if (engine::SceneObject* o = world().findByTag("GameManager")) {
        gameManager = o->getComponent<GameManager>();
        moneyManager = o->getComponent<MoneyManager>();
    }
    // Puts the hired and locked sections in their right state before the menu is first opened.
    CheckIfHelperUnlock();
}

void UpgradeRoom::onFrame() {
    menuStation::waitInRing(*this, time().frameTime);
}

void UpgradeRoom::onTriggerEnter(engine::Volume& other) {
    menuStation::farmerEnters(*this, other);
}

void UpgradeRoom::onTriggerStay(engine::Volume& other) {
    if (!menuStation::farmerWaitedLongEnough(*this, other)) return;
    // Drops a delayed ShowUpgradeMenu still waiting from PanToPlayer. If it fired during the visit
    // it would open the menu again and clear pendingUpgrade, losing purchases not yet applied to
    // the farm.
    cancelAllCallsLater();
    isMenuShow = true;
    ShowUpgradeMenu();
}

void UpgradeRoom::onTriggerExit(engine::Volume& other) {
    if (!menuStation::farmerLeaves(*this, other)) return;
    // The menu may already have been closed by a direct call, which clears isMenuShow; the test
    // keeps the closing report from being sent twice. Closing is also what applies the visit's
    // purchases, so walking away does not lose them.
    if (isMenuShow) CloseUpgradeMenu();
    menuStation::clearContact(*this);
}

// Returns a reference into a cache of all the keys, rebuilt when the prefix or the production type
// differs from the ones it was built with. The reference stays tied to the cache, so copy the
// string if it must outlive a change to either.
const std::string& UpgradeRoom::GetKey(FarmUpgradeType upgradeType) const {
    const auto build = [this](FarmUpgradeType t) {
        return upgradekey + productionTypeName(productionType) + farmUpgradeTypeName(t);
    };
    const int index = static_cast<int>(upgradeType);
    // An index outside the table cannot use the cache. Its key is built into a separate string
    // that the next such call overwrites.
    if (index < 0 || index >= kFarmUpgradeTypeCount) return oddKey_ = build(upgradeType);
    if (!haveKeys_ || keysType_ != productionType || keysFrom_ != upgradekey) {
        for (int i = 0; i < kFarmUpgradeTypeCount; ++i)
            keys_[static_cast<std::size_t>(i)] = build(static_cast<FarmUpgradeType>(i));
        // The inputs are remembered only after every key is rebuilt, so the next call compares
        // against what the cache really holds.
        keysFrom_ = upgradekey;
        keysType_ = productionType;
        haveKeys_ = true;
    }
    return keys_[static_cast<std::size_t>(index)];
}

int UpgradeRoom::CheckUpgradeLv(const std::string& key) const {
    return SaveKeys::read(world(), SaveKeys::upgradeLevel(key));
}

// Goes through the same key mapping as CheckUpgradeLv, which is how a level written here is found
// again. Each write is flushed at once, so a bought level does not wait for a later save.
void UpgradeRoom::SetUpgradeLv(const std::string& key, int level) {
    SaveKeys::write(world(), SaveKeys::upgradeLevel(key), level);
    world().prefs().save();
}

// The level is the one already held, so the result is the cost of the next purchase: at stored
// level 0 this is the first price in the table, and at level 3 it is the price of going to 4.
int UpgradeRoom::GetPricefor(FarmUpgradeType upgradeType, int level) const {
    const auto price = [level](const std::vector<int>& table, int margin) {
        return LevelTable<int>(table, margin).at(level);
    };
    switch (upgradeType) {
    case FarmUpgradeType::Player:
        return price(PlayerSpeed_Prices, MarginPrice_Player);
    case FarmUpgradeType::Helper:
        return price(HelperSpeed_Prices, MarginPrice_Helper);
    case FarmUpgradeType::GrowthSpeed:
        return price(RebornTime_Prices, MarginPrice_GrowthSpeed);
    case FarmUpgradeType::ProductPrice:
        return price(ProductPrice_Prices, MarginPrice_ProductPrice);
    case FarmUpgradeType::PlayerCapacity:
        return price(PlayerCapacity_Prices, MarginPrice_PlayerCapacity);
    case FarmUpgradeType::Helper2Speed:
        return price(Helper2Speed_Prices, MarginPrice_Helper2Speed);
    case FarmUpgradeType::Helper2Capacity:
        return price(Helper2Capacity_Prices, MarginPrice_Helper2Capacity);
    // The two hire kinds have no level table and end up here. The menu and the purchase code take
    // their cost from Helper1Price and Helper2Price instead, not from this value.
    default:
        return 1000;
    }
}

void UpgradeRoom::ShowUpgradeMenu() {
    // Each visit starts with no flags, so closing the menu applies only what was bought since it
    // opened.
    pendingUpgrade = PendingUpgrade::None;
    contactTime = 0.0f;
    // Runs before the menu is shown, so labels, prices and buttons are current when it appears.
    MenuUpdate();
    menuStation::show(menu.get(), true);
    world().analytics().menuOpen(std::string("Upgrade: ") + productionTypeName(productionType));
}

void UpgradeRoom::CloseUpgradeMenu() {
    menuStation::show(menu.get(), false);
    isInContact = false;
    isMenuShow = false;
    contactTime = 0.0f;
    // One call carries the flags of the whole visit. Two player speed levels and one product price
    // level arrive as Player combined with ProductPrice; the levels themselves are already saved.
    // With nothing bought the farm is left alone.
    if (pendingUpgrade != PendingUpgrade::None && farmManager) farmManager->ExecuteUpgrade(pendingUpgrade);
    // Cleared after use, so closing again without a new purchase does not run the upgrade a second
    // time.
    pendingUpgrade = PendingUpgrade::None;
    world().analytics().menuClose(std::string("Upgrade: ") + productionTypeName(productionType));
}

void UpgradeRoom::PanToPlayer() {
    callLater(&UpgradeRoom::ShowUpgradeMenu, 1.0);
}

// Rebuilds the whole menu from the saved levels and the current balance. The order matters: hired
// state first, then levels, then the prices that depend on them, then the buttons that depend on
// both prices and hired state. The price members set here are also what BtnPurchasePressed
// charges, so they must be refreshed after every purchase.
void UpgradeRoom::MenuUpdate() {
    // Once both helpers are hired their sections no longer change, so the check is skipped. Until
    // then it must run each time, since a hire or a newly completed area can change them.
    if (!isHelperHired || !isHelper2Hired) CheckIfHelperUnlock();

    lv_playerSpeed = CheckUpgradeLv(GetKey(FarmUpgradeType::Player));
    lv_helperSpeed = CheckUpgradeLv(GetKey(FarmUpgradeType::Helper));
    lv_growthSpeed = CheckUpgradeLv(GetKey(FarmUpgradeType::GrowthSpeed));
    lv_productPrice = CheckUpgradeLv(GetKey(FarmUpgradeType::ProductPrice));
    lv_playerCapacity = CheckUpgradeLv(GetKey(FarmUpgradeType::PlayerCapacity));
    lv_helper2Speed = CheckUpgradeLv(GetKey(FarmUpgradeType::Helper2Speed));
    lv_helper2Capacity = CheckUpgradeLv(GetKey(FarmUpgradeType::Helper2Capacity));
    SetLvDisplay(lv_playerSpeed, text_lv_playerSpeed.get());
    SetLvDisplay(lv_helperSpeed, text_lv_helperSpeed.get());
    SetLvDisplay(lv_growthSpeed, text_lv_growthSpeed.get());
    SetLvDisplay(lv_productPrice, text_lv_productPrice.get());
    SetLvDisplay(lv_playerCapacity, text_lv_playerCapacity.get());
    SetLvDisplay(lv_helper2Speed, text_lv_helper2Speed.get());
    SetLvDisplay(lv_helper2Capacity, text_lv_helper2Capacity.get());
    price_playerSpeed = GetPricefor(FarmUpgradeType::Player, lv_playerSpeed);
    price_helperSpeed = GetPricefor(FarmUpgradeType::Helper, lv_helperSpeed);
    price_growthSpeed = GetPricefor(FarmUpgradeType::GrowthSpeed, lv_growthSpeed);
    price_productPrice = GetPricefor(FarmUpgradeType::ProductPrice, lv_productPrice);
    price_playerCapacity = GetPricefor(FarmUpgradeType::PlayerCapacity, lv_playerCapacity);
    price_helper2Speed = GetPricefor(FarmUpgradeType::Helper2Speed, lv_helper2Speed);
    price_helper2Capacity = GetPricefor(FarmUpgradeType::Helper2Capacity, lv_helper2Capacity);

    BuyButtonSetup(PlayerSpeedButton.get(), text_price_playerSpeed.get(), price_playerSpeed);
    BuyButtonSetup(GrowthSpeedButton.get(), text_price_growthSpeed.get(), price_growthSpeed);
    BuyButtonSetup(ProductPriceButton.get(), text_price_productPrice.get(), price_productPrice);
    BuyButtonSetup(PlayerCapacityButton.get(), text_price_playerCapacity.get(), price_playerCapacity);
    // Only one of the two buttons is set up: the speed upgrade once the helper is hired, the hire
    // button before that. The second helper works the same way, with two upgrade buttons.
    if (isHelperHired)
        BuyButtonSetup(HelperSpeedBuyButton.get(), text_price_helperSpeed.get(), price_helperSpeed);
    else
        BuyButtonSetup(helperUnlockButton.get(), text_price_helperHire.get(), Helper1Price);
    if (isHelper2Hired) {
        BuyButtonSetup(Helper2SpeedBuyButton.get(), text_price_helper2Speed.get(), price_helper2Speed);
        BuyButtonSetup(Helper2CapacityButton.get(), text_price_helper2Capacity.get(), price_helper2Capacity);
    } else {
        BuyButtonSetup(helper2UnlockButton.get(), text_price_helper2Hire.get(), Helper2Price);
    }

    // The growth time and harvest price shown are the farm's own figures for the level just read,
    // so they move with each purchase even though the farm applies the upgrade only when the menu
    // closes.
    if (farmManager) {
        if (text_current_ProductGrowtime)
            text_current_ProductGrowtime->text =
                "(" + std::to_string(farmManager->GetGrowthSpeed(lv_growthSpeed)) + "sec)";
        if (text_current_ProductHarvestPrice)
            text_current_ProductHarvestPrice->text =
                "($" + oneDecimal(farmManager->GetProductPrice(lv_productPrice)) + ")";
    }
}

// Works out each helper's hired state from the save and its requirement from the area that guards
// it, then switches the menu sections to match. It changes no saved level, so it can be repeated
// freely.
void UpgradeRoom::CheckIfHelperUnlock() {
    // An area left unset asks nothing of the helper.
    const auto requirementMet = [](const engine::Ref<UnlockArea>& area) {
        return !area || area->CheckIfCompleted();
    };
    // A hire is saved as an ordinary upgrade level: 0 means not hired, and buying the hire raises
    // it to 1.
    isHelperHired = CheckUpgradeLv(GetKey(FarmUpgradeType::UnlockHelper)) > 0;
    isHelper2Hired = CheckUpgradeLv(GetKey(FarmUpgradeType::UnlockHelper2)) > 0;
    isHelperRequirmentMeet = requirementMet(helperRequiredUnlock);
    isHelper2RequirmentMeet = requirementMet(helper2RequiredUnlock);

    // Three cases. Not hired with the area unfinished: locked content and cover shown, hire button
    // hidden. Not hired with the area finished: cover gone, hire button shown. Hired: unlocked
    // content only, with the cover off and the hire button left as it was.
    const auto section = [](bool hired, bool met, engine::SceneObject* unlocked, engine::SceneObject* locked,
                            engine::Image* cover, engine::Button* hire) {
        menuStation::show(unlocked, hired);
        menuStation::show(locked, !hired);
        if (cover) cover->object().setActive(!hired && !met);
        if (!hired && hire) hire->object().setActive(met);
    };
    section(isHelperHired, isHelperRequirmentMeet, Helper_UnlockedContent.get(), Helper_lockedContent.get(),
            HelperLockCover.get(), helperUnlockButton.get());
    section(isHelper2Hired, isHelper2RequirmentMeet, Helper2_UnlockedContent.get(),
            Helper2_lockedContent.get(), Helper2LockCover.get(), helper2UnlockButton.get());
}

// Carries out one purchase: check the balance, record the flag, report, take the money, save the
// level, then refresh the menu and tell listeners. The farm itself is not touched until
// CloseUpgradeMenu.
void UpgradeRoom::BtnPurchasePressed(int farmUpgradeIndex) {
    // The index comes from the caller and is used on two arrays below, so anything outside them is
    // ignored.
    if (farmUpgradeIndex < 0 || farmUpgradeIndex >= kFarmUpgradeTypeCount) return;
    const auto kind = static_cast<FarmUpgradeType>(farmUpgradeIndex);
    // Listed in FarmUpgradeType order. The first seven are the prices MenuUpdate last worked out,
    // so the amount charged is the one the labels showed; the hires have fixed prices.
    const int price[kFarmUpgradeTypeCount] = {price_playerSpeed,     price_helperSpeed,    price_growthSpeed,
                                              price_productPrice,    price_playerCapacity, price_helper2Speed,
                                              price_helper2Capacity, Helper1Price,         Helper2Price};
    const int amount = price[farmUpgradeIndex];
    // The buttons are refreshed only as the menu opens and after a purchase; a press that
    // reaches here when the balance no longer covers the price (a call from outside the
    // menu, money spent meanwhile) buys nothing rather than take the balance below zero.
    if (moneyManager && moneyManager->currentMoney < static_cast<float>(amount)) {
        MenuUpdate();
        return;
    }
    const int level = CheckUpgradeLv(GetKey(kind));
    // At the largest int the level stays put, because adding 1 would overflow, which is undefined
    // for signed integers.
    const int newLevel = level < std::numeric_limits<int>::max() ? level + 1 : level;
    const Purchase& purchase = kPurchases[farmUpgradeIndex];
    // Combined rather than assigned, so earlier purchases of the same visit keep their flags.
    pendingUpgrade = pendingUpgrade | purchase.flag;
    const std::string item = std::string(productionTypeName(productionType)) + purchase.suffix;
    if (purchase.obtained)
        world().analytics().itemObtained(item, "other", newLevel);
    else
        world().analytics().itemUpgraded(item, "other", newLevel, "upgrade");

    // The money and the level must both change before MenuUpdate below, which reads them back.
    // Buying at level 3 charges the level 3 price and saves 4; the refresh then shows the level 4
    // price and tests it against the reduced balance.
    if (moneyManager) moneyManager->ReduceMoney(static_cast<float>(amount));
    SetUpgradeLv(GetKey(kind), newLevel);
    RunStatistics::of(world()).upgradeBought();
    if (SoundManager::instance) {
        SoundManager::instance->PlayVibration_Middle();
        SoundManager::instance->PlaybuttonSound();
    }
    MenuUpdate();
    // Listeners are called last, when the balance, the saved level and the menu already reflect
    // the purchase, so they can read any of them.
    if (!onUpgrade.empty()) onUpgrade.raise(kind);
    if (!onHelperUnlock.empty()) onHelperUnlock.raise(kind);
}

void UpgradeRoom::SetLvDisplay(int lv, engine::TextLabel* label) {
    // Levels are stored from 0 but shown from 1, so a stored 0 reads "Lv. 1". The sum is done in
    // 64 bits because the stored level can be the largest int, where adding 1 would overflow.
    if (label) label->text = "Lv. " + std::to_string(static_cast<std::int64_t>(lv) + 1);
}

void UpgradeRoom::BuyButtonSetup(engine::Button* button, engine::TextLabel* label, int price) {
    // A balance equal to the price is enough, which matches the test in BtnPurchasePressed: with
    // 100 in hand, a price of 100 can be bought and 101 cannot. Without a money manager nothing
    // counts as affordable.
    const bool affordable = moneyManager && moneyManager->currentMoney >= static_cast<float>(price);
    menuStation::setUpBuyButton(button, label, DataManager::MoneyFormatting(price), affordable);
}

} // namespace farmstead
