// A customer of a customer line: walks to its slot, waits its turn, at the head shows its
// order and takes products from the output area through its processing show, is paid for,
// turns and walks away along world +x.
#pragma once

#include "core/GameTypes.h"
#include "engine/AnimationController.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/MeshRenderer.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

#include <string>
#include <vector>

namespace farmstead {

class Collected;
class CustomerManager;
class ProductOutArea;

class CustomerControl : public engine::Component {
public:
    // Configuration (on the template).
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<Collected> collected;
    engine::Ref<engine::SceneObject> bubble;
    engine::Ref<engine::TextLabel> orderText;
    engine::Ref<engine::Image> bubbleSprite;
    std::vector<std::string> productSprites;
    std::vector<engine::Color> SkinsMats;
    std::vector<engine::Color> ClothesMats;
    std::vector<engine::Color> PantsMats;
    engine::Ref<engine::MeshRenderer> skinRender;
    engine::Ref<engine::MeshRenderer> clothesRender;
    engine::Ref<engine::MeshRenderer> pantsRender;

    // Runtime.
    ProductionType productionType = ProductionType::Fish;
    float walkingSpeed = 3.0f;
    engine::Ref<CustomerManager> customerManager;
    engine::Ref<ProductOutArea> productOut;
    int minCap = 3;
    int maxCap = 10;
    int capacity = 0;
    int productCount = 0;
    bool isCompleted = false;
    bool isFirstCustomer = false;
    int queueSlot = -1;     // the slot it walks to or stands on
    bool isLeaving = false; // out of the line: paid, or walked off unserved
    engine::vec3 moveOutPos{0, 0, 0};
    engine::SequenceHandle moveCoro;
    engine::SequenceHandle productOutCoro;

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onFirstFrame() override;

    void SetColor();
    void SetData(CustomerManager& _CustomerManager, float _movingSpeed, ProductOutArea& _productOut);
    void SetOrderText();
    void MoveIn(engine::vec3 startPos, engine::vec3 targetPos);
    void ReQueue(engine::vec3 targetPos);
    void AddResources(engine::SceneObject& _res);
    void ReceiveProduction(engine::SceneObject& obj) { AddResources(obj); }
    void OrderComplete();
    // The area or its money pile is gone: nothing can be bought nor paid, so the customer
    // gives up its place and walks off with nothing.
    void LeaveUnserved();

    engine::Sequence MoveInCorotine(engine::vec3 startPos, engine::vec3 targetPos, bool _isFirstCustomer);
    engine::Sequence MoveOutCorotine();
    engine::Sequence ProductOutCheck();
    engine::Sequence RotateTowardsTarget(engine::vec3 targetPos);

private:
    bool canBuy() const;
    // The order is drawn once, before the first frame or, at the latest, when the customer
    // first checks the area (a head that arrives at once may check before its first frame).
    void drawOrder();
    bool orderDrawn = false;
    void trigger(const char* name);
};

} // namespace farmstead
