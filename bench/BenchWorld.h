// The game world the benchmarks measure: the game's own content on the headless services,
// with the game scene open and nothing run yet.
#pragma once

#include "app/GameApp.h"

#include <memory>

namespace farmstead::bench {

inline std::unique_ptr<engine::World> openGameScene() {
    engine::WorldServices s;
    s.prefs = engine::Preferences::inMemory();
    s.analytics = std::make_unique<engine::RecordingAnalytics>();
    s.log = std::make_unique<engine::RecordingLog>();
    s.clock = std::make_unique<engine::ManualClock>();
    auto world = makeGameWorld(std::move(s));
    if (!world->openScene("GameScene")) return nullptr;
    return world;
}

} // namespace farmstead::bench
