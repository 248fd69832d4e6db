// Every panel of the game pops in when it opens, also behind the paused settings panel and at
// double game speed, and its first buttons give their little pop after it has landed.
#include "core/GameManager.h"
#include "engine/Ui.h"
#include "presentation/UIAppearScript.h"
#include "presentation/UIPopUpEffect.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace farmstead {
namespace {

using engine::vec3;

struct PanelCase {
    const char* path;
    const char* button; // a child that pops after the panel landed
};

const PanelCase kPanels[] = {
    {"/Canvas/SettingPanel", "/Canvas/SettingPanel/CloseButton"},
    {"/Canvas/WheatUpgradeMenu", "/Canvas/WheatUpgradeMenu/PlayerSpeed"},
    {"/Canvas/WheatEquipmentMenu", "/Canvas/WheatEquipmentMenu/First"},
    {"/Canvas/OfflineMoneyPanel", "/Canvas/OfflineMoneyPanel/WheatIncome"},
    {"/Canvas/DailyRewardPanel", "/Canvas/DailyRewardPanel/CloseButton"},
};

class GamePanelsMotionTest : public ::testing::TestWithParam<PanelCase> {
protected:
    void SetUp() override {
        w.open("GameScene");
        w.frames(1);
    }
    vec3 scaleOf(const std::string& path) { return w.find(path).transform().localScale(); }
    // Opens the panel and watches it for `seconds` of real time: whether it started small,
    // whether the button grew past its size, and where both ended.
    void watch(const PanelCase& c, double seconds) {
        w.find(c.path).setActive(true);
        startedSmall = scaleOf(c.path).x < 0.25f;
        buttonGrew = false;
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            w.frames(1);
            buttonGrew = buttonGrew || scaleOf(c.button).x > 1.02f;
        }
    }
    testing::HeadlessWorld w;
    bool startedSmall = false, buttonGrew = false;
};

TEST_P(GamePanelsMotionTest, PopsInOnRealTimeAtAnyGameSpeed) {
    for (float timeScale : {1.0f, 0.0f, 2.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        w.world().time().timeScale = timeScale;
        watch(GetParam(), 1.6);
        EXPECT_TRUE(startedSmall);
        EXPECT_TRUE(buttonGrew);
        EXPECT_EQ(scaleOf(GetParam().path), vec3(1.0f));
        EXPECT_EQ(scaleOf(GetParam().button), vec3(1.0f));
        w.find(GetParam().path).setActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, GamePanelsMotionTest, ::testing::ValuesIn(kPanels), [](const auto& info) {
    std::string name = info.param.path;
    return name.substr(name.rfind('/') + 1);
});

TEST(GamePanelsMotion, TheSettingsButtonPausesTheGameWhileItsPanelPopsIn) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    w.frames(1);
    ASSERT_TRUE(w.get<engine::Button>("/Canvas/SettingsButton").press());
    EXPECT_EQ(w.world().time().timeScale, 0.0f);
    const double before = w.world().time().gameSeconds;
    w.seconds(0.6);
    EXPECT_EQ(w.world().time().gameSeconds, before) << "the game is paused";
    EXPECT_EQ(w.find("/Canvas/SettingPanel").transform().localScale(), vec3(1.0f));
}

TEST(GamePanelsMotion, EachMissionPopsWhenItBecomesTheCurrentOne) {
    testing::HeadlessWorld w;
    w.open("GameScene");
    w.frames(1);
    engine::SceneObject& mission = w.find("/Canvas/Missions/Panels/Mission02");
    mission.setActive(true);
    float biggest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        w.frames(1);
        biggest = std::max(biggest, mission.transform().localScale().x);
    }
    EXPECT_GT(biggest, 1.02f);
    EXPECT_EQ(mission.transform().localScale(), vec3(1.0f));
}

} // namespace
} // namespace farmstead
