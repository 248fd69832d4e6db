// The slot table behind Ref: slots are reused, generations never repeat within a slot.
#include "engine/Handle.h"

namespace engine {
namespace {

using Slot = detail::HandleSlot;

// Made before any code runs (no first-use check on each handle's way in and out); slot 0, the
// empty handle, is added by the first handle made.
struct HandleTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::size_t live = 0;
    bool gone = false;
    constexpr HandleTable() = default;
    // Once the table is gone, every handle reads empty.
    ~HandleTable() {
        gone = true;
        detail::handleSlots = nullptr;
        detail::handleSlotCount = 0;
    }
    void published() {
        detail::handleSlots = slots.data();
        detail::handleSlotCount = static_cast<std::uint32_t>(slots.size());
    }
};

constinit HandleTable table;

void acquire(Handled* self, std::uint32_t& index, std::uint32_t& generation) {
    HandleTable& t = table;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        if (t.slots.empty()) t.slots.push_back(Slot{});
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
    HandleTable& t = table;
    if (t.gone) return;
    Slot& slot = t.slots[index_];
    slot.target = nullptr;
    ++slot.generation;
    t.freeSlots.push_back(index_);
    --t.live;
    ++detail::releasedHandles;
}

namespace detail {

std::size_t liveHandleCount() {
    return table.live;
}

} // namespace detail
} // namespace engine
