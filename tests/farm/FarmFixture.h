// A small farm for the farm tests: the saved state and sound service, a camera rig, a
// joystick, a wheat farm with its farmer, a harvest helper, an output area and two plots
// (or whatever plots a test writes in).
#pragma once

#include "farm/FarmManager.h"
#include "farm/Production.h"
#include "player/Player.h"
#include "support/HeadlessWorld.h"

#include <string>

namespace farmstead::testing {

// `plots` are the farm's plot objects (JSON objects, comma separated) and `fields` the
// paths of those its controller lists; `farmExtra` adds fields to the controller.
inline std::string farmScene(const std::string& plots, const std::string& fields,
                             const std::string& farmExtra = "") {
    return R"({"objects": [
  {"template": "DataManager"}, {"template": "SoundManager"},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 18, -14], "rotation": [50, 0, 0],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 11},
                  {"type": "MultipleTargetsCamera"}]},
  {"name": "Joystick", "tag": "Joystick", "components": [{"type": "Joystick"}]},
  {"name": "Farm", "components": [{"type": "FarmManager", "productionType": "Wheat", "player": "Farmer",
     "helper": "Helper", "warehouse": "Warehouse", "productOut": "Out", "upgradeRoom": "Upgrades",
     "shopRoom": "Shop", "AddMoneyObj": "FloatingMoney", "upgradeEffect_character": "UpgradeSparkle",
     "upgradeEffect_production": "UpgradeSparkle", "upgradeEffect_productOut": "UpgradeSparkle",
     "allFields": [)" +
           fields + R"(],
     "PlayerSpeed": [40, 41, 42, 43, 44, 45, 46, 47, 48, 7], "MarginLv_Player": 2,
     "HelperSpeed": [3, 3, 3, 3, 3, 3, 3, 3, 3, 4], "MarginLv_Helper": 0.5,
     "RebornTime": [6, 6, 6, 6, 6, 6, 6, 6, 6, 2.6], "MarginLv_GrowthingTime": 0.2,
     "ProductPrice": [5, 6, 7, 8, 9, 10, 11, 12, 13, 14], "MarginLv_ProductPrice": 0.5,
     "PlayerCapacity": [5, 6, 7, 8, 9, 10, 11, 12, 13, 14], "MarginLv_PlayerCapacity": 5,
     "Helper2Speed": [2, 2, 2, 2, 2, 2, 2, 2, 2, 3], "MarginLv_Helper2Speed": 0.02,
     "Helper2Capacity": [4, 4, 4, 4, 4, 4, 4, 4, 4, 9], "MarginLv_Helper2Capacity": 2)" +
           farmExtra + R"(}],
   "children": [
     {"name": "Farmer", "tag": "Player", "components": [
        {"type": "Player", "productionType": "Wheat", "collected": "."},
        {"type": "Body", "mass": 1, "drag": 8, "useGravity": false},
        {"type": "CapsuleVolume", "center": [0, 0.8, 0], "radius": 0.35, "height": 1.6},
        {"type": "Collected", "isPlayer": true, "MaxObj": "MaxMarker"}]},
     {"name": "Helper", "position": [-20, 0, 0], "components": [{"type": "Helper"},
        {"type": "Body", "isKinematic": true}, {"type": "CapsuleVolume", "radius": 0.35, "height": 1.6}]},
     {"name": "Warehouse", "components": [{"type": "Warehouse", "farmManager": "/Farm"}]},
     {"name": "Out", "position": [8, 0, 0], "components": [{"type": "ProductOutArea", "farmManager": "/Farm",
        "moneyZone": "/Farm/Pile"}]},
     {"name": "Pile", "position": [8, 0, -4], "components": [{"type": "MoneyZone", "moneyObj": "BankNote"}]},
     {"name": "Upgrades", "components": [{"type": "UpgradeRoom", "productionType": "Wheat"}]},
     {"name": "Shop", "components": [{"type": "ShopRoom", "productionType": "Wheat"}]})" +
           (plots.empty() ? "" : ",\n" + plots) + R"(
   ]}
]})";
}

// Two wheat plots four units apart in front of the farmer.
inline const char* kTwoPlots = R"({"template": "WheatPlot", "name": "Plot1", "position": [0, 0, 4]},
     {"template": "WheatPlot", "name": "Plot2", "position": [4, 0, 4]})";

} // namespace farmstead::testing
