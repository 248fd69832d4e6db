// The slot table behind Ref: slots are reused, generations never repeat within a slot.
#include "engine/Handle.h"

namespace engine {
namespace {

using Slot = detail::HandleSlot;

struct HandleTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 is the empty handle
    std::uint32_t lastFreed = 0;     // the free slots, last freed first, linked through themselves
    std::size_t live = 0;
    HandleTable() { published(); }
    void published() {
        detail::handleSlots = slots.data();
        detail::handleSlotCount = static_cast<std::uint32_t>(slots.size());
    }
};

// Made by the first handle and kept to the very end, so a handle that outlives every other static
// still finds it; reached without the first-use guard a local static would check on every handle's
// way in and out.
HandleTable* liveTable = nullptr;

HandleTable& table() {
    if (!liveTable) [[unlikely]]
        liveTable = new HandleTable;
    return *liveTable;
}

void acquire(Handled* self, std::uint32_t& index, std::uint32_t& generation) {
    HandleTable& t = table();
    if (t.lastFreed) {
        index = t.lastFreed;
        t.lastFreed = t.slots[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
        t.published();
    }
    t.slots[index].target = self;
    generation = t.slots[index].generation;
    ++t.live;
}

} // namespace

Handled::Handled() {
    acquire(this, index_, generation_);
}

Handled::Handled(const Handled&) {
    acquire(this, index_, generation_);
}

Handled::~Handled() {
    HandleTable& t = table();
    Slot& slot = t.slots[index_];
    slot.target = nullptr;
    ++slot.generation;
    slot.nextFree = t.lastFreed;
    t.lastFreed = index_;
    --t.live;
    ++detail::releasedHandles;
}

namespace detail {

std::size_t liveHandleCount() {
    return table().live;
}

} // namespace detail
} // namespace engine
