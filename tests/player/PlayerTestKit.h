// Shared pieces of the carried-stack and farmer suites: the farmer of one farm with its
// camera, joystick, three volumes and vehicles, the sound service switched on, and the
// stacking-point poses that the vehicles use.
#pragma once

#include "core/GameTypes.h"
#include "core/SoundManager.h"
#include "engine/AnimationController.h"
#include "engine/Body.h"
#include "engine/ClipPlayer.h"
#include "engine/EngineTestKit.h"
#include "engine/Joystick.h"
#include "engine/Volume.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace farmstead::playertest {

using engine::SceneObject;
using engine::vec3;
using enginetest::near;
using enginetest::sameRotation;

inline constexpr ProductionType kAllFarms[kFarmCount] = {ProductionType::Wheat, ProductionType::Fish,
                                                         ProductionType::Sheep, ProductionType::Crab,
                                                         ProductionType::Egg,   ProductionType::Tomato};

// Where a vehicle puts the stacking point; a kind without a pose of its own leaves that part.
struct StackPose {
    bool moves;
    vec3 position;
    bool turns;
    vec3 angles;
};
inline const StackPose kNormalPose[kFarmCount] = {
    {true, {0.067f, -0.31f, -0.46f}, true, {0, 90, -7.64f}},
    {false, {}, false, {}},
    {true, {0.055f, -0.35f, -0.42f}, false, {}},
    {true, {0, -0.34f, -0.546f}, true, {-4.4f, 0, 0}},
    {true, {0.043f, -0.39f, -0.375f}, true, {0, 90, -9.8f}},
    {true, {0.055f, -0.47f, -0.713f}, true, {-6.15f, 0, 0}},
};
inline const StackPose kUpperPose[kFarmCount] = {
    {true, {0.067f, -0.176f, -0.63f}, true, {0, 90, 0}}, {false, {}, false, {}},
    {true, {-0.027f, 0.29f, -0.42f}, false, {}},         {true, {0, -0.03f, -0.87f}, true, {0, 0, 0}},
    {true, {0.055f, 0.4f, -0.42f}, true, {0, 90, 0}},    {true, {0.027f, -0.47f, -0.7f}, true, {-6.5f, 0, 0}},
};

// A pose no vehicle uses, so that a part left alone shows.
inline constexpr vec3 kOddPosition{9, 8, 7};
inline constexpr vec3 kOddAngles{10, 20, 30};

// Checks the point against `pose`, counting the parts it leaves alone as the odd pose.
inline ::testing::AssertionResult hasPose(const engine::Transform& point, const StackPose& pose) {
    const vec3 position = pose.moves ? pose.position : kOddPosition;
    const vec3 angles = pose.turns ? pose.angles : kOddAngles;
    if (auto r = near(point.localPosition(), position); !r) return r << " (position)";
    if (auto r = sameRotation(point.localRotation(), engine::euler(angles)); !r) return r << " (angles)";
    return ::testing::AssertionSuccess();
}

// Effects on, with the game's own clips; light pulses land in the fixture's haptics().
inline SoundManager& soundOn(testing::HeadlessWorld& w) {
    SceneObject* prefab = w.world().findTemplate("SoundManager");
    EXPECT_NE(prefab, nullptr);
    SoundManager* sound = w.world().instantiate(*prefab).getComponent<SoundManager>();
    EXPECT_EQ(SoundManager::instance.get(), sound);
    sound->m_sfx_isOff = false;
    return *sound;
}

// Every pick-up clip the effects player was asked for.
inline int pickUpSounds(const SoundManager& sound) {
    int n = 0;
    for (const auto& r : sound.efxSource->history)
        if (r.clip == sound.audio_get) ++n;
    return n;
}

// A dormant object for templates built in a test: copies of it start life in the scene.
inline engine::Template templateOf(engine::World& world, const std::string& name, vec3 scale = vec3(1)) {
    SceneObject& root = world.templateScene().createDormant(name);
    root.transform().setLocalScale(scale);
    return engine::Template{name, engine::Ref<SceneObject>(root)};
}

// The farmer of one farm on its own (tests/fixtures/farmer.json): a camera turned by
// `cameraAngles` (the game's pitch by default), the joystick, and a farmer whose body has
// mass 4 and no drag or gravity, so a step's velocity change reads directly. The animation
// controller has no states: every trigger stays pending, so a withdrawn one shows.
class FarmerWorld {
public:
    explicit FarmerWorld(ProductionType farm = ProductionType::Wheat, vec3 cameraAngles = vec3(50, 0, 0),
                         const std::string& extraObjects = "") {
        testing::SceneFixture scene("farmer");
        scene.setObject("/Main Camera", R"({"rotation": [)" + std::to_string(cameraAngles.x) + ", " +
                                            std::to_string(cameraAngles.y) + ", " +
                                            std::to_string(cameraAngles.z) + "]}");
        scene.set("/Farm/Farmer", "Player",
                  std::string(R"({"productionType": ")") + productionTypeName(farm) + "\"}");
        scene.add("", extraObjects);
        opened = w.openFixture(scene);
        EXPECT_TRUE(opened) << w.world().contentError();
        if (!opened) return;
        w.frames(1); // the farmer's first frame
    }

    engine::World& world() { return w.world(); }
    Player& player() { return w.get<Player>("/Farm/Farmer"); }
    Collected& collected() { return w.get<Collected>("/Farm/Farmer"); }
    engine::Body& body() { return w.get<engine::Body>("/Farm/Farmer"); }
    engine::AnimationController& animator() {
        return w.get<engine::AnimationController>("/Farm/Farmer/Character");
    }
    engine::Joystick& joystick() { return w.get<engine::Joystick>("/Joystick"); }
    SceneObject& farmer() { return w.find("/Farm/Farmer"); }
    SceneObject& part(const std::string& name) { return w.find("/Farm/Farmer/" + name); }
    engine::Volume& volume(const std::string& name) { return *part(name).getComponent<engine::Volume>(); }
    SceneObject& tool(int i) { return part("Equipments/Tool" + std::to_string(i)); }

    // One frame of exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) w.world().frame(w.world().time().stepTime);
    }
    // Triggers set from now on.
    void forgetTriggers() { animator().triggerHistory.clear(); }
    std::string triggers() { return enginetest::joined(animator().triggerHistory.list()); }
    bool wasTriggered(const std::string& name) {
        for (const auto& t : animator().triggerHistory)
            if (t == name) return true;
        return false;
    }

    testing::HeadlessWorld w;
    bool opened = false;
};

} // namespace farmstead::playertest
