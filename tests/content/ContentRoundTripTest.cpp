// The shipped content loads, and what the field visitors write out loads back to the same
// scene: loading and dumping read every field the same way.
#include "engine/FieldDump.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace farmstead {
namespace {

using nlohmann::json;

// Equal, with numbers compared to a small tolerance (rotations pass through quaternions).
bool near(const json& a, const json& b, std::string& where) {
    if (a.is_number() && b.is_number()) {
        if (std::abs(a.get<double>() - b.get<double>()) < 1e-3) return true;
        // 0 and 360 degrees are the same angle.
        if (std::abs(std::abs(a.get<double>() - b.get<double>()) - 360.0) < 1e-3) return true;
        where = a.dump() + " vs " + b.dump();
        return false;
    }
    if (a.type() != b.type() || a.size() != b.size()) {
        where = a.dump().substr(0, 200) + " vs " + b.dump().substr(0, 200);
        return false;
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) {
                where = "missing " + it.key();
                return false;
            }
            if (!near(*it, b[it.key()], where)) {
                where = it.key() + "." + where;
                return false;
            }
        }
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!near(a[i], b[i], where)) {
                where = "[" + std::to_string(i) + "]" + where;
                return false;
            }
        return true;
    }
    if (a != b) where = a.dump() + " vs " + b.dump();
    return a == b;
}

json dumpScene(engine::World& world) {
    json objects = json::array();
    for (engine::Transform* root : world.activeScene().roots())
        objects.push_back(engine::dumpObject(world.registry(), root->object()));
    return {{"objects", objects}};
}

TEST(Content, EveryShippedSceneAndTemplateLoads) {
    testing::HeadlessWorld w;
    EXPECT_TRUE(w.world().validateContent()) << w.world().contentError();
}

TEST(Content, DumpedSceneLoadsBackTheSame) {
    for (const char* scene : {"Loading", "GameScene"}) {
        testing::HeadlessWorld w;
        w.open(scene);
        const json first = dumpScene(w.world());
        ASSERT_TRUE(w.openText(first.dump())) << scene << ": " << w.world().contentError();
        const json second = dumpScene(w.world());
        std::string where;
        EXPECT_TRUE(near(first, second, where)) << scene << ": " << where;
    }
}

} // namespace
} // namespace farmstead
