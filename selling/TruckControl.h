// A truck of a truck line: drives in, waits its turn, is loaded at the head (products tossed
// onto its bed, or carried over by the crab farm's robot arm), is paid for, drives out.
#pragma once

#include "core/GameTypes.h"
#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

#include <string>
#include <vector>

namespace farmstead {

class CarShaker;
class ProductOutArea;
class Rotate;
class TruckManager;

// TruckManager creates a truck, calls SetData and then MoveIn. Arrival as head starts
// ProductOutCheck, which leads to AddResources for each product; the last one schedules
// OrderComplete, and MoveOutCorotine finally destroys the object.
class TruckControl : public engine::Component {
public:
    // Configuration (on the template).
    engine::Ref<engine::SceneObject> bubble;
    engine::Ref<engine::TextLabel> orderText;
    engine::Ref<engine::Image> bubbleSprite;
    std::vector<std::string> productSprites;
    // Origin of the slot grid. Loaded products are attached to this point's parent, or to the
    // truck itself if there is none.
    engine::Ref<engine::Transform> stackingStartPoint;
    float x_margin = 0.65f;
    float z_margin = 0.65f;
    float y_margin = 0.65f;
    // Values below 1 count as 1 when slots are worked out.
    int numOfCol = 1;
    int numOfRow = 1;
    engine::vec3 targetQuaternion{0, 0, 0};
    engine::Ref<engine::ParticleEffect> smokeEffect;
    std::vector<engine::Ref<Rotate>> rotators;
    engine::Ref<CarShaker> carShaker;
    bool isDebug = false;
    engine::Template debugProduct;
    int debugNum = 0;

    // Runtime.
    ProductionType productionType = ProductionType::Wheat;
    float movingSpeed = 5.0f;
    engine::Ref<TruckManager> truckManager;
    engine::Ref<ProductOutArea> productOut;
    int minCap = 3;
    int maxCap = 10;
    // Size of the order, drawn on the first frame and at least 1 from then on.
    int capacity = 0;
    // Products counted towards the order, including those still in flight.
    int productCount = 0;
    // Decides the next slot by its size, which exceeds productCount once debug products are
    // loaded.
    std::vector<engine::Ref<engine::SceneObject>> productList;
    // Set once, with the product that fills the order, and never cleared.
    bool isCompleted = false;
    // Set by the manager; read when a move starts, not when it ends.
    bool isFirstTruck = false;
    engine::vec3 moveOutPos{0, 0, 0};
    // Holds whichever drive is running, in or out, so that a new one can stop it first.
    engine::SequenceHandle moveCoro;
    engine::SequenceHandle productOutCoro;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onFirstFrame() override;
    static constexpr int kMostStacked = 1000;

    void SetData(TruckManager& _truckManager, float _movingSpeed, ProductOutArea& _productOut);
    void SetOrderText();
    void MoveIn(engine::vec3 startPos, engine::vec3 targetPos);
    void ReQueue(engine::vec3 targetPos);
    // With findNextPos the slot is the first free one, otherwise that of the newest product.
    engine::vec3 GetProductPosition(bool findNextPos) const;
    // withMoving tosses the product to its slot; without it the caller must have placed the
    // product already.
    void AddResources(engine::SceneObject& _res, float productMovingSpeed, bool withMoving);
    void FillProduct();
    void ProductArrive(engine::SceneObject& product);
    void OrderComplete();
    void SetWheelsMove();
    void SetWheelsStop();
    void StartShake();
    void StopShake();
    void SetDebugProduct();

    engine::Sequence MoveInCorotine(engine::vec3 startPos, engine::vec3 targetPos, bool isFirstTruck);
    engine::Sequence MoveOutCorotine();
    engine::Sequence ProductOutCheck();
    engine::Sequence ResourcesMoveCorotine(float speed, engine::Ref<engine::SceneObject> _resource,
                                           engine::vec3 targetPos);
};

} // namespace farmstead
