// A crab of a crab hole. It climbs out of its hole (or is there from the start), scuttles
// sideways from one random spot of its walking area to the next, and is caught when the
// farmer or the harvest helper touches its catch volume: it flips over, is tossed up, flies
// to whoever caught it and is gone.
#pragma once

#include "engine/AnimationController.h"
#include "engine/BoxVolume.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Volume.h"

namespace farmstead {

class FarmManager;
class MoneyManager;
class Player;
class Production;

class CrabControl : public engine::Component {
public:
    float walkingSpeed = 1.0f;
    float turningSpeed = 1.0f;
    engine::Ref<engine::Volume> detector;
    bool isCaught = false;
    float price = 0.0f;
    engine::Ref<engine::AnimationController> animator;
    engine::Ref<engine::SceneObject> playerObj;
    engine::Ref<Player> player;
    engine::Ref<engine::SceneObject> helperObj;
    engine::Ref<Production> parentHole;
    engine::Ref<engine::BoxVolume> walkingAreaBox;
    engine::Ref<FarmManager> farmManager;
    engine::Ref<MoneyManager> moneyManager;

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onTriggerEnter(engine::Volume& other) override;
    void Setup(engine::SceneObject* _playerObj, engine::SceneObject* _helperObj, FarmManager* _farmManager,
               MoneyManager* _moneyManager, Production& hole, float _price, engine::BoxVolume* walkingArea,
               bool isStartup);
    void BeingCaught(bool toHelper);
    engine::vec3 GetRandomPointInsideCollider(const engine::BoxVolume& box);
    engine::Sequence CrabMovementCoro(bool isStartUp);
    void UpdatePrice(float _price) { price = _price; }
    engine::Sequence FlyToPlayer(engine::Ref<engine::SceneObject> looseObj, float waitTime, bool toHelper);
    engine::Sequence LookAtCoro(engine::quat targetQuaternion);
};

} // namespace farmstead
