// Reading and adjusting the test scenes of tests/fixtures.
#include "support/SceneFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace farmstead::testing {

// Kept in the order the file has, so the scene text reads as the file does.
using json = nlohmann::ordered_json;

namespace {

// Leading blanks and one leading comma go, so a list cut from a longer one reads as well.
std::string trimmed(const std::string& text) {
    // Positions are searched rather than cut step by step: for ` , {"name": "A"}` the first search
    // stops at the comma and the second at the brace. Only one comma goes, so a second one stays
    // in the text and fails the parse.
    std::size_t at = text.find_first_not_of(" \t\r\n");
    if (at != std::string::npos && text[at] == ',') at = text.find_first_not_of(" \t\r\n", at + 1);
    // Text of blanks, or of a lone comma, comes back empty; the callers then wrap it into `{}` or
    // `[]`, which changes nothing.
    return at == std::string::npos ? std::string() : text.substr(at);
}

json parsed(const std::string& text, const std::string& what) {
    try {
        // The last two arguments let a syntax error throw, for the handler below to report with
        // the text, and let the JSON carry comments.
        return json::parse(text, nullptr, true, true);
    } catch (const json::exception& e) {
        ADD_FAILURE() << what << " does not parse: " << e.what() << "\n" << text;
        // The null value stands for the failure; each caller that needs an object or a list checks
        // for that before using the result.
        return json();
    }
}

// The members to merge; none when the text is not an object (the failure is already told).
json membersOf(const std::string& fields) {
    const std::string t = trimmed(fields);
    // `"capacity": 3` becomes `{"capacity": 3}`, while text that opens with a brace is parsed as
    // it is.
    json members = parsed(!t.empty() && t[0] == '{' ? t : "{" + t + "}", "fields");
    if (!members.is_object()) {
        if (!members.is_null()) ADD_FAILURE() << "fields are not an object: " << fields;
        // An empty object makes the merge do nothing. A null would not: a merge patch that is no
        // object replaces its whole target.
        return json::object();
    }
    return members;
}

json objectList(const std::string& objects) {
    const std::string t = trimmed(objects);
    json list = parsed(!t.empty() && t[0] == '[' ? t : "[" + t + "]", "objects");
    // Text that did not parse arrives here as null and turns into an empty list, so add() appends
    // nothing.
    return list.is_array() ? list : json::array();
}

// The first of several siblings with the same name is the one found. The pointer leads into the
// list itself, so it holds only until that list grows or shrinks.
json* childNamed(json& list, const std::string& name) {
    if (!list.is_array()) return nullptr;
    for (json& o : list)
        if (o.is_object() && o.value("name", std::string()) == name) return &o;
    return nullptr;
}

void setWherever(json& objects, const std::string& field, const json& value) {
    if (!objects.is_array()) return;
    for (json& o : objects) {
        if (!o.is_object()) continue;
        if (o.contains("components"))
            for (json& c : o["components"])
                if (c.is_object() && c.contains(field)) c[field] = value;
        if (o.contains("children")) setWherever(o["children"], field, value);
    }
}

} // namespace

SceneFixture::SceneFixture(const std::string& name) : name_(name), scene_(std::make_unique<json>()) {
    const std::string path = std::string(FARMSTEAD_TEST_FIXTURES) + "/" + name + ".json";
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "no test scene at " << path;
        *scene_ = {{"objects", json::array()}};
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    *scene_ = parsed(text.str(), path);
    // The type is checked first because indexing by name throws on an array. On an object without
    // "objects" the index adds a null member, which then fails the list check.
    if (!scene_->is_object() || !(*scene_)["objects"].is_array()) {
        ADD_FAILURE() << path << " holds no list of objects";
        *scene_ = {{"objects", json::array()}};
    }
}

SceneFixture::SceneFixture(const SceneFixture& other)
    : name_(other.name_), scene_(std::make_unique<json>(*other.scene_)) {
}

// Writes through scene_ instead of replacing it. Declaring the copy operations leaves the class
// without an implicit move, so scene_ is not emptied by one.
SceneFixture& SceneFixture::operator=(const SceneFixture& other) {
    name_ = other.name_;
    *scene_ = *other.scene_;
    return *this;
}

// Defined here because the header only declares the JSON type, and deleting it needs the full one.
SceneFixture::~SceneFixture() = default;

json* SceneFixture::find(const std::string& path) {
    json* list = &(*scene_)["objects"];
    json* object = nullptr;
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        // Empty parts are skipped, so "/Farm/Yard" and "Farm/Yard" lead to the same object. A path
        // with no part at all, "" or "/", finds nothing and counts as a failure.
        if (end > at) {
            if (object) {
                // Looked up with find(), since indexing would add a "children" member to an object
                // that is merely being passed through.
                auto children = object->find("children");
                if (children == object->end()) {
                    object = nullptr;
                    break;
                }
                list = &*children;
            }
            object = childNamed(*list, path.substr(at, end - at));
            if (!object) break;
        }
        at = end + 1;
    }
    if (!object) ADD_FAILURE() << label() << " has no object at " << path;
    return object;
}

SceneFixture& SceneFixture::set(const std::string& path, const std::string& type, const std::string& fields) {
    json* object = find(path);
    if (!object) return *this;
    if (object->contains("components"))
        for (json& c : (*object)["components"])
            if (c.is_object() && c.value("type", std::string()) == type) {
                // Merging goes into nested objects member by member, but an array in `fields`
                // replaces the old array entirely.
                c.merge_patch(membersOf(fields));
                return *this;
            }
    ADD_FAILURE() << label() << ": no " << type << " at " << path;
    return *this;
}

SceneFixture& SceneFixture::setObject(const std::string& path, const std::string& fields) {
    if (json* object = find(path)) object->merge_patch(membersOf(fields));
    return *this;
}

SceneFixture& SceneFixture::setEverywhere(const std::string& field, const std::string& value) {
    setWherever((*scene_)["objects"], field, parsed(value, field));
    return *this;
}

SceneFixture& SceneFixture::add(const std::string& path, const std::string& objects) {
    json* list = &(*scene_)["objects"];
    // The top of the scene is no object, so find() would report a failure for it; it is taken care
    // of before.
    if (!path.empty() && path != "/") {
        json* parent = find(path);
        if (!parent) return *this;
        list = &(*parent)["children"];
        // A parent without children has just been given a null member by the index above; it must
        // be a list before anything is appended.
        if (!list->is_array()) *list = json::array();
    }
    for (json& o : objectList(objects)) list->push_back(std::move(o));
    return *this;
}

SceneFixture& SceneFixture::remove(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    // "/Farm/Yard" splits into "/Farm" and "Yard"; "/Farm" into an empty parent and "Farm", which
    // is then looked for at the top of the scene.
    const std::string parentPath = cut == std::string::npos ? std::string() : path.substr(0, cut);
    const std::string name = path.substr(cut == std::string::npos ? 0 : cut + 1);
    json* list = &(*scene_)["objects"];
    if (!parentPath.empty()) {
        json* parent = find(parentPath);
        if (!parent) return *this;
        list = &(*parent)["children"];
    }
    if (list->is_array())
        for (auto it = list->begin(); it != list->end(); ++it)
            if (it->is_object() && it->value("name", std::string()) == name) {
                // Erasing invalidates the iterator, so the loop ends here, and a later sibling of
                // the same name stays.
                list->erase(it);
                return *this;
            }
    ADD_FAILURE() << label() << " has no object at " << path;
    return *this;
}

std::string SceneFixture::text() const {
    return scene_->dump(1);
}

} // namespace farmstead::testing
