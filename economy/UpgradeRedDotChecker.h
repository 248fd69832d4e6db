// The upgrade notification dot. It keeps the dot hidden, checking again every few seconds
// unless paused, and re-reads the vehicles' status keys when the upgrade menu reports a
// purchase.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace farmstead {

class UpgradeManager;

class UpgradeRedDotChecker : public engine::Component {
public:
    engine::Ref<engine::SceneObject> redDot;
    float refreshRate = 5.0f;
    bool isPasuedCheck = false;

    engine::Ref<UpgradeManager> upgradeManager;
    int skateboardLv = 0;
    int trolleyLv = 0;
    int liftforkLv = 0;
    engine::SequenceHandle checkCoro;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onFirstFrame() override;

    engine::Sequence CheckCoro();
    void UpgradeMenuUpgraded();
};

} // namespace farmstead
