// Component helpers that reach the world: enabling, sequences, delayed calls.
#include "engine/Component.h"

#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}

World& Component::world() const {
    return object_->world();
}

const Time& Component::time() const {
    return object_->world().time();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_ && object_->scene_) world().componentEnabledChanged(*this);
}

SequenceHandle Component::startSequence(Sequence sequence) {
    return world().startSequence(*this, std::move(sequence));
}

void Component::stopSequence(SequenceHandle& handle) {
    if (handle) world().stopSequence(handle);
    handle = {};
}

void Component::stopAllSequences() {
    world().stopSequencesOf(*this);
}

void Component::scheduleCall(MethodKey key, void (*thunk)(Component&, const MethodKey&), double seconds) {
    world().scheduleCall(*this, key, thunk, seconds);
}

void Component::unscheduleCall(MethodKey key, bool matchKey) {
    world().unscheduleCall(*this, key, matchKey);
}

bool Component::hasCall(MethodKey key) const {
    return object_->world().hasCall(*this, key);
}

} // namespace engine
