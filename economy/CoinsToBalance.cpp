// The money manager sits on the object tagged "GameManager"; without it no coins fly.
#include "economy/CoinsToBalance.h"

#include "economy/MoneyManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace farmstead {

void CoinsToBalance::onFirstFrame() {
    engine::SceneObject* manager = world().findByTag("GameManager");
    if (auto* money = manager ? manager->getComponent<MoneyManager>() : nullptr)
        money->ShowCoinsFrom(transform().position(), coins);
}

} // namespace farmstead
