// The field visitor that writes fields out as JSON in the content files' own form.
#include "engine/FieldDump.h"

#include "engine/AudioPlayer.h"
#include "engine/ComponentRegistry.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

// Turns a live object tree into JSON by walking it from the top down. dumpObject writes an
// object's own settings, hands each component to dumpComponent and calls itself for each child.
// dumpComponent passes a DumpVisitor to the component's fields method, and the visitor stores each
// reported value in the JSON being built. References and action targets become path strings
// through pathOf, which yields an empty string for null or for a handle that is no object,
// transform or component.
std::string pathOf(const Handled* h) {
    if (!h) return {};
    if (auto* o = dynamic_cast<const SceneObject*>(h)) return o->path();
    if (auto* t = dynamic_cast<const Transform*>(h)) return t->object().path();
    if (auto* c = dynamic_cast<const Component*>(h)) return c->object().path();
    return {};
}

// Works in two modes: normally each field becomes a key of out_, but for a list element out_
// itself becomes the value.
class DumpVisitor final : public FieldVisitor {
public:
    explicit DumpVisitor(json& out) : out_(out) {}

    void visit(const char* name, bool& v) override { put(name, v); }
    void visit(const char* name, int& v) override { put(name, v); }
    void visit(const char* name, float& v) override { put(name, v); }
    void visit(const char* name, std::string& v) override { put(name, v); }
    void visit(const char* name, vec2& v) override { put(name, json::array({v.x, v.y})); }
    void visit(const char* name, vec3& v) override { put(name, json::array({v.x, v.y, v.z})); }
    void visit(const char* name, vec4& v) override { put(name, json::array({v.x, v.y, v.z, v.w})); }
    // Three angles in degrees are written, not the four quaternion components, matching how the
    // visitor interface defines a rotation field.
    void visit(const char* name, quat& v) override {
        const vec3 e = eulerDegrees(v);
        put(name, json::array({e.x, e.y, e.z}));
    }
    void visitEnum(const char* name, int& v, std::span<const char* const> names) override {
        // A value outside the names is written as its number, so nothing is lost: with two names,
        // 1 gives the second name and 5 gives 5.
        if (v >= 0 && static_cast<std::size_t>(v) < names.size())
            put(name, names[static_cast<std::size_t>(v)]);
        else
            put(name, v);
    }
    void visitRef(const char* name, RefBase& ref, const RefType&) override {
        Handled* h = ref.getHandled();
        // An empty reference becomes JSON null, which keeps it distinct from a path string.
        put(name, h ? json(pathOf(h)) : json(nullptr));
    }
    void visitTemplate(const char* name, Template& t) override {
        put(name, t.name.empty() ? json(nullptr) : json(t.name));
    }
    void visitClip(const char* name, const SoundClip*& clip) override {
        put(name, clip ? json(clip->name) : json(nullptr));
    }
    void visitAction(const char* name, Action& a) override {
        json j = {{"target", pathOf(a.target.getHandled())}, {"method", a.method}};
        std::visit(
            [&](const auto& arg) {
                using A = std::decay_t<decltype(arg)>;
                // The monostate alternative means no argument was given, so the arg key is left
                // out; it also has no JSON form to assign.
                if constexpr (!std::is_same_v<A, std::monostate>) j["arg"] = arg;
            },
            a.argument);
        put(name, j);
    }
    void visitList(const char* name, ListAccess& list) override {
        json array = json::array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Each element gets its own JSON value and visitor, because element mode overwrites
            // the whole output. A list of 3 and 5 becomes [3, 5], and a list inside a list nests
            // the same way.
            json element;
            DumpVisitor inner(element);
            inner.element_ = true;
            list.visitElement(inner, i, name);
            array.push_back(element);
        }
        put(name, array);
    }

private:
    void put(const char* name, json value) {
        if (element_)
            out_ = std::move(value);
        else
            out_[name] = std::move(value);
    }
    // Refers to the caller's JSON, which must outlive the visitor.
    json& out_;
    bool element_ = false;
};

} // namespace

json dumpComponent(const ComponentRegistry& registry, Component& component) {
    json out = json::object();
    const ComponentTypeInfo* info = registry.infoOf(component);
    // A component the registry does not know still gets dumped, with "?" as its type. Fields share
    // this object with type and enabled, so a field using either name would replace that entry.
    out["type"] = info ? info->name : std::string("?");
    if (!component.enabled()) out["enabled"] = false;
    DumpVisitor v(out);
    component.fields(v);
    return out;
}

json dumpObject(const ComponentRegistry& registry, SceneObject& object) {
    json out = json::object();
    out["name"] = object.name;
    // Tag, layer and active appear only when they differ from the values tested here, which keeps
    // dumps short; the transform is written every time.
    if (object.tag != "Untagged") out["tag"] = object.tag.str();
    if (object.layer != 0) out["layer"] = object.layer;
    if (!object.activeFlag()) out["active"] = false;
    const vec3 p = object.transform().localPosition();
    const vec3 r = object.transform().localEulerDegrees();
    const vec3 s = object.transform().localScale();
    out["position"] = json::array({p.x, p.y, p.z});
    out["rotation"] = json::array({r.x, r.y, r.z});
    out["scale"] = json::array({s.x, s.y, s.z});
    json comps = json::array();
    for (const auto& c : object.components()) comps.push_back(dumpComponent(registry, *c));
    if (!comps.empty()) out["components"] = comps;
    json children = json::array();
    // Recursion nests children inside their parent, so their transforms stay local, as this
    // object's are.
    for (Transform* t : object.transform().children()) children.push_back(dumpObject(registry, t->object()));
    if (!children.empty()) out["children"] = children;
    return out;
}

} // namespace engine
