// The farm of the farm tests (tests/fixtures/farm.json): the saved state and sound service,
// a camera rig, a joystick, a wheat farm with its farmer, a harvest helper, an output area
// and two plots, or whatever plots a test writes in.
#pragma once

#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Player.h"
#include "support/HeadlessWorld.h"

#include <string>

namespace farmstead::testing {

// The farm with its two plots; `farmFields` are merged into its controller.
inline SceneFixture farmScene(const std::string& farmFields = "") {
    SceneFixture scene("farm");
    scene.set("/Farm", "FarmManager", farmFields);
    return scene;
}

// The farm with `plots` (JSON objects, comma separated) in place of its two, and `fields` the
// paths of those its controller lists.
inline SceneFixture farmWithPlots(const std::string& plots, const std::string& fields) {
    SceneFixture scene("farm");
    scene.remove("/Farm/Plot1").remove("/Farm/Plot2").add("/Farm", plots);
    scene.set("/Farm", "FarmManager", R"({"allFields": [)" + fields + "]}");
    return scene;
}

} // namespace farmstead::testing
