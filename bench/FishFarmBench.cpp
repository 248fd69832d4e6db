// One headless frame of the fishing farm in full swing: every zone paid, both helpers hired
// and working, the upgrades a few levels up and the rowing boat in use, with the farmer
// sailing from fish to fish while customers walk in, take their plates and walk away. Two
// minutes of play come first, so the fish, the stack, the counter, the line and the pile are
// all busy when the frames are timed; the steering itself is left out of the time.
#include "app/GameApp.h"
#include "core/GameTypes.h"
#include "engine/Joystick.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/PierControl.h"
#include "player/Player.h"
#include "selling/CustomerManager.h"
#include "tools/Autoplay.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using engine::vec3;

std::unique_ptr<engine::World> openFishFarm() {
    engine::WorldServices s;
    s.prefs = engine::Preferences::inMemory();
    s.prefs->setInt("keyunlockedfarm", 1);
    s.prefs->setInt("keycurrentfarm", 1);
    for (int n = 1; n <= 9; ++n) s.prefs->setInt("fishzone" + std::to_string(n), 2);
    for (const char* kind : farmstead::kFarmUpgradeTypeNames)
        s.prefs->setInt(std::string("upgradekeyFish") + kind, 3);
    for (auto hire : {farmstead::FarmUpgradeType::UnlockHelper, farmstead::FarmUpgradeType::UnlockHelper2})
        s.prefs->setInt(std::string("upgradekeyFish") + farmstead::farmUpgradeTypeName(hire), 1);
    s.prefs->setInt("shopkeyFish1", 1);
    s.prefs->setInt("shopkeyFishselected", 1);
    s.analytics = std::make_unique<engine::RecordingAnalytics>();
    s.log = std::make_unique<engine::RecordingLog>();
    s.clock = std::make_unique<engine::ManualClock>();
    s.seed = 1;
    auto world = farmstead::makeGameWorld(std::move(s));
    if (!world->openScene("GameScene")) return nullptr;
    return world;
}

// The stick as a player fishing would hold it: up into the lake from the sand, then towards
// the nearest fish.
class Angler {
public:
    explicit Angler(engine::World& world) {
        engine::SceneObject* farm = world.activeScene().findPath("/FishFarm");
        engine::SceneObject* stick = world.activeScene().findPath("/Joystick");
        farm_ = farm ? farm->getComponent<farmstead::FarmManager>() : nullptr;
        stick_ = stick ? stick->getComponent<engine::Joystick>() : nullptr;
    }
    bool ready() const { return farm_ && farm_->player && stick_; }
    // What the frames are meant to show: the boat under the farmer and customers in line.
    std::string notInSwing(engine::World& world) const {
        if (!farm_->pier || !farm_->pier->currentBoat) return "no boat at the pier";
        if (farm_->pier->currentBoat->transform().parent() != &farm_->player->transform())
            return "the boat is not carrying the farmer";
        engine::SceneObject* line = world.activeScene().findPath("/FishFarm/CustomerLine");
        auto* customers = line ? line->getComponent<farmstead::CustomerManager>() : nullptr;
        if (!customers || customers->currentQueueNum < 2) return "no customers in line";
        return "";
    }

    void steer() {
        farmstead::Player& farmer = *farm_->player;
        if (!farmer.isInWater) {
            stick_->setDeflection({0, 1});
            return;
        }
        const vec3 at = farmer.transform().position();
        vec3 best(0);
        float bestDistance = 1e9f;
        for (auto& spot : farm_->allFields) {
            if (!spot || !spot->isBorn || !spot->object().isActiveInTree()) continue;
            vec3 d = spot->transform().position() - at;
            d.y = 0;
            if (glm::length(d) < bestDistance) bestDistance = glm::length(d), best = d;
        }
        stick_->setDeflection(bestDistance < 1e9f ? farmstead::Autoplay::stickFor(best, farmer.cameraAngle)
                                                  : engine::vec2(0, 0));
    }

private:
    farmstead::FarmManager* farm_ = nullptr;
    engine::Joystick* stick_ = nullptr;
};

void BM_FishFarmFrame(benchmark::State& state) {
    auto world = openFishFarm();
    if (!world) {
        state.SkipWithError("GameScene did not open");
        return;
    }
    Angler angler(*world);
    if (!angler.ready()) {
        state.SkipWithError("the fishing farm has no farmer or the scene no joystick");
        return;
    }
    for (int i = 0; i < 120 * 60; ++i) {
        angler.steer();
        world->frame(1.0f / 60.0f);
    }
    if (const std::string why = angler.notInSwing(*world); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        angler.steer();
        state.ResumeTiming();
        world->frame(1.0f / 60.0f);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FishFarmFrame);

} // namespace
