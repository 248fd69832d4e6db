// The helpers' farm (tests/fixtures/workers.json) opened for the helper tests: plots and crabs
// written in by the test, the upgrade levels it saves, and the hire made the way the upgrade
// station makes it (the farm configured again with the new levels).
#pragma once

#include "core/GameTypes.h"
#include "engine/World.h"
#include "farm/CrabControl.h"
#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Collected.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "support/HeadlessWorld.h"
#include "workers/Helper.h"
#include "workers/HelperSelling.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace farmstead::testing {

// A wheat plot named `name` at (x, 0, z).
inline std::string plotAt(const std::string& name, float x, float z) {
    char buf[160];
    std::snprintf(buf, sizeof buf, R"({"template": "WheatPlot", "name": "%s", "position": [%g, 0, %g]})",
                  name.c_str(), x, z);
    return buf;
}

// A crab standing at (x, 0, z) with its catch volume, not yet caught.
inline std::string crabAt(const std::string& name, float x, float z) {
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  R"({"name": "%s", "position": [%g, 0, %g], "components": [{"type": "CrabControl",)"
                  R"( "detector": "."}, {"type": "SphereVolume", "isTrigger": true, "center": [0, 0.2, 0],)"
                  R"( "radius": 0.3}]})",
                  name.c_str(), x, z);
    return buf;
}

// The farm and the steps a test takes on it; a test of several cases opens one per case.
class WorkerFarm {
public:
    // Plots under the farm, listed in its allFields in the order given.
    void withPlots(const std::vector<std::string>& plots) {
        std::string paths;
        for (const std::string& p : plots) {
            scene.add("/Farm", p);
            const auto at = p.find("\"name\": \"") + 9;
            paths += (paths.empty() ? "\"" : ", \"") + p.substr(at, p.find('"', at) - at) + "\"";
        }
        scene.set("/Farm", "FarmManager", R"({"allFields": [)" + paths + "]}");
    }
    void setLevel(FarmUpgradeType type, int lv) {
        w.prefs().setInt(std::string("upgradekeyWheat") + farmUpgradeTypeName(type), lv);
    }
    void open() {
        ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
        w.frames(1);
        farm = &w.get<FarmManager>("/Farm");
        farm->SetActive(true);
        helper = farm->helper.get();
        carrier = farm->helper2.get();
        yard = &w.get<Warehouse>("/Farm/Yard");
        area = &w.get<ProductOutArea>("/Farm/Out");
    }
    // Hires a helper as a purchase does, and runs the frame in which it starts work.
    void hire(FarmUpgradeType unlock) {
        setLevel(unlock, 1);
        farm->SetData();
        w.frames(1);
        started = now();
    }
    Production& plot(const std::string& name) { return w.get<Production>("/Farm/" + name); }
    double now() { return w.world().time().gameSeconds; }
    // Game seconds from the start of work until `done` holds (or -1 when it never does).
    double startedUntil(const std::function<bool()>& done, double limit) {
        return w.runUntil(done, limit) ? now() - started : -1.0;
    }
    static int countOf(const engine::RecentList<std::string>& history, const std::string& name) {
        return static_cast<int>(std::count(history.begin(), history.end(), name));
    }

    SceneFixture scene{"workers"};
    HeadlessWorld w;
    FarmManager* farm = nullptr;
    Helper* helper = nullptr;
    HelperSelling* carrier = nullptr;
    Warehouse* yard = nullptr;
    ProductOutArea* area = nullptr;
    double started = 0.0;
};

class Workers : public ::testing::Test, public WorkerFarm {};

// One frame of the headless clock: waits end on the first frame at or after their time.
inline constexpr double kFrame = 1.0 / 60.0;

} // namespace farmstead::testing
