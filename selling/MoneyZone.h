// The farm's money pile: buyers leave one bank note per product sold; the farmer walking
// onto it is credited at once at the price in force, and the notes fly to the farmer.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <vector>

namespace farmstead {

class FarmManager;
class MoneyManager;
class Player;

using OnMoneyCollected = engine::Event<>;

class MoneyZone : public engine::Component {
public:
    // Configuration.
    engine::Template moneyObj;
    float hor_margin = 0.65f;
    float ver_margin = 0.65f;
    int capacity = 60;
    static constexpr int kMostNotes = 1000;
    engine::Ref<engine::SceneObject> MaxWord;
    float productPrice = 0.0f;
    OnMoneyCollected onMoneyCollected;

    // Runtime.
    int numOfMoney = 0;
    int targetAmount = 0;
    std::vector<engine::Ref<engine::SceneObject>> displayMoneys;
    std::vector<engine::Ref<engine::SceneObject>> FlyingMoneys;
    bool isCollecting = false;
    bool isMax = false;
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<Player> player;
    engine::Ref<engine::SceneObject> playerObj;
    engine::Ref<FarmManager> farmManager;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerStay(engine::Volume& other) override;

    void SetData(MoneyManager* _moneyManager, Player* _player, FarmManager* _farmManager);
    void AddMoney(int amount, bool withDelay);
    engine::vec3 GetPosition() const;
    void Full();
    void UnFull();
    void CollectMoney();
    void BeingStealAllMoney();
    engine::Sequence MoneyCoro(float delayTime, engine::Ref<engine::SceneObject> money);
    engine::Sequence FlyMoneyToPlayerCoro(engine::Ref<engine::SceneObject> money, bool shouldDelete);

private:
    bool isFarmer(const engine::Volume& other) const;
};

} // namespace farmstead
