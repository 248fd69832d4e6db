// A harvestable plot: a wheat patch, a fishing spot, a sheep, an egg, a tomato plant or a
// crab hole. It ripens, is harvested by the farmer or the harvest helper walking into it,
// throws its products out as a show that flies to whoever harvested, and grows again.
#pragma once

#include "core/GameTypes.h"
#include "engine/BoxVolume.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <vector>

namespace farmstead {

class CrabControl;
class FarmManager;
class GameManager;
class Helper;
class MoneyManager;
class OverlapChecker;
class Player;

using OnHarvest = engine::Event<>;

class Production : public engine::Component {
public:
    // Configuration.
    ProductionType productionType = ProductionType::Wheat;
    int looseNum = 3;
    std::vector<engine::Template> LooseObjs;
    // The ripe product: templates of which one is picked; on a tomato plant, the plant's own
    // tomatoes (the same content field holds object paths there).
    std::vector<engine::Template> BornObjs;
    std::vector<engine::Ref<engine::SceneObject>> bornTomatoes;
    engine::Ref<engine::SceneObject> babyProduct;
    bool withEffect = false;
    engine::Template collectEffect;
    float egg_Y = 0.0f;
    engine::Ref<engine::BoxVolume> fieldAreaBox;
    engine::Ref<OverlapChecker> overlapChecker;
    std::vector<engine::Ref<engine::Transform>> WoolPoints;
    engine::Ref<engine::SceneObject> BornWool;
    engine::Ref<engine::BoxVolume> walkingAreaBox;
    engine::Template crabObj;
    OnHarvest onHarvest;

    // Runtime.
    float rebornTime = 5.0f;
    float price = 1.0f;
    bool isUnlocked = false;
    bool isBorn = false;
    engine::Ref<engine::SceneObject> currentBornObj;
    engine::Ref<FarmManager> farmManager;
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<Player> player;
    engine::Ref<engine::SceneObject> playerObj;
    engine::Ref<engine::SceneObject> helperObj;
    int maxCrabNum = 5;
    int currentCrabNum = 0;
    std::vector<engine::Ref<CrabControl>> crabs;
    float genCrabInterval = 5.0f;
    engine::SequenceHandle genCrabCoro;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    static constexpr int kMostLoose = 50;
    static constexpr int kMostCrabs = 100;
    void onActivate() override;
    void onFirstFrame() override;
    void onTriggerEnter(engine::Volume& other) override;

    void SetData(FarmManager& _farmManager, GameManager* _gameManager, Player* _player, Helper* _helper,
                 float _rebornTime, float _price);
    void SetBorn(bool isJustBorn);
    void StartGrowthing() { SetBorn(true); }
    void BeingHarvest(bool toHelper);
    void LooseObj(bool toHelper);
    void LooseWoolByHarvest(bool toHelper);
    engine::Sequence FlyToPlayer(engine::Ref<engine::SceneObject> obj, float waitTime, bool toHelper);
    engine::Sequence FlyToEggMachine(engine::Ref<engine::SceneObject> obj);
    engine::Sequence FlyToWoolMachine(engine::Ref<engine::SceneObject> obj, float delayTime);
    void BeingCaught(CrabControl& crab, bool byHelper);
    void GenCrab(bool isStartup);
    void SetStartCrabs();
    engine::vec3 GetRandomPointInsideCollider(const engine::BoxVolume& box);
    void AddMoney();
    void AddMoneyFromHelper();

private:
    engine::Sequence GenCrabCoro();
    engine::Sequence WoolPop(float speed);
    engine::Sequence FlyTo(engine::Ref<engine::SceneObject> obj, engine::Ref<engine::Transform> target,
                           engine::vec3 raise);
    void PlaceEgg();
    void push(engine::SceneObject& product, engine::vec3 force);
    engine::SceneObject* createLoose(const engine::Template& source);
    const engine::Template* randomOf(const std::vector<engine::Template>& list);
};

} // namespace farmstead
