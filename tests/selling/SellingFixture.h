// The selling farm (tests/fixtures/selling-farm.json) opened for the selling tests, with
// the fields a test gives its stations, and the stations at hand.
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
    // Fields (a JSON object or its members) merged into each component.
    std::string warehouse;    // the yard's Warehouse
    std::string outArea;      // the output area's ProductOutArea
    std::string moneyZone;    // the pile's MoneyZone
    std::string farmer;       // the farmer's Collected
    std::string extraObjects; // objects added to the farm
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

// The selling farm of tests/fixtures with the test's own fields on its stations and farmer.
inline SceneFixture sellingScene(const SellingOptions& o = SellingOptions()) {
    SceneFixture scene("selling-farm");
    scene.set("/Farm/Yard", "Warehouse", o.warehouse)
        .set("/Farm/Out", "ProductOutArea", o.outArea)
        .set("/Farm/Pile", "MoneyZone", o.moneyZone)
        .set("/Farm/Farmer", "Collected", o.farmer)
        .add("/Farm", o.extraObjects);
    return scene;
}

// Opens the scene with the farm in control, as after start-up.
class SellingFarm : public ::testing::Test {
protected:
    void open(const SellingOptions& o = SellingOptions()) {
        ASSERT_TRUE(w.openFixture(sellingScene(o))) << w.world().contentError();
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
