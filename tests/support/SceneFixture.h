// A scene for tests, read from a small file under tests/fixtures and adjusted by the test
// that uses it: a field changed here, an object added there. Each test states only what it
// changes; what the scene holds is read in the file.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace farmstead::testing {

class SceneFixture {
public:
    // tests/fixtures/<name>.json; a file that is missing or does not parse fails the test.
    explicit SceneFixture(const std::string& name);
    SceneFixture(const SceneFixture& other);
    SceneFixture& operator=(const SceneFixture& other);
    ~SceneFixture();

    // Merges `fields` into the first component of `type` on the object at `path` ("/Farm/Yard").
    // `fields` is a JSON object, or its members alone (`"capacity": 3, "numOfCol": 2`); a
    // member set to null is taken out, so the scene goes without it.
    SceneFixture& set(const std::string& path, const std::string& type, const std::string& fields);
    // Merges `fields` into the object itself: position, rotation, active flag, tag.
    SceneFixture& setObject(const std::string& path, const std::string& fields);
    // Sets `field` to `value` (JSON) on every component that has it: the same scene on another farm.
    SceneFixture& setEverywhere(const std::string& field, const std::string& value);
    // Adds objects under the object at `path`, or at the top of the scene for "". `objects` is
    // one JSON object, an array, or objects separated by commas.
    SceneFixture& add(const std::string& path, const std::string& objects);
    // Takes the object at `path` and everything under it out of the scene.
    SceneFixture& remove(const std::string& path);

    // The name the scene opens under, which content messages quote.
    std::string label() const { return "fixtures/" + name_ + ".json"; }
    std::string text() const;

private:
    nlohmann::ordered_json* find(const std::string& path);

    std::string name_;
    std::unique_ptr<nlohmann::ordered_json> scene_;
};

} // namespace farmstead::testing
