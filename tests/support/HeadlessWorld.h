// The headless world fixture: virtual clock, in-memory store, recording services, fixed
// seed, a settable wall clock and a host clock that stands still unless the test moves it,
// with the game's components registered; and the ways a test lets game time pass.
#pragma once

#include "app/GameApp.h"
#include "engine/Haptics.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "support/SceneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace farmstead::testing {

class HeadlessWorld {
public:
    explicit HeadlessWorld(std::unique_ptr<engine::Preferences> prefs = nullptr,
                           std::string contentDir = "") {
        engine::WorldServices s;
        s.prefs = prefs ? std::move(prefs) : engine::Preferences::inMemory();
        auto analytics = std::make_unique<engine::RecordingAnalytics>();
        analytics_ = analytics.get();
        s.analytics = std::move(analytics);
        auto log = std::make_unique<engine::RecordingLog>();
        log_ = log.get();
        s.log = std::move(log);
        auto clock = std::make_unique<engine::ManualClock>(engine::DateTime::fromCivil(2026, 3, 1, 9, 0, 0));
        clock_ = clock.get();
        s.clock = std::move(clock);
        auto hostClock = std::make_unique<engine::ManualHostClock>();
        hostClock_ = hostClock.get();
        s.hostClock = std::move(hostClock);
        s.seed = 7;
        world_ = makeGameWorld(std::move(s), contentDir);
        world_->haptics().setBackend(&haptics_);
    }

    engine::World& world() { return *world_; }
    engine::Preferences& prefs() { return world_->prefs(); }
    engine::RecordingAnalytics& analytics() { return *analytics_; }
    engine::RecordingLog& log() { return *log_; }
    engine::ManualClock& clock() { return *clock_; }
    engine::ManualHostClock& hostClock() { return *hostClock_; }
    engine::RecordingHaptics& haptics() { return haptics_; }

    // Frames of 1/60 s, as the headless platform runs them.
    void frames(int n) { world_->runFrames(n); }
    void seconds(double s) { world_->runSeconds(s); }
    // Frames of 1/60 s until `done` holds, at most `limitSeconds` of them; false when it never
    // did. `eachFrame` runs before every frame, for a test that acts while it waits.
    bool runUntil(const std::function<bool()>& done, double limitSeconds,
                  const std::function<void()>& eachFrame = {}) {
        for (double t = 0; t < limitSeconds; t += 1.0 / 60.0) {
            if (done()) return true;
            if (eachFrame) eachFrame();
            world_->runFrames(1);
        }
        return done();
    }

    // Opens a scene of the game's content as the active scene.
    void open(const std::string& scene) { ASSERT_TRUE(world_->openScene(scene)) << world_->contentError(); }
    // A scene written in the test itself.
    bool openText(const std::string& json) { return world_->openSceneFromText(json); }
    // A scene of tests/fixtures, as the test adjusted it.
    bool openFixture(const SceneFixture& scene) {
        return world_->openSceneFromText(scene.text(), scene.label());
    }

    engine::SceneObject& find(const std::string& path) {
        engine::SceneObject* o = world_->activeScene().findPath(path);
        if (!o) o = world_->persistentScene().findPath(path);
        EXPECT_NE(o, nullptr) << "no object at " << path;
        return *o;
    }
    template <class T>
    T& get(const std::string& path) {
        T* c = find(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << "no such component at " << path;
        return *c;
    }

private:
    engine::RecordingHaptics haptics_;
    engine::RecordingAnalytics* analytics_ = nullptr;
    engine::RecordingLog* log_ = nullptr;
    engine::ManualClock* clock_ = nullptr;
    engine::ManualHostClock* hostClock_ = nullptr;
    std::unique_ptr<engine::World> world_;
};

} // namespace farmstead::testing
