// The equipment shop. Keys are prefix + farm name, then the equipment's number (1 = owned)
// or "selected". Equipment 2 and 3 wait behind covers until the one before is owned; buying
// one selects it and ends the visit, choosing an owned one keeps the menu open.
#include "economy/ShopRoom.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/RunStatistics.h"
#include "core/SaveKeys.h"
#include "core/SoundManager.h"
#include "economy/MenuStation.h"
#include "economy/MoneyManager.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "player/Player.h"

#include <cmath>
#include <cstdio>

namespace farmstead {

namespace {

// Turns the farmer's stay in the ring into an open menu, and button presses into saved ownership
// and a chosen piece. The trigger callbacks lead to ShowShopMenu, where MenuUpdate rebuilds the
// rows from the store; the buttons wired in onCreate lead to BtnPurchasePressed and
// BtnSelectPressed, which write the store and then tell the farm manager. The saved keys are the
// authority: SelectedEquipmentLv is only a copy, read afresh at every MenuUpdate. Because of that,
// a change has to be saved before the menu is redrawn.
constexpr int kEquipmentCount = 3;

// Equipment numbers run from 1 to 3 while the arrays here start at 0, so this test must pass
// before anything is indexed with index - 1.
bool isEquipment(int index) {
    return index >= 1 && index <= kEquipmentCount;
}

// A price as the label first shows it, before the menu writes its short money text: whole
// amounts without a point, others with their cents.
std::string plainDecimal(float price) {
    // The longest float, 39 digits with a sign, a point and two decimals, fits with room to spare.
    // 250 becomes "250" and 2.5 becomes "2.50"; the finite test comes first, so NaN and infinity
    // take the second format.
    char buf[64];
    if (std::isfinite(price) && std::trunc(price) == price && std::fabs(price) < 1e15f)
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(price));
    else
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(price));
    return buf;
}

} // namespace

// shopkey and productionType together form the prefix of the saved keys, so changing either in the
// content cuts the shop off from what players already own.
void ShopRoom::fields(engine::FieldVisitor& v) {
    productionTypeField(v, "productionType", productionType);
    v.field("shopkey", shopkey);
    v.field("FirstEquipmentPrice", FirstEquipmentPrice);
    v.field("SecondEquipmentPrice", SecondEquipmentPrice);
    v.field("ThirdEquipmentPrice", ThirdEquipmentPrice);
    v.field("farmManager", farmManager);
    v.field("CircleAni", CircleAni);
    v.field("menu", menu);
    v.field("FirstEquipmentButton_Buy", FirstEquipmentButton_Buy);
    v.field("FirstEquipmentButton_Select", FirstEquipmentButton_Select);
    v.field("FirstEquipment_Tick", FirstEquipment_Tick);
    v.field("text_price_firstEquipment", text_price_firstEquipment);
    v.field("SecondEquipmentButton_Buy", SecondEquipmentButton_Buy);
    v.field("SecondEquipmentButton_Select", SecondEquipmentButton_Select);
    v.field("SecondEquipment_Tick", SecondEquipment_Tick);
    v.field("text_price_secondEquipment", text_price_secondEquipment);
    v.field("SecondEquipmentCoverImage", SecondEquipmentCoverImage);
    v.field("ThirdEquipmentButton_Buy", ThirdEquipmentButton_Buy);
    v.field("ThirdEquipmentButton_Select", ThirdEquipmentButton_Select);
    v.field("ThirdEquipment_Tick", ThirdEquipment_Tick);
    v.field("text_price_thirdEquipment", text_price_thirdEquipment);
    v.field("ThirdEquipmentCoverImage", ThirdEquipmentCoverImage);
}

std::string ShopRoom::checkContent() const {
    if (!farmManager) return "field 'farmManager': an equipment shop needs its farm";
    const std::pair<const char*, float> prices[] = {{"FirstEquipmentPrice", FirstEquipmentPrice},
                                                    {"SecondEquipmentPrice", SecondEquipmentPrice},
                                                    {"ThirdEquipmentPrice", ThirdEquipmentPrice}};
    // Written as a negated comparison so that NaN is refused too; a price of 0 passes.
    for (const auto& [name, price] : prices)
        if (!(price >= 0.0f)) return std::string("field '") + name + "': a price cannot be negative";
    return {};
}

void ShopRoom::onCreate() {
    if (farmManager && farmManager->player) {
        player = farmManager->player;
        playerObj = &player->object();
    }
    const std::pair<engine::Ref<engine::Button>*, int> buys[] = {
        {&FirstEquipmentButton_Buy, 1}, {&SecondEquipmentButton_Buy, 2}, {&ThirdEquipmentButton_Buy, 3}};
    const std::pair<engine::Ref<engine::Button>*, int> selects[] = {{&FirstEquipmentButton_Select, 1},
                                                                    {&SecondEquipmentButton_Select, 2},
                                                                    {&ThirdEquipmentButton_Select, 3}};
    // The handlers hold this handle and test it on each press, so a button that outlives the shop
    // does not call into it.
    engine::Ref<ShopRoom> self(this);
    // The pairs point at the component's own handles, and an unset button is skipped. Each handler
    // copies its index, as the loop variable is gone by the time of a press.
    for (const auto& [button, index] : buys)
        if (*button)
            (*button)->onPressed.add([self, index = index] {
                if (self) self->BtnPurchasePressed(index);
            });
    for (const auto& [button, index] : selects)
        if (*button)
            (*button)->onPressed.add([self, index = index] {
                if (self) self->BtnSelectPressed(index);
            });
}

void ShopRoom::onFirstFrame() {
    if (engine::SceneObject* o = world().findByTag("GameManager")) {
        gameManager = o->getComponent<GameManager>();
        moneyManager = o->getComponent<MoneyManager>();
    }
    // These texts stay on rows still behind a cover, since MenuUpdate calls BuyButtonSetup only
    // for a piece that is for sale.
    if (text_price_firstEquipment) text_price_firstEquipment->text = plainDecimal(FirstEquipmentPrice);
    if (text_price_secondEquipment) text_price_secondEquipment->text = plainDecimal(SecondEquipmentPrice);
    if (text_price_thirdEquipment) text_price_thirdEquipment->text = plainDecimal(ThirdEquipmentPrice);
}

void ShopRoom::onFrame() {
    menuStation::waitInRing(*this, time().frameTime);
}

void ShopRoom::onTriggerEnter(engine::Volume& other) {
    menuStation::farmerEnters(*this, other);
}

void ShopRoom::onTriggerStay(engine::Volume& other) {
    if (!menuStation::farmerWaitedLongEnough(*this, other)) return;
    cancelAllCallsLater();
    // Set here and not in ShowShopMenu; onTriggerExit relies on it to know that leaving has a menu
    // to close.
    isMenuShow = true;
    ShowShopMenu();
}

void ShopRoom::onTriggerExit(engine::Volume& other) {
    if (!menuStation::farmerLeaves(*this, other)) return;
    // A purchase has already closed the menu by the time the farmer walks off, so the test avoids
    // a second button sound and a second close event.
    if (isMenuShow) CloseShopMenu();
    menuStation::clearContact(*this);
}

int ShopRoom::CheckUnlockedEquipmentLv(const std::string& key, int equipNum) const {
    return SaveKeys::read(world(), SaveKeys::equipmentOwned(key, equipNum));
}

int ShopRoom::CheckSelectedEquipmentLv(const std::string& key) const {
    // A damaged save that names a piece never bought selects nothing, so no piece comes free.
    const int selected = SaveKeys::read(world(), SaveKeys::equipmentSelected(key));
    // The condition spans both tests before the question mark: 0 passes without an ownership
    // lookup, and a stored 3 with piece 3 not owned gives 0.
    return selected == 0 || CheckUnlockedEquipmentLv(key, selected) == 1 ? selected : 0;
}

// Saved to disk at once, so a purchase does not wait for a later write.
void ShopRoom::SetUnlockedEquipmentLv(const std::string& key, int equipNum, int level) {
    SaveKeys::write(world(), SaveKeys::equipmentOwned(key, equipNum), level);
    world().prefs().save();
}

void ShopRoom::SetSelectedEquipmentLv(const std::string& key, int level) {
    SaveKeys::write(world(), SaveKeys::equipmentSelected(key), level);
    world().prefs().save();
}

void ShopRoom::ShowShopMenu() {
    contactTime = 0.0f;
    // Runs before the menu is shown, so it appears with the present balance and ownership.
    MenuUpdate();
    menuStation::show(menu.get(), true);
    world().analytics().menuOpen(std::string("Equipment: ") + productionTypeName(productionType));
}

// Shared by walking away and by buying. Clearing the contact and its time leaves nothing of the
// finished wait to count toward another opening.
void ShopRoom::CloseShopMenu() {
    menuStation::show(menu.get(), false);
    isInContact = false;
    isMenuShow = false;
    contactTime = 0.0f;
    if (SoundManager::instance) SoundManager::instance->PlaybuttonSound();
    world().analytics().menuClose(std::string("Equipment: ") + productionTypeName(productionType));
}

void ShopRoom::MenuUpdate() {
    const std::string key = GetKey();
    SelectedEquipmentLv = CheckSelectedEquipmentLv(key);
    const bool owned[kEquipmentCount] = {CheckUnlockedEquipmentLv(key, 1) == 1,
                                         CheckUnlockedEquipmentLv(key, 2) == 1,
                                         CheckUnlockedEquipmentLv(key, 3) == 1};
    struct Row {
        engine::Button* buy;
        engine::Button* select;
        engine::Image* tick;
        engine::TextLabel* price;
        engine::Image* cover;
        float amount;
    };
    // The first piece has no cover because nothing has to be owned before it; show skips the null.
    const Row rows[kEquipmentCount] = {
        {FirstEquipmentButton_Buy.get(), FirstEquipmentButton_Select.get(), FirstEquipment_Tick.get(),
         text_price_firstEquipment.get(), nullptr, FirstEquipmentPrice},
        {SecondEquipmentButton_Buy.get(), SecondEquipmentButton_Select.get(), SecondEquipment_Tick.get(),
         text_price_secondEquipment.get(), SecondEquipmentCoverImage.get(), SecondEquipmentPrice},
        {ThirdEquipmentButton_Buy.get(), ThirdEquipmentButton_Select.get(), ThirdEquipment_Tick.get(),
         text_price_thirdEquipment.get(), ThirdEquipmentCoverImage.get(), ThirdEquipmentPrice}};
    const auto show = [](auto* widget, bool shown) {
        if (widget) widget->object().setActive(shown);
    };
    for (int i = 0; i < kEquipmentCount; ++i) {
        const Row& row = rows[i];
        // With only piece 1 owned, row 0 offers select, row 1 offers buy with its price and row 2
        // stays covered. For i = 0 the first test ends the check, so owned[-1] is never read.
        const bool forSale = i == 0 || owned[i - 1];
        if (owned[i]) {
            show(row.select, true);
            show(row.buy, false);
            show(row.cover, false);
        } else {
            show(row.select, false);
            show(row.cover, !forSale);
            show(row.buy, forSale);
            if (forSale) BuyButtonSetup(row.buy, row.price, row.amount);
        }
    }
    // Has to follow the loop above, which turns on select for every owned row: the chosen row then
    // swaps its select button for the tick.
    for (const Row& row : rows) show(row.tick, false);
    // The cap keeps the index below inside the three rows, and 0 means that no piece is chosen, so
    // no tick is shown.
    const int selected = std::min(SelectedEquipmentLv, kEquipmentCount);
    if (selected >= 1) {
        show(rows[selected - 1].tick, true);
        show(rows[selected - 1].select, false);
    }
}

void ShopRoom::BuyButtonSetup(engine::Button* button, engine::TextLabel* label, float price) {
    // A price equal to the balance is affordable, matching BtnPurchasePressed, which refuses only
    // a smaller balance. Without a money manager nothing counts as affordable.
    const bool affordable = moneyManager && price <= moneyManager->currentMoney;
    menuStation::setUpBuyButton(button, label, DataManager::MoneyFormatting(price, false), affordable);
}

void ShopRoom::BtnPurchasePressed(int index) {
    if (!isEquipment(index)) return;
    const float prices[kEquipmentCount] = {FirstEquipmentPrice, SecondEquipmentPrice, ThirdEquipmentPrice};
    const float amount = prices[index - 1];
    // The buy buttons are refreshed only as the menu opens; a press the balance no longer
    // covers (a call from outside the menu) buys nothing rather than take it below zero.
    if (moneyManager && moneyManager->currentMoney < amount) {
        // Redraws the rows so the buy buttons catch up with the balance that just refused the
        // press.
        if (isMenuShow) MenuUpdate();
        return;
    }
    if (moneyManager) moneyManager->ReduceMoney(amount);
    const std::string key = GetKey();
    // Ownership is written before the selection. Stopping between the two leaves a piece owned but
    // not chosen, whereas the reverse order could leave a selection that CheckSelectedEquipmentLv
    // reads as 0.
    SetUnlockedEquipmentLv(key, index, 1);
    SetSelectedEquipmentLv(key, index);
    RunStatistics::of(world()).equipmentBought();
    world().haptics().preset(engine::HapticPreset::Selection);
    CloseShopMenu();
    // The flag is true for a purchase and false when BtnSelectPressed picks a piece already owned.
    if (farmManager) farmManager->SetSelectedEquipment(index, true);
    // Raised after the store and the farm manager have the new piece, so listeners that look there
    // find it.
    if (!onShopMade.empty()) onShopMade.raise(index);
    if (SoundManager::instance) SoundManager::instance->PlayUpgradeSound();
    world().analytics().itemObtained(std::string(productionTypeName(productionType)) + "_Unlock_Equipment",
                                     "other", index);
}

void ShopRoom::BtnSelectPressed(int index) {
    // Only what is owned can be chosen for free.
    if (!isEquipment(index) || CheckUnlockedEquipmentLv(GetKey(), index) != 1) return;
    SelectedEquipmentLv = index;
    // Must precede MenuUpdate, which reloads SelectedEquipmentLv from the store and would
    // otherwise put the tick back on the earlier piece.
    SetSelectedEquipmentLv(GetKey(), index);
    MenuUpdate();
    if (farmManager) farmManager->SetSelectedEquipment(index, false);
    if (SoundManager::instance) {
        SoundManager::instance->PlayVibration_Light();
        SoundManager::instance->PlaybuttonSound();
    }
}

} // namespace farmstead
