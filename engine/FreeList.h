// Freed blocks of one size, kept for the next allocation of that size and linked through the
// blocks themselves, up to a cap. A cap of zero keeps nothing: under the address sanitizer the
// pools use it, so every allocation takes fresh memory and a use after free is still caught.
#pragma once

#include <cstddef>
#include <new>

namespace engine {

template <std::size_t Cap>
class FreeList {
public:
    // A kept block, or null when there is none.
    void* take() {
        Block* b = first_;
        if (!b) return nullptr;
        first_ = b->next;
        --count_;
        return b;
    }

    // Whether the block was kept; one that was not is the caller's to free.
    bool keep(void* memory) {
        if constexpr (Cap == 0) {
            (void)memory;
            return false;
        } else {
            if (count_ >= Cap) return false;
            first_ = new (memory) Block{first_};
            ++count_;
            return true;
        }
    }

private:
    struct Block {
        Block* next;
    };
    Block* first_ = nullptr;
    std::size_t count_ = 0;
};

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kKeepFreedMemory = false;
#else
inline constexpr bool kKeepFreedMemory = true;
#endif

} // namespace engine
