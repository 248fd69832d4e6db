// Triggers stay pending until a transition takes them, as a state machine would: one that
// leads nowhere from the current state waits, and resetting it withdraws it.
#include "engine/AnimationController.h"

#include "engine/FieldVisitor.h"
#include "engine/World.h"

#include <algorithm>

namespace engine {

void AnimationController::fields(FieldVisitor& v) {
    v.field("states", states);
    v.field("transitions", transitions);
    v.field("fadeSeconds", fadeSeconds);
}

void AnimationController::onCreate() {
    // A state entered before this hook runs is kept. The starting state is set directly, not
    // through enter(), so it leaves no entry in stateHistory.
    if (current_.empty() && !states.empty()) {
        current_ = states.front();
        stateStart_ = time().gameSeconds;
    }
}

void AnimationController::setTrigger(const std::string& name) {
    triggerHistory.add(name);
    // The history records each call, but a name waits at most once: setting "Jump" twice before
    // the next pass gives two history entries and one transition.
    if (std::find(pending_.begin(), pending_.end(), name) == pending_.end()) pending_.push_back(name);
}

void AnimationController::resetTrigger(const std::string& name) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), name), pending_.end());
}

bool AnimationController::isTriggerSet(const std::string& name) const {
    return std::find(pending_.begin(), pending_.end(), name) != pending_.end();
}

float AnimationController::getFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

bool AnimationController::hasState(const std::string& name) const {
    return std::find(states.begin(), states.end(), name) != states.end();
}

bool AnimationController::crossFade(const std::string& state, float seconds) {
    if (!hasState(state)) return false;
    enter(state, seconds);
    return true;
}

std::string AnimationController::targetOf(const std::string& trigger) const {
    // Listed transitions are searched before state names, and the first match wins. For
    // "Hit>Stagger" the arrow is at 3, so trigger "Hit" yields "Stagger" even if a state called
    // "Hit" exists. An empty result means the trigger leads nowhere.
    for (const std::string& t : transitions) {
        const auto arrow = t.find('>');
        if (arrow != std::string::npos && t.compare(0, arrow, trigger) == 0 && arrow == trigger.size())
            return t.substr(arrow + 1);
    }
    return hasState(trigger) ? trigger : std::string();
}

void AnimationController::consumeTriggers() {
    std::vector<std::string> waiting;
    for (const std::string& trigger : pending_) {
        const std::string target = targetOf(trigger);
        // A listed transition may name a state the figure lacks, so the target is checked here
        // too; such a trigger keeps waiting instead of leaving current_ on an unknown name. When
        // several triggers lead somewhere in one pass, each state is entered and logged, and the
        // last one stays current.
        if (target.empty() || !hasState(target))
            waiting.push_back(trigger);
        else
            enter(target, fadeSeconds);
    }
    pending_ = std::move(waiting);
}

void AnimationController::enter(const std::string& state, float fade) {
    // Callers have already checked that the state exists. Entering the current state again
    // restarts its clock and logs it once more.
    current_ = state;
    fade_ = fade;
    stateStart_ = time().gameSeconds;
    stateHistory.add(state);
}

} // namespace engine
