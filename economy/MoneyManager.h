// The player's money: one balance for every farm, its label next to the coin icon, the
// count-up of small balances, and the coins that burst out of a spot and fly into the icon.
//
// Interface points (the pos of AddMoneyFromUI, coin positions) are canvas units from the
// bottom left, as UiRect::box() gives them; world points are turned into their screen spot.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Ui.h"
#include "engine/UiShake.h"

#include <string>
#include <vector>

namespace farmstead {

class MoneyManager : public engine::Component {
public:
    using OnMoneyUpdate = engine::Event<float>;

    float currentMoney = 0.0f;
    engine::Ref<engine::TextLabel> moneyText;
    engine::Ref<engine::Image> moneyImage;
    engine::Ref<engine::UiShake> moneyShaker;
    engine::SequenceHandle AddMoneyCoro;
    // Earned money added with a count-up, with the amount added.
    OnMoneyUpdate onMoneyUpdate;

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void onDeactivate() override;
    // Going to the background (and quitting) pays the coins still in flight, so the save holds them.
    void onApplicationPause(bool paused) override;

    void CheckSavedMoney();
    void AddMoney(float amount);
    void AddMoneyWithCount(float amount, float delayTime, bool fromHelper);
    void ReduceMoney(float amount);
    // The same deduction left to the world's next store write (within a couple of seconds, and on
    // pause and quit): for payments that drip away every frame and flush once they end.
    void ReduceMoneyUnflushed(float amount);
    void ResetMoney();
    void NoMoneyShake();
    void AddUIMoneyAt(engine::vec3 pos, bool smoothly);
    void CoinEffect(engine::vec3 _pos, bool smoothly);
    void AddMoneyFromUI(engine::vec3 pos, int amount);
    void AddLargeMoneyFromIAP(int amount, engine::vec3 pos);
    // Coins that only show money already credited (a pile collected): they burst from the
    // world point's screen spot and fly into the icon, carrying nothing.
    void ShowCoinsFrom(engine::vec3 worldPoint, int coins);

    engine::Sequence Counting(float delayTime);
    engine::Sequence MoveGem(float time, engine::Ref<engine::Image> coin, int addMoneyAmount);
    engine::Sequence MoveGemSmoothly(float time, engine::Ref<engine::Image> coin, int addMoneyAmount);
    engine::Sequence MoveUICoin(float delayTime, engine::Ref<engine::Image> coin, bool addMoney);

private:
    // A coin on its way and the money it carries; found again by its handle even once the
    // coin itself is gone.
    struct Flight {
        engine::Ref<engine::Image> coin;
        int amount = 0;
    };

    bool acceptAmount(float amount, const char* operation);
    int savedMoney();
    void saveWithoutFlush();
    void refreshLabel();
    void stopCounting();
    void payCoinsInFlight();
    engine::Canvas* coinCanvas();
    engine::Image* makeCoin(engine::Transform& parent, engine::vec2 canvasPoint);
    bool screenSpot(engine::vec3 worldPoint, engine::vec2& canvasPoint);
    void launch(engine::Image& coin, int amount, engine::Sequence flight);
    void land(const engine::Ref<engine::Image>& coin, int amount, bool hide);
    void reportOnce(bool& flag, const std::string& message);

    std::vector<Flight> coins_;
    bool reportedBadAmount_ = false;
    bool reportedBadBalance_ = false;
    bool reportedNoCoin_ = false;
};

} // namespace farmstead
