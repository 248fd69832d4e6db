// Small test-only components and helpers shared by the engine suites: a journal every probe
// writes its hooks into, so one list shows the order of things across objects, a throwaway
// content folder, and tolerant comparisons for vectors and rotations.
#pragma once

#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Event.h"
#include "engine/FieldVisitor.h"
#include "engine/Platform.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/World.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace farmstead::enginetest {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}
inline void note(std::string line) {
    journal().push_back(std::move(line));
}
// The journal's lines that start with `prefix`, in order.
inline std::vector<std::string> journalOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : journal())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}
inline bool journalHas(const std::string& line) {
    for (const auto& l : journal())
        if (l == line) return true;
    return false;
}

// Where `line` first stands in `lines`; the size when it is not there.
inline std::size_t indexIn(const std::vector<std::string>& lines, const std::string& line) {
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != line) ++i;
    return i;
}

enum class Mood { Calm, Busy };

// Records its lifecycle hooks as "<label or object name>.<hook>"; the per-frame hooks only
// when `everyFrame` is set, so most tests read a short journal.
class Probe : public engine::Component {
public:
    std::string label;
    bool everyFrame = false;
    int count = 0;
    float speed = 0.0f;
    engine::vec3 offset{0.0f};
    std::vector<int> steps;
    Mood mood = Mood::Calm;
    engine::Ref<engine::SceneObject> other;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<Probe> peer;
    std::vector<engine::Ref<engine::SceneObject>> crowd;

    // Runtime state, not configuration.
    engine::Event<int> changed;
    int pings = 0;
    std::vector<float> stepDeltas;
    std::vector<bool> stepFlags;
    std::vector<float> frameDeltas;

    void fields(engine::FieldVisitor& v) override {
        v.field("label", label);
        v.field("everyFrame", everyFrame);
        v.field("count", count);
        v.field("speed", speed);
        v.field("offset", offset);
        v.field("steps", steps);
        v.field("mood", mood, {"Calm", "Busy"});
        v.field("other", other);
        v.field("anchor", anchor);
        v.field("peer", peer);
        v.field("crowd", crowd);
    }

    std::string who() const { return label.empty() ? object().name : label; }
    void record(const std::string& what) { note(who() + "." + what); }

    void onCreate() override { record("create"); }
    void onActivate() override { record("activate"); }
    void onFirstFrame() override { record("firstFrame"); }
    void onDeactivate() override { record("deactivate"); }
    void onDestroyed() override { record("destroyed"); }
    void onApplicationFocus(bool focused) override { record(focused ? "focus" : "blur"); }
    void onApplicationPause(bool paused) override { record(paused ? "pause" : "resume"); }
    void onPhysicsStep() override {
        stepDeltas.push_back(time().frameTime);
        stepFlags.push_back(time().inPhysicsStep);
        if (everyFrame) record("physicsStep");
    }
    void onFrame() override {
        frameDeltas.push_back(time().frameTime);
        if (everyFrame) record("frame");
    }
    void onAfterFrame() override {
        if (everyFrame) record("afterFrame");
    }

    void ping() {
        ++pings;
        record("ping");
    }
    void pong() { record("pong"); }
    void hear(int n) { record("heard " + std::to_string(n)); }
};

// Holds a template by name, as spawners in the game do.
class Spawner : public engine::Component {
public:
    engine::Template prefab;
    void fields(engine::FieldVisitor& v) override { v.field("prefab", prefab); }
};

// A target for interface bindings.
class Counter : public engine::Component {
public:
    int total = 0;
    void fields(engine::FieldVisitor& v) override { v.field("total", total); }
    void Add(int n) {
        total += n;
        note(object().name + ".Add " + std::to_string(n));
    }
    void Reset() {
        total = 0;
        note(object().name + ".Reset");
    }
};

inline void registerTestComponents(engine::World& world) {
    world.registry().add<Probe>("Probe");
    world.registry().add<Spawner>("Spawner");
    world.registry().add<Counter>("Counter").method("Add", &Counter::Add).method("Reset", &Counter::Reset);
}

// The headless world with the probes registered and the journal emptied.
class EngineWorld : public testing::HeadlessWorld {
public:
    explicit EngineWorld(std::string contentDir = "") : HeadlessWorld(nullptr, std::move(contentDir)) {
        journal().clear();
        registerTestComponents(world());
    }
    // The first probe on the object at `path`.
    Probe& probe(const std::string& path) { return get<Probe>(path); }
};

// Notes when input is polled and when the frame is drawn.
class JournalPlatform final : public engine::Platform {
public:
    void pollInput(engine::World&) override { note("input"); }
    void draw(engine::World&) override { note("draw"); }
};

// A sequence that waits once, then notes `line`.
inline engine::Sequence noteAfter(engine::WaitAwaiter wait, std::string line) {
    co_await wait;
    note(std::move(line));
}

// Notes `line` when a sequence's frame is destroyed, however the sequence ends.
struct Cleanup {
    std::string line;
    ~Cleanup() { note(line); }
};

// A content folder of its own for one test, removed afterwards.
class ContentDir {
public:
    ContentDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root_ = std::filesystem::temp_directory_path() /
                ("farmstead-engine-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "templates");
    }
    ~ContentDir() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    void scene(const std::string& name, const std::string& text) const { write("scenes", name, text); }
    void templ(const std::string& name, const std::string& text) const { write("templates", name, text); }
    std::string path() const { return root_.string(); }

private:
    void write(const char* folder, const std::string& name, const std::string& text) const {
        std::ofstream out(root_ / folder / (name + ".json"));
        out << text;
    }
    std::filesystem::path root_;
};

inline ::testing::AssertionResult near(engine::vec3 a, engine::vec3 b, float tolerance = 1e-4f) {
    if (std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
        std::abs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// The same rotation: q and -q turn things alike.
inline ::testing::AssertionResult sameRotation(engine::quat a, engine::quat b, float degrees = 0.01f) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    const float angle = glm::degrees(2.0f * std::acos(d));
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rotations differ by " << angle << " degrees: (" << a.w << ", " << a.x << ", " << a.y << ", "
           << a.z << ") vs (" << b.w << ", " << b.x << ", " << b.y << ", " << b.z << ")";
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : " | ") + l;
    return s;
}

} // namespace farmstead::enginetest
