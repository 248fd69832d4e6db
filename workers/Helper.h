// The harvest helper: a hired worker that looks for something ripe near itself in a box that
// grows with every try, walks (or swims) to it, plays its work and switches its detection
// volume on for a moment. It harvests nothing itself: what the volume touches harvests
// itself for the helper.
#pragma once

#include "core/GameTypes.h"
#include "engine/AnimationController.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Volume.h"

#include <string>
#include <vector>

namespace farmstead {

class CrabControl;
class Production;

class Helper : public engine::Component {
public:
    // Configuration.
    ProductionType productionType = ProductionType::Wheat;
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<engine::Volume> detectCollider;
    int m_LayerMask = -1; // bit n set: layer n is searched
    engine::Template waterSplashEffect;
    // The tempo of the helper's work; the scene's value stands while its speed level is 0.
    float equipmentAniSpeed = 1.0f;
    float walkingSpeed = 3.0f;
    std::vector<engine::Ref<engine::Transform>> PathPoints;

    // Runtime.
    bool isInIntro = false;
    engine::Ref<Production> currentTargetEgg;
    engine::Ref<CrabControl> currentTargetCrab;
    engine::vec3 targetWoolPos{0};
    engine::vec3 targetCrabPos{0};
    engine::vec3 swimmingTargetPos{0};
    float swimY = -0.9f;
    engine::Ref<engine::Transform> currentPathPoint;
    int pathPointIndex = 0;

    static constexpr int kTries = 10;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    void UpdateSpeed(float _speed, int lv);
    void FindEgg();
    void FindFish();
    void FindCrab();
    bool FindNearbyEgg(int tryCount);
    bool FindNearbyFish(int tryCount);
    bool FindNearbyCrab(int tryCount);
    void EnableCollider();
    void SetPathPoint();

    engine::Sequence FindEggCoco();
    engine::Sequence FindFishCoco();
    engine::Sequence FindCrabCoco();
    engine::Sequence JumpIntoWaterCoro();
    engine::Sequence RotateTowardsTarget(engine::Ref<engine::Transform> lookAtObject);

private:
    void trigger(const char* name);
    void resetTrigger(const char* name);
    void setDetecting(bool on);
    // Seconds of a wait that the helper's tempo shortens.
    double perTempo(double seconds) const { return seconds / static_cast<double>(equipmentAniSpeed); }
    std::vector<engine::Volume*> searchBox(int tryCount) const;
    void startSearch(engine::Sequence search);
    void turnTowards(engine::Transform& lookAt);
    // One frame's walk straight towards `goal`; true once within `arrival` of it.
    bool walkTowards(engine::vec3 goal, float arrival);

    engine::SequenceHandle searchCoro;
    engine::SequenceHandle turnCoro;
};

} // namespace farmstead
