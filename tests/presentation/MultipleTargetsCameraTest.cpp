// The camera rig: the follow, the tours and their timings, the flags that hold the farmer
// and farm switching, and tours whose objects, owner or farm go away under them.
#include "presentation/MultipleTargetsCamera.h"
#include "core/GameManager.h"
#include "core/SoundManager.h"
#include "engine/Camera.h"
#include "engine/Joystick.h"
#include "farm/FarmFixture.h"
#include "farm/FarmManager.h"
#include "player/Player.h"
#include "presentation/Rotate.h"
#include "selling/ProductOutArea.h"
#include "support/CaseName.h"
#include "support/HeadlessWorld.h"
#include "workers/Helper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace farmstead {
namespace {

using engine::vec3;
using testing::HeadlessWorld;

// The tests step at 60 frames a second, and a condition is seen only at a frame's end, so the time
// tolerances below are written as multiples of one frame.
constexpr double kFrame = 1.0 / 60.0;

// Base of the rig tests: a small farm scene with landmarks at known places. The rig starts out
// tied to the farmer, and a test then starts a tour and times its stages by polling the rig, the
// farmer and the camera in game seconds.
class CameraRig : public ::testing::Test {
protected:
    void SetUp() override {
        testing::SceneFixture scene = testing::farmScene();
        // Tower and Hut are the objects to look at; the expected box centres below follow from
        // their positions. Each Owner carries a component for a tour to be started on, so that
        // destroying the owner stops the tour part way.
        scene.add("", R"({"name": "Tower", "position": [30, 0, 10]},
                         {"name": "Hut", "position": [10, 0, -6]},
                         {"name": "Owner0", "components": [{"type": "Rotate", "speed": 0}]},
                         {"name": "Owner1", "components": [{"type": "Rotate", "speed": 0}]},
                         {"name": "Owner2", "components": [{"type": "Rotate", "speed": 0}]})");
        // A fatal failure here keeps the test body from running, so the pointers set below are not
        // used while still null.
        ASSERT_TRUE(w.openFixture(scene)) << w.world().contentError();
        w.frames(1);
        farm = &w.get<FarmManager>("/Farm");
        farm->SetActive(true);
        farmer = farm->player.get();
        rig = &w.get<MultipleTargetsCamera>("/Main Camera");
        cam = rig->getComponent<engine::Camera>();
        rig->SwtichFarmPlayer(farmer->transform(), true);
    }
    double now() { return w.world().time().gameSeconds; }
    engine::SceneObject& obj(const std::string& path) { return w.find(path); }
    // ZoomTo and ZoomToDouble take references to objects, while UpgradeZoomTo and MoveToNewTarget
    // are given transforms.
    engine::Ref<engine::SceneObject> ref(const std::string& path) {
        return engine::Ref<engine::SceneObject>(obj(path));
    }
    // Where the rig stands once it is centred on the object: the object's position shifted by the
    // rig's fixed offset.
    vec3 over(const std::string& path) { return obj(path).transform().position() + rig->offset; }
    // True when this transform is the sole target, compared by identity. A group that merely
    // contains it does not count, and the size test comes first so that an empty list is not
    // indexed.
    bool following(engine::Transform& t) const {
        return rig->targets.size() == 1 && rig->targets[0].get() == &t;
    }
    bool following(const std::string& path) { return following(obj(path).transform()); }
    bool onFarmer() const { return following(farmer->transform()); }
    // The game seconds until `done` holds, or -1 when it does not within `limit`.
    double until(const std::function<bool()>& done, double limit = 40) {
        // The result is rounded up to whole frames. The -1 for a missed limit lies outside every
        // expected range, so a time-out fails the check that uses it.
        const double start = now();
        return w.runUntil(done, limit) ? now() - start : -1;
    }
    // A running total of the effects played, which the tests use to notice a tour's arrival at a
    // group. It does not start at zero for a tour, so they compare it with a count taken
    // beforehand.
    std::size_t sounds() const { return SoundManager::instance->efxSource->history.total(); }

    HeadlessWorld w;
    FarmManager* farm = nullptr;
    Player* farmer = nullptr;
    MultipleTargetsCamera* rig = nullptr;
    engine::Camera* cam = nullptr;
};

TEST_F(CameraRig, OneFollowStepIsACriticallyDampedSpring) {
    const vec3 goal = farmer->transform().position() + rig->offset;
    // A known gap from the goal and no speed make the expected steps computable. The goal is
    // worked out once, so the farmer has to stand still during this part.
    rig->transform().setPosition(goal + vec3(4, 0, -2));
    rig->velocity = vec3(0);
    // Two steps worked by hand: w = 2 / 0.5, x = w dt, k = 1 / (1 + x + 0.48x^2 + 0.235x^3).
    const float dt = 1.0f / 60.0f, omega = 4.0f, x = omega * dt;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    vec3 change(4, 0, -2), velocity(0);
    for (int step = 0; step < 2; ++step) {
        // The velocity and the gap are both derived from the same temp, so temp has to come first.
        // For x in the first step: temp = 16 / 60 = 0.2667, k = 0.9356, velocity = -1.0667 k =
        // -0.998 and the gap goes from 4 to 4.2667 k = 3.992.
        const vec3 temp = (velocity + omega * change) * dt;
        velocity = (velocity - omega * temp) * k;
        change = (change + temp) * k;
        w.frames(1);
        EXPECT_LT(engine::distance(rig->transform().position(), goal + change), 1e-4f) << "step " << step;
        EXPECT_LT(engine::distance(rig->velocity, velocity), 1e-4f) << "step " << step;
    }
    // A paused game freezes the follow.
    const vec3 held = rig->transform().position();
    w.world().time().timeScale = 0.0f;
    w.frames(30);
    EXPECT_EQ(rig->transform().position(), held);
    w.world().time().timeScale = 1.0f;
    // A smoothing time of 0 stands on the goal at once, never past it or lost in a division by 0.
    rig->smoothTime = 0.0f;
    w.frames(1);
    EXPECT_LT(engine::distance(rig->transform().position(), goal), 1e-3f);
}

TEST_F(CameraRig, FollowsTheBoxAroundTheTargetsStillPresent) {
    // With the farmer at the origin the box centre is (15, 0, 2), while the mean of the three
    // points would be about (13.3, 0, 1.3), so the test tells the two rules apart.
    rig->targets = {engine::Ref<engine::Transform>(farmer->transform()), obj("/Tower").transform(),
                    obj("/Hut").transform()};
    w.seconds(6);
    EXPECT_LT(engine::distance(rig->transform().position(), vec3(15, 0, 2) + rig->offset), 1e-2f)
        << "the middle of x 0..30, z -6..10";
    // The test leaves the target list alone: the rig itself has to pass over the dead reference.
    // Farmer and Hut remain, x 0..10 and z -6..0, with the middle at (5, 0, -3).
    w.world().destroy(obj("/Tower"));
    w.seconds(6);
    EXPECT_LT(engine::distance(rig->transform().position(), vec3(5, 0, -3) + rig->offset), 1e-2f);

    rig->StopTracking();
    const vec3 held = rig->transform().position();
    // The farmer is moved away so that a rig still following him would show it by moving.
    farmer->transform().setPosition(vec3(-8, 0, 4));
    w.seconds(2);
    EXPECT_EQ(rig->transform().position(), held) << "with no targets the rig stands still";
}

// One run of the single-object tour: the flag handed to ZoomTo and the orthographic size expected
// while the object is shown. The resting size is 11, so the normal map case expects no change of
// size.
struct ZoomCase {
    const char* what;
    bool forBigMap;
    float shownSize;
};

// googletest finds this by argument-dependent lookup and prints the case by its name instead of
// its raw bytes. It has to stay in the same namespace as ZoomCase.
void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.what;
}

// CameraRig is already a Test, so the parameter comes in through WithParamInterface; TestWithParam
// would add a second Test base.
class ZoomToOneObject : public CameraRig, public ::testing::WithParamInterface<ZoomCase> {};

// The tour's timeline is a delay of 1.5 s, 1 s to change the view, 2 s on the object and 1 s to
// come back. The farmer is held from the end of the delay to the end of the return.
TEST_P(ZoomToOneObject, ShowsItAndComesBackWhileTheFarmerWaits) {
    const ZoomCase c = GetParam();
    engine::Joystick& stick = w.get<engine::Joystick>("/Joystick");
    stick.setDeflection({0, 1}); // the player keeps pushing throughout
    rig->startSequence(rig->ZoomTo(ref("/Tower"), 1.5f, 2.0f, c.forBigMap));
    EXPECT_TRUE(rig->isCamZooming) << "the flag is taken before the delay";
    EXPECT_FALSE(farmer->isZooming);

    EXPECT_NEAR(until([&] { return farmer->isZooming; }), 1.5, 1.5 * kFrame);
    const vec3 stood = farmer->transform().position();
    EXPECT_TRUE(following("/Tower"));
    EXPECT_FLOAT_EQ(rig->smoothTime, 0.4f);
    w.seconds(0.5);
    // Halfway through the change of size the value has to lie between 11 and the shown size, so an
    // overshoot fails. In the normal map case both bounds are 11 and the band shrinks to a
    // thousandth either side.
    EXPECT_GT(cam->orthographicSize, std::min(11.0f, c.shownSize) - 1e-3f);
    EXPECT_LT(cam->orthographicSize, std::max(11.0f, c.shownSize) + 1e-3f);
    w.seconds(0.5 + kFrame);
    EXPECT_FLOAT_EQ(cam->orthographicSize, c.shownSize);
    // Together with the two waits above this makes 3 s less one frame since the farmer was held,
    // just before the 1 s change and the 2 s wait run out, so the object must still be the target.
    w.seconds(2 - 2 * kFrame);
    EXPECT_TRUE(following("/Tower"));
    EXPECT_LT(engine::distance(rig->transform().position(), over("/Tower")), 0.2f) << "the object is framed";

    EXPECT_NEAR(until([&] { return onFarmer(); }), 2 * kFrame, 2 * kFrame)
        << "after waitTime, back to the farmer";
    EXPECT_TRUE(farmer->isZooming) << "still held while the view comes back";
    EXPECT_NEAR(until([&] { return !rig->isCamZooming; }), 1.0, 2 * kFrame);
    EXPECT_FALSE(farmer->isZooming);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 11.0f);
    EXPECT_FLOAT_EQ(rig->smoothTime, 0.1f);
    EXPECT_LT(engine::distance(farmer->transform().position(), stood), 1e-4f) << "the farmer never moved";
    // The stick is still pushed, so the farmer moves again without new input as soon as the hold
    // is gone.
    w.seconds(0.5);
    EXPECT_GT(engine::distance(farmer->transform().position(), stood), 0.5f) << "and walks on once free";
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomToOneObject,
                         ::testing::Values(ZoomCase{"normal map", false, 11.0f},
                                           ZoomCase{"big map", true, 20.0f}),
                         testing::NamedByWhat());

// The stages are a delay of 1.5 s, 2 s for each object and 1 s back on the farmer, who is held
// from the moment the first object is shown.
TEST_F(CameraRig, ZoomToDoubleLooksAtBothThenSnapsToTheFarmer) {
    rig->startSequence(rig->ZoomToDouble(ref("/Hut"), ref("/Tower"), 1.5f));
    EXPECT_FALSE(rig->isCamZooming) << "this tour neither takes nor waits for the flag";
    EXPECT_NEAR(until([&] { return following("/Hut"); }), 1.5, 1.5 * kFrame);
    EXPECT_TRUE(farmer->isZooming);
    EXPECT_NEAR(until([&] { return following("/Tower"); }), 2.0, 2 * kFrame)
        << "a second to frame, a second on it";
    EXPECT_NEAR(until([&] { return onFarmer(); }), 2.0, 2 * kFrame);
    EXPECT_NEAR(until([&] { return !farmer->isZooming; }), 1.0, 2 * kFrame);
    EXPECT_EQ(rig->smoothTime, 0.0f);
    EXPECT_FALSE(rig->isCamZooming);
}

TEST_F(CameraRig, TheFarmerWaitsForTheLastOfTwoToursRunningSideBySide) {
    // The double tour takes no flag, so it runs beside a flagged one: the shorter must not
    // set the farmer walking while the longer still shows its objects.
    const engine::SequenceHandle single = rig->startSequence(rig->ZoomTo(ref("/Tower"), 0.0f, 0.0f, false));
    const engine::SequenceHandle twice =
        rig->startSequence(rig->ZoomToDouble(ref("/Hut"), ref("/Tower"), 0.0f));
    // With no delay and no waiting time the single tour lasts about 2 s and the double one about 5
    // s, so there is a stretch in which just one of the two holds has been given back.
    ASSERT_GE(until([&] { return !w.world().isSequenceRunning(single); }), 0);
    ASSERT_TRUE(w.world().isSequenceRunning(twice));
    EXPECT_TRUE(farmer->isZooming) << "the double tour still holds the farmer";
    ASSERT_GE(until([&] { return !w.world().isSequenceRunning(twice); }), 0);
    EXPECT_FALSE(farmer->isZooming);
    // The holds are counted, and zero shows that each tour gave back what it took.
    EXPECT_EQ(rig->farmerHolds, 0);
}

TEST_F(CameraRig, ATourWaitsInHalfSecondStepsForTheOneRunning) {
    const double start = now();
    const engine::SequenceHandle upgrade =
        farm->startSequence(rig->UpgradeZoomTo({{obj("/Tower").transform()}}, farm, false));
    rig->startSequence(rig->ZoomTo(ref("/Hut"), 0.0f, 0.0f, false));
    double upgradeEnded = -1, hutShown = -1;
    // The second function watches as the run goes on and the first ends it. The end of the upgrade
    // is tested before the Hut, so when both fall in the same frame both times are recorded.
    w.runUntil([&] { return hutShown >= 0; }, 60,
               [&] {
                   if (upgradeEnded < 0 && !w.world().isSequenceRunning(upgrade))
                       upgradeEnded = now() - start;
                   if (following("/Hut")) hutShown = now() - start;
               });
    ASSERT_GT(upgradeEnded, 1.5);
    ASSERT_GE(hutShown, upgradeEnded);
    // The upgrade can end anywhere between two tests of the flag, so the waiting tour may start up
    // to one whole step later.
    EXPECT_LE(hutShown - upgradeEnded, 0.5 + 2 * kFrame);
    // A start at 4.5 s, for instance, gives 9 steps. The tolerance of two frames is divided by 0.5
    // too, as it is measured in steps, not seconds.
    const double steps = hutShown / 0.5;
    EXPECT_NEAR(steps, std::round(steps), 2 * kFrame / 0.5) << "tested again every 0.5 s";
}

TEST_F(CameraRig, AnUpgradeTourVisitsEachGroupInOrderAndEndsOnTheFarmer) {
    engine::Transform& helper = farm->helper->transform();
    helper.object().setActive(false); // not hired yet: the tour's arrival brings it in
    const std::size_t before = sounds();
    // The groups hold one, two and one transforms. Size and first member together identify a group
    // when an arrival is recorded below.
    std::vector<std::vector<engine::Ref<engine::Transform>>> groups = {
        {helper},
        {farm->allFields[0]->transform(), farm->allFields[1]->transform()},
        {farm->productOut->transform()}};
    farm->startSequence(rig->UpgradeZoomTo(groups, farm, false));
    EXPECT_TRUE(rig->isCamZooming);
    EXPECT_TRUE(farmer->isZooming);
    EXPECT_FLOAT_EQ(rig->smoothTime, 0.4f);

    std::vector<double> arrivals;
    std::vector<std::size_t> groupAtArrival;
    std::size_t seen = before;
    const double start = now();
    w.runUntil([&] { return !rig->isCamZooming; }, 60,
               [&] {
                   // A rise in the sound count marks an arrival; in frames without one there is
                   // nothing to record.
                   if (sounds() <= seen) return;
                   seen = sounds();
                   arrivals.push_back(now() - start);
                   // The targets are compared at the moment of arrival. If they match no group,
                   // nothing is added and the comparison with {0, 1, 2} fails.
                   for (std::size_t g = 0; g < groups.size(); ++g)
                       if (rig->targets.size() == groups[g].size() &&
                           rig->targets[0].get() == groups[g][0].get())
                           groupAtArrival.push_back(g);
               });
    // This has to be fatal, because back() on an empty list is undefined.
    ASSERT_EQ(arrivals.size(), 3u) << "one arrival per group";
    EXPECT_EQ(groupAtArrival, (std::vector<std::size_t>{0, 1, 2})) << "in list order";
    // The pause of 1.5 s follows each group, so two arrivals can't be closer together than that,
    // less a frame of rounding.
    for (std::size_t i = 1; i < arrivals.size(); ++i) EXPECT_GE(arrivals[i] - arrivals[i - 1], 1.5 - kFrame);
    EXPECT_NEAR(now() - start - arrivals.back(), 1.5, 2 * kFrame) << "a pause of 1.5 s after the last";
    EXPECT_TRUE(helper.object().activeFlag()) << "the hidden helper was visited and brought in";
    EXPECT_TRUE(onFarmer());
    EXPECT_FALSE(farmer->isZooming);
    EXPECT_FLOAT_EQ(rig->smoothTime, 0.1f);
    EXPECT_LT(now() - start, 20) << "each group reached by distance, not by the time-out";
}

TEST_F(CameraRig, AGroupThatWalksAwayIsReachedWhereItIsNow) {
    // A hired fishing helper walks off to its dive the moment it is hired, while the tour
    // looks for it: here at about the helper's pace, 1.4 units a second, for five seconds.
    engine::Transform& walker = obj("/Hut").transform();
    const vec3 from = walker.position();
    const std::size_t before = sounds();
    farm->startSequence(rig->UpgradeZoomTo({{walker}}, farm, false));
    const double start = now();
    ASSERT_TRUE(w.runUntil([&] { return sounds() > before; }, 40,
                           [&] {
                               // The walk is capped at five seconds, so the Hut stops 7 units from
                               // where it began, going from z = -6 to z = -13.
                               const float walked = static_cast<float>(std::min(now() - start, 5.0)) * 1.4f;
                               walker.setPosition(from + vec3(0, 0, -walked));
                           }));
    EXPECT_LT(now() - start, 6.0) << "reached by distance, not by the time-out";
    // A rig that had aimed at the starting place would be off by up to 7 units, well outside this
    // limit.
    EXPECT_LT(engine::distance(rig->transform().position(), walker.position() + rig->offset), 1.5f)
        << "the rig is over where the group went";
}

TEST_F(CameraRig, AGroupThatIsGoneIsPassedWithoutAnArrival) {
    const std::size_t before = sounds();
    farm->startSequence(
        rig->UpgradeZoomTo({{obj("/Tower").transform()}, {farm->productOut->transform()}}, farm, false));
    // Long enough for the tour to be under way, but too short to reach the Tower; an arrival there
    // would add a second sound to the count below.
    w.seconds(0.3);
    w.world().destroy(obj("/Tower"));
    const double t = until([&] { return !rig->isCamZooming; });
    ASSERT_GE(t, 0);
    EXPECT_LT(t, 6.0) << "no wait for the time-out on an object that is gone";
    EXPECT_EQ(sounds(), before + 1) << "only the output area is arrived at";
    EXPECT_TRUE(onFarmer());
    EXPECT_FALSE(farmer->isZooming);
}

// The two ways in which the object on show can go away; both have to give the same timings.
struct GoneCase {
    const char* what;
    bool destroy; // else deactivated
};

void PrintTo(const GoneCase& c, std::ostream* os) {
    *os << c.what;
}

class ZoomedObjectGoes : public CameraRig, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(ZoomedObjectGoes, TheTourKeepsItsTimesAndEndsOnTheFarmer) {
    rig->startSequence(rig->ZoomTo(ref("/Tower"), 0.5f, 2.0f, false));
    // The tour lasts 0.5 + 1 + 2 + 1 = 4.5 s. At 2 s it is half a second into its wait on the
    // object, which leaves the 2.5 s expected below.
    w.seconds(2);
    ASSERT_TRUE(following("/Tower"));
    if (GetParam().destroy)
        w.world().destroy(obj("/Tower"));
    else
        obj("/Tower").setActive(false);
    EXPECT_NEAR(until([&] { return !rig->isCamZooming; }), 2.5, 3 * kFrame);
    EXPECT_TRUE(onFarmer());
    EXPECT_FALSE(farmer->isZooming);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 11.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomedObjectGoes,
                         ::testing::Values(GoneCase{"destroyed", true}, GoneCase{"deactivated", false}),
                         testing::NamedByWhat());

// Each kind of tour runs on an owner of its own, which is destroyed while the farmer is held. The
// tour then can't reach its closing steps, yet the hold, the flag and the target must all be
// restored.
TEST_F(CameraRig, ATourStoppedHalfWayHandsTheFarmerBack) {
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        engine::SceneObject& owner = obj("/Owner" + std::to_string(kind));
        Rotate& on = *owner.getComponent<Rotate>();
        if (kind == 0) on.startSequence(rig->ZoomTo(ref("/Tower"), 0.5f, 5.0f, true));
        if (kind == 1) on.startSequence(rig->ZoomToDouble(ref("/Tower"), ref("/Hut"), 0.5f));
        if (kind == 2) on.startSequence(rig->UpgradeZoomTo({{obj("/Tower").transform()}}, farm, false));
        // This is past the 0.5 s delay of the first two kinds and well before the end of any of
        // the three.
        w.seconds(1);
        ASSERT_TRUE(farmer->isZooming);
        ASSERT_FALSE(onFarmer());
        w.world().destroy(owner);
        w.frames(1);
        EXPECT_FALSE(farmer->isZooming);
        EXPECT_FALSE(rig->isCamZooming);
        EXPECT_TRUE(onFarmer());
        w.seconds(2);
    }
    // A flag left set would keep this tour waiting beyond the limit of one second, and until would
    // return -1.
    rig->startSequence(rig->ZoomTo(ref("/Hut"), 0.0f, 0.0f, false));
    EXPECT_GE(until([&] { return following("/Hut"); }, 1), 0) << "the next tour is not kept waiting";
}

class ZeroOrNegativeTime : public CameraRig, public ::testing::WithParamInterface<float> {};

TEST_P(ZeroOrNegativeTime, CountsAsNoTimeAtAll) {
    const float t = GetParam();
    // No frame is run before the checks, so the move has to be complete when the call returns.
    rig->MoveToNewTarget(t, obj("/Hut").transform());
    EXPECT_EQ(rig->transform().position(), over("/Hut")) << "the glide lands at once";
    EXPECT_TRUE(following("/Hut"));

    cam->fieldOfView = 60.0f;
    // This overload takes a field of view and a time. The value is checked without running a
    // frame, so the sequence has to do its work in the step taken by startSequence itself.
    rig->startSequence(rig->ZoomTo(50.0f, t));
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f) << "the field of view is set at once";

    rig->ZoomBack();
    EXPECT_TRUE(onFarmer());
    EXPECT_FLOAT_EQ(rig->smoothTime, 0.2f);
    // With delay and wait counted as zero, 1 s out and 1 s back remain.
    rig->startSequence(rig->ZoomTo(ref("/Tower"), t, t, false));
    EXPECT_NEAR(until([&] { return !rig->isCamZooming; }), 2.0, 3 * kFrame)
        << "only the two view changes take time";
    rig->startSequence(rig->ZoomToDouble(ref("/Tower"), ref("/Hut"), t));
    // Two seconds on each object and one on the return make 5 s. The farmer has to be held from
    // the very first step, or this would read as finished far too early.
    EXPECT_NEAR(until([&] { return !farmer->isZooming; }), 5.0, 4 * kFrame);
    EXPECT_TRUE(onFarmer());
}

// The huge negative value checks that the size of a negative time has no effect: it must give the
// same timings as 0 and -1.
INSTANTIATE_TEST_SUITE_P(Times, ZeroOrNegativeTime, ::testing::Values(0.0f, -1.0f, -1e9f));

TEST_F(CameraRig, TheFieldOfViewIsLedOverItsTime) {
    cam->fieldOfView = 60.0f;
    rig->startSequence(rig->ZoomTo(50.0f, 2.0f));
    w.seconds(1);
    // Halfway from 60 to 50 is 55. An even change moves about 0.08 per frame, so the tolerance
    // allows for roughly two frames.
    EXPECT_NEAR(cam->fieldOfView, 55.0f, 0.2f);
    w.seconds(1 + kFrame);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 11.0f) << "the view size is the tours' alone";
}

// The game's own scene, with every farm open: a farm switch meets the tours.
class CameraRigAndFarms : public ::testing::Test {
protected:
    void SetUp() override {
        // The saved values are set before the scene opens, so that the game starts with them: farm
        // 0 is current and the others are open to switch to.
        w.prefs().setInt("keyunlockedfarm", 5);
        w.prefs().setInt("keycurrentfarm", 0);
        w.open("GameScene");
        w.frames(1);
        gm = &w.get<GameManager>("/GameManager");
        rig = gm->multipleTargetsCamera.get();
        // The tests use the rig without checking it, so a missing one has to stop them here.
        ASSERT_NE(rig, nullptr);
    }
    // Farm numbers index the manager's lists, and BtnFarmPressed is given the same numbers.
    Player& farmer(int i) { return *gm->FarmManagers[static_cast<std::size_t>(i)]->player; }
    engine::Ref<engine::SceneObject> farmObj(int i) { return gm->FarmObjs[static_cast<std::size_t>(i)]; }
    bool following(Player& p) const {
        return rig->targets.size() == 1 && rig->targets[0].get() == &p.transform();
    }

    HeadlessWorld w;
    GameManager* gm = nullptr;
    MultipleTargetsCamera* rig = nullptr;
};

TEST_F(CameraRigAndFarms, ATourHoldingTheFlagRefusesASwitch) {
    rig->startSequence(rig->ZoomTo(farmObj(0), 0.5f, 1.0f, false));
    // The delay is over and the tour still has about two seconds to run, so the press falls while
    // the flag is held.
    w.seconds(1);
    gm->BtnFarmPressed(1);
    EXPECT_FALSE(gm->isInTransition);
    EXPECT_EQ(gm->currentFarmType, ProductionType::Wheat);
    ASSERT_TRUE(w.runUntil([&] { return !rig->isCamZooming; }, 5));
    // The same press is accepted once the flag is free, which shows that the tour was what refused
    // it.
    gm->BtnFarmPressed(1);
    EXPECT_TRUE(gm->isInTransition);
}

TEST_F(CameraRigAndFarms, ASwitchDuringTheDoubleTourEndsOnTheNewFarmer) {
    // The same object serves for both views, as this test is about where the tour ends. With no
    // delay the second view runs from 2 s to 4 s.
    rig->startSequence(rig->ZoomToDouble(farmObj(0), farmObj(0), 0.0f));
    w.seconds(2.5); // looking at the second object
    ASSERT_TRUE(farmer(0).isZooming);
    gm->BtnFarmPressed(1);
    ASSERT_TRUE(gm->isInTransition) << "this tour does not hold the flag";
    // The old farmer is let go about 5 s after the tour began, by which time the rig must already
    // belong to the new farm.
    ASSERT_TRUE(w.runUntil([&] { return !farmer(0).isZooming; }, 5));
    EXPECT_TRUE(following(farmer(1))) << "not back to the farm that was left";
    EXPECT_FALSE(farmer(1).isZooming);
    // Time for the follow to settle, and for a late step of the old tour to show itself if it
    // moved the rig back.
    w.seconds(2);
    EXPECT_TRUE(following(farmer(1)));
    EXPECT_LT(engine::distance(rig->transform().position(), farmer(1).transform().position() + rig->offset),
              1e-2f);
}

TEST_F(CameraRigAndFarms, ATourBegunDuringTheGlideReturnsToTheNewFarmer) {
    gm->BtnFarmPressed(1);
    ASSERT_TRUE(rig->targets.empty()) << "the glide follows nothing";
    // The tour starts while the switch is still under way, so the farmer to hold and return to has
    // to be that of the new farm. It takes about 1 + 0.5 + 1 = 2.5 s, well within the limit below.
    rig->startSequence(rig->ZoomTo(farmObj(1), 0.0f, 0.5f, false));
    w.frames(1);
    EXPECT_TRUE(farmer(1).isZooming) << "the farmer of the farm coming in waits";
    ASSERT_TRUE(w.runUntil([&] { return !rig->isCamZooming; }, 5));
    EXPECT_TRUE(following(farmer(1)));
    EXPECT_FALSE(farmer(1).isZooming);
    EXPECT_FALSE(farmer(0).isZooming);
}

} // namespace
} // namespace farmstead
