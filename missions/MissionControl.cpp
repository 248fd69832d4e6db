// The position read at start is the number of missions passed: a negative one reads as 0 and
// one beyond the list shows no mission. A reward passed but not pressed is kept as a flag
// beside the position and paid from the passed mission's own panel, so a damaged store can
// never pay more than that mission's reward, nor pay it twice.
#include "missions/MissionControl.h"

#include "core/RunStatistics.h"
#include "core/SaveKeys.h"
#include "core/SoundManager.h"
#include "economy/MoneyManager.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "missions/MissionContentControl.h"
#include "selling/TruckManager.h"

namespace farmstead {

namespace {

// Walks the player through the list of mission panels: ShowCurrentMission opens a panel and sets
// it up, the panel calls MissionPassed when its goal is reached, and RewardButtonPressed pays and
// schedules the next. currentMissionIndex advances when a mission passes, not when its reward is
// taken, so while the reward button waits the passed panel sits at the index minus 1. Delayed
// calls drive the hand, the next mission and the folding of the panel into a button, so the order
// of cancelling and scheduling matters.
IntKey pendingKey(const std::string& name) {
    return {name, 0, 0, 1, OutOfRange::Default};
}

void play(const engine::SoundClip* SoundManager::*clip) {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySingle(sound->*clip);
}

} // namespace

void MissionControl::fields(engine::FieldVisitor& v) {
    v.field("MissionPanels", MissionPanels);
    v.field("rewardButton", rewardButton);
    v.field("handObj", handObj);
    v.field("MissionButton", MissionButton);
    v.field("truckManager", truckManager);
    v.field("DailyRewardButton", DailyRewardButton);
    v.field("keystring", keystring);
}

// onFirstFrame reads a component from the passed mission's panel without testing the entry first,
// so it relies on this check to refuse empty entries.
std::string MissionControl::checkContent() const {
    if (keystring.empty()) return "field 'keystring': the key the position is saved under";
    for (std::size_t i = 0; i < MissionPanels.size(); ++i)
        if (!MissionPanels[i] || !MissionPanels[i]->getComponent<MissionContentControl>())
            return "field 'MissionPanels': entry " + std::to_string(i) + " is no mission panel";
    return {};
}

void MissionControl::onFirstFrame() {
    moneyManager = engine::Ref<MoneyManager>(world().findFirst<MoneyManager>());
    totalMissions = static_cast<int>(MissionPanels.size());
    for (auto& panel : MissionPanels)
        if (panel) panel->setActive(false);
    if (rewardButton) rewardButton->setActive(false);
    if (handObj) handObj->setActive(false);
    if (MissionButton) MissionButton->setActive(false);
    GetSavedMission();
    const bool pending = SaveKeys::readFlag(world(), pendingKey(pendingRewardKey()));
    // The index already counts the passed mission: a saved 3 takes the reward from panel 2. An
    // index of 0, or one above the number of panels, has no such panel, so the flag is cleared
    // below instead.
    if (pending && currentMissionIndex >= 1 && currentMissionIndex <= totalMissions) {
        // Passed before the game ended, its reward still waiting for the press.
        if (auto* passed = MissionPanels[currentMissionIndex - 1]->getComponent<MissionContentControl>())
            currentRewardAmount = passed->rewardAmount;
        ShowRewardButton();
        if (currentMissionIndex == 1) callLater(&MissionControl::ShowHand, 1.0);
    } else {
        if (pending) SaveKeys::write(world(), pendingKey(pendingRewardKey()), 0);
        if (currentMissionIndex < totalMissions) ShowCurrentMission();
    }
    // The >= catches up when a saved game starts beyond the threshold; ShowCurrentMission tests ==
    // because it only has to act on the mission where the threshold is reached.
    if (currentMissionIndex >= trucksAppearIndex) activateTrucks();
    showDailyRewardButton(currentMissionIndex >= DailyRewardMissionIndex);
}

void MissionControl::GetSavedMission() {
    currentMissionIndex = SaveKeys::read(world(), SaveKeys::missionkey(keystring));
}

MissionContentControl* MissionControl::currentMission() const {
    if (!currentMissionPanel || !currentMissionPanel->activeFlag()) return nullptr;
    return currentMissionPanel->getComponent<MissionContentControl>();
}

bool MissionControl::rewardShown() const {
    return rewardButton && rewardButton->activeFlag();
}

void MissionControl::activateTrucks() {
    if (truckManager) truckManager->object().setActive(true);
}

void MissionControl::showDailyRewardButton(bool show) {
    if (DailyRewardButton) DailyRewardButton->setActive(show);
}

void MissionControl::ShowCurrentMission() {
    // A hide timer left from before would otherwise fold away the panel opened here.
    cancelAllCallsLater();
    if (currentMissionIndex < 0 || currentMissionIndex >= totalMissions) return;
    currentMissionPanel = MissionPanels[currentMissionIndex];
    if (MissionButton) MissionButton->setActive(false);
    if (currentMissionPanel) {
        // Opened before the setup, because ShowProgression calls back into MissionContentActive
        // when it finds the panel hidden.
        currentMissionPanel->setActive(true);
        if (auto* content = currentMissionPanel->getComponent<MissionContentControl>())
            content->MissionSetup(*this);
    }
    if (currentMissionIndex >= hideMissionPoint)
        callLater(&MissionControl::ShowMissionButton, hideMissionTime);
    if (currentMissionIndex == trucksAppearIndex) activateTrucks();
    if (currentMissionIndex == DailyRewardMissionIndex) showDailyRewardButton(true);
    world().analytics().missionStart("Mission_" + std::to_string(currentMissionIndex + 1));
}

void MissionControl::MissionPassed(int rewardAmount) {
    world().analytics().missionComplete("Mission_" + std::to_string(currentMissionIndex + 1),
                                        std::to_string(rewardAmount));
    // Stops a pending ShowMissionButton from bringing the mission button back. It has to precede
    // the callLater for the hand, which it would cancel too.
    cancelAllCallsLater();
    currentRewardAmount = rewardAmount;
    if (currentMissionIndex == 0) callLater(&MissionControl::ShowHand, 1.0);
    if (currentMissionPanel) currentMissionPanel->setActive(false);
    if (MissionButton) MissionButton->setActive(false);
    // The analytics and the first-mission test above need the old index: the first mission is 0
    // there and 1 by the time RewardButtonPressed hides the hand.
    ++currentMissionIndex;
    SaveKeys::write(world(), SaveKeys::missionkey(keystring), currentMissionIndex);
    SaveKeys::write(world(), pendingKey(pendingRewardKey()), 1);
    RunStatistics::of(world()).missionPassed();
    ShowRewardButton();
    play(&SoundManager::audio_missionCompleted);
}

void MissionControl::ShowRewardButton() {
    if (rewardButton) rewardButton->setActive(true);
}

void MissionControl::RewardButtonPressed() {
    if (!rewardShown()) return; // one press pays one reward
    if (currentMissionIndex == 1) HideHand();
    rewardButton->setActive(false);
    // Cleared before the money is added, so a game closed in between doesn't find the flag and pay
    // again.
    SaveKeys::write(world(), pendingKey(pendingRewardKey()), 0);
    if (MoneyManager* money = moneyManager.get()) {
        engine::vec3 at{0};
        if (auto* rect = rewardButton->getComponent<engine::UiRect>())
            at = engine::vec3(rect->box().centre(), 0.0f);
        money->AddMoneyFromUI(at, currentRewardAmount);
    }
    // After the last mission nothing is scheduled: with 3 panels the index is then 3 and the list
    // ends.
    if (currentMissionIndex < totalMissions) callLater(&MissionControl::ShowCurrentMission, 1.0);
    play(&SoundManager::audio_button);
}

// Runs a second late, by which time the reward may have been taken, so the button is tested again.
void MissionControl::ShowHand() {
    if (handObj && rewardShown()) handObj->setActive(true);
}

void MissionControl::HideHand() {
    if (handObj) handObj->setActive(false);
}

// Hiding the panel leaves its event handlers in place, so the mission goes on counting behind the
// button.
void MissionControl::ShowMissionButton() {
    if (!currentMissionPanel) return;
    if (MissionButton) MissionButton->setActive(true);
    currentMissionPanel->setActive(false);
}

void MissionControl::MissionButtonPressed() {
    if (MissionButton) MissionButton->setActive(false);
    if (currentMissionPanel) currentMissionPanel->setActive(true);
    callLater(&MissionControl::ShowMissionButton, hideMissionTime);
}

void MissionControl::MissionContentActive() {
    MissionButtonPressed();
    // Also drops the timer MissionButtonPressed has just set, along with older ones, so a single
    // hide timer runs, counted from now.
    cancelAllCallsLater();
    callLater(&MissionControl::ShowMissionButton, hideMissionTime);
}

void MissionControl::DebugMissionPass() {
    if (MissionContentControl* mission = currentMission()) mission->MissionCompleted();
    // RewardButtonPressed returns at once unless the button is shown.
    if (rewardButton) rewardButton->setActive(true);
    RewardButtonPressed();
}

} // namespace farmstead
