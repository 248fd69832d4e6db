// Farm start-up and switching: the saved farm is shown first; a switch hides behind the
// clouds for two seconds while the camera glides to the new farmer.
#include "core/GameManager.h"
#include "core/SaveKeys.h"

#include "core/FarmButtonControl.h"
#include "core/SoundManager.h"
#include "economy/OfflineMoneyRedDotChecker.h"
#include "economy/UnlockArea.h"
#include "engine/Camera.h"
#include "engine/FieldVisitor.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"

#include <algorithm>

namespace farmstead {

// Restores the saved farm on the first frame, then moves between farms when a button asks. Both
// paths set currentFarmType first and let SetNewCurrentFarm turn it into the current object and
// manager, which the later steps read. A switch runs as a timed sequence guarded by
// isInTransition, so a second one cannot replace the current farm halfway through. The panel
// handlers are separate from this and only toggle objects, time, sound and the red dot check.
void GameManager::fields(engine::FieldVisitor& v) {
    v.field("FarmObjs", FarmObjs);
    v.field("FarmManagers", FarmManagers);
    v.field("farmkey", farmkey);
    v.field("transitionTime", transitionTime);
    v.field("cloudAnimation", cloudAnimation);
    v.field("farmButtonControl", farmButtonControl);
    v.field("SettingPanel", SettingPanel);
    v.field("OfflineMoneyPanel", OfflineMoneyPanel);
    v.field("DailyRewardPanel", DailyRewardPanel);
    v.field("redDotChecker", redDotChecker);
}

// A farm needs both an object and a manager, so the shorter list decides. With 6 objects and 4
// managers the count is 4, and the valid indices are 0 to 3.
int GameManager::farmCount() const {
    return static_cast<int>(std::min(FarmObjs.size(), FarmManagers.size()));
}

// The order matters: ShowStartFarm uses the camera component found here and the farm type read by
// GetCurrentFarmIndex.
void GameManager::onFirstFrame() {
    if (engine::Camera* main = engine::Camera::main(world()))
        multipleTargetsCamera = main->getComponent<MultipleTargetsCamera>();
    GetCurrentFarmIndex();
    ShowStartFarm();
}

void GameManager::GetCurrentFarmIndex() {
    // The key's range is 0 to 5, so damaged or negative values have already become 0 and only the
    // upper bound is left to check.
    const int stored = SaveKeys::read(world(), SaveKeys::currentFarm(farmkey));
    // The key holds one of the six; a scene may still have fewer farms.
    if (stored >= farmCount()) {
        // Index 0 gets here only when the scene has no farms at all. Falling back from wheat to
        // wheat would be nothing to report.
        if (stored != 0)
            world().log().warning("the saved farm " + std::to_string(stored) +
                                  " does not exist; the wheat farm starts");
        currentFarmType = ProductionType::Wheat;
        return;
    }
    currentFarmType = static_cast<ProductionType>(stored);
}

// Writes the save only; currentFarmType and the visible farm stay as they are.
void GameManager::SetCurrentFarmIndex(ProductionType farmType) {
    SaveKeys::write(world(), SaveKeys::currentFarm(farmkey), static_cast<int>(farmType));
}

// Turns currentFarmType into the current object and manager. If the index has no entry in either
// list, it returns early and the previous farm stays current. The farm's object is activated here,
// while its manager is switched on separately by the callers, which lets a switch delay that part.
void GameManager::SetNewCurrentFarm() {
    const auto i = static_cast<std::size_t>(currentFarmType);
    if (i >= FarmObjs.size() || i >= FarmManagers.size()) return;
    if (FarmObjs[i]) FarmObjs[i]->setActive(true);
    currentFarmObj = FarmObjs[i];
    currentFarmManger = FarmManagers[i];
}

void GameManager::ShowStartFarm() {
    SetNewCurrentFarm();
    if (FarmManager* farm = currentFarmManger.get()) {
        farm->SetActive(true);
        if (multipleTargetsCamera && farm->player)
            multipleTargetsCamera->SwtichFarmPlayer(farm->player->transform(), true);
    }
    // Analytics counts levels from 1, so wheat, index 0, is reported as level 1.
    world().analytics().levelStart(static_cast<int>(currentFarmType) + 1);
}

// Presses during a switch or a camera zoom are dropped, not queued. So are presses on the current
// farm and on indices the scene lacks.
void GameManager::BtnFarmPressed(int index) {
    if (isInTransition) return;
    if (multipleTargetsCamera && multipleTargetsCamera->isCamZooming) return;
    if (index == static_cast<int>(currentFarmType)) return;
    if (index < 0 || index >= farmCount()) return;
    // The old index must be taken before the type is overwritten, since it gives the sweep
    // direction: from 1 to 4 passes true, from 4 to 1 passes false.
    const int old = static_cast<int>(currentFarmType);
    currentFarmType = static_cast<ProductionType>(index);
    SwitchFarm(index > old);
    SaveKeys::write(world(), SaveKeys::currentFarm(farmkey), index);
    if (farmButtonControl) farmButtonControl->SetSelectedButton(index, false);
}

// Expects currentFarmType to hold the new farm already, as both the sequence and the analytics
// call read it. The flag is raised before the sequence starts, so there is no gap in which another
// press is accepted.
void GameManager::SwitchFarm(bool toLeft) {
    isInTransition = true;
    startSequence(ShowCurrentFarmCoro(toLeft));
    world().analytics().levelStart(static_cast<int>(currentFarmType) + 1);
}

engine::Sequence GameManager::ShowCurrentFarmCoro(bool toLeft) {
    // The new farm has the higher index: the clouds sweep from right to left.
    if (cloudAnimation) cloudAnimation->play(toLeft ? "CloudAni_RightToLeft" : "CloudAni_LeftToRight");
    // Must come before SetNewCurrentFarm, which overwrites currentFarmManger; afterwards the farm
    // being left could no longer be reached from here.
    if (FarmManager* leaving = currentFarmManger.get()) leaving->SetActive(false);
    SetNewCurrentFarm();
    if (FarmManager* farm = currentFarmManger.get(); farm && farm->player && multipleTargetsCamera)
        multipleTargetsCamera->MoveToNewTarget(0.91f, farm->player->transform());
    co_await engine::waitSeconds(transitionTime);
    // The manager is fetched again after the wait because the reference may have become empty
    // meanwhile. The new farm's manager starts only now, and the flag is cleared last so buttons
    // work again once the farm is running.
    if (FarmManager* farm = currentFarmManger.get()) farm->SetActive(true);
    isInTransition = false;
}

void GameManager::SetNewFarmUnlocked() {
    if (farmButtonControl) farmButtonControl->SetUnlockedFarmIndex();
    world().analytics().levelComplete();
}

void GameManager::ShowSetting() {
    if (SettingPanel) SettingPanel->setActive(true);
    // A zero time scale holds scaled game time while the panel is open; HideSetting puts it back
    // to 1.
    world().time().timeScale = 0.0f;
    if (SoundManager* s = SoundManager::instance.get()) {
        s->PlaybuttonSound();
        s->PlayVibration_Light();
    }
}

void GameManager::HideSetting() {
    if (SettingPanel) SettingPanel->setActive(false);
    world().time().timeScale = 1.0f;
    if (SoundManager* s = SoundManager::instance.get()) s->PlaybuttonSound();
}

// The flag lets the panel open silently, for example when no button press caused it.
void GameManager::ShowOfflineMoneyPanel(bool withSound) {
    if (OfflineMoneyPanel) OfflineMoneyPanel->setActive(true);
    if (withSound)
        if (SoundManager* s = SoundManager::instance.get()) {
            s->PlaybuttonSound();
            s->PlayVibration_Light();
        }
}

void GameManager::CloseOfflineMoneyPanel() {
    if (OfflineMoneyPanel) OfflineMoneyPanel->setActive(false);
    if (SoundManager* s = SoundManager::instance.get()) s->PlaybuttonSound();
    // Runs after the panel is closed, so the red dot is worked out again from the state the panel
    // left behind.
    if (redDotChecker) redDotChecker->AvailiableIncomeCheck();
}

void GameManager::ShowDailyRewardPanel() {
    if (SoundManager* s = SoundManager::instance.get()) s->PlaybuttonSound();
    if (DailyRewardPanel) DailyRewardPanel->setActive(true);
}

void GameManager::CloseDailyRewardPanel() {
    if (DailyRewardPanel) DailyRewardPanel->setActive(false);
    if (SoundManager* s = SoundManager::instance.get()) s->PlaybuttonSound();
}

void GameManager::RestartGame() {
    const int index = world().activeScene().buildIndex();
    // A negative index means the scene is not one that can be loaded by number, so nothing
    // happens.
    if (index >= 0) world().loadScene(index);
}

// The pointer is converted to canvas coordinates before the hit test. It is static and takes the
// world, so code without a GameManager can ask.
bool GameManager::IsPointerOverUIObject(engine::World& world) {
    const engine::vec2 p = engine::screenToCanvas(world, world.input().pointerPosition);
    return !engine::raycastInterface(world, p).empty();
}

void GameManager::DebugNextFarm() {
    if (isInTransition) return;
    // The remainder wraps the last farm to the first: from 5, (5 + 1) % 6 gives 0. BtnFarmPressed
    // still applies its own checks.
    BtnFarmPressed((static_cast<int>(currentFarmType) + 1) % kFarmCount);
}

void GameManager::DebugSkip() {
    FarmManager* farm = currentFarmManger.get();
    if (!farm) return;
    engine::Transform* parent = farm->transform().parent();
    // The search starts at the manager's parent, if it has one, so areas placed beside the manager
    // are found as well as those below it.
    engine::SceneObject& root = parent ? parent->object() : farm->object();
    for (UnlockArea* area : root.findAllInTree<UnlockArea>(false)) {
        if (area->isActivated()) {
            area->FullPaid();
            // Stops at the first activated area, so one call pays for one area at most.
            return;
        }
    }
}

} // namespace farmstead
