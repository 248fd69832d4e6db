// The component types content may name, how to make and copy them, and the methods an
// interface control may be bound to.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace engine {

// Turns type names in content into live components, and live components back into their type's
// record. Adding a type stores closures that know it, so callers can make, copy and call it
// through plain Component references; the returned builder then puts bindable methods into the
// same record. Loading looks a record up by name, while copying starts from a component's dynamic
// type. byName_ owns the records and the other two maps point into it.
enum class ArgKind { None, Int, Float, Bool, String };

struct BindableMethod {
    ArgKind arg = ArgKind::None;
    // The argument must already hold the type that arg names: the wrappers read it with std::get,
    // which throws on another type. ContentLoader checks this when it resolves a binding.
    std::function<void(Component&, const ActionArg&)> call;
};

struct ComponentTypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::function<std::unique_ptr<Component>(const Component&)> copy;
    std::function<bool(const Component&)> isInstance;
    std::map<std::string, BindableMethod> methods;
};

template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentTypeInfo& info) : info_(info) {}
    ComponentTypeBuilder& method(const std::string& name, void (T::*m)()) {
        info_.methods[name] = {ArgKind::None,
                               [m](Component& c, const ActionArg&) { (static_cast<T&>(c).*m)(); }};
        return *this;
    }
    ComponentTypeBuilder& method(const std::string& name, void (T::*m)(int)) {
        info_.methods[name] = {ArgKind::Int, [m](Component& c, const ActionArg& a) {
                                   (static_cast<T&>(c).*m)(std::get<int>(a));
                               }};
        return *this;
    }
    ComponentTypeBuilder& method(const std::string& name, void (T::*m)(float)) {
        info_.methods[name] = {ArgKind::Float, [m](Component& c, const ActionArg& a) {
                                   (static_cast<T&>(c).*m)(std::get<float>(a));
                               }};
        return *this;
    }
    ComponentTypeBuilder& method(const std::string& name, void (T::*m)(bool)) {
        info_.methods[name] = {ArgKind::Bool, [m](Component& c, const ActionArg& a) {
                                   (static_cast<T&>(c).*m)(std::get<bool>(a));
                               }};
        return *this;
    }

private:
    ComponentTypeInfo& info_;
};

class ComponentRegistry {
public:
    template <class T>
    ComponentTypeBuilder<T> add(const std::string& name) {
        // A map never moves its entries, so the pointers kept in byType_ and seen_ stay valid as
        // more types are added. Adding a name again reuses its record, methods included.
        ComponentTypeInfo& info = byName_[name];
        info.name = name;
        info.make = [] {
            auto c = std::make_unique<T>();
            // Done here because T is known, and before the component is attached; without it every
            // hook would count as overridden.
            c->template setHooksOf<T>();
            return c;
        };
        // The cast is unchecked, so the source must really be a T; a record from infoOf matches
        // the exact type.
        info.copy = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        byType_[std::type_index(typeid(T))] = &info;
        // A type added again under another name has a new record, which a remembered pointer would
        // miss.
        seen_.clear();
        return ComponentTypeBuilder<T>(info);
    }

    const ComponentTypeInfo* find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &it->second;
    }
    // Every copy of a template asks this for each of its components: the type's own record is
    // kept by address after the first look, which compares no names.
    const ComponentTypeInfo* infoOf(const Component& c) const {
        const std::type_info& type = typeid(c);
        if (const auto known = seen_.find(&type); known != seen_.end()) return known->second;
        auto it = byType_.find(std::type_index(type));
        if (it == byType_.end()) return nullptr;
        // Only found types are remembered, so one registered later is still picked up. This writes
        // to the cache even though the method is const.
        seen_.emplace(&type, it->second);
        return it->second;
    }

private:
    std::map<std::string, ComponentTypeInfo> byName_;
    std::map<std::type_index, ComponentTypeInfo*> byType_;
    mutable std::unordered_map<const std::type_info*, ComponentTypeInfo*> seen_;
};

} // namespace engine
