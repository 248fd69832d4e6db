// The base of every behaviour on a scene object: lifecycle hooks, sequences, delayed calls.
#pragma once

#include "engine/Handle.h"
#include "engine/Sequence.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>

namespace engine {

class FieldVisitor;
class SceneObject;
class Transform;
class Volume;
class World;
struct Time;

using MethodKey = std::array<unsigned char, 16>;

class Component : public Handled {
public:
    Component() = default;
    // A copy starts life anew: not yet created, not attached.
    Component(const Component& other) : Handled(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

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
        C* self = static_cast<C*>(this);
        scheduleCall(
            keyOf(method), [self, method] { (self->*method)(); }, seconds);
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
    void scheduleCall(MethodKey key, std::function<void()> fn, double seconds);
    void unscheduleCall(MethodKey key, bool matchKey);
    bool hasCall(MethodKey key) const;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool activated_ = false;
    bool firstFrameDone_ = false;
    bool firstFramePending_ = false;
    std::size_t liveIndex_ = static_cast<std::size_t>(-1);
};

} // namespace engine
