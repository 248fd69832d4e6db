// A farm's controller: turns the farm's saved upgrade levels into the numbers its plots,
// farmer, helpers, pier and output area run with, applies purchases, stages the camera
// tour over what was upgraded, and relays harvests to the warehouse.
#pragma once

#include "core/GameTypes.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <string>
#include <vector>

namespace farmstead {

class EquipmentOnOffDetector;
class GameManager;
class Helper;
class HelperSelling;
class MultipleTargetsCamera;
class PierControl;
class Player;
class ProductOutArea;
class Production;
class ShopRoom;
class UpgradeRoom;
class Warehouse;
class WaterOnOffControl;

using TransformGroups = std::vector<std::vector<engine::Ref<engine::Transform>>>;

// SetData is the hub: whoever changes a saved level has to call it, directly or through
// ExecuteUpgrade, before the farm's objects see the new number.
class FarmManager : public engine::Component {
public:
    // Configuration.
    ProductionType productionType = ProductionType::Wheat;
    // Holds locked plots too. Effects and camera groups filter on isUnlocked, SetData does not.
    std::vector<engine::Ref<Production>> allFields;
    // The one reference checkContent insists on; a farm may lack the others, so they are tested
    // before use.
    engine::Ref<Player> player;
    engine::Ref<Helper> helper;
    engine::Ref<HelperSelling> helper2;
    engine::Ref<Warehouse> warehouse;
    engine::Ref<ProductOutArea> productOut;
    engine::Ref<PierControl> pier;
    std::vector<engine::Ref<WaterOnOffControl>> waterOnOffs;
    engine::Ref<UpgradeRoom> upgradeRoom;
    engine::Ref<ShopRoom> shopRoom;
    std::vector<engine::Ref<EquipmentOnOffDetector>> equipmentOnOffDetectors;
    engine::Template AddMoneyObj;
    engine::Template upgradeEffect_character;
    engine::Template upgradeEffect_production;
    engine::Template upgradeEffect_productOut;
    // Each table is indexed by upgrade level, and the margin after it takes over for levels past
    // its end.
    std::vector<int> PlayerSpeed;
    int MarginLv_Player = 2;
    std::vector<float> HelperSpeed;
    float MarginLv_Helper = 0.02f;
    std::vector<float> RebornTime;
    // Kept positive although growth time falls with the level; growthTime turns the sign.
    float MarginLv_GrowthingTime = 0.2f;
    std::vector<float> ProductPrice;
    float MarginLv_ProductPrice = 0.5f;
    std::vector<int> PlayerCapacity;
    int MarginLv_PlayerCapacity = 5;
    std::vector<float> Helper2Speed;
    float MarginLv_Helper2Speed = 0.02f;
    std::vector<int> Helper2Capacity;
    int MarginLv_Helper2Capacity = 2;

    // Runtime.
    engine::Ref<GameManager> gameManager;
    bool isActive = false;
    // Copies of the saved levels, valid as of the last SetData. GetLvData reads these.
    int playerSpeedLv = 0;
    int helperSpeedLv = 0;
    int producitionRebornLv = 0;
    int producitionPriceLv = 0;
    int playerCapacityLv = 0;
    int helper2SpeedLv = 0;
    int helper2CapacityLv = 0;
    // Taken from the shop at creation, 0 without a shop, and replaced by SetSelectedEquipment.
    int equipmentLv = 0;
    // May stay empty until UpgradeZoom looks for it again; without it there is no tour.
    engine::Ref<MultipleTargetsCamera> multipleTargetsCamera;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onCreate() override;
    void onFirstFrame() override;

    void SetData();
    float GetLvData(FarmUpgradeType upgradeType) const;
    float GetProductPrice(int productLv) const;
    // Whole seconds for the upgrade menu, so it can differ from the time the plots really use.
    int GetGrowthSpeed(int productLv) const;
    void SetActive(bool _isActive);
    void ExecuteUpgrade(PendingUpgrade pendingUpgrade);
    // Pass false to apply the equipment without the effect or the tour to the boat.
    void SetSelectedEquipment(int index, bool withEffect);
    engine::Sequence UpgradeZoom(float delayTime, TransformGroups groups, bool isSignleObj);
    // The flag marks a stop at the boat; otherwise the transform decides which effect plays.
    void UpgradeZoomArrive(engine::Transform& zoomTransform, bool isSignleObj);
    void AddMoneyEffect(float price);
    void ReceiveHaverst();

private:
    int levelOf(FarmUpgradeType type) const;
    void effectUnder(const engine::Template& effect, engine::Transform& parent, engine::vec3 localPosition);
};

} // namespace farmstead
