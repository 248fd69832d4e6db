// Component helpers that reach the world: enabling, sequences, delayed calls.
#include "engine/Component.h"

#include "engine/FreeList.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

namespace {

// Freed components' memory, one list per size rounded up to 16 bytes.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kPooledSizes = 64; // up to 1 KB; larger ones go straight to the heap
FreeList<kKeepFreedMemory ? 2048 : 0> freeComponents[kPooledSizes];

std::size_t sizeClass(std::size_t size) {
    // Sizes 1 to 16 give class 0 and 17 to 32 class 1; 1024 gives 63, the last pooled class.
    return (size + kGrain - 1) / kGrain - 1;
}

} // namespace

void* Component::operator new(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (c >= kPooledSizes) return ::operator new(size);
    if (void* kept = freeComponents[c].take()) return kept;
    // The block gets its class's full size, 48 bytes for a 40 byte component, because it may later
    // be reused for a larger one of that class.
    return ::operator new((c + 1) * kGrain);
}

// The size must match the one given to operator new, since it alone picks the list; the virtual
// destructor makes a delete through Component pass the real type's size.
void Component::operator delete(void* memory, std::size_t size) {
    if (!memory) return;
    const std::size_t c = sizeClass(size);
    if (c >= kPooledSizes) return ::operator delete(memory, size);
    if (!freeComponents[c].keep(memory)) ::operator delete(memory, (c + 1) * kGrain);
}

// Needs an attached component: object_ is null until then, as for the other helpers that reach
// through it.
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
    // Outside a scene only the flag changes, as there is no activation to update yet.
    if (object_ && object_->scene_) world().componentEnabledChanged(*this);
}

SequenceHandle Component::startSequence(Sequence sequence) {
    return world().startSequence(*this, std::move(sequence));
}

void Component::stopSequence(SequenceHandle& handle) {
    if (handle) world().stopSequence(handle);
    // Cleared through the reference, so the caller's handle no longer names the stopped sequence.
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
