// The carrying helper: shuttles between the warehouse and the output area, loading products
// onto its own stack at a pick-up point and handing them over one by one at a drop-off point.
// Its whole round is one endless sequence whose every wait is divided by its walking speed,
// so a faster helper also loads and unloads faster.
#pragma once

#include "engine/AnimationController.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <string>

namespace farmstead {

class Collected;
class ProductOutArea;
class Warehouse;

enum class HelperSellingStatus { GoingGet = 0, Getting = 1, GoingDrop = 2, Dropping = 3 };

class HelperSelling : public engine::Component {
public:
    // Configuration.
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<Collected> collected;
    int capacity = 5;
    float walkingSpeed = 3.0f;
    engine::Ref<Warehouse> warehouse;
    engine::Ref<ProductOutArea> productOut;
    engine::Ref<engine::Transform> gettingPoint;
    engine::Ref<engine::Transform> droppingPoint;

    static constexpr float getInterval = 0.5f;
    static constexpr float refreshInterval = 0.3f;
    static constexpr float kArrival = 0.1f;
    static constexpr int kTries = 10;

    // Runtime.
    HelperSellingStatus status = HelperSellingStatus::GoingGet;
    float equipmentAniSpeed = 1.0f;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onCreate() override;
    void onFirstFrame() override;

    void UpdateSpeed(float _speed, int lv);
    void UpdateCapacity(int _capacity);
    void StartGoingGetting();
    void StartGetting();
    void StartGoingDropping();
    void StartDropping();

    engine::Sequence WorkingCoro();
    engine::Sequence RotateTowardsTarget(engine::Ref<engine::Transform> lookAtObject);

    // G and R of the round: a fixed interval divided by the walking speed. A helper that does
    // not walk never gets to the end of a wait.
    double G() const { return perSpeed(getInterval); }
    double R() const { return perSpeed(refreshInterval); }

private:
    double perSpeed(float interval) const;
    void trigger(const char* name);
    void enter(HelperSellingStatus next, const char* triggerName, engine::Transform* lookAt);
    int carried() const;

    engine::SequenceHandle turnCoro;
};

} // namespace farmstead
