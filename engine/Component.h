// The base of every behaviour on a scene object: lifecycle hooks, sequences, delayed calls.
#pragma once

#include "engine/Handle.h"
#include "engine/Sequence.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

namespace engine {

class FieldVisitor;
class SceneObject;
class Transform;
class Volume;
class World;
struct Time;

using MethodKey = std::array<unsigned char, 16>;

// The hooks the frame loop calls on every live component. Each has its own list of the components
// whose type overrides it, so a frame costs nothing for a component that only listens for triggers.
enum class FrameHook : std::uint8_t { PhysicsStep, Frame, AfterFrame, ApplicationPause, ApplicationFocus };
constexpr std::size_t frameHookCount = 5;
using FrameHookSet = std::uint8_t;
constexpr FrameHookSet allFrameHooks = (1u << frameHookCount) - 1;
constexpr FrameHookSet frameHookBit(FrameHook hook) {
    return static_cast<FrameHookSet>(1u << static_cast<unsigned>(hook));
}

// The trigger hooks, told apart the same way, so a contact's hooks pass by every component that
// does not listen for them.
enum class TriggerHook : std::uint8_t { Enter, Stay, Exit };
using TriggerHookSet = std::uint8_t;
constexpr TriggerHookSet allTriggerHooks = 7;
constexpr TriggerHookSet triggerHookBit(TriggerHook hook) {
    return static_cast<TriggerHookSet>(1u << static_cast<unsigned>(hook));
}

class Component : public Handled {
public:
    Component() = default;
    // A copy starts life anew: not yet created, not attached.
    Component(const Component& other)
        : Handled(other), enabled_(other.enabled_), frameHooks_(other.frameHooks_),
          triggerHooks_(other.triggerHooks_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;
    // Components come and go with their objects, thousands a minute: freed memory is kept, by
    // size, for the next component of about that size rather than handed back to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    // Configuration fields, described once for loading, copying and dumping.
    virtual void fields(FieldVisitor&) {}
    // After a scene's content has loaded and its references resolved: what this component
    // cannot run without, as "field 'x': ..." (empty when all is there). Refuses the scene.
    virtual std::string checkContent() const { return {}; }

    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onTriggerEnter(Volume&) {}
    virtual void onTriggerStay(Volume&) {}
    virtual void onTriggerExit(Volume&) {}
    virtual void onDeactivate() {}
    virtual void onDestroyed() {}
    virtual void onApplicationPause(bool) {}
    virtual void onApplicationFocus(bool) {}

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const Time& time() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and activated.
    bool isActivated() const { return activated_; }
    bool hadFirstFrame() const { return firstFrameDone_; }

    // The frame hooks a component of type T overrides, anywhere between Component and T. A hook T
    // hides from this check (declared private or protected) counts as overridden: calling a hook
    // that does nothing is only slower, skipping one that does something is wrong.
    template <class T>
    static constexpr FrameHookSet frameHooksOf() {
        FrameHookSet set = 0;
        const auto mark = [&set](FrameHook hook, bool inherited) {
            if (!inherited) set |= frameHookBit(hook);
        };
        mark(
            FrameHook::PhysicsStep,
            requires { requires std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>; });
        mark(
            FrameHook::Frame,
            requires { requires std::is_same_v<decltype(&T::onFrame), void (Component::*)()>; });
        mark(
            FrameHook::AfterFrame,
            requires { requires std::is_same_v<decltype(&T::onAfterFrame), void (Component::*)()>; });
        mark(
            FrameHook::ApplicationPause, requires {
                requires std::is_same_v<decltype(&T::onApplicationPause), void (Component::*)(bool)>;
            });
        mark(
            FrameHook::ApplicationFocus, requires {
                requires std::is_same_v<decltype(&T::onApplicationFocus), void (Component::*)(bool)>;
            });
        return set;
    }
    // Set by whoever makes a component of a known type, before it is attached; a component made
    // elsewhere keeps every hook.
    void setFrameHooks(FrameHookSet hooks) { frameHooks_ = hooks; }
    FrameHookSet frameHooks() const { return frameHooks_; }

    // The trigger hooks a component of type T overrides, by the same rule as the frame hooks; none
    // for a type that declares it hears no triggers.
    template <class T>
    static constexpr TriggerHookSet triggerHooksOf() {
        // Volumes and bodies end their trigger hooks, empty, with `final`.
        if constexpr (requires { requires T::hearsNoTriggers; }) return 0;
        TriggerHookSet set = 0;
        const auto mark = [&set](TriggerHook hook, bool inherited) {
            if (!inherited) set |= triggerHookBit(hook);
        };
        mark(
            TriggerHook::Enter, requires {
                requires std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Volume&)>;
            });
        mark(
            TriggerHook::Stay,
            requires { requires std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Volume&)>; });
        mark(
            TriggerHook::Exit,
            requires { requires std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Volume&)>; });
        return set;
    }
    // Both sets at once, for whoever makes a component of type T.
    template <class T>
    void setHooksOf() {
        frameHooks_ = frameHooksOf<T>();
        triggerHooks_ = triggerHooksOf<T>();
    }
    TriggerHookSet triggerHooks() const { return triggerHooks_; }
    bool hearsTrigger(TriggerHook hook) const { return (triggerHooks_ & triggerHookBit(hook)) != 0; }

    template <class T>
    T* getComponent() const;
    template <class T>
    T* findInTree(bool includeInactive = false) const;

    // Runs the sequence at once up to its first wait. A sequence belongs to this component
    // and stops when its object is deactivated or destroyed.
    SequenceHandle startSequence(Sequence sequence);
    void stopSequence(SequenceHandle& handle);
    void stopAllSequences();

    // Delayed calls on scaled time; they fire even on an inactive object.
    template <class C>
    void callLater(void (C::*method)(), double seconds) {
        scheduleCall(keyOf(method), &callMethod<C>, seconds);
    }
    template <class C>
    void cancelCallLater(void (C::*method)()) {
        unscheduleCall(keyOf(method), true);
    }
    void cancelAllCallsLater() { unscheduleCall({}, false); }
    template <class C>
    bool isCallPending(void (C::*method)()) const {
        return hasCall(keyOf(method));
    }

private:
    friend class SceneObject;
    friend class World;
    friend class ContentLoader;

    template <class M>
    static MethodKey keyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    // Turns a key back into the method it was made from and calls it.
    template <class C>
    static void callMethod(Component& self, const MethodKey& key) {
        void (C::*method)();
        std::memcpy(&method, key.data(), sizeof(method));
        (static_cast<C&>(self).*method)();
    }
    void scheduleCall(MethodKey key, void (*thunk)(Component&, const MethodKey&), double seconds);
    void unscheduleCall(MethodKey key, bool matchKey);
    bool hasCall(MethodKey key) const;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool activated_ = false;
    bool firstFrameDone_ = false;
    bool firstFramePending_ = false;
    // Its unfinished sequences, so deactivating a component that runs none skips the world's list.
    std::uint32_t runningSequences_ = 0;
    FrameHookSet frameHooks_ = allFrameHooks;
    TriggerHookSet triggerHooks_ = allTriggerHooks;
    // Where this component stands in each of the world's hook lists while it is activated.
    std::array<std::uint32_t, frameHookCount> hookSlots_{};
};

} // namespace engine
