// A figure's animation state machine, as data: named states, triggers that move between
// them, float parameters and cross-fades. The platform poses the figure from the current
// state; tests read what was set.
#pragma once

#include "engine/Component.h"
#include "engine/RecentList.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class AnimationController : public Component {
public:
    // The states of the figure; the first is where it starts.
    std::vector<std::string> states;
    // Extra transitions "Trigger>State" (from any state). A trigger that names a state
    // leads to that state without being listed.
    std::vector<std::string> transitions;
    float fadeSeconds = 0.15f;

    void fields(FieldVisitor& v) override;
    void onCreate() override;
    // Pending triggers are taken in the order they were set, after the frame's updates. Most
    // figures have none pending most frames.
    void onAfterFrame() override {
        if (!pending_.empty()) consumeTriggers();
    }

    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;
    void setFloat(const std::string& name, float value) { floats_[name] = value; }
    float getFloat(const std::string& name, float fallback = 0.0f) const;
    bool hasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    // Straight to a state, blending over the given time; false if there is no such state.
    bool crossFade(const std::string& state, float seconds);

    const std::string& currentState() const { return current_; }
    double stateStartedAt() const { return stateStart_; }
    float currentFade() const { return fade_; }
    bool hasState(const std::string& name) const;
    // The latest triggers set and states entered, oldest first. Nothing draws from them (the
    // figure is posed from the current state); they tell what the figure was asked to do.
    static constexpr std::size_t kHistoryLength = 32;
    RecentList<std::string> triggerHistory{kHistoryLength};
    RecentList<std::string> stateHistory{kHistoryLength};
    // Takes the pending triggers now (also run after every frame).
    void consumeTriggers();

private:
    std::string targetOf(const std::string& trigger) const;
    void enter(const std::string& state, float fade);

    std::vector<std::string> pending_;
    std::map<std::string, float> floats_;
    std::string current_;
    double stateStart_ = 0.0;
    float fade_ = 0.0f;
};

} // namespace engine
