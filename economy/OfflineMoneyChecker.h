// Time away: the moment the game goes to the background is saved, and a return after more than
// ten minutes opens the income panel with its welcome-back bonus.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace farmstead {

class GameManager;

class OfflineMoneyChecker : public engine::Component {
public:
    static constexpr int minRewardTime = 600;
    engine::Ref<GameManager> gameManager;
    // The bonus view of the income panel, shown only when the panel opens for a return.
    engine::Ref<engine::SceneObject> offlineBonusView;

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

    void CheckQuitDuration();
    void ShowOfflineMoney();

private:
    void markQuit();
};

} // namespace farmstead
