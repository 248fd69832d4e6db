// The truck line of the wheat and crab farms: a few slots in front of the output area,
// one new truck every 5 seconds until the line is full, then one per completed order.
#pragma once

#include "core/GameTypes.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <vector>

namespace farmstead {

class ProductOutArea;
class TruckControl;

class TruckManager : public engine::Component {
public:
    // Configuration.
    ProductionType productionType = ProductionType::Wheat;
    Direction truckDirection = Direction::None;
    engine::Template TruckObj;
    engine::Ref<engine::Transform> waitPos;
    float truckMovingSpeed = 5.0f;
    float queueMargin = 1.35f;
    float movingDistance = 15.0f;
    int queueNumBase = 3;
    engine::Ref<ProductOutArea> productOut;
    int products_minCap = 3;
    int products_maxCap = 10;
    float interval = 0.3f;
    float productMovingSpeed = 10.0f;
    float productCheckInterval = 1.0f;

    // Runtime.
    int currentQueueNum = 0;
    std::vector<engine::Ref<TruckControl>> truckList;
    engine::vec3 direction{0, 0, 0};
    engine::Ref<TruckControl> currentTruck;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    static constexpr int kMostQueued = 20;
    void onFirstFrame() override;

    engine::vec3 GetQueuePos() const;
    engine::vec3 GetStartPos() const;
    void SetStartingTrucks();
    void SetTruck();
    void TruckOrderComplete(int filledAmount);
    void ResetTrucks();
    void ReOrderTruck();
};

engine::vec3 directionVector(Direction direction);

} // namespace farmstead
