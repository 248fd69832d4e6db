// The farm's processing output area: products unloaded from the farmer's (or the carrying
// helper's) stack are laid out on a grid or one pile; buyers take them out again, through
// a short processing show for customers and, on the crab farm, through the robot arm.
// Completed orders are paid through it into the farm's money pile.
#pragma once

#include "core/GameTypes.h"
#include "engine/AnimationController.h"
#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <source_location>
#include <vector>

namespace farmstead {

class Collected;
class CustomerControl;
class FarmManager;
class HelperSelling;
class MoneyZone;
class Player;
class RobotArmControl;
class ScrollingTexture;
class TruckControl;

using OnProductSold = engine::Event<>;

class ProductOutArea : public engine::Component {
public:
    // Configuration.
    ProductionType productionType = ProductionType::Wheat;
    int capacity = 20;
    float interval = 0.3f;
    engine::Ref<engine::Transform> startPoint;
    float x_margin = 0.65f;
    float z_margin = 0.65f;
    float y_margin = 0.65f;
    bool isVerticalStack = false;
    int numOfCol = 4;
    int numOfRow = 4;
    engine::Ref<engine::SceneObject> MaxWord;
    engine::Ref<FarmManager> farmManager;
    engine::Ref<engine::ClipPlayer> CircleAni;
    float resourcesMovingSpeed = 10.0f;
    engine::vec3 targetQuaternion{0, 0, 0};
    engine::Ref<MoneyZone> moneyZone;
    float productPrice = 0.0f;
    float actionTime = 0.7f;
    engine::Template productionObj;
    std::vector<engine::Template> productionObjs;
    engine::Ref<engine::Transform> productionOutPoint;
    engine::Ref<engine::AnimationController> sushiCheifAnimator;
    engine::Ref<engine::SceneObject> cuttingFish;
    engine::Ref<engine::AnimationController> eggCheifAnimator;
    engine::Ref<engine::SceneObject> cookingEgg;
    engine::Ref<engine::ParticleEffect> cookingSmoke;
    engine::Ref<engine::ClipPlayer> MachineAni;
    engine::Ref<ScrollingTexture> scrollingTexture;
    engine::Ref<engine::ClipPlayer> productionAni;
    engine::Ref<RobotArmControl> robotArm;
    OnProductSold onProductSold;

    // Runtime.
    std::vector<engine::Ref<engine::SceneObject>> addedProducts;
    std::vector<engine::Ref<engine::SceneObject>> readyProducts;
    int currentCount = 0;
    float totalObjectsHeight = 0.0f;
    bool isMax = false;
    engine::Ref<engine::SceneObject> playerObj;
    engine::Ref<Player> player;
    engine::Ref<Collected> collected;
    float contactTime = 0.0f;
    float requireTime = 0.7f;
    bool isInContact = false;
    bool isCollecting = false;
    engine::SequenceHandle checkResourcesCoro;
    int farmerVolumesInside = 0; // the farmer's solid volumes on the circle

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    static constexpr int kMostProducts = 1000;
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerStay(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

    engine::Sequence CheckWarehouseCoro();
    bool IsReadyToAdd() const;
    void AddResources();
    void AddResourcesFromHelper(HelperSelling& helper);
    bool IsReady() const { return readyProducts.size() == addedProducts.size(); }
    // Buyers take only when something has landed: the caller tests readyProducts first.
    engine::SceneObject* RemoveResources(bool withDestroy,
                                         std::source_location caller = std::source_location::current());
    void RemoveResources(engine::SceneObject& resources, bool withDestroy);
    // Sheep are shorn and handed to the customer given; the other kinds' product is made by
    // ProductionFinish when the show is over.
    void ProductionAction(CustomerControl* customer = nullptr);
    engine::SceneObject* ProductionFinish();
    engine::Sequence GenProduction(engine::Ref<CustomerControl> customer);
    void StartArmAction(TruckControl& truck, engine::vec3 targetPos);
    void SetProductPrice(float price);
    void AddMoney(int amount);
    void Full();
    void UnFull();

    engine::vec3 GetPosition() const;
    engine::vec3 GetVerticalStackingPos(engine::SceneObject& resource);
    engine::Sequence ResourcesMoveCorotine(float speed, engine::Ref<engine::SceneObject> _resource,
                                           engine::vec3 targetPos, bool isPlayer);

private:
    void unloadFrom(Collected& stack, bool isPlayer);
    void forget(engine::SceneObject& item);
};

} // namespace farmstead
