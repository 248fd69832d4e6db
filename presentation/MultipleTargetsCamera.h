// The camera rig on the main camera: follows the centre of its targets (normally the
// current farmer), glides to a new farmer when the farm changes, and runs the short tours
// that show a player what an unlock or an upgrade changed. While a tour runs the farmer
// stands still, and the tours that take `isCamZooming` never overlap.
#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

#include <vector>

namespace farmstead {

class FarmManager;
class Player;

class MultipleTargetsCamera : public engine::Component {
public:
    using TransformGroups = std::vector<std::vector<engine::Ref<engine::Transform>>>;

    std::vector<engine::Ref<engine::Transform>> targets;
    engine::vec3 offset{0, 0, 0};
    float smoothTime = 0.5f;
    engine::vec3 velocity{0, 0, 0};
    engine::Ref<engine::Camera> cam;
    float initalAmount = 11.0f;
    bool isCamZooming = false;
    // Tours now holding the farmer still: a double tour runs beside a flagged one, so the
    // farmer walks again only when the last of them lets go.
    int farmerHolds = 0;

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    void SwtichFarmPlayer(engine::Transform& playerTransform, bool instantZoom);
    void MoveToNewTarget(float time, engine::Transform& newTarget);
    engine::Sequence MoveToNewTargetCoro(float time, engine::Ref<engine::Transform> newTarget);
    void StopTracking() { targets.clear(); }
    void ZoomBack();

    // Tours, made here and started by the caller on the rig (or, for the upgrade tour, on the
    // farm controller).
    engine::Sequence ZoomTo(engine::Ref<engine::SceneObject> zoomObject, float delayTime, float waitTime,
                            bool forBigMap);
    // A look at two objects in turn, then back to the farmer; it runs beside other tours.
    engine::Sequence ZoomToDouble(engine::Ref<engine::SceneObject> firstObj,
                                  engine::Ref<engine::SceneObject> secondObj, float delayTime);
    // Visits each group in order and tells the farm controller as it reaches one.
    engine::Sequence UpgradeZoomTo(TransformGroups groups, engine::Ref<FarmManager> farmManager,
                                   bool isSignleObj);
    // The field of view, from where it stands to `amount` over `time` seconds.
    engine::Sequence ZoomTo(float amount, float time);

    // The centre of the targets still present; false when there are none.
    bool centre(engine::vec3& out) const;
    // The farmer of the farm in play: the current farm's, else the first one tagged "Player".
    engine::Ref<engine::Transform> farmerInPlay() const;

private:
    engine::Camera* camera();
    // The transform a tour returns to: the followed farmer, else the farmer in play (the
    // first target may be another tour's object, or there may be none during a farm switch).
    engine::Ref<engine::Transform> farmerToReturnTo() const;
    void follow(engine::Ref<engine::Transform> t);
    void follow(const engine::Ref<engine::SceneObject>& o);
    static Player* farmerOf(const engine::Ref<engine::Transform>& t);
    friend struct TourHold;
};

} // namespace farmstead
