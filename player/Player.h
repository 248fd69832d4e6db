// The farmer the player steers: moves its body under the joystick relative to the camera's
// heading, turns to face where it goes, drives its figure's animations, carries its stack,
// rides the vehicle chosen at the shop and, on the fishing farm, jumps into and out of the
// water.
#pragma once

#include "core/GameTypes.h"
#include "engine/AnimationController.h"
#include "engine/Body.h"
#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/Joystick.h"
#include "engine/SceneObject.h"
#include "engine/Volume.h"

#include <string>
#include <vector>

namespace farmstead {

class Collected;
class PierControl;

enum class PlayerStatus { Idle, Moving, Harvest };
enum class WaterDirection {
    None,
    Forward,
    Backward,
    Left,
    Right,
    Forward_Left,
    Forward_Right,
    Backward_Left,
    Backward_Right
};

class Player : public engine::Component {
public:
    // Configuration.
    ProductionType productionType = ProductionType::Wheat;
    float haverstAniTime = 0.5f;
    engine::Template waterSplashEffect;
    std::vector<engine::Ref<engine::SceneObject>> equipments;
    engine::Ref<engine::SceneObject> equipment_0;
    engine::Ref<engine::SceneObject> charObj;
    engine::vec3 char_Pos_lv2{0, 0, 0};
    engine::vec3 char_Pos_lv3{0, 0, 0};
    engine::Ref<engine::Volume> normalCollider;
    engine::Ref<engine::Volume> trolleyCollider;
    engine::Ref<engine::Volume> carCollider;
    engine::Ref<engine::Transform> EggMachineTransform;
    engine::Ref<engine::ClipPlayer> CrabCarAni;
    engine::Ref<engine::ParticleEffect> vacumnEffect;
    engine::Ref<Collected> collected;
    engine::Ref<engine::AnimationController> animator;

    // Runtime.
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<engine::Transform> cameraTransform;
    float cameraAngle = 0.0f;
    engine::Ref<engine::Body> rb;
    PlayerStatus playerStatus = PlayerStatus::Idle;
    float speed = 0.0f;
    float orignalSpeed = 0.0f;
    bool isZooming = false;
    // Set for the whole of a water jump; a camera zoom that ends meanwhile clears isZooming,
    // and this keeps the stick and the water edges off the farmer until it has landed.
    bool inWaterJump = false;
    bool inHaverst = false;
    bool isActive = false;
    bool isInWater = false;
    int equipmentLv = 0;
    int capacity = 0;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onCreate() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;

    void SetActive(bool _isActive);
    void UpdateSpeed(float _speed, int lv);
    void UpdateCapacity(int _capacity);
    void SetEquipment(int index);
    void InHaverst();
    void UnHaverstAni();
    void VacumnOn();
    void VacumnOff();
    void JumpInWater(WaterDirection jumpDirection, PierControl& pier) { JumpInWater(jumpDirection, &pier); }
    void JumpOffWater(WaterDirection jumpDirection, PierControl& pier) { JumpOffWater(jumpDirection, &pier); }
    // Without a pier the farmer swims.
    void JumpInWater(WaterDirection jumpDirection, PierControl* pier);
    void JumpOffWater(WaterDirection jumpDirection, PierControl* pier);
    // Neither the stick nor a water edge moves the farmer now.
    bool isHeld() const { return isZooming || inWaterJump; }
    void SetBoatCollider(bool isOn);
    engine::Sequence JumpInWaterCoro(WaterDirection jumpDirection, engine::Ref<PierControl> pier);
    engine::Sequence JumpOffWaterCoro(WaterDirection jumpDirection, engine::Ref<PierControl> pier);

    // The camera heading in degrees: from world forward to the flattened view direction.
    static float headingOf(engine::vec3 forward);
    static float jumpInHeading(WaterDirection direction);
    static float jumpOutHeading(WaterDirection direction);
    static float speedFactor(ProductionType type, int level);

private:
    bool walkAnimationApplies() const;
    void trigger(const std::string& name);
    void resetTrigger(const std::string& name);
    void setFloat(const std::string& name, float value);
    void idleReset();
    void pose(const std::string& name);
    void turnToHeading(float degrees);
    void splash(bool doubled);
    const engine::quat& cameraTurn();

    // The stick turned by the camera heading, rebuilt only when the heading changes.
    float turnAngle_ = 0.0f;
    engine::quat turn_{1, 0, 0, 0};
    bool haveTurn_ = false;
};

} // namespace farmstead
