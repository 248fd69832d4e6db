// Who stands on a loading station's circle: a farmer with two solid volumes (its body and a
// second one on a child, as a vehicle adds) and a trigger reach. The reach touching the
// circle is nobody; either solid volume is the farmer, and both together are the farmer once,
// so moving from one to the other neither restarts the wait nor stops the loop.
#include "selling/SellingFixture.h"

#include "engine/BoxVolume.h"
#include "engine/SphereVolume.h"

#include <gtest/gtest.h>

#include <string>

namespace farmstead {
namespace {

using engine::vec3;

enum class StationKind { Warehouse, OutArea };

// The farmer's volumes sit along x: its body (radius 0.35) at 0, a second solid box 0.5 wide
// at +2 and a trigger reach of radius 0.5 at -3. A circle spans 2 across, so where the
// farmer stands, as an offset from the circle's centre, picks what touches it:
constexpr float kSideOffset = 2.0f;
constexpr float kReachOffset = -3.0f;
constexpr float kBodyAlone = 0.5f;  // the body only
constexpr float kBoth = -0.9f;      // the body and the second volume
constexpr float kSideAlone = -2.0f; // the second volume only
constexpr float kReachAlone = 3.0f; // the trigger reach only

class StationContact : public testing::SellingFarm, public ::testing::WithParamInterface<StationKind> {
protected:
    void SetUp() override {
        open(testing::yardWith(R"(, "harvestToWarehousetRatio": 0, "warehouseToProductRatio": 1)"));
        engine::SceneObject& side = w.world().createObject("Side", &farmer->transform());
        side.transform().setLocalPosition(vec3(kSideOffset, 0.5f, 0));
        side.addComponent<engine::BoxVolume>().size = vec3(0.5f, 1, 0.5f);
        engine::SceneObject& reach = w.world().createObject("Reach", &farmer->transform());
        reach.transform().setLocalPosition(vec3(kReachOffset, 0.5f, 0));
        auto& sphere = reach.addComponent<engine::SphereVolume>();
        sphere.isTrigger = true;
        sphere.radius = 0.5f;
        if (GetParam() == StationKind::Warehouse) {
            farmer->UpdateCapacity(10);
            harvests(10);
        } else {
            farmer->UpdateCapacity(10);
            for (int i = 0; i < 10; ++i) {
                engine::SceneObject* bale = &w.world().instantiate(*w.world().findTemplate("WheatBale"));
                bale->transform().setPosition(farmer->transform().position());
                stack->AddResouces(*bale);
            }
            w.seconds(1.5);
        }
        away();
    }
    engine::Component& station() {
        return GetParam() == StationKind::Warehouse ? static_cast<engine::Component&>(*yard)
                                                    : static_cast<engine::Component&>(*area);
    }
    bool inContact() { return GetParam() == StationKind::Warehouse ? yard->isInContact : area->isInContact; }
    bool looping() { return GetParam() == StationKind::Warehouse ? yard->isCollecting : area->isCollecting; }
    // Products moved by the station so far: onto the stack, or off it.
    int moved() { return GetParam() == StationKind::Warehouse ? stack->count() : 10 - stack->count(); }
    // Stands the farmer `offset` along x from the circle's centre, long enough for a physics step.
    void standOff(float offset) {
        farmer->transform().setPosition(station().transform().position() + vec3(offset, 0, 0));
        w.seconds(0.05);
    }
    void away() { standAt(vec3(0, 0, -20)); }
};

void PrintTo(StationKind kind, std::ostream* out) {
    *out << (kind == StationKind::Warehouse ? "the warehouse" : "the output area");
}

std::string kindName(const ::testing::TestParamInfo<StationKind>& info) {
    return info.param == StationKind::Warehouse ? "Warehouse" : "OutArea";
}

TEST_P(StationContact, OnlyTheFarmersSolidVolumesStandOnTheCircle) {
    struct Case {
        const char* what;
        float offset;
        bool counts;
    };
    const Case cases[] = {
        {"the body's own volume alone", kBodyAlone, true},
        {"both solid volumes", kBoth, true},
        {"the second solid volume alone", kSideAlone, true},
        {"the trigger reach alone", kReachAlone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = moved();
        standOff(c.offset);
        EXPECT_EQ(inContact(), c.counts);
        w.seconds(0.85);
        EXPECT_EQ(looping(), c.counts);
        EXPECT_EQ(moved() > before, c.counts) << "products moved";
        away();
        EXPECT_FALSE(inContact()) << "off the circle";
        EXPECT_FALSE(looping());
    }
}

TEST_P(StationContact, TwoSolidVolumesAreOneFarmer) {
    standOff(kBoth);
    w.seconds(0.45);
    standOff(kSideAlone); // the body steps off, the second volume stays
    EXPECT_TRUE(inContact()) << "one solid volume still on the circle";
    w.seconds(0.3);
    EXPECT_TRUE(looping()) << "the 0.7 s wait ran on: it was not restarted by either volume";
    const int during = moved();
    EXPECT_GE(during, 1);
    standOff(kBoth); // the body steps back on: no second entry
    w.seconds(0.3);
    EXPECT_TRUE(looping());
    EXPECT_GT(moved(), during) << "the loop went on";
    standOff(kReachAlone); // only the reach: the farmer has left
    EXPECT_FALSE(inContact());
    EXPECT_FALSE(looping());
    const int left = moved();
    w.seconds(1.5);
    EXPECT_EQ(moved(), left) << "nothing moves once the last solid volume left";
}

INSTANTIATE_TEST_SUITE_P(Stations, StationContact,
                         ::testing::Values(StationKind::Warehouse, StationKind::OutArea), kindName);

} // namespace
} // namespace farmstead
