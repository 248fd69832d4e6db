// The test scenes' own guard: a change aimed at an object or component a scene does not have
// fails the test that made it, so a misspelt path never leaves a test running on the
// unchanged scene.
#include "support/SceneFixture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace farmstead::testing {
namespace {

TEST(SceneFixture, AChangeToWhatTheSceneLacksFailsTheTest) {
    struct Case {
        const char* what;
        std::function<void(SceneFixture&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"fields of a missing object", [](SceneFixture& s) { s.set("/Farm/Yrad", "Warehouse", "{}"); },
         "no object at /Farm/Yrad"},
        {"fields of a missing component", [](SceneFixture& s) { s.set("/Farm/Yard", "Wharehouse", "{}"); },
         "no Wharehouse at /Farm/Yard"},
        {"the object's own fields", [](SceneFixture& s) { s.setObject("/Barn", R"({"active": false})"); },
         "no object at /Barn"},
        {"objects under a missing parent",
         [](SceneFixture& s) { s.add("/Farm/Nowhere", R"({"name": "A"})"); }, "no object at /Farm/Nowhere"},
        {"taking out a missing object", [](SceneFixture& s) { s.remove("/Farm/Plot9"); },
         "no object at /Farm/Plot9"},
        {"fields that do not parse", [](SceneFixture& s) { s.set("/Farm/Yard", "Warehouse", "capacity: 3"); },
         "does not parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture scene("selling-farm");
        const std::string before = scene.text();
        EXPECT_NONFATAL_FAILURE(c.change(scene), c.message);
        EXPECT_EQ(scene.text(), before) << "the scene is left as it was";
    }
}

} // namespace
} // namespace farmstead::testing
