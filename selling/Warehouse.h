// The farm's warehouse: harvests are counted into stored objects shown on a grid of slots;
// a farmer standing on its grey circle is handed products, each made of a few stored
// objects, until its stack is full, the yard is empty or it steps off.
#pragma once

#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <vector>

namespace farmstead {

class Collected;
class FarmManager;
class HelperSelling;
class Player;

using OnCollect = engine::Event<>;

class Warehouse : public engine::Component {
public:
    // Configuration.
    int harvestToWarehousetRatio = 5;
    int warehouseToProductRatio = 5;
    int capacity = 20;
    float interval = 0.3f;
    engine::Ref<engine::Transform> startPoint;
    float x_margin = 0.65f;
    float z_margin = 0.65f;
    float y_margin = 0.65f;
    bool isFarToNearAlign = false;
    int numOfCol = 4;
    int numOfRow = 4;
    engine::Ref<FarmManager> farmManager;
    engine::Ref<engine::ClipPlayer> CircleAni;
    bool isPresetedProuct = false;
    int currentProductCount = 0;
    std::vector<engine::Ref<engine::SceneObject>> wareHouseResources;
    engine::Template resourcesObj;
    engine::Template resourcesOutObj;
    engine::Ref<engine::SceneObject> MaxWord;
    OnCollect onCollect;

    // Runtime.
    int currentReceivedHarvest = 0;
    engine::Ref<engine::SceneObject> playerObj;
    engine::Ref<Player> player;
    engine::Ref<Collected> collected;
    float contactTime = 0.0f;
    float requireTime = 0.7f;
    bool isInContact = false;
    bool isCollecting = false;
    bool isMax = false;
    engine::SequenceHandle checkResourcesCoro;
    int farmerVolumesInside = 0; // the farmer's solid volumes on the circle

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    static constexpr int kMostSlots = 1000;
    void onCreate() override;
    void onFrame() override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerStay(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;

    void InitalResources();
    engine::vec3 GetPosition() const;
    void ReceiveHarvest();
    void AddResources();
    void HideObj();
    void ReduceResouces();
    void ReduceResoucesByHelper(HelperSelling& helper);
    void Full();
    void UnFull();
    engine::Sequence CheckWarehouseCoro();

private:
    engine::SceneObject* takeProduct();
};

} // namespace farmstead
