// A priced zone on the ground. While the farmer stands in it the balance flows into it over a
// few seconds until the price is paid; then what it guards appears (plots, buildings, the next
// zones) and the zone goes, or, for a farm's last zone, the next farm opens. Its state and what
// it still asks are saved under its own key, so a half-paid zone stays half paid.
#pragma once

#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/MeshRenderer.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

#include <string>
#include <utility>
#include <vector>

namespace farmstead {

class MoneyManager;
class Player;

class UnlockArea : public engine::Component {
public:
    using OnUnlocked = engine::Event<>;

    // The ring's own copy of its material parameters, so zones sharing a look each show
    // their own fill.
    struct ParameterBlock {
        std::vector<std::pair<std::string, float>> values;
        void readFrom(const engine::MeshRenderer& renderer) { values = renderer.parameters(); }
        void setFloat(const std::string& name, float value);
        void writeTo(engine::MeshRenderer& renderer) const;
    };

    int TotalUnlockCost = 0;
    std::string objKey;
    float payDuration = 2.5f;
    std::vector<engine::Ref<engine::SceneObject>> UnlockObjs;
    std::vector<engine::Ref<engine::SceneObject>> HideableObjs;
    std::vector<engine::Ref<engine::SceneObject>> UnlockedHideObjs;
    std::vector<engine::Ref<engine::SceneObject>> ZoomObjs;
    bool showOnStart = false;
    bool isUnlockNewFarm = false;
    int DebugIndex = 0;
    OnUnlocked onUnlocked;
    engine::Ref<engine::TextLabel> UnlockAmountText;
    engine::Ref<engine::MeshRenderer> frameSR;
    engine::Ref<engine::ParticleEffect> dropMoneyEffect;

    engine::Ref<engine::SceneObject> gameManager;
    int currentUnlockCost = 0;
    bool isPaidAll = false;
    bool isInContact = false;
    float contactTime = 0.0f;
    float requireTime = 1.0f;
    bool isCollecting = false;
    std::string remainKey;
    ParameterBlock materialPropertyBlock;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(engine::Volume& other) override;
    void onTriggerStay(engine::Volume& other) override;
    void onTriggerExit(engine::Volume& other) override;
    void onDeactivate() override;

    void SetAppear(bool withDelay);
    void AppearDelay();
    void CheckIfUnlocked();
    void HideEnviroment();
    bool CheckIfCompleted();
    int CheckIndex();
    void SetDisplayGraphic();
    void StartReduceMoney();
    engine::Sequence DeductMoneyCoro(int target);
    void FullPaid();
    void Appear();
    engine::Sequence AppearEffect(float speed, engine::Ref<engine::SceneObject> object);
    void SessionSkipped();
    void DebugSkip();

private:
    MoneyManager* moneyManager();
    Player* farmerBehind(const engine::Volume& other) const;
    float balance();
    void loadRemaining();
    void storeRemaining();

    engine::Ref<MoneyManager> money_;
    engine::SequenceHandle pass_;
    // The farmer may touch the zone with more than one of its volumes; it is in while any is.
    int farmerVolumesInside_ = 0;
};

} // namespace farmstead
