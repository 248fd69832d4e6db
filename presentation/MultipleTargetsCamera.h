// The camera rig on the main camera: follows the centre of its targets (normally the
// current farmer) and glides to a new farmer when the farm changes.
#pragma once

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

#include <functional>
#include <vector>

namespace farmstead {

class Player;

class MultipleTargetsCamera : public engine::Component {
public:
    std::vector<engine::Ref<engine::Transform>> targets;
    engine::vec3 offset{0, 0, 0};
    float smoothTime = 0.5f;
    engine::vec3 velocity{0, 0, 0};
    engine::Ref<engine::Camera> cam;
    float initalAmount = 11.0f;
    bool isCamZooming = false;

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    void SwtichFarmPlayer(engine::Transform& playerTransform, bool instantZoom);
    void MoveToNewTarget(float time, engine::Transform& newTarget);
    engine::Sequence MoveToNewTargetCoro(float time, engine::Ref<engine::Transform> newTarget);
    void StopTracking() { targets.clear(); }
    void ZoomBack();
    // Tours, made here and started by the caller on itself (or on the rig).
    engine::Sequence ZoomTo(engine::Ref<engine::SceneObject> zoomObject, float delayTime, float waitTime,
                            bool forBigMap);
    // A look at two objects in turn, then back to the farmer; it runs beside other tours.
    engine::Sequence ZoomToDouble(engine::Ref<engine::SceneObject> firstObj,
                                  engine::Ref<engine::SceneObject> secondObj, float delayTime);
    // The upgrade tour calls `arrived` with each group's first transform as the rig reaches it.
    using TourArrival = std::function<void(engine::Transform&)>;
    engine::Sequence UpgradeZoomTo(std::vector<std::vector<engine::Ref<engine::Transform>>> groups,
                                   TourArrival arrived);

    // The centre of the targets still present; false when there are none.
    bool centre(engine::vec3& out) const;

private:
    engine::Sequence ViewSizeTo(float goal);
    static Player* farmerOf(const engine::Ref<engine::Transform>& t);
};

} // namespace farmstead
