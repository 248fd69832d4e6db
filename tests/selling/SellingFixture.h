// A small farm with its selling side for the selling tests: the farmer far from every
// station, a warehouse yard, an output area and its money pile, each with a trigger area,
// and a game manager carrying the money balance.
#pragma once

#include "core/SoundManager.h"
#include "economy/MoneyManager.h"
#include "engine/World.h"
#include "farm/FarmManager.h"
#include "player/Collected.h"
#include "player/Player.h"
#include "selling/MoneyZone.h"
#include "selling/ProductOutArea.h"
#include "selling/Warehouse.h"
#include "support/HeadlessWorld.h"

#include <string>

namespace farmstead::testing {

struct SellingOptions {
    std::string warehouse; // extra fields of the Warehouse component
    std::string outArea;   // extra fields of the ProductOutArea component
    std::string moneyZone; // extra fields of the MoneyZone component
    std::string farmer;    // extra fields of the farmer's Collected component
    std::string extraObjects;
};

inline SellingOptions yardWith(std::string fields) {
    SellingOptions o;
    o.warehouse = std::move(fields);
    return o;
}
inline SellingOptions areaWith(std::string fields, std::string extraObjects = "") {
    SellingOptions o;
    o.outArea = std::move(fields);
    o.extraObjects = std::move(extraObjects);
    return o;
}

inline std::string sellingScene(const SellingOptions& o = SellingOptions()) {
    return R"({"objects": [
  {"template": "DataManager"}, {"template": "SoundManager"},
  {"name": "GameManager", "tag": "GameManager", "components": [{"type": "MoneyManager"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 18, -14], "rotation": [50, 0, 0],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 11}, {"type": "MultipleTargetsCamera"}]},
  {"name": "Joystick", "tag": "Joystick", "components": [{"type": "Joystick"}]},
  {"name": "Farm", "components": [{"type": "FarmManager", "productionType": "Wheat", "player": "Farmer",
     "warehouse": "Yard", "productOut": "Out", "upgradeRoom": "Upgrades", "shopRoom": "Shop",
     "AddMoneyObj": "FloatingMoney",
     "PlayerSpeed": [40, 40, 40, 40, 40, 40, 40, 40, 40, 40], "HelperSpeed": [3, 3, 3, 3, 3, 3, 3, 3, 3, 3],
     "RebornTime": [6, 6, 6, 6, 6, 6, 6, 6, 6, 6], "ProductPrice": [2.5, 3, 4, 5, 6, 7, 8, 9, 10, 11],
     "PlayerCapacity": [5, 6, 7, 8, 9, 10, 11, 12, 13, 14], "Helper2Speed": [2, 2, 2, 2, 2, 2, 2, 2, 2, 2],
     "Helper2Capacity": [4, 4, 4, 4, 4, 4, 4, 4, 4, 4]}],
   "children": [
     {"name": "Farmer", "tag": "Player", "position": [0, 0, -20], "components": [
        {"type": "Player", "productionType": "Wheat", "collected": "."},
        {"type": "Body", "mass": 1, "drag": 8, "useGravity": false},
        {"type": "CapsuleVolume", "center": [0, 0.8, 0], "radius": 0.35, "height": 1.6},
        {"type": "Collected", "isPlayer": true, "MaxObj": "MaxMarker", "stackingStartPoint": "Stack")" +
           o.farmer + R"(}],
      "children": [{"name": "Stack", "position": [0, 1, -0.4]}]},
     {"name": "Yard", "position": [-10, 0, 0], "components": [
        {"type": "Warehouse", "farmManager": "/Farm", "capacity": 12, "startPoint": "Start", "numOfCol": 3,
         "numOfRow": 2, "CircleAni": ".", "resourcesObj": "WheatStored", "resourcesOutObj": "WheatBale",
         "MaxWord": "Full")" +
           o.warehouse + R"(},
        {"type": "BoxVolume", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]},
        {"type": "ClipPlayer", "clips": ["GreyAreaOnAni", "GreyAreaOffAni"]}],
      "children": [{"name": "Start", "position": [-3, 0, 0]}, {"name": "Full", "active": false}]},
     {"name": "Out", "position": [10, 0, 0], "components": [
        {"type": "ProductOutArea", "farmManager": "/Farm", "moneyZone": "/Farm/Pile", "capacity": 6,
         "startPoint": "Start", "numOfCol": 2, "numOfRow": 2, "CircleAni": ".", "MaxWord": "Full")" +
           o.outArea + R"(},
        {"type": "BoxVolume", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]},
        {"type": "ClipPlayer", "clips": ["GreyAreaOnAni", "GreyAreaOffAni"]}],
      "children": [{"name": "Start", "position": [0, 0.2, 3]}, {"name": "Full", "active": false}]},
     {"name": "Pile", "position": [10, 0, -10], "components": [
        {"type": "MoneyZone", "moneyObj": "BankNote", "MaxWord": "Full")" +
           o.moneyZone + R"(},
        {"type": "BoxVolume", "isTrigger": true, "center": [1.3, 0.5, 1.3], "size": [3.4, 1, 3.4]}],
      "children": [{"name": "Full", "active": false}]},
     {"name": "Upgrades", "components": [{"type": "UpgradeRoom", "productionType": "Wheat"}]},
     {"name": "Shop", "components": [{"type": "ShopRoom", "productionType": "Wheat"}]})" +
           o.extraObjects + R"(
   ]}
]})";
}

// Opens the scene with the farm in control, as after start-up.
class SellingFarm : public ::testing::Test {
protected:
    void open(const SellingOptions& o = SellingOptions()) {
        ASSERT_TRUE(w.openText(sellingScene(o))) << w.world().contentError();
        w.frames(1);
        farm = &w.get<FarmManager>("/Farm");
        farm->SetActive(true);
        farmer = farm->player.get();
        stack = farmer->collected.get();
        yard = &w.get<Warehouse>("/Farm/Yard");
        area = &w.get<ProductOutArea>("/Farm/Out");
        pile = &w.get<MoneyZone>("/Farm/Pile");
        money = &w.get<MoneyManager>("/GameManager");
    }
    void standAt(engine::vec3 p) {
        farmer->transform().setPosition(p);
        w.frames(1);
    }
    void harvests(int n) {
        for (int i = 0; i < n; ++i) farm->ReceiveHaverst();
    }

    HeadlessWorld w;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
    Collected* stack = nullptr;
    Warehouse* yard = nullptr;
    ProductOutArea* area = nullptr;
    MoneyZone* pile = nullptr;
    MoneyManager* money = nullptr;
};

} // namespace farmstead::testing
