// Component helpers that reach the world: enabling, sequences, delayed calls.
#include "engine/Component.h"

#include "engine/SceneObject.h"
#include "engine/World.h"

#include <new>

namespace engine {

namespace {

// Freed components' memory, one list per size rounded up to 16 bytes, linked through itself.
// Under the address sanitizer every component takes fresh memory, so a use after free is still
// caught.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kPooledSizes = 64; // up to 1 KB; larger ones go straight to the heap
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kKeptPerSize = 0;
#else
constexpr std::size_t kKeptPerSize = 2048;
#endif
struct FreeBlock {
    FreeBlock* next;
};
struct FreeList {
    FreeBlock* first = nullptr;
    std::size_t count = 0;
};
FreeList freeComponents[kPooledSizes];

std::size_t sizeClass(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

} // namespace

void* Component::operator new(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (c >= kPooledSizes) return ::operator new(size);
    FreeList& list = freeComponents[c];
    if (FreeBlock* f = list.first) {
        list.first = f->next;
        --list.count;
        return f;
    }
    return ::operator new((c + 1) * kGrain);
}

void Component::operator delete(void* memory, std::size_t size) {
    if (!memory) return;
    const std::size_t c = sizeClass(size);
    if (c >= kPooledSizes) return ::operator delete(memory, size);
    FreeList& list = freeComponents[c];
    if (list.count < kKeptPerSize) {
        list.first = new (memory) FreeBlock{list.first};
        ++list.count;
        return;
    }
    ::operator delete(memory, (c + 1) * kGrain);
}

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
