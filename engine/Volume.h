// A collision volume on a scene object: solid or trigger, on the object's layer. The
// physics world tracks every enabled volume on an active object; the fields of its shape tell
// the physics when they are written, so a volume that stands still is never looked at again.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <cstring>

namespace engine {

class Body;
class Physics;
class Volume;

// A field of a volume's shape (or its trigger flag): reads as its value; writing a different
// value tells the physics.
template <class T>
class ShapeField {
public:
    ShapeField(Volume* owner, T value) : owner_(owner), value_(value) {}
    ShapeField(const ShapeField&) = delete;
    ShapeField& operator=(const ShapeField& other) { return *this = other.value_; }
    ShapeField& operator=(const T& value);
    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    const T* operator->() const { return &value_; }

private:
    Volume* owner_;
    T value_;
};

// An axis-aligned box in world space.
struct Aabb {
    vec3 min{0, 0, 0};
    vec3 max{0, 0, 0};
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

class Volume : public Component {
public:
    enum class Shape { Box, Sphere, Capsule };

    ShapeField<bool> isTrigger{this, false};
    ShapeField<vec3> center{this, vec3(0, 0, 0)}; // in the object's local frame

    explicit Volume(Shape shape) : shape_(shape) {}
    Volume(const Volume& other)
        : Component(other), isTrigger(this, other.isTrigger), center(this, other.center),
          shape_(other.shape_) {}
    ~Volume() override;

    // The volume placed in the world, as the overlap tests see it: a box (centre, axes, half
    // extents), or a segment with a radius (a sphere's segment has both ends at its centre).
    struct WorldShape {
        Shape shape = Shape::Box;
        vec3 center{0, 0, 0};
        vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        vec3 halfExtents{0, 0, 0};
        vec3 a{0, 0, 0}, b{0, 0, 0};
        float radius = 0;
        Aabb bounds() const;
        void translate(vec3 d);
        static WorldShape box(vec3 center, quat rotation, vec3 halfExtents);
    };

    Shape shape() const { return shape_; }
    // The body that moves this volume: on its object or the nearest ancestor; null if none.
    Body* attachedBody() const;
    // World-space bounds of the volume as its object now stands.
    virtual Aabb worldBounds() const = 0;
    virtual WorldShape worldShape() const = 0;
    // Creation order; queries report volumes in this order.
    std::uint64_t creationOrder() const { return order_; }

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    // A volume hears nothing of its own contacts, the components beside it do; kept final so a
    // delivery can pass the volume by.
    void onTriggerEnter(Volume&) final {}
    void onTriggerStay(Volume&) final {}
    void onTriggerExit(Volume&) final {}
    // Says the empty hooks above are the only ones any type of this kind can have.
    static constexpr bool hearsNoTriggers = true;

protected:
    void visitCommon(FieldVisitor& v);
    // Content reads and writes a shape field as a plain value; a change tells the physics.
    template <class T>
    static void visitShape(FieldVisitor& v, const char* name, ShapeField<T>& field);
    // Where `center` stands in the world, how the object is turned, and how long each of its
    // local axes is in the world (the lengths of the world matrix's columns).
    struct Pose {
        vec3 center;
        quat rotation;
        vec3 scale;
    };
    Pose worldPose() const;

private:
    friend class Physics;
    template <class T>
    friend class ShapeField;
    void shapeChanged() const;

    Shape shape_;
    std::uint64_t order_ = 0;
    bool registered_ = false;
    std::uint32_t slot_ = 0;
    Physics* physics_ = nullptr;    // while registered
    Volume* nextWatcher_ = nullptr; // the next volume on the same object the physics tracks
};

// Arithmetic reads through to the value, so `box.size * 0.5f` reads as it does for a vec3.
#define ENGINE_SHAPE_FIELD_OPERATOR(op)                                                                      \
    template <class T, class U>                                                                              \
    auto operator op(const ShapeField<T>& a, const U& b)->decltype(a.get() op b) {                           \
        return a.get() op b;                                                                                 \
    }                                                                                                        \
    template <class T, class U>                                                                              \
    auto operator op(const U& a, const ShapeField<T>& b)->decltype(a op b.get()) {                           \
        return a op b.get();                                                                                 \
    }
ENGINE_SHAPE_FIELD_OPERATOR(+)
ENGINE_SHAPE_FIELD_OPERATOR(-)
ENGINE_SHAPE_FIELD_OPERATOR(*)
ENGINE_SHAPE_FIELD_OPERATOR(/)
ENGINE_SHAPE_FIELD_OPERATOR(==)
ENGINE_SHAPE_FIELD_OPERATOR(!=)
#undef ENGINE_SHAPE_FIELD_OPERATOR

template <class T>
ShapeField<T>& ShapeField<T>::operator=(const T& value) {
    // Bit for bit, so that a NaN written again still counts as a change.
    if (std::memcmp(&value, &value_, sizeof(T)) != 0) {
        value_ = value;
        owner_->shapeChanged();
    }
    return *this;
}

} // namespace engine
