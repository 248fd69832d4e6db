// Handles that test empty once their target is gone. Every scene object, transform and
// component owns one slot in a generation-counted table; a Ref remembers slot and generation.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

class Handled {
public:
    Handled();
    // A copy is a new thing with its own slot: handles to the original never reach it.
    Handled(const Handled&);
    Handled& operator=(const Handled&) { return *this; }
    virtual ~Handled();

    std::uint32_t handleIndex() const { return index_; }
    std::uint32_t handleGeneration() const { return generation_; }

private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

namespace detail {
// The slot table as a Ref reads it: where the slots lie and how many there are, kept up to date as
// the table grows, so resolving a handle is two loads and a compare, with no call.
struct HandleSlot {
    Handled* target = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0; // while free: the slot freed before it (0 ends the list)
};
inline const HandleSlot* handleSlots = nullptr;
inline std::uint32_t handleSlotCount = 0;
inline Handled* resolveHandle(std::uint32_t index, std::uint32_t generation) {
    if (index >= handleSlotCount) return nullptr;
    const HandleSlot& slot = handleSlots[index];
    return slot.generation == generation ? slot.target : nullptr;
}
std::size_t liveHandleCount();
// Goes up each time a handle's target goes: while it stands, pointers taken from Refs stay good.
inline std::uint64_t releasedHandles = 0;
inline std::uint64_t releasedHandleCount() {
    return releasedHandles;
}
} // namespace detail

// The untyped part of a Ref; field visitors work on this.
class RefBase {
public:
    Handled* getHandled() const { return index_ ? detail::resolveHandle(index_, generation_) : nullptr; }
    void setHandled(const Handled* target) {
        index_ = target ? target->handleIndex() : 0;
        generation_ = target ? target->handleGeneration() : 0;
    }
    bool sameTarget(const RefBase& other) const {
        return index_ == other.index_ && generation_ == other.generation_;
    }

protected:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { setHandled(target); }
    Ref(T& target) { setHandled(&target); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) {
        static_cast<RefBase&>(*this) = static_cast<const RefBase&>(other);
    }

    T* get() const { return static_cast<T*>(getHandled()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return getHandled() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { setHandled(nullptr); }
};

} // namespace engine
