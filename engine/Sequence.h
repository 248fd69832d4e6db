// Timed sequences: coroutines that run on a component and wait for time, frames or steps.
// `co_await waitSeconds(0.5f);` suspends; the world resumes the sequence at the right step.
#pragma once

#include "engine/Coroutine.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, Seconds, RealSeconds, PhysicsStep, Frame, EndOfFrame, Sequence };

// A running sequence, by the slot it holds in the world's table and that slot's generation
// (as a Ref does): once the sequence ends its slot moves on to a new generation, so an old
// handle never reaches the sequence that takes the slot next.
struct SequenceHandle {
    std::uint32_t slot = 0; // 0: no sequence
    std::uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    SequenceHandle sequence;
};

class Sequence {
public:
    struct promise_type {
        WaitRequest wait;
        Sequence get_return_object() {
            return Sequence(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    co::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    explicit Sequence(co::coroutine_handle<promise_type> h) : handle_(h) {}
    co::coroutine_handle<promise_type> handle_;
};

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(co::coroutine_handle<Sequence::promise_type> h) const noexcept {
        h.promise().wait = request;
    }
    void await_resume() const noexcept {}
};

// Scaled game seconds: frozen while the time scale is 0.
inline WaitAwaiter waitSeconds(double s) {
    return {{WaitKind::Seconds, s, {}}};
}
// Real seconds: run on while the game is paused.
inline WaitAwaiter waitRealSeconds(double s) {
    return {{WaitKind::RealSeconds, s, {}}};
}
inline WaitAwaiter waitPhysicsStep() {
    return {{WaitKind::PhysicsStep, 0, {}}};
}
inline WaitAwaiter waitFrame() {
    return {{WaitKind::Frame, 0, {}}};
}
inline WaitAwaiter waitEndOfFrame() {
    return {{WaitKind::EndOfFrame, 0, {}}};
}
// Until another running sequence has finished or been stopped.
inline WaitAwaiter waitFor(SequenceHandle other) {
    return {{WaitKind::Sequence, 0, other}};
}

} // namespace engine
