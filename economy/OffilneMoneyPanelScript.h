// The welcome-back bonus on the income panel: a fixed gift of coins, shown with the multiplier a
// rewarded video would apply; the game offers no video, so the plain amount is what the player takes.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Sequence.h"
#include "engine/Ui.h"

namespace farmstead {

class GameManager;
class MoneyManager;

class OffilneMoneyPanelScript : public engine::Component {
public:
    int offlineMoneyAmount = 30;
    engine::Ref<engine::TextLabel> amountText;
    engine::Ref<engine::TextLabel> multiplierText;
    int currentMultiplier = 2;
    bool isCollected = false;
    engine::Ref<GameManager> gameManager;
    engine::Ref<MoneyManager> moneyManager;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onActivate() override;
    void onFirstFrame() override;

    void ButtonNoThanks();
    void ButtonRVDouble() {}
    void RVOfflineMoneyComplete();
    void ChangeMulti(int newMulti);
    void ShowMoney();
    engine::Sequence CountingCoro();

private:
    void findManagers();
    void payCoins();
};

} // namespace farmstead
