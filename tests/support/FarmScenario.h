// One farm of the shipped game played from a save that has reached it, on a phone-sized
// screen: the farmer, the joystick and a finger for the menus, and the moves the farm
// scenarios share (walking up to a station to buy, chasing what runs, hiring the helper).
#pragma once

#include "economy/UpgradeRoom.h"
#include "engine/Component.h"
#include "engine/Joystick.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "missions/MissionControl.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "presentation/MultipleTargetsCamera.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "support/HeadlessWorld.h"
#include "support/Playing.h"
#include "support/Tapping.h"
#include "tools/Autoplay.h"
#include "workers/Helper.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <utility>

namespace farmstead::testing {

// Where the mission of this name stands in the game's list, read from the shipped scene; -1
// when it is not listed.
inline int missionPosition(const std::string& name) {
    HeadlessWorld probe;
    probe.open("GameScene");
    const auto& panels = probe.get<MissionControl>("/Canvas/Missions").MissionPanels;
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i] && panels[i]->name == name) return static_cast<int>(i);
    return -1;
}

class FarmScenario : public ::testing::Test {
protected:
    // `farmIndex` in the farm buttons' order; `kind` as the farm's objects and menus are
    // named ("Fish" for /FishFarm, /Canvas/FishUpgradeMenu and the "fishzone" keys).
    FarmScenario(int farmIndex, std::string kind) : farmIndex_(farmIndex), kind_(std::move(kind)) {}

    // The farm opened from a save that has reached it (and whatever the test saved).
    virtual void openFarm() {
        w.prefs().setInt("keyunlockedfarm", farmIndex_);
        w.prefs().setInt("keycurrentfarm", farmIndex_);
        w.open("GameScene");
        w.world().screen() = {540, 960};
        w.frames(2);
        farm = &w.get<FarmManager>("/" + kind_ + "Farm");
        farmer = farm->player.get();
        stick = &w.get<engine::Joystick>("/Joystick");
        ASSERT_NE(farmer, nullptr);
        ASSERT_TRUE(farmer->isActive);
    }

    // A save with the first two zones paid, where the helper's hut stands, and money to
    // spend; the farm opened from it.
    void openFarmWithHut() {
        std::string key = kind_;
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        w.prefs().setInt(key + "zone1", 2);
        w.prefs().setInt(key + "zone2", 2);
        w.prefs().setInt("currentMoney", 5000);
        openFarm();
    }

    // The stations a round of play goes through, from the harvest to the pay, and the
    // farmer's stack that carries the goods between them.
    struct Stations {
        Warehouse& yard;
        ProductOutArea& out;
        MoneyZone& pile;
        Collected& stack;
    };
    Stations stations() const {
        return {*farm->warehouse, *farm->productOut, *farm->productOut->moneyZone, *farmer->collected};
    }

    // The ripe produce (a grown plant, a fish, a woolly sheep, a laid egg) nearest the
    // farmer, or none.
    Production* nearestRipe() {
        Production* best = nullptr;
        float bestDistance = 1e9f;
        for (auto& spot : farm->allFields) {
            if (!spot || !spot->isBorn || !spot->object().isActiveInTree()) continue;
            engine::vec3 d = spot->transform().position() - farmer->transform().position();
            d.y = 0;
            if (glm::length(d) < bestDistance) bestDistance = glm::length(d), best = spot.get();
        }
        return best;
    }

    // Steers at the quarry where it stands each frame until `caught`, then lets go.
    bool chase(const std::function<engine::Component*()>& quarry, const std::function<bool()>& caught,
               double limitSeconds) {
        const bool done = w.runUntil(caught, limitSeconds, [&] {
            engine::Component* target = quarry();
            if (!target) return;
            engine::vec3 d = target->transform().position() - farmer->transform().position();
            d.y = 0;
            stick->setDeflection(Autoplay::stickFor(d, farmer->cameraAngle));
        });
        stick->setDeflection({0, 0});
        return done;
    }

    void settleCamera() {
        auto& rig = w.get<MultipleTargetsCamera>("/Main Camera");
        ASSERT_TRUE(w.runUntil([&] { return !rig.isCamZooming && !farmer->isZooming; }, 10));
    }

    // Walks onto a station's ring, waits for its menu, taps the button, closes the menu by a
    // tap beside it and steps off the ring, waiting out the camera's visit.
    void buyAt(engine::Component& station, const std::string& menu, const std::string& button) {
        Steering steer(w, *farmer, *stick);
        ASSERT_TRUE(steer.walkTo(centreOf(station)));
        engine::SceneObject& panel = w.find(menu);
        ASSERT_TRUE(w.runUntil([&] { return panel.activeFlag(); }, 2)) << menu << " opens after the dwell";
        finger.tap(button);
        finger.tap(engine::vec2{540, 40});
        EXPECT_FALSE(panel.activeFlag());
        settleCamera();
        ASSERT_TRUE(steer.walkTo(centreOf(station) + engine::vec3(0, 0, 2.5f)));
        settleCamera();
    }

    // Hires the harvest helper at the upgrade station; it is at work once this returns.
    void hireHelper() {
        UpgradeRoom& room = *farm->upgradeRoom;
        const std::string menu = "/Canvas/" + kind_ + "UpgradeMenu";
        buyAt(room, menu, menu + "/Helper/Locked/Hire");
        EXPECT_EQ(room.CheckUpgradeLv(room.GetKey(FarmUpgradeType::UnlockHelper)), 1);
        ASSERT_TRUE(farm->helper->object().isActiveInTree());
    }

    HeadlessWorld w;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
    engine::Joystick* stick = nullptr;
    Finger finger{w};

private:
    int farmIndex_;
    std::string kind_;
};

} // namespace farmstead::testing
