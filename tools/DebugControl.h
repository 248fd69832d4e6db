// The debug overlay of the people who tune the game: a play-time counter, the scene number,
// the game speed, and buttons that reset progress, reload scenes, give or take money, switch
// farms, pay the offered area and pass the current mission. Every action goes through the
// same code a player's action does. It only exists in a run started with --debug; F1 or its
// small button at the foot of the screen shows and hides the menu.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Ui.h"

#include <string>

namespace farmstead {

class GameManager;
class MoneyManager;

class DebugControl : public engine::Component {
public:
    engine::Ref<engine::SceneObject> DebugMenu;
    engine::Ref<engine::SceneObject> DebugButton; // shows and hides the menu
    engine::Ref<engine::TextLabel> TimeText;
    engine::Ref<engine::TextLabel> lvText;
    engine::Ref<engine::TextLabel> speedText;
    int currentTime = 0;
    int currentLv = 1;
    int maxLv = 1;
    float gameSpeed = 1.0f;
    engine::Ref<GameManager> gameManager;
    engine::Ref<MoneyManager> moneyManager;
    std::string toggleKey = "f1";

    void fields(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    void BtnResetAll();
    void BtnResetLv();
    void BtnResetUpgrade();
    void BtnHide();
    void BtnShow();
    void BtnToggle();
    void BtnRestart();
    void BtnStartover();
    void AddMoney(int amount);
    void ResetMoney();
    void StartCountTime();
    void StopCountTime();
    void UpdateTime();
    void LevelUp();
    void LevelDown();
    void SpeedUp();
    void SpeedDown();
    void NextSection();
    void Skip();
    void MissionSkip();

    // "1.25": the speed as the labels show it.
    static std::string speedLabel(float speed);

private:
    void countTick();
    void setSpeed(float speed, bool store);
    void showLevel();
    // The path of the copy a reset keeps, or empty when the copy could not be written.
    std::string keepCopyOfSave();
    bool keyWasDown_ = false;
};

} // namespace farmstead
