// A start-up crab appears somewhere in the walking area facing sideways; a later one
// climbs out of its hole.
#include "farm/CrabControl.h"

#include "economy/MoneyManager.h"
#include "engine/AnimationController.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Player.h"
#include "presentation/AppearScript.h"

namespace farmstead {

void CrabControl::fields(engine::FieldVisitor& v) {
    v.field("walkingSpeed", walkingSpeed);
    v.field("turningSpeed", turningSpeed);
}

void CrabControl::Setup(engine::SceneObject* _playerObj, engine::SceneObject* _helperObj,
                        FarmManager* _farmManager, MoneyManager* _moneyManager, Production& hole,
                        float _price, engine::BoxVolume* walkingArea, bool isStartup) {
    playerObj = _playerObj;
    player = _playerObj ? _playerObj->getComponent<Player>() : nullptr;
    helperObj = _helperObj;
    farmManager = _farmManager;
    moneyManager = _moneyManager;
    parentHole = hole;
    price = _price;
    walkingAreaBox = walkingArea;
    if (isStartup) {
        const engine::vec3 p =
            walkingArea ? hole.GetRandomPointInsideCollider(*walkingArea) : hole.transform().position();
        transform().setPosition(engine::vec3(p.x, 0, p.z));
        transform().setRotation(engine::euler(0, -90, 0));
        AppearScript::giveTo(object());
    } else {
        if (auto* animator = object().findInTree<engine::AnimationController>(true))
            animator->crossFade("ClimbUp", 0.1f);
        transform().setLocalPosition(engine::vec3(0));
    }
}

} // namespace farmstead
