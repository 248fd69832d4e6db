// Every component describes its configuration fields once, here; the same description
// loads them from content, re-points references when a tree is copied, and dumps them.
#pragma once

#include "engine/Handle.h"
#include "engine/Math.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

// Lets one description of a component's fields serve visitors that read, write or inspect them. A
// component calls field for each member, and the template picks the matching virtual function at
// compile time from the member's type. Lists are wrapped in a ListAccess, whose visitElement sends
// each element back through field, so elements get the same dispatch as plain members. Values
// travel by non-const reference, so a visitor may change them in place.
class Component;
class FieldVisitor;
class SceneObject;
class Transform;
struct SoundClip;

enum class RefKind { Object, Transform, Component };

// What a reference field may point at.
struct RefType {
    // Comes from typeid, so its spelling depends on the compiler and need not match the name
    // content uses.
    const char* name;
    RefKind kind;
    // Tests by dynamic_cast, so an object of a derived type passes and null does not.
    bool (*accepts)(const Handled*);
};

// Builds one description per T on first use and keeps it for the whole run, so visitors may hold
// the reference. Any T other than SceneObject or Transform counts as a component.
template <class T>
const RefType& refTypeOf() {
    static const RefType type{typeid(T).name(),
                              std::is_same_v<T, SceneObject> ? RefKind::Object
                              : std::is_same_v<T, Transform> ? RefKind::Transform
                                                             : RefKind::Component,
                              [](const Handled* h) { return dynamic_cast<const T*>(h) != nullptr; }};
    return type;
}

// A template stored under a name; instantiate copies its tree.
struct Template {
    std::string name;
    Ref<SceneObject> root;
    // Tests the root, not the name: a template that has a name but no root yet is false.
    explicit operator bool() const { return static_cast<bool>(root); }
};

// A handler bound to an interface control in content: a method of a component, with an
// optional fixed argument.
using ActionArg = std::variant<std::monostate, int, float, bool, std::string>;
struct Action {
    Ref<Component> target;
    std::string method;
    // Holds monostate when content gives no argument.
    ActionArg argument;
    std::function<void(Component&, const ActionArg&)> call; // bound when the content resolves
};

// Hides the element type of a vector, since a virtual function cannot be a template. Indexes
// passed to visitElement must be below size(), so a visitor that fills a list resizes it first.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual std::size_t size() const = 0;
    virtual void resize(std::size_t n) = 0;
    virtual void visitElement(FieldVisitor& visitor, std::size_t index, const char* name) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void visit(const char* name, bool& value) = 0;
    virtual void visit(const char* name, int& value) = 0;
    virtual void visit(const char* name, float& value) = 0;
    virtual void visit(const char* name, std::string& value) = 0;
    virtual void visit(const char* name, vec2& value) = 0;
    virtual void visit(const char* name, vec3& value) = 0;
    virtual void visit(const char* name, vec4& value) = 0;
    virtual void visit(const char* name, quat& value) = 0; // written as euler degrees
    virtual void visitEnum(const char* name, int& value, std::span<const char* const> names) = 0;
    virtual void visitRef(const char* name, RefBase& ref, const RefType& type) = 0;
    virtual void visitTemplate(const char* name, Template& value) = 0;
    virtual void visitClip(const char* name, const SoundClip*& clip) = 0;
    virtual void visitAction(const char* name, Action& action) = 0;
    virtual void visitList(const char* name, ListAccess& list) = 0;

    // The one call components make: `v.field("speed", speed);`
    template <class T>
    void field(const char* name, T& value);

    // For enums written by name. The enum's number is the index into names, so enumerators must
    // count up from 0 in the same order: value 1 goes with the second name.
    template <class E>
    void field(const char* name, E& value, std::initializer_list<const char*> names) {
        static_assert(std::is_enum_v<E>);
        // An enum cannot bind to int&, so the value goes through a local int and is copied back in
        // case the visitor changed it.
        int raw = static_cast<int>(value);
        // The span views the caller's initializer list, which ends with the call, so a visitor
        // must not keep it.
        visitEnum(name, raw, std::span<const char* const>(names.begin(), names.size()));
        value = static_cast<E>(raw);
    }
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
class VectorAccess final : public ListAccess {
public:
    explicit VectorAccess(std::vector<T>& v) : v_(v) {}
    std::size_t size() const override { return v_.size(); }
    // Growing adds value-initialized elements, so T needs a default constructor; shrinking drops
    // the tail.
    void resize(std::size_t n) override { v_.resize(n); }
    void visitElement(FieldVisitor& visitor, std::size_t index, const char* name) override {
        // Goes through field again, so lists of references, templates or other lists work. It
        // needs a real T&, which rules out std::vector<bool>, as its elements are proxies.
        visitor.field(name, v_[index]);
    }

private:
    std::vector<T>& v_;
};
} // namespace detail

// The special types are tested first and the rest falls through to the visit overloads. Since
// those take non-const references, a type without its own overload, such as double, fails to
// compile instead of being converted.
template <class T>
void FieldVisitor::field(const char* name, T& value) {
    if constexpr (detail::IsVector<T>::value) {
        detail::VectorAccess<typename T::value_type> access(value);
        visitList(name, access);
    } else if constexpr (detail::IsRef<T>::value) {
        visitRef(name, value, refTypeOf<typename detail::IsRef<T>::Target>());
    } else if constexpr (std::is_same_v<T, Template>) {
        visitTemplate(name, value);
    } else if constexpr (std::is_same_v<T, const SoundClip*>) {
        visitClip(name, value);
    } else if constexpr (std::is_same_v<T, Action>) {
        visitAction(name, value);
    } else if constexpr (std::is_enum_v<T>) {
        // An enum given without names is handled as a plain int, and so are enums inside a list.
        int raw = static_cast<int>(value);
        visit(name, raw);
        value = static_cast<T>(raw);
    } else {
        visit(name, value);
    }
}

// A visitor that does nothing for the kinds it is not interested in.
class NullFieldVisitor : public FieldVisitor {
public:
    void visit(const char*, bool&) override {}
    void visit(const char*, int&) override {}
    void visit(const char*, float&) override {}
    void visit(const char*, std::string&) override {}
    void visit(const char*, vec2&) override {}
    void visit(const char*, vec3&) override {}
    void visit(const char*, vec4&) override {}
    void visit(const char*, quat&) override {}
    void visitEnum(const char*, int&, std::span<const char* const>) override {}
    void visitRef(const char*, RefBase&, const RefType&) override {}
    void visitTemplate(const char*, Template&) override {}
    void visitClip(const char*, const SoundClip*&) override {}
    void visitAction(const char*, Action&) override {}
    void visitList(const char* name, ListAccess& list) override {
        // Lists are still walked, so a derived visitor that overrides only visitRef also reaches
        // the references held in vectors.
        for (std::size_t i = 0; i < list.size(); ++i) list.visitElement(*this, i, name);
    }
};

} // namespace engine
