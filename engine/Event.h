// Multicast game events. Handlers run in the order they were added; removing one while the
// event is being raised is safe. A member handler on a destroyed component is skipped.
#pragma once

#include "engine/Handle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

using EventHandlerId = std::uint64_t;

template <class... Args>
class Event {
public:
    Event() = default;
    // Subscriptions belong to the object that made them: copying an object does not copy them.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    EventHandlerId add(std::function<void(Args...)> fn) {
        Handler h;
        h.id = ++nextId_;
        h.fn = std::move(fn);
        handlers_.push_back(std::move(h));
        return handlers_.back().id;
    }

    template <class C>
    EventHandlerId add(C* object, void (C::*method)(Args...)) {
        Handler h;
        h.id = ++nextId_;
        h.owner = object;
        h.key = keyOf(method);
        if constexpr (std::is_base_of_v<Handled, C>) {
            Ref<C> ref(object);
            h.fn = [ref, method](Args... a) {
                if (C* c = ref.get()) (c->*method)(a...);
            };
        } else {
            h.fn = [object, method](Args... a) { (object->*method)(a...); };
        }
        handlers_.push_back(std::move(h));
        return handlers_.back().id;
    }

    void remove(EventHandlerId id) {
        for (auto& h : handlers_)
            if (h.id == id && !h.removed) {
                h.removed = true;
                break;
            }
        compact();
    }

    template <class C>
    void remove(C* object, void (C::*method)(Args...)) {
        const auto key = keyOf(method);
        for (auto& h : handlers_)
            if (!h.removed && h.owner == object && h.key == key) {
                h.removed = true;
                break;
            }
        compact();
    }

    void clear() {
        for (auto& h : handlers_) h.removed = true;
        compact();
    }

    bool empty() const {
        return std::none_of(handlers_.begin(), handlers_.end(), [](const Handler& h) { return !h.removed; });
    }
    std::size_t size() const {
        return static_cast<std::size_t>(
            std::count_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return !h.removed; }));
    }

    void raise(Args... args) {
        ++raising_;
        const std::size_t n = handlers_.size(); // handlers added during the raise wait for the next
        for (std::size_t i = 0; i < n; ++i) {
            if (handlers_[i].removed) continue;
            auto fn = handlers_[i].fn; // the vector may grow while the handler runs
            fn(args...);
        }
        --raising_;
        compact();
    }

private:
    using Key = std::array<unsigned char, 16>;
    template <class M>
    static Key keyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    void compact() {
        if (raising_ > 0) return;
        std::erase_if(handlers_, [](const Handler& h) { return h.removed; });
    }

    struct Handler {
        EventHandlerId id = 0;
        std::function<void(Args...)> fn;
        const void* owner = nullptr;
        Key key{};
        bool removed = false;
    };
    std::vector<Handler> handlers_;
    EventHandlerId nextId_ = 0;
    int raising_ = 0;
};

} // namespace engine
