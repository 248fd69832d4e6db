// A crab of a crab hole. For now it takes what its hole gives it and takes its first
// place; its walking and being caught come with the animals.
#pragma once

#include "engine/BoxVolume.h"
#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

namespace farmstead {

class FarmManager;
class MoneyManager;
class Player;
class Production;

class CrabControl : public engine::Component {
public:
    float walkingSpeed = 1.0f;
    float turningSpeed = 1.0f;
    bool isCaught = false;
    float price = 0.0f;
    engine::Ref<engine::SceneObject> playerObj;
    engine::Ref<Player> player;
    engine::Ref<engine::SceneObject> helperObj;
    engine::Ref<Production> parentHole;
    engine::Ref<engine::BoxVolume> walkingAreaBox;
    engine::Ref<FarmManager> farmManager;
    engine::Ref<MoneyManager> moneyManager;

    void fields(engine::FieldVisitor& v) override;
    void Setup(engine::SceneObject* _playerObj, engine::SceneObject* _helperObj, FarmManager* _farmManager,
               MoneyManager* _moneyManager, Production& hole, float _price, engine::BoxVolume* walkingArea,
               bool isStartup);
};

} // namespace farmstead
