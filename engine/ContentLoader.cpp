// Reading content files into objects, and copying object trees with their references
// re-pointed into the copy.
#include "engine/ContentLoader.h"

#include "engine/AudioPlayer.h"
#include "engine/FieldVisitor.h"
#include "engine/World.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

using nlohmann::json;

namespace {

std::string demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string s = status == 0 && out ? out : name;
    std::free(out);
    const auto colon = s.rfind("::");
    return colon == std::string::npos ? s : s.substr(colon + 2);
}

struct PendingRef {
    RefBase* ref;
    std::string path;
    const RefType* type;
    SceneObject* owner;
    std::string where;
};
struct PendingTemplate {
    Template* target;
    std::string where;
};
struct PendingAction {
    Action* action;
    std::string path;
    std::string typeName;
    json argument;
    SceneObject* owner;
    std::string where;
};

} // namespace

struct ContentLoader::Context {
    std::string file;
    std::string error;
    std::vector<PendingRef> refs;
    std::vector<PendingTemplate> templates;
    std::vector<PendingAction> actions;
    std::vector<std::string> bases; // the templates being laid out, innermost last
    bool composing = false;         // a scene is loading: the templates it names are its parts
    // The templates the object being built comes from, outermost first, and how many objects
    // this file has built so far: both bound what templates can expand to.
    std::vector<std::string> templateChain;
    std::size_t ownTemplates = 0; // a template file's own name opens its chain
    std::size_t objectsBuilt = 0;
    // Objects built from templates, with the templates they come from, for later messages.
    std::unordered_map<const SceneObject*, std::string> madeFrom;
    std::string templatesDir;       // <root>/templates, once a message note needs it
    bool reachedPersistent = false; // a reference found its object among those kept across scenes
    bool failed() const { return !error.empty(); }
    void fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = file + ": " + where + ": " + what;
    }
};

// ---- limits: what no content file may exceed ----
// Content is walked by recursive code (the parser's values are copied, merged and built into
// trees), and some of its numbers become loops and allocations. Every file is held to these
// bounds before any of that runs, so no file can exhaust the stack, the memory or the time.
namespace limits {
constexpr std::size_t kFileBytes = std::size_t{8} << 20; // the largest scene is a few hundred KB
constexpr int kNesting = 64;                             // objects and lists inside one another
constexpr int kTreeDepth = 64;                           // objects under objects, templates expanded
constexpr std::size_t kObjects = 20000;                  // objects one file builds, templates expanded
constexpr std::size_t kTextLength = 1024;                // characters of one text or key
constexpr std::size_t kListEntries = 10000;              // entries of one list field
} // namespace limits

namespace {

// How deep the text's objects and lists go, found without parsing it: the parser's values are
// destroyed and copied recursively, so a file nested a million deep must never become one.
// Strings and comments are skipped the way the parser reads them.
std::string nestingProblem(const std::string& text) {
    int depth = 0;
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    ++i;
                else if (text[i] == '\n')
                    ++line; // not valid JSON; the parser will say so
            }
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            --i; // the newline is counted above
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            for (i += 2; i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/');
                 ++i)
                if (text[i] == '\n') ++line;
            ++i;
        } else if (c == '{' || c == '[') {
            if (++depth > limits::kNesting)
                return "line " + std::to_string(line) + ": objects and lists nested more than " +
                       std::to_string(limits::kNesting) + " deep";
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return {};
}

// A text or key longer than any content needs: names become object paths, which every message
// and every child's path repeats.
std::string textProblem(const json& doc) {
    std::vector<const json*> stack{&doc};
    while (!stack.empty()) {
        const json* j = stack.back();
        stack.pop_back();
        if (j->is_string() && j->get_ref<const std::string&>().size() > limits::kTextLength)
            return "a text of " + std::to_string(j->get_ref<const std::string&>().size()) +
                   " characters; at most " + std::to_string(limits::kTextLength);
        if (j->is_object())
            for (auto it = j->begin(); it != j->end(); ++it) {
                if (it.key().size() > limits::kTextLength)
                    return "a key of " + std::to_string(it.key().size()) + " characters; at most " +
                           std::to_string(limits::kTextLength);
                stack.push_back(&*it);
            }
        else if (j->is_array())
            for (const auto& e : *j) stack.push_back(&e);
    }
    return {};
}

// Parses the whole text of a content file into `doc`, or says why the file cannot be used;
// empty when it parsed.
std::string parseContent(const std::string& text, json& doc) {
    if (text.size() > limits::kFileBytes)
        return "larger than " + std::to_string(limits::kFileBytes >> 20) + " MB";
    if (std::string deep = nestingProblem(text); !deep.empty()) return "does not parse: " + deep;
    try {
        doc = json::parse(text, nullptr, true, true);
    } catch (const json::parse_error& e) {
        return std::string("does not parse: ") + e.what();
    } catch (const json::out_of_range& e) {
        // The parser refuses numbers beyond the range of a double ("1e309") this way, without
        // a position: the line is that of the number's first appearance.
        const std::string what = e.what();
        const auto open = what.find('\''), close = what.rfind('\'');
        const std::string number = open < close ? what.substr(open + 1, close - open - 1) : std::string();
        const auto at = number.empty() ? std::string::npos : text.find(number);
        const std::string line =
            at == std::string::npos
                ? std::string()
                : "line " +
                      std::to_string(1 +
                                     std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) +
                      ": ";
        return "does not parse: " + line + "the number " + number + " is beyond the range of numbers";
    } catch (const json::exception& e) {
        return std::string("does not parse: ") + e.what();
    }
    return textProblem(doc);
}

// A number a float can hold: the conversion of anything larger is undefined.
bool readFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

// A whole number an int can hold, written with or without a point.
bool readWhole(const json& j, int& out) {
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(j.get<std::uint64_t>());
        return true;
    }
    if (j.is_number_integer()) {
        const std::int64_t v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (!j.is_number_float()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::floor(d) != d || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(d);
    return true;
}

// The "type" of a component entry, empty when it is missing or not a text (such an entry
// merges with nothing and is refused when it is built).
std::string typeOf(const json& component) {
    const auto it = component.find("type");
    return it != component.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "A → B → A" for a template met again while it is being built.
std::string chainText(const std::vector<std::string>& chain, const std::string& again) {
    std::string s;
    for (const auto& n : chain) s += n + " → ";
    return s + again;
}

// " [template A → B, <root>/templates/B.json]" for an object expanded from templates, so a fault
// found in it names the template's file as well as the object that uses it.
// `templatesDir` is <root>/templates; the file is joined onto it as a path would be, without
// the cost of one for every object built.
std::string templateNote(const std::vector<std::string>& chain, std::size_t own,
                         const std::string& templatesDir) {
    if (chain.size() <= own) return {};
    std::string s = " [template ";
    for (std::size_t i = own; i < chain.size(); ++i) {
        if (i > own) s += " → ";
        s += chain[i];
    }
    s += ", ";
    const std::string& file = chain.back();
    if (file.empty() || file.front() != '/')
        s.append(templatesDir).append("/"); // an absolute name replaces the folder
    return s.append(file).append(".json]");
}

// Keeps an entry on a list (the templates loading, the fields that asked for them) while the
// code that put it there runs, however that code ends.
class StackMark {
public:
    StackMark(std::vector<std::string>& list, std::string entry) : list_(list) {
        list_.push_back(std::move(entry));
    }
    ~StackMark() { list_.pop_back(); }
    StackMark(const StackMark&) = delete;
    StackMark& operator=(const StackMark&) = delete;

private:
    std::vector<std::string>& list_;
};

// Restores the chain of templates when the object that extended it is done.
class ChainMark {
public:
    explicit ChainMark(std::vector<std::string>& chain) : chain_(chain), size_(chain.size()) {}
    ~ChainMark() { chain_.resize(size_); }
    ChainMark(const ChainMark&) = delete;
    ChainMark& operator=(const ChainMark&) = delete;

private:
    std::vector<std::string>& chain_;
    std::size_t size_;
};

} // namespace

// Enters template `name` for the object at `where`: refused when the object already comes from
// it (a template that contains itself, directly or through others, would never end).
bool ContentLoader::enterTemplate(Context& ctx, const std::string& where, const std::string& name) {
    for (const auto& n : ctx.templateChain)
        if (n == name) {
            ctx.fail(where, "template \"" + name + "\" contains itself (" +
                                chainText(ctx.templateChain, name) + ")");
            return false;
        }
    ctx.templateChain.push_back(name);
    return true;
}

// Remembers which templates `object` was expanded from; the note for its messages.
std::string ContentLoader::madeFromNote(Context& ctx, const SceneObject& object) {
    if (ctx.templatesDir.empty()) ctx.templatesDir = (world_.contentRoot() / "templates").string();
    std::string note = templateNote(ctx.templateChain, ctx.ownTemplates, ctx.templatesDir);
    if (!note.empty()) ctx.madeFrom[&object] = note;
    return note;
}

// The templates whose fields name templates, while those load: one that names itself again,
// directly or through others, could only load forever.
std::string ContentLoader::loadingCycle(const std::string& name) const {
    for (const auto& n : loading_)
        if (n == name) return "template \"" + name + "\" names itself (" + chainText(loading_, name) + ")";
    return {};
}

// "; used by <file>: <object>: <field>" for each template field whose template is loading.
std::string ContentLoader::usedBy() const {
    std::string s;
    for (auto it = users_.rbegin(); it != users_.rend(); ++it) s += "; used by " + *it;
    return s;
}

// Counts the object about to be built under `parent` against the bounds of one file.
bool ContentLoader::withinBounds(Context& ctx, const std::string& where, const Transform* parent) {
    if (++ctx.objectsBuilt > limits::kObjects) {
        ctx.fail(where, "more than " + std::to_string(limits::kObjects) +
                            " objects in one file, templates expanded");
        return false;
    }
    int depth = 1;
    for (const Transform* t = parent; t; t = t->parent())
        if (++depth > limits::kTreeDepth) {
            ctx.fail(where, "objects nested more than " + std::to_string(limits::kTreeDepth) +
                                " deep, templates expanded");
            return false;
        }
    return true;
}

namespace {

// Reads a component's fields from its JSON object; unknown keys are an error.
class LoadVisitor final : public FieldVisitor {
public:
    LoadVisitor(const json& object, SceneObject& owner, std::string where, World& world,
                std::vector<PendingRef>& refs, std::vector<PendingTemplate>& templates,
                std::vector<PendingAction>& actions, std::string& error)
        : object_(object), owner_(owner), where_(std::move(where)), world_(world), refs_(refs),
          templates_(templates), actions_(actions), error_(error) {}

    void checkUnknown(std::initializer_list<const char*> extra) {
        // The last list element read must not lend its name to an unknown key.
        pendingLabel_.clear();
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            if (std::find(used_.begin(), used_.end(), &*it) != used_.end()) continue;
            bool known = false;
            for (const char* e : extra) known = known || it.key() == e;
            if (!known) fail(it.key(), "unknown field");
        }
    }

    void visit(const char* name, bool& value) override {
        if (const json* j = take(name)) {
            if (j->is_boolean())
                value = j->get<bool>();
            else
                fail(name, "expected true or false");
        }
    }
    void visit(const char* name, int& value) override {
        if (const json* j = take(name)) {
            if (!readWhole(*j, value)) fail(name, "expected a whole number within the int range");
        }
    }
    void visit(const char* name, float& value) override {
        if (const json* j = take(name)) {
            if (!readFloat(*j, value)) fail(name, "expected a number within the float range");
        }
    }
    void visit(const char* name, std::string& value) override {
        if (const json* j = take(name)) {
            if (j->is_string())
                value = j->get<std::string>();
            else
                fail(name, "expected a text");
        }
    }
    void visit(const char* name, vec2& value) override { numbers(name, &value.x, 2, 2); }
    void visit(const char* name, vec3& value) override { numbers(name, &value.x, 3, 3); }
    void visit(const char* name, vec4& value) override {
        float v[4] = {value.x, value.y, value.z, 1.0f};
        if (numbers(name, v, 3, 4)) value = vec4(v[0], v[1], v[2], v[3]);
    }
    void visit(const char* name, quat& value) override {
        vec3 e(0);
        if (numbers(name, &e.x, 3, 3)) value = euler(e);
    }
    void visitEnum(const char* name, int& value, std::span<const char* const> names) override {
        const json* j = take(name);
        if (!j) return;
        if (j->is_string()) {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (j->get<std::string>() == names[i]) {
                    value = static_cast<int>(i);
                    return;
                }
        } else if (int index = 0;
                   readWhole(*j, index) && index >= 0 && static_cast<std::size_t>(index) < names.size()) {
            value = index;
            return;
        }
        std::string list;
        for (const char* n : names) list += std::string(list.empty() ? "" : ", ") + n;
        fail(name, "expected one of " + list);
    }
    void visitRef(const char* name, RefBase& ref, const RefType& type) override {
        const json* j = take(name);
        if (!j || j->is_null()) return;
        if (!j->is_string()) return fail(name, "expected an object path");
        refs_.push_back(
            {&ref, j->get<std::string>(), &type, &owner_, where_ + ": field '" + label(name) + "'"});
    }
    void visitTemplate(const char* name, Template& value) override {
        const json* j = take(name);
        if (!j || j->is_null()) return;
        if (!j->is_string()) return fail(name, "expected a template name");
        value.name = j->get<std::string>();
        templates_.push_back({&value, where_ + ": field '" + label(name) + "'"});
    }
    void visitClip(const char* name, const SoundClip*& clip) override {
        const json* j = take(name);
        if (!j || j->is_null()) return;
        if (!j->is_string()) return fail(name, "expected a sound clip name");
        clip = world_.clip(j->get<std::string>());
    }
    void visitAction(const char* name, Action& action) override {
        const json* j = take(name);
        if (!j || j->is_null()) return;
        if (!j->is_object() || !j->contains("target") || !j->contains("method") ||
            !(*j)["target"].is_string() || !(*j)["method"].is_string())
            return fail(name, "expected {\"target\": path, \"method\": name}");
        for (auto it = j->begin(); it != j->end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "type" && it.key() != "arg")
                return fail(name, "unknown key '" + it.key() + "' in a binding");
        if (j->contains("type") && !(*j)["type"].is_string())
            return fail(name, "expected a component type name as the binding's \"type\"");
        action.method = (*j)["method"].get<std::string>();
        actions_.push_back({&action, (*j)["target"].get<std::string>(), j->value("type", std::string()),
                            j->value("arg", json()), &owner_, where_ + ": field '" + label(name) + "'"});
    }
    void visitList(const char* name, ListAccess& list) override {
        const json* j = take(name);
        if (!j) return;
        if (!j->is_array()) return fail(name, "expected a list");
        if (j->size() > limits::kListEntries)
            return fail(name, "a list of " + std::to_string(j->size()) + " entries; at most " +
                                  std::to_string(limits::kListEntries));
        list.resize(j->size());
        const std::string base = label(name);
        for (std::size_t i = 0; i < j->size(); ++i) {
            const json* saved = element_;
            const std::string savedLabel = elementLabel_;
            element_ = &(*j)[i];
            elementLabel_ = base + "[" + std::to_string(i) + "]";
            list.visitElement(*this, i, name);
            element_ = saved;
            elementLabel_ = savedLabel;
        }
    }

private:
    // The value for a field: the list element being read, or the key of the object.
    const json* take(const char* name) {
        if (element_) {
            const json* e = element_;
            element_ = nullptr; // nested lists set it again for their own elements
            pendingLabel_ = elementLabel_;
            return e;
        }
        pendingLabel_.clear();
        auto it = object_.find(name);
        if (it == object_.end()) return nullptr;
        used_.push_back(&*it);
        return &*it;
    }
    std::string label(const char* name) const { return pendingLabel_.empty() ? name : pendingLabel_; }
    bool numbers(const char* name, float* out, std::size_t minCount, std::size_t maxCount) {
        const json* j = take(name);
        if (!j) return false;
        if (!j->is_array() || j->size() < minCount || j->size() > maxCount) {
            fail(name, "expected a list of " + std::to_string(minCount) +
                           (maxCount != minCount ? " or " + std::to_string(maxCount) : std::string()) +
                           " numbers");
            return false;
        }
        for (std::size_t i = 0; i < j->size(); ++i) {
            if (!readFloat((*j)[i], out[i])) {
                fail(name, "expected numbers within the float range");
                return false;
            }
        }
        return true;
    }
    void fail(const std::string& name, const std::string& what) {
        if (error_.empty())
            error_ = where_ + ": field '" + (pendingLabel_.empty() ? name : pendingLabel_) + "': " + what;
    }

    const json& object_;
    SceneObject& owner_;
    std::string where_;
    World& world_;
    std::vector<PendingRef>& refs_;
    std::vector<PendingTemplate>& templates_;
    std::vector<PendingAction>& actions_;
    std::string& error_;
    std::vector<const json*> used_; // the values of the fields read, each a key of object_
    const json* element_ = nullptr;
    std::string elementLabel_;
    std::string pendingLabel_;
};

// Re-points references that lead into the copied tree.
// Points a copy's references at the copies of what they referred to; `map` is sorted by source.
class RemapVisitor final : public NullFieldVisitor {
public:
    using Entry = std::pair<const Handled*, Handled*>;
    explicit RemapVisitor(const std::vector<Entry>& map) : map_(map) {}
    void visitRef(const char*, RefBase& ref, const RefType&) override {
        if (Handled* h = ref.getHandled())
            if (Handled* copy = copyOf(h)) ref.setHandled(copy);
    }
    void visitAction(const char*, Action& action) override {
        if (Handled* h = action.target.getHandled())
            if (Handled* copy = copyOf(h)) action.target.setHandled(copy);
    }

private:
    Handled* copyOf(const Handled* source) const {
        const auto it = std::lower_bound(map_.begin(), map_.end(), source,
                                         [](const Entry& e, const Handled* h) { return e.first < h; });
        return it != map_.end() && it->first == source ? it->second : nullptr;
    }
    const std::vector<Entry>& map_;
};

// ---- laying an object over its template ----
// An object that names a template is that template's tree with the object's own fields laid
// over it; a template file names its base the same way, so a base can serve several files
// that each say only what differs. Laying over:
//  - the object's own keys (name, tag, active, position, ...) replace the base's;
//  - a component replaces, field by field, the fields of the base's first component of the
//    same type not overridden yet; a component the base lacks is added after the base's;
//  - a child named like a base child (the first of that name not matched yet) is laid over
//    that child the same way, at the base child's place; "remove": true drops the base child
//    instead ("active": false keeps it, inactive); any other child is added after the base's.
using ChildName = std::function<std::string(const json&)>;

void overlayComponents(json& list, const json& over) {
    std::set<std::size_t> merged;
    for (const auto& comp : over) {
        bool done = false;
        for (std::size_t i = 0; i < list.size() && !done; ++i) {
            if (merged.count(i) || !comp.is_object() || !list[i].is_object()) continue;
            if (!typeOf(comp).empty() && typeOf(list[i]) == typeOf(comp)) {
                list[i].update(comp);
                merged.insert(i);
                done = true;
            }
        }
        if (!done) list.push_back(comp);
    }
}

bool overlayObject(json& base, const json& over, bool namesBase, const ChildName& nameOf, std::string& error);

bool overlayChildren(json& list, const json& over, const ChildName& nameOf, std::string& error) {
    std::vector<bool> matched(list.size(), false);
    std::vector<bool> removed(list.size(), false);
    json added = json::array();
    for (const json& child : over) {
        const std::string name = nameOf(child);
        bool remove = false;
        if (child.is_object() && child.contains("remove")) {
            if (!child["remove"].is_boolean()) {
                error = "child '" + name + "': field 'remove': expected true or false";
                return false;
            }
            remove = child["remove"].get<bool>();
        }
        std::size_t i = name.empty() ? list.size() : 0;
        while (i < list.size() && (matched[i] || nameOf(list[i]) != name)) ++i;
        json own = child;
        if (own.is_object()) own.erase("remove");
        if (i == list.size()) {
            if (remove) {
                error = "child '" + name + "': field 'remove': the base has no child of that name";
                return false;
            }
            added.push_back(std::move(own));
            continue;
        }
        matched[i] = true;
        removed[i] = remove;
        if (!remove && !overlayObject(list[i], own, false, nameOf, error)) return false;
    }
    json result = json::array();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!removed[i]) result.push_back(std::move(list[i]));
    for (auto& a : added) result.push_back(std::move(a));
    list = std::move(result);
    return true;
}

// `namesBase`: `over` is the object whose "template" names `base`, so that key is spent.
bool overlayObject(json& base, const json& over, bool namesBase, const ChildName& nameOf,
                   std::string& error) {
    if (!base.is_object() || !over.is_object()) {
        base = over;
        return true;
    }
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (namesBase && it.key() == "template") continue;
        const bool lists = it->is_array() && base.contains(it.key()) && base[it.key()].is_array();
        if (lists && it.key() == "components") {
            overlayComponents(base["components"], *it);
        } else if (lists && it.key() == "children") {
            if (!overlayChildren(base["children"], *it, nameOf, error)) return false;
        } else {
            base[it.key()] = *it;
        }
    }
    return true;
}

} // namespace

bool ContentLoader::readFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // Read no more than the largest file allowed (and a chunk more, to know it is larger): a path
    // may name a device or a pipe that never ends.
    text.clear();
    char chunk[1 << 16];
    while (text.size() <= limits::kFileBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    return true;
}

const json* ContentLoader::templateJson(const std::string& name, std::string& error) {
    auto it = templateFiles_.find(name);
    if (it != templateFiles_.end()) return &it->second;
    const std::string path = (world_.contentRoot() / "templates" / (name + ".json")).string();
    std::string text;
    if (!readFile(path, text, error)) {
        error = "template \"" + name + "\" not found (" + path + ")";
        return nullptr;
    }
    json j;
    if (std::string problem = parseContent(text, j); !problem.empty()) {
        error = path + ": " + problem;
        return nullptr;
    }
    if (!j.is_object()) {
        error = path + ": a template file holds one object";
        return nullptr;
    }
    if (!j.contains("name")) j["name"] = name;
    return &templateFiles_.emplace(name, std::move(j)).first->second;
}

bool ContentLoader::expand(json& object, Context& ctx, const std::string& where, int depth) {
    if (!object.is_object()) {
        ctx.fail(where, "expected an object");
        return false;
    }
    if (!object.contains("template")) return true;
    if (depth > 16) {
        ctx.fail(where, "templates nest too deep (a template that includes itself?)");
        return false;
    }
    if (!object["template"].is_string()) {
        ctx.fail(where, "field 'template': expected a template name");
        return false;
    }
    const std::string baseName = object["template"].get<std::string>();
    if (!enterBase(ctx, baseName, where)) return false;
    if (!enterTemplate(ctx, where, baseName)) {
        ctx.bases.pop_back();
        return false;
    }
    std::string error;
    const json* base = templateJson(baseName, error);
    if (!base) {
        ctx.bases.pop_back();
        ctx.fail(where, "field 'template': " + error);
        return false;
    }
    json merged = *base;
    const bool expanded = expand(merged, ctx, where, depth + 1);
    ctx.bases.pop_back();
    if (!expanded || !layOver(merged, object, ctx, where)) return false;
    object = std::move(merged);
    return true;
}

// ---- bases ----

std::string ContentLoader::templatePath(const std::string& name) const {
    return (world_.contentRoot() / "templates" / (name + ".json")).string();
}

// The chain of bases being laid out is kept so that one leading back to itself is refused at
// once, naming the file whose "template" closes the loop.
bool ContentLoader::enterBase(Context& ctx, const std::string& name, const std::string& where) {
    const auto seen = std::find(ctx.bases.begin(), ctx.bases.end(), name);
    if (seen != ctx.bases.end()) {
        std::string loop;
        for (auto it = seen; it != ctx.bases.end(); ++it) loop += *it + " -> ";
        if (ctx.error.empty())
            ctx.error = templatePath(ctx.bases.back()) + ": field 'template': the base \"" + name +
                        "\" leads back to itself (" + loop + name + "), used at " + ctx.file + ": " + where;
        return false;
    }
    ctx.bases.push_back(name);
    if (ctx.composing) composed_.insert(name);
    return true;
}

// A child is matched by its name, or by the name of the template it is made from.
std::string ContentLoader::childName(const json& child) {
    if (!child.is_object()) return {};
    if (auto it = child.find("name"); it != child.end()) return it->is_string() ? it->get<std::string>() : "";
    auto it = child.find("template");
    if (it == child.end() || !it->is_string()) return {};
    std::string unusable; // reported when the child itself is built
    const json* t = templateJson(it->get<std::string>(), unusable);
    return t && t->contains("name") && (*t)["name"].is_string() ? (*t)["name"].get<std::string>() : "";
}

// `object` comes from the file of the innermost base being laid out, or from the file loaded.
bool ContentLoader::layOver(json& base, const json& object, Context& ctx, const std::string& where) {
    std::string error;
    if (overlayObject(
            base, object, true, [this](const json& c) { return childName(c); }, error))
        return true;
    if (ctx.bases.empty())
        ctx.fail(where, error);
    else if (ctx.error.empty())
        ctx.error = templatePath(ctx.bases.back()) + ": " + error + ", used at " + ctx.file + ": " + where;
    return false;
}

bool ContentLoader::composedByScene(const std::string& name) const {
    return composed_.count(name) > 0;
}

bool ContentLoader::buildObject(json& object, Scene& scene, Transform* parent, const std::string& parentPath,
                                Context& ctx) {
    // Until the object is built its name is a guess; an unnamed instance of a template is
    // named after it, so a fault in the template still points at the scene object using it.
    std::string guessName = "?";
    if (object.is_object() && object.contains("name") && object["name"].is_string())
        guessName = object["name"].get<std::string>();
    else if (object.is_object() && object.contains("template") && object["template"].is_string())
        guessName = object["template"].get<std::string>();
    const ChainMark chainMark(ctx.templateChain);
    const std::string guessPath = parentPath + "/" + guessName;
    if (!withinBounds(ctx, guessPath, parent)) return false;
    if (!expand(object, ctx, guessPath, 0)) return false;

    static constexpr std::string_view keys[] = {"name",     "tag",   "layer",      "active",   "position",
                                                "rotation", "scale", "components", "children", "template"};
    std::string name = "Object";
    if (object.contains("name")) {
        if (!object["name"].is_string()) {
            ctx.fail(parentPath + "/?", "field 'name': expected a text");
            return false;
        }
        name = object["name"].get<std::string>();
    }
    SceneObject& o = scene.createDormant(name, parent);
    const std::string path = parentPath + "/" + name;
    const std::string where = path + madeFromNote(ctx, o);
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::find(std::begin(keys), std::end(keys), it.key()) == std::end(keys)) {
            ctx.fail(where, "field '" + it.key() + "': unknown field");
            return false;
        }

    auto vec = [&](const char* key, vec3& out) {
        if (!object.contains(key)) return true;
        const json& j = object[key];
        if (float all = 0.0f; std::string(key) == "scale" && readFloat(j, all)) {
            out = vec3(all);
            return true;
        }
        if (!j.is_array() || j.size() != 3 || !readFloat(j[0], out.x) || !readFloat(j[1], out.y) ||
            !readFloat(j[2], out.z)) {
            ctx.fail(where,
                     std::string("field '") + key + "': expected a list of 3 numbers within the float range");
            return false;
        }
        return true;
    };
    vec3 pos(0), rot(0), scale(1);
    if (!vec("position", pos) || !vec("rotation", rot) || !vec("scale", scale)) return false;
    o.transform().setLocalPosition(pos);
    o.transform().setLocalRotation(euler(rot));
    o.transform().setLocalScale(scale);
    if (object.contains("tag")) {
        if (!object["tag"].is_string()) return ctx.fail(where, "field 'tag': expected a text"), false;
        o.tag = object["tag"].get<std::string>();
    }
    if (object.contains("layer")) {
        int layer = -1;
        if (!readWhole(object["layer"], layer) || layer < 0 || layer > 31)
            return ctx.fail(where, "field 'layer': expected a layer number from 0 to 31"), false;
        o.layer = layer;
    }
    if (object.contains("active")) {
        if (!object["active"].is_boolean())
            return ctx.fail(where, "field 'active': expected true or false"), false;
        o.activeFlag_ = object["active"].get<bool>();
    }
    if (object.contains("components")) {
        if (!object["components"].is_array())
            return ctx.fail(where, "field 'components': expected a list"), false;
        for (auto& comp : object["components"]) {
            if (!comp.is_object() || !comp.contains("type") || !comp["type"].is_string())
                return ctx.fail(where, "a component needs a \"type\""), false;
            const std::string type = comp["type"].get<std::string>();
            const ComponentTypeInfo* info = world_.registry().find(type);
            if (!info) return ctx.fail(where, "unknown component type \"" + type + "\""), false;
            Component& c = o.addComponent(info->make());
            if (comp.contains("enabled")) {
                if (!comp["enabled"].is_boolean())
                    return ctx.fail(where + ": " + type, "field 'enabled': expected true or false"), false;
                c.enabled_ = comp["enabled"].get<bool>();
            }
            std::string error;
            LoadVisitor v(comp, o, where + ": " + type, world_, ctx.refs, ctx.templates, ctx.actions, error);
            c.fields(v);
            if (error.empty()) v.checkUnknown({"type", "enabled"});
            if (!error.empty()) {
                if (ctx.error.empty()) ctx.error = ctx.file + ": " + error;
                return false;
            }
        }
    }
    if (object.contains("children")) {
        if (!object["children"].is_array())
            return ctx.fail(where, "field 'children': expected a list"), false;
        for (auto& child : object["children"])
            if (!buildObject(child, scene, &o.transform(), path, ctx)) return false;
    }
    return true;
}

void ContentLoader::checkTree(Context& ctx, SceneObject& object) {
    for (const auto& c : object.components()) {
        if (ctx.failed()) return;
        std::string problem = c->checkContent();
        if (problem.empty()) continue;
        const ComponentTypeInfo* info = world_.registry().infoOf(*c);
        const auto from = ctx.madeFrom.find(&object);
        ctx.fail(object.path() + (from != ctx.madeFrom.end() ? from->second : std::string()) + ": " +
                     (info ? info->name : std::string("component")),
                 problem);
    }
    for (Transform* child : object.transform().children()) checkTree(ctx, child->object());
}

bool ContentLoader::resolve(Context& ctx, Scene& scene) {
    auto findObject = [&](const std::string& path, SceneObject* owner) -> SceneObject* {
        if (path.empty()) return nullptr;
        if (path[0] == '/') {
            if (SceneObject* o = scene.findPath(path)) return o;
            ctx.reachedPersistent = true;
            return world_.persistentScene().findPath(path);
        }
        Transform* t = owner->transform().find(path);
        return t ? &t->object() : nullptr;
    };
    for (auto& p : ctx.refs) {
        SceneObject* o = findObject(p.path, p.owner);
        if (!o) return ctx.fail(p.where, "reference '" + p.path + "' resolves to nothing"), false;
        const Handled* target = nullptr;
        switch (p.type->kind) {
        case RefKind::Object:
            target = o;
            break;
        case RefKind::Transform:
            target = &o->transform();
            break;
        case RefKind::Component:
            for (const auto& c : o->components())
                if (p.type->accepts(c.get())) {
                    target = c.get();
                    break;
                }
            break;
        }
        if (!target)
            return ctx.fail(p.where, "'" + p.path + "' has no " + demangle(p.type->name) + " component"),
                   false;
        p.ref->setHandled(target);
    }
    for (auto& p : ctx.templates) {
        // A template file that is missing or does not parse is the fault of the field naming it.
        std::string unusable;
        if (!templateJson(p.target->name, unusable)) return ctx.fail(p.where, unusable), false;
        if (std::string cycle = loadingCycle(p.target->name); !cycle.empty())
            return ctx.fail(p.where, cycle), false;
        SceneObject* root = nullptr;
        {
            const StackMark user(users_, ctx.file + ": " + p.where);
            root = world_.findTemplate(p.target->name);
        }
        if (!root) {
            if (!world_.contentError().empty() && ctx.error.empty()) {
                ctx.error = world_.contentError();
                return false;
            }
            return ctx.fail(p.where, "template \"" + p.target->name + "\" not found"), false;
        }
        p.target->root = Ref<SceneObject>(root);
    }
    for (auto& p : ctx.actions) {
        SceneObject* o = findObject(p.path, p.owner);
        if (!o) return ctx.fail(p.where, "reference '" + p.path + "' resolves to nothing"), false;
        Component* target = nullptr;
        const BindableMethod* method = nullptr;
        for (const auto& c : o->components()) {
            const ComponentTypeInfo* info = world_.registry().infoOf(*c);
            if (!info || (!p.typeName.empty() && info->name != p.typeName)) continue;
            auto it = info->methods.find(p.action->method);
            if (it != info->methods.end()) {
                target = c.get();
                method = &it->second;
                break;
            }
        }
        if (!target)
            return ctx.fail(p.where, "'" + p.path + "' has no component with a bindable method '" +
                                         p.action->method + "'"),
                   false;
        const json& a = p.argument;
        ActionArg arg;
        bool ok = true;
        switch (method->arg) {
        case ArgKind::None:
            ok = a.is_null();
            break;
        case ArgKind::Int:
            if (int whole = 0; (ok = a.is_number_integer() && readWhole(a, whole))) arg = whole;
            break;
        case ArgKind::Float:
            if (float number = 0.0f; (ok = readFloat(a, number))) arg = number;
            break;
        case ArgKind::Bool:
            ok = a.is_boolean();
            if (ok) arg = a.get<bool>();
            break;
        case ArgKind::String:
            ok = a.is_string();
            if (ok) arg = a.get<std::string>();
            break;
        }
        if (!ok)
            return ctx.fail(p.where, "the argument does not fit method '" + p.action->method + "'"), false;
        p.action->target = Ref<Component>(target);
        p.action->argument = arg;
        p.action->call = method->call;
    }
    return true;
}

std::unique_ptr<Scene> ContentLoader::loadScene(const std::string& name, int buildIndex,
                                                const std::string* text, bool* selfContained) {
    Context ctx;
    ctx.composing = true;
    ctx.file = text ? name : (world_.contentRoot() / "scenes" / (name + ".json")).string();
    std::string body;
    if (text) {
        body = *text;
    } else if (!readFile(ctx.file, body, ctx.error)) {
        world_.reportContentError(ctx.error);
        return nullptr;
    }
    json doc;
    if (std::string problem = parseContent(body, doc); !problem.empty()) {
        world_.reportContentError(ctx.file + ": " + problem);
        return nullptr;
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        world_.reportContentError(ctx.file + ": a scene file holds {\"objects\": [...]}");
        return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") {
            world_.reportContentError(ctx.file + ": unknown key '" + it.key() + "'");
            return nullptr;
        }
    auto scene = std::make_unique<Scene>(world_, name, buildIndex, false);
    for (auto& object : doc["objects"])
        if (!buildObject(object, *scene, nullptr, {}, ctx)) break;
    if (!ctx.failed()) resolve(ctx, *scene);
    // Each component then checks what it cannot run without (required references, tables).
    if (!ctx.failed())
        for (Transform* root : scene->roots()) checkTree(ctx, root->object());
    if (ctx.failed()) {
        world_.reportContentError(ctx.error);
        return nullptr;
    }
    if (selfContained) *selfContained = !ctx.reachedPersistent;
    return scene;
}

SceneObject* ContentLoader::loadTemplate(const std::string& name) {
    Context ctx;
    ctx.file = (world_.contentRoot() / "templates" / (name + ".json")).string();
    std::string error;
    const json* base = templateJson(name, error);
    if (!base) {
        world_.reportContentError(error + usedBy());
        return nullptr;
    }
    if (std::string cycle = loadingCycle(name); !cycle.empty()) {
        world_.reportContentError(ctx.file + ": " + cycle + usedBy());
        return nullptr;
    }
    const StackMark loading(loading_, name);
    ctx.templateChain.push_back(name);
    ctx.ownTemplates = 1;
    json object = *base;
    Scene& store = world_.templateScene();
    const std::size_t rootsBefore = store.roots().size();
    const bool built = buildObject(object, store, nullptr, {}, ctx);
    SceneObject* root = store.roots().size() > rootsBefore ? &store.roots().back()->object() : nullptr;
    if (built) resolve(ctx, store);
    if (ctx.failed()) {
        world_.reportContentError(ctx.error + usedBy());
        return nullptr;
    }
    return root;
}

SceneObject& ContentLoader::copyTree(const SceneObject& source, Transform* parent, const CopyPose* pose) {
    Scene& scene = parent ? parent->object().scene() : world_.activeScene();
    // Products are copied many times a minute, so a copy reuses the loader's lists; one made from
    // within a copy (no hook runs until the copy is whole, but a component's own copy might) takes
    // fresh ones.
    CopyScratch own;
    CopyScratch& work = copying_ ? own : scratch_;
    const bool outer = !copying_;
    copying_ = true;
    std::vector<CopyScratch::Node>& tree = work.tree;
    std::vector<const Transform*>& walk = work.walk;
    std::vector<RemapVisitor::Entry>& map = work.map;
    std::vector<Component*>& copies = work.copies;
    tree.clear();
    walk.clear();
    map.clear();
    copies.clear();
    // The source tree as it is now, in depth-first order with each object's number of children:
    // a copy placed under the source or one of its descendants must not be copied into itself.
    std::size_t components = 0;
    walk.push_back(&source.transform());
    while (!walk.empty()) {
        const Transform* t = walk.back();
        walk.pop_back();
        tree.push_back({&t->object(), t->children().size()});
        components += t->object().components().size();
        for (auto c = t->children().rbegin(); c != t->children().rend(); ++c) walk.push_back(*c);
    }
    map.reserve(2 * tree.size() + components);
    std::size_t next = 0;
    const auto clone = [&](const auto& self, Transform* under) -> SceneObject& {
        const CopyScratch::Node node = tree[next++];
        const SceneObject& src = *node.object;
        SceneObject& dst = scene.createDormant(src.name, under);
        dst.tag = src.tag;
        dst.layer = src.layer;
        dst.activeFlag_ = src.activeFlag_;
        dst.transform().setLocalPosition(src.transform().localPosition());
        dst.transform().setLocalRotation(src.transform().localRotation());
        dst.transform().setLocalScale(src.transform().localScale());
        dst.components_.reserve(src.components().size());
        dst.transform_.children_.reserve(node.children);
        map.emplace_back(&src, &dst);
        map.emplace_back(&src.transform(), &dst.transform());
        for (const auto& c : src.components()) {
            const ComponentTypeInfo* info = world_.registry().infoOf(*c);
            if (!info) {
                world_.log().error("cannot copy a component of an unregistered type on " + src.path());
                continue;
            }
            Component& copy = dst.addComponent(info->copy(*c));
            map.emplace_back(c.get(), &copy);
            copies.push_back(&copy);
        }
        for (std::size_t i = 0; i < node.children; ++i) self(self, &dst.transform());
        return dst;
    };
    SceneObject& root = clone(clone, parent);
    std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    RemapVisitor remap(map);
    for (Component* c : copies) c->fields(remap);
    if (pose) {
        root.transform().setPosition(pose->position);
        root.transform().setRotation(pose->rotation);
    }
    if (outer) copying_ = false;
    // Hooks run from here: they may copy other trees with the lists this one is done with.
    world_.refreshActivation(root);
    return root;
}

} // namespace engine
