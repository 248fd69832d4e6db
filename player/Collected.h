// A carried stack: products riding on a farmer, a helper or a customer, bottom to top.
// Added products fly in over an arc and land on their slot; the slot heights come from the
// products' own mesh heights or from a fixed step of one unit.
#pragma once

#include "core/GameTypes.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

#include <source_location>
#include <vector>

namespace farmstead {

class Collected : public engine::Component {
public:
    bool isPlayer = false;
    std::vector<engine::Ref<engine::SceneObject>> collectedResources;
    int capacity = 5;
    bool isFull = false;
    float resourcesMovingSpeed = 10.0f;
    engine::Template MaxObj;
    engine::Ref<engine::SceneObject> MaxIndicator;
    bool IsMaxShown = false;
    bool withAcutalHeight = false;
    float spaceYAdj = 0.2f;
    float totalObjectsHeight = 0.0f;
    engine::Ref<engine::Transform> stackingStartPoint;

    void fields(engine::FieldVisitor& v) override;
    void onFrame() override;

    int count() const { return static_cast<int>(collectedResources.size()); }

    void AddResouces(engine::SceneObject& resource);
    void SetPosition(engine::SceneObject& resource);
    void CheckFull();
    void AddMax();
    void RemoveMax();
    // The stack must not be empty: callers test the count first.
    engine::SceneObject* RemoveLastResources(std::source_location caller = std::source_location::current());
    void RemoveResources(engine::SceneObject& removeTarget);
    void ResetCollected();
    void RepositionResource();
    void ChangeUpperStackingPoint(ProductionType productionType);
    void ChangeNormalStackingPoint(ProductionType productionType);

    engine::Sequence ResourcesMoveCorotine(float speed, engine::Ref<engine::SceneObject> _resource,
                                           float targetY);
    engine::Sequence ResourcesRepoCorotine(float speed, engine::Ref<engine::SceneObject> _resource,
                                           engine::vec3 targetPos);

    // Twice the vertical half-extent of the object's mesh (its own, or its first child's).
    static float objectHeight(const engine::SceneObject& object);

private:
    // Products forgotten by ResetCollected while still flying in: they land all the same.
    std::vector<engine::Ref<engine::SceneObject>> forgottenInFlight_;
    std::vector<engine::Ref<engine::SceneObject>> inFlight_;
    static constexpr engine::vec3 kMaxOffset{0.0f, 3.6f, -1.3f};
    engine::vec3 slotPoint(float targetY) const;
};

} // namespace farmstead
