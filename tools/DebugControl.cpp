// The speed steps are a quarter each and stop at 0: a negative time scale would run the game
// backwards. A reset of all progress first writes what the store holds to
// "<store>.before-reset-YYYYMMDD-HHMMSS" beside it, and resets nothing when that copy cannot
// be written, so a tap by mistake loses nothing.
#include "tools/DebugControl.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/SaveKeys.h"
#include "economy/MoneyManager.h"
#include "engine/FieldVisitor.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/WallClock.h"
#include "engine/World.h"
#include "missions/MissionControl.h"
#include "tools/ToolSwitches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace farmstead {

namespace fs = std::filesystem;

// Drives the tuning overlay: onCreate switches it off in a run without the debug switch,
// onFirstFrame fills the labels and applies the stored speed, and onFrame watches the toggle key.
// The buttons then act through the save store, the scene loader and the money, farm and mission
// objects. Speed changes all pass through setSpeed, which keeps the field, the label, the store
// and the time scale in step. Resets that touch the store save it before DataManager loads again,
// so that it reads the new state.
void DebugControl::fields(engine::FieldVisitor& v) {
    v.field("DebugMenu", DebugMenu);
    v.field("DebugButton", DebugButton);
    v.field("TimeText", TimeText);
    v.field("lvText", lvText);
    v.field("speedText", speedText);
    v.field("gameManager", gameManager);
    v.field("moneyManager", moneyManager);
    v.field("toggleKey", toggleKey);
}

void DebugControl::onCreate() {
    // Without --debug the overlay and its button are not there at all, and the panel does
    // nothing (the stored speed included); the showcase controls beside it have a switch of their own.
    if (world().gameService<ToolSwitches>().debug) return;
    if (DebugButton) DebugButton->setActive(false);
    if (DebugMenu) DebugMenu->setActive(false);
    setEnabled(false);
}

void DebugControl::onFirstFrame() {
    // Build indices start at 0 and the shown number at 1: the scene with index 0 reads "1", and
    // the loads below subtract the 1 again.
    currentLv = world().activeScene().buildIndex() + 1;
    // At least 1, for std::clamp needs an upper bound that is not below its lower one.
    maxLv = std::max(1, world().buildSceneCount());
    showLevel();
    // Not stored again, as the value has just come from the store.
    setSpeed(SaveKeys::read(world(), SaveKeys::gameSpeed()), false);
    StartCountTime();
}

void DebugControl::onFrame() {
    if (!world().gameService<ToolSwitches>().debug) return;
    const bool down = world().input().keyDown(toggleKey);
    if (down && !keyWasDown_) BtnToggle();
    keyWasDown_ = down;
}

// With a store that has no file there is nothing to copy. The text returned then only has to be
// non-empty, since the caller takes an empty one as a failure and stops.
std::string DebugControl::keepCopyOfSave() {
    engine::Preferences& prefs = world().prefs();
    if (prefs.file().empty()) return "in memory";
    const engine::DateTime now = world().clock().now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year() % 10000, now.month(),
                  now.day(), now.hour(), now.minute(), now.second());
    const std::string base = prefs.file().string() + ".before-reset-" + stamp;
    std::string candidate = base;
    std::error_code ec;
    // A second reset within the same second gets "-2" after its name, the next "-3", so no earlier
    // copy is overwritten. symlink_status does not follow links, so even a link that points
    // nowhere counts as a name in use.
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = base + "-" + std::to_string(n);
    return prefs.writeCopy(candidate) ? candidate : std::string();
}

void DebugControl::BtnResetAll() {
    const std::string copy = keepCopyOfSave();
    if (copy.empty()) {
        world().log().error("Debug: progress not reset, for its copy could not be written");
        return;
    }
    world().log().info(world().prefs().file().empty()
                           ? std::string("Debug: progress reset")
                           : "Debug: progress reset; what it was is kept in " + copy);
    // Deleting comes only after the copy has succeeded, and saving before the load, so the file
    // and the data in memory both start from the emptied store.
    world().prefs().deleteAll();
    world().prefs().save();
    if (DataManager* data = DataManager::instance.get()) data->Load();
}

// Clears the stored money only; other progress stays. The scene is loaded again last, so its
// objects start after DataManager has taken in the zero.
void DebugControl::BtnResetLv() {
    SaveKeys::write(world(), SaveKeys::currentMoney(), 0);
    world().prefs().save();
    if (DataManager* data = DataManager::instance.get()) data->Load();
    world().loadScene(world().activeScene().buildIndex());
}

void DebugControl::BtnResetUpgrade() {
    world().prefs().save();
    if (DataManager* data = DataManager::instance.get()) data->Load();
    world().loadScene(world().activeScene().buildIndex());
}

void DebugControl::BtnHide() {
    if (DebugMenu) DebugMenu->setActive(false);
}

void DebugControl::BtnShow() {
    if (DebugMenu) DebugMenu->setActive(true);
}

void DebugControl::BtnToggle() {
    if (DebugMenu) DebugMenu->setActive(!DebugMenu->activeFlag());
}

void DebugControl::BtnRestart() {
    world().loadScene(world().activeScene().name());
}

void DebugControl::BtnStartover() {
    world().loadScene(world().activeScene().name());
}

void DebugControl::AddMoney(int amount) {
    if (MoneyManager* money = moneyManager.get()) money->AddMoney(static_cast<float>(amount));
}

void DebugControl::ResetMoney() {
    if (MoneyManager* money = moneyManager.get()) money->ResetMoney();
}

// Drops a tick that is still waiting before starting anew; otherwise a second start would leave
// two chains running and the counter would gain 2 a second. The first tick counts at once, so a
// new counter shows 1 straight away.
void DebugControl::StartCountTime() {
    cancelCallLater(&DebugControl::countTick);
    countTick();
}

// The tick is the one delayed call this class makes, so cancelling all of them stops just the
// counter. currentTime is kept, and a later start counts on from it.
void DebugControl::StopCountTime() {
    cancelAllCallsLater();
}

void DebugControl::countTick() {
    UpdateTime();
    callLater(&DebugControl::countTick, 1.0);
}

void DebugControl::UpdateTime() {
    ++currentTime;
    if (TimeText) TimeText->text = std::to_string(currentTime);
}

void DebugControl::LevelUp() {
    ++currentLv;
    // Going up wraps round: with five scenes, 5 becomes 6 and then 1. LevelDown does not wrap; at
    // 1 it stays there and loads the first scene again.
    if (currentLv > maxLv) currentLv = 1;
    currentLv = std::clamp(currentLv, 1, maxLv);
    showLevel();
    world().loadScene(currentLv - 1);
}

void DebugControl::LevelDown() {
    currentLv = std::clamp(currentLv - 1, 1, maxLv);
    showLevel();
    world().loadScene(currentLv - 1);
}

void DebugControl::SpeedUp() {
    setSpeed(gameSpeed + 0.25f, true);
}

void DebugControl::SpeedDown() {
    setSpeed(gameSpeed - 0.25f, true);
}

void DebugControl::NextSection() {
    if (GameManager* manager = gameManager.get()) manager->DebugNextFarm();
}

void DebugControl::Skip() {
    if (GameManager* manager = gameManager.get()) manager->DebugSkip();
}

void DebugControl::MissionSkip() {
    if (MissionControl* missions = world().findFirst<MissionControl>()) missions->DebugMissionPass();
}

// Two decimals with the idle ones cut: 1.25 stays "1.25", 1.50 becomes "1.5", and 1.00 becomes
// "1." and then "1". The zeros stop at the point, so 10.00 gives "10" and not "1".
std::string DebugControl::speedLabel(float speed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(speed));
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

void DebugControl::setSpeed(float speed, bool store) {
    // The finite test comes first because std::max(0, NaN) gives 0, which would freeze the game,
    // and infinity would pass through. Stepping down from 0.25 gives 0, and a further step stays
    // there.
    gameSpeed = std::isfinite(speed) ? std::max(0.0f, speed) : 1.0f;
    if (speedText) speedText->text = speedLabel(gameSpeed);
    if (store) SaveKeys::write(world(), SaveKeys::gameSpeed(), gameSpeed);
    world().time().timeScale = gameSpeed;
}

void DebugControl::showLevel() {
    if (lvText) lvText->text = std::to_string(currentLv);
}

} // namespace farmstead
