// The marker lives from going away to coming back: the first return consumes it, so the focus
// and the resume that arrive together open the panel once. A game started anew is a return too:
// quitting went to the background last.
#include "economy/OfflineMoneyChecker.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace farmstead {

void OfflineMoneyChecker::fields(engine::FieldVisitor& v) {
    v.field("gameManager", gameManager);
    v.field("offlineBonusView", offlineBonusView);
}

void OfflineMoneyChecker::onFirstFrame() {
    if (!gameManager) gameManager = getComponent<GameManager>();
    CheckQuitDuration();
}

void OfflineMoneyChecker::onApplicationFocus(bool focused) {
    if (focused)
        CheckQuitDuration();
    else
        markQuit();
}

void OfflineMoneyChecker::onApplicationPause(bool paused) {
    if (paused)
        markQuit();
    else
        CheckQuitDuration();
}

void OfflineMoneyChecker::markQuit() {
    SaveKeys::write(world(), SaveKeys::dataquit(), DataManager::DateText(world().clock().now()));
}

void OfflineMoneyChecker::CheckQuitDuration() {
    const TextKey key = SaveKeys::dataquit();
    if (!world().prefs().hasKey(key.name)) return;
    const std::string text = SaveKeys::read(world(), key);
    if (text.empty()) return;
    engine::DateTime left;
    // A date that cannot be read, or one still ahead (the clock was turned back), is no absence.
    if (DataManager::ReadDate(text, left)) {
        const engine::DateTime now = world().clock().now();
        if (now > left && (now - left).seconds > minRewardTime) ShowOfflineMoney();
    }
    world().prefs().deleteKey(key.name);
}

void OfflineMoneyChecker::ShowOfflineMoney() {
    if (offlineBonusView) offlineBonusView->setActive(true);
    if (gameManager) gameManager->ShowOfflineMoneyPanel(false);
}

} // namespace farmstead
