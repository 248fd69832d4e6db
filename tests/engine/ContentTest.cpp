// Content files a writer got wrong: each is refused with one message that says which file,
// which object and which field, and the scene that was open stays open.
#include "EngineTestKit.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace farmstead::enginetest {
namespace {

// Feeds the content loader scenes and templates, mostly faulty, and checks what it builds or what
// it says when it refuses. Two tables drive the refusals: single scenes given as text, and chains
// of template files that end in one scene. Each refusal test opens a good scene first, then the
// bad one, and looks at the message, the error count in the log and the scene still open. The
// other tests write files through a content directory, open or validate them in a fresh world, and
// inspect the resulting tree, including templates laid over a base and scenes kept from a content
// check until they load.
struct BadContent {
    const char* what;
    std::string json;
    std::vector<std::string> mentions;
    // Text the message must not hold; null skips the check. It catches a message that blames a
    // place the reader had already left.
    const char* notMentioned = nullptr;
};
// GoogleTest finds this by argument lookup when it prints a parameter, so a failing case shows its
// short label instead of a dump of the struct.
void PrintTo(const BadContent& c, std::ostream* os) {
    *os << c.what;
}

// An object with a probe carrying `fields`, beside a target object C without a probe.
std::string probeScene(const std::string& fields) {
    // `fields` is spliced in as raw JSON straight after a comma, so it must hold at least one
    // field and no outer braces. C has no components, so a path to it finds an object but no
    // probe.
    return R"({"objects": [{"name": "C"}, {"name": "A", "components": [{"type": "Probe", )" + fields +
           "}]}]}";
}

const std::string kBadParse = R"({
  "objects": [
    {"name": "A",}
  ]
})";
const std::string kUnknownType =
    R"({"objects": [{"name": "Yard", "children": [{"name": "Crate", "components": [{"type": "Wobbler"}]}]}]})";
const std::string kUnknownObjectField = R"({"objects": [{"name": "A", "colour": 1}]})";
const std::string kBadPosition = R"({"objects": [{"name": "A", "position": [1, 2]}]})";
const std::string kBadActive = R"({"objects": [{"name": "A", "active": "yes"}]})";
// A whole number of the right kind, refused for its range alone.
const std::string kBadLayer = R"({"objects": [{"name": "A", "layer": 40}]})";
// 4294967301 is 2^32 + 5. Cut to 32 bits it would become 5, a layer the loader accepts elsewhere
// in these tests, so the range has to be checked before the number is narrowed.
const std::string kWrappingLayer = R"({"objects": [{"name": "A", "layer": 4294967301}]})";
const std::string kTopLevelKey = R"({"objects": [], "extra": 1})";
// The path starts from B, so ".." is A, and A has no child called Missing. The message must quote
// the path as it was written, along with the place it was read from.
const std::string kRelativeRef =
    R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "peer": "../Missing"}]}]}]})";
// The object at /C exists, so this fails one step later than kUnresolved does: the field wants a
// Probe and C carries none.
const std::string kNoSuchComponent = probeScene(R"("peer": "/C")");
const std::string kUnresolved = probeScene(R"("other": "/Nowhere")");

// `button` is spliced in after a comma, as in probeScene. The Till with its Counter is there so
// that a binding can be right in every part but the one under test.
std::string buttonScene(const std::string& button) {
    return R"({"objects": [{"name": "Till", "components": [{"type": "Counter"}]},
                           {"name": "Btn", "components": [{"type": "Button", )" +
           button + "}]}]}";
}
const std::string kMissingMethod = buttonScene(R"("onClick": [{"target": "/Till", "method": "Explode"}])");
const std::string kWrongArgument =
    buttonScene(R"("onClick": [{"target": "/Till", "method": "Add", "arg": "three"}])");
const std::string kMissingTarget =
    buttonScene(R"("onClick": [{"target": "/Gone", "method": "Add", "arg": 1}])");
// 4294967297 is 2^32 + 1 and would wrap to 1, a valid argument. A silent cut would bind the button
// to the wrong amount without any error.
const std::string kWrappingArgument =
    buttonScene(R"("onClick": [{"target": "/Till", "method": "Add", "arg": 4294967297}])");
const std::string kBindingTypeAsNumber =
    buttonScene(R"("onClick": [{"target": "/Till", "method": "Add", "arg": 1, "type": 5}])");
// The binding itself is sound; the fault is the field that follows it. This case also forbids
// "onClick" in the message, so the reader must drop the list's place from its path once the list
// is done.
const std::string kFieldAfterList =
    buttonScene(R"("onClick": [{"target": "/Till", "method": "Add", "arg": 1}], "colour": 1)");

const std::string kWrongInt = probeScene(R"("count": "four")");
// 1e10 is a whole number but lies above 2147483647, the top of a 32-bit int, so testing for a
// fraction is not enough to refuse it.
const std::string kIntBeyondRange = probeScene(R"("count": 1e10)");
const std::string kWrongFloat = probeScene(R"("speed": "fast")");
const std::string kWrongBool = probeScene(R"("everyFrame": 1)");
const std::string kShortVector = probeScene(R"("offset": [1, 2])");
// List elements are counted from zero, so the text in second place is reported as 'steps[1]'.
const std::string kWrongListElement = probeScene(R"("steps": [1, "two"])");
const std::string kWrongEnum = probeScene(R"("mood": "Angry")");
const std::string kUnknownField = probeScene(R"("colour": 1)");

class RefusedContent : public ::testing::TestWithParam<BadContent> {};

// Every row goes through the same steps in a world of its own, so neither an open scene nor a log
// line carries over from one case to the next.
TEST_P(RefusedContent, WithOneMessageNamingWhereItWent) {
    const BadContent& c = GetParam();
    EngineWorld w;
    // This scene has to be open before the bad one is tried: the last check looks for its object
    // to show that a refusal replaced nothing.
    ASSERT_TRUE(w.openText(R"({"objects": [{"name": "Good"}]})"));
    EXPECT_FALSE(w.openText(c.json)) << c.what;
    const std::string& error = w.world().contentError();
    // Each piece need only appear somewhere in the message; their order and the words between them
    // are left free.
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << c.what << ": " << error;
    if (c.notMentioned) {
        EXPECT_EQ(error.find(c.notMentioned), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    // The count covers the whole log of this world, so it fails on a second error that follows
    // from the first, and also if opening the good scene logged one.
    int errors = 0;
    for (const auto& l : w.log().lines) errors += l.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1) << c.what;
    EXPECT_NE(w.world().activeScene().findPath("/Good"), nullptr) << "the open scene stays";
}

// The quotes inside the mentions are part of what is checked: field names stand in single quotes,
// while an unknown component type stands in double ones. A change to the wording of a message must
// keep these pieces or change the rows with it.
INSTANTIATE_TEST_SUITE_P(
    Content, RefusedContent,
    ::testing::Values(
        BadContent{"does not parse", kBadParse, {"test-scene", "does not parse", "line 3"}},
        BadContent{"unknown component type", kUnknownType, {"test-scene", "/Yard/Crate", "\"Wobbler\""}},
        BadContent{"unknown component field", kUnknownField, {"test-scene", "/A", "Probe", "'colour'"}},
        BadContent{"unknown object field", kUnknownObjectField, {"test-scene", "/A", "'colour'"}},
        BadContent{"unknown top-level key", kTopLevelKey, {"test-scene", "'extra'"}},
        BadContent{"whole number expected", kWrongInt, {"test-scene", "/A", "Probe", "'count'"}},
        BadContent{"number expected", kWrongFloat, {"/A", "Probe", "'speed'"}},
        BadContent{"true or false expected", kWrongBool, {"/A", "Probe", "'everyFrame'"}},
        BadContent{"three numbers expected", kShortVector, {"/A", "Probe", "'offset'"}},
        BadContent{"a list element of the wrong kind", kWrongListElement, {"/A", "'steps[1]'"}},
        BadContent{"an enum name it does not know", kWrongEnum, {"/A", "'mood'", "Calm, Busy"}},
        BadContent{"object position of two numbers", kBadPosition, {"/A", "'position'"}},
        BadContent{"active flag as text", kBadActive, {"/A", "'active'"}},
        BadContent{"layer out of range", kBadLayer, {"/A", "'layer'"}},
        BadContent{"layer that would wrap into range", kWrappingLayer, {"/A", "'layer'"}},
        BadContent{"whole number beyond the int range", kIntBeyondRange, {"/A", "Probe", "'count'"}},
        BadContent{"binding argument that would wrap", kWrappingArgument, {"/Btn", "'onClick[0]'", "Add"}},
        BadContent{
            "binding component type as a number", kBindingTypeAsNumber, {"/Btn", "'onClick[0]'", "\"type\""}},
        BadContent{"reference to nothing", kUnresolved, {"test-scene", "/A", "Probe", "'other'", "/Nowhere"}},
        BadContent{"relative reference to nothing", kRelativeRef, {"/A/B", "'peer'", "../Missing"}},
        BadContent{"reference to an object without that component",
                   kNoSuchComponent,
                   {"/A", "'peer'", "'/C'", "Probe"}},
        BadContent{"binding to a missing method",
                   kMissingMethod,
                   {"test-scene", "/Btn", "Button", "'onClick[0]'", "Explode"}},
        BadContent{"binding argument of the wrong kind", kWrongArgument, {"/Btn", "'onClick[0]'", "Add"}},
        BadContent{"binding to a missing object", kMissingTarget, {"/Btn", "'onClick[0]'", "/Gone"}},
        BadContent{"unknown field after a list", kFieldAfterList, {"/Btn", "Button", "'colour'"}, "onClick"}),
    testing::NamedByWhat());

// The accepting side of the refusals above: both comment styles, 2.0 for an int, an index for an
// enum and an empty list must all pass.
TEST(Content, ReadsCommentsAndTheObjectsOwnFields) {
    EngineWorld w;
    ASSERT_TRUE(w.openText(R"(// A scene with comments.
{
  "objects": [
    /* one object */
    {"name": "A", "tag": "Marker", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 3,
     "components": [{"type": "Probe", "count": 2.0, "mood": 1, "steps": []}]}
  ]
})")) << w.world().contentError();
    engine::SceneObject& a = w.find("/A");
    EXPECT_EQ(a.tag, "Marker");
    EXPECT_EQ(a.layer, 5);
    EXPECT_TRUE(near(a.transform().position(), {1, 2, 3}));
    // A turn of 90 degrees about y must bring forward onto +x. This pins the sense of the rotation
    // as well as its unit, since a turn the other way would give -x.
    EXPECT_TRUE(near(a.transform().forward(), {1, 0, 0}));
    // A single number for the scale is spread over all three axes.
    EXPECT_TRUE(near(a.transform().localScale(), {3, 3, 3}));
    EXPECT_EQ(w.probe("/A").count, 2) << "a whole number written with a point";
    EXPECT_EQ(w.probe("/A").mood, Mood::Busy) << "an enum by its index";
    EXPECT_TRUE(w.world().contentError().empty());
}

// ---- templates ----

class TemplateContent : public ::testing::Test {
protected:
    // Opens a scene whose Yard object holds `yard`'s JSON fields.
    bool openYard(const std::string& yard) {
        // `yard` follows a comma, so it needs at least one field and no outer braces.
        dir.scene("Yard", R"({"objects": [{"name": "Yard", )" + yard + "}]}");
        // The world is made only here, after the scene is on disk. Tests write their templates
        // before they call openYard, so that all the files are in place by then.
        w.emplace(dir.path());
        return w->world().openScene("Yard");
    }
    // Reads through the optional, so it may be called only once a world has been emplaced.
    std::string error() { return w->world().contentError(); }
    // Declared before the world so that it outlives it: members are destroyed in reverse order,
    // and the world was given this directory's path.
    ContentDir dir;
    std::optional<EngineWorld> w;
};

// The template is asked for by a component's field, so the message must lead to that field: file,
// object, component, field and the name that was not found.
TEST_F(TemplateContent, AFieldNamingAMissingTemplateNamesTheField) {
    EXPECT_FALSE(openYard(R"("components": [{"type": "Spawner", "prefab": "Missing"}])"));
    for (const char* m : {"Yard.json", "/Yard", "Spawner", "'prefab'", "\"Missing\""})
        EXPECT_NE(error().find(m), std::string::npos) << m << " in " << error();
}

// Here the object itself asks for the template, so no component is to blame. The path must be that
// of the child, /Yard/Box, though the child could not be built.
TEST_F(TemplateContent, AnObjectMadeFromAMissingTemplateNamesTheObject) {
    EXPECT_FALSE(openYard(R"("children": [{"name": "Box", "template": "Missing"}])"));
    for (const char* m : {"Yard.json", "/Yard/Box", "'template'", "\"Missing\""})
        EXPECT_NE(error().find(m), std::string::npos) << m << " in " << error();
}

// The doubled comma breaks the template, not the scene. Both files must be named: one to mend, the
// other to show how it was reached.
TEST_F(TemplateContent, ATemplateThatDoesNotParseIsNamedWithItsUser) {
    dir.templ("Broken", "{\"name\": \"Broken\",,}");
    EXPECT_FALSE(openYard(R"("components": [{"type": "Spawner", "prefab": "Broken"}])"));
    for (const char* m : {"Yard.json", "'prefab'", "Broken.json", "does not parse"})
        EXPECT_NE(error().find(m), std::string::npos) << m << " in " << error();
}

// The faulty object lives in a template that a field refers to, so its path starts at the
// template's own root, /Crate/Lid, and the place of use follows after "used by".
TEST_F(TemplateContent, AnErrorInsideATemplateNamesTheTemplatesFileAndObject) {
    dir.templ(
        "Crate",
        R"({"name": "Crate", "children": [{"name": "Lid", "components": [{"type": "Probe", "colour": 1}]}]})");
    EXPECT_FALSE(openYard(R"("components": [{"type": "Spawner", "prefab": "Crate"}])"));
    for (const char* m : {"Crate.json", "/Crate/Lid", "Probe", "'colour'", "used by", "Yard.json",
                          "/Yard: Spawner", "'prefab'"})
        EXPECT_NE(error().find(m), std::string::npos) << m << " in " << error();
    // The loop above has already required both names, so neither search can come back empty here
    // and the comparison is one of real positions.
    EXPECT_LT(error().find("Crate.json"), error().find("Yard.json"))
        << "the file at fault first: " << error();
}

// 1e39 is a valid JSON number but beyond the largest float, about 3.4e38. Because the template is
// built as part of the scene, the path is the one in the scene, /Yard/Box/Lid, where the root goes
// by Box and not Crate. The template's name and file must therefore be given beside it.
TEST_F(TemplateContent, AnErrorInAnObjectMadeFromATemplateNamesBothFiles) {
    dir.templ(
        "Crate",
        R"({"name": "Crate", "children": [{"name": "Lid", "components": [{"type": "Probe", "speed": 1e39}]}]})");
    EXPECT_FALSE(openYard(R"("children": [{"name": "Box", "template": "Crate"}])"));
    for (const char* m : {"Yard.json", "/Yard/Box/Lid", "template Crate", "Crate.json", "Probe", "'speed'"})
        EXPECT_NE(error().find(m), std::string::npos) << m << " in " << error();
}

// A tree copied under itself copies the tree as it was: the copy is not copied again.
TEST(Content, AnObjectCopiedUnderItsOwnChildIsCopiedOnce) {
    EngineWorld w;
    ASSERT_TRUE(w.openText(R"({"objects": [{"name": "A", "children": [{"name": "B"}]}]})"));
    engine::SceneObject& a = w.find("/A");
    engine::SceneObject& b = w.find("/A/B");
    // The new parent lies inside the tree being copied. A copy that walked the live children would
    // reach B, find the fresh copy under it and copy that too.
    engine::SceneObject& copy = w.world().instantiate(a, &b.transform());
    ASSERT_EQ(copy.transform().children().size(), 1u);
    // The copy of A holds a copy of B, and that B must be empty as the first one was when the
    // copying began.
    EXPECT_TRUE(copy.transform().children()[0]->children().empty());
    EXPECT_EQ(b.transform().children().size(), 1u);
}

// An object's own fields win over the template's, and what it leaves out is inherited: the name
// becomes Big and count goes from 1 to 5, while the tag Loot and speed 2 stay. Children of both
// sides are kept.
TEST_F(TemplateContent, ObjectsMadeFromATemplateTakeItsTreeAndTheirOwnFields) {
    dir.templ("Crate", R"({"name": "Crate", "tag": "Loot",
      "components": [{"type": "Probe", "count": 1, "speed": 2}],
      "children": [{"name": "Lid"}]})");
    ASSERT_TRUE(openYard(R"("children": [
      {"template": "Crate", "name": "Big", "components": [{"type": "Probe", "count": 5}],
       "children": [{"name": "Sticker"}]}])"))
        << error();
    engine::SceneObject& big = w->find("/Yard/Big");
    EXPECT_EQ(big.tag, "Loot");
    ASSERT_EQ(big.getComponents<Probe>().size(), 1u) << "the override merges into the template's probe";
    EXPECT_EQ(big.getComponent<Probe>()->count, 5);
    EXPECT_FLOAT_EQ(big.getComponent<Probe>()->speed, 2.0f);
    EXPECT_NE(big.transform().find("Lid"), nullptr);
    EXPECT_NE(big.transform().find("Sticker"), nullptr);
}

// ---- templates over a base ----

TEST_F(TemplateContent, AnOverrideIsItsBaseWithItsOwnChangesLaidOverByName) {
    dir.templ("Wheel", R"({"name": "Wheel", "components": [{"type": "Probe", "count": 4}]})");
    // The last child gives no name of its own and so takes Wheel from its template. The layer
    // above relies on that name to reach it.
    dir.templ("Cart", R"({"name": "Cart", "components": [{"type": "Probe", "count": 1, "speed": 2}],
      "children": [
        {"name": "Bed", "components": [{"type": "Probe", "count": 1}], "children": [{"name": "Hinge"}, {"name": "Rail"}]},
        {"name": "Lamp"},
        {"name": "Side"},
        {"template": "Wheel"}]})");
    // Children are matched to the base by name, at each depth. A match is merged, one with
    // "remove" is dropped, and a name the base lacks, such as Tank or Water, is added.
    dir.templ("TankCart", R"({"name": "TankCart", "template": "Cart",
      "components": [{"type": "Probe", "count": 5}],
      "children": [
        {"name": "Tank"},
        {"name": "Bed", "components": [{"type": "Probe", "speed": 9}],
         "children": [{"name": "Hinge", "position": [1, 2, 3]}, {"name": "Rail", "remove": true}, {"name": "Water"}]},
        {"name": "Side", "remove": true},
        {"name": "Lamp", "active": false},
        {"name": "Wheel", "components": [{"type": "Probe", "speed": 3}]}]})");
    // Placed without a name, so it is found under the template's, at /Yard/TankCart. Its position
    // is one more layer of change on top of the override.
    ASSERT_TRUE(openYard(R"("children": [{"template": "TankCart", "position": [5, 0, 0]}])")) << error();

    engine::SceneObject& cart = w->find("/Yard/TankCart");
    EXPECT_TRUE(near(cart.transform().position(), {5, 0, 0}));
    ASSERT_EQ(cart.getComponents<Probe>().size(), 1u) << "the override's probe is the base's";
    EXPECT_EQ(cart.getComponent<Probe>()->count, 5);
    EXPECT_FLOAT_EQ(cart.getComponent<Probe>()->speed, 2.0f) << "fields the override leaves stay the base's";

    // Lists the direct children in their order, so the comparisons below check places as well as
    // presence.
    auto names = [](engine::SceneObject& o) {
        std::vector<std::string> out;
        for (engine::Transform* c : o.transform().children()) out.push_back(c->object().name);
        return out;
    };
    // The base gives Bed, Lamp, Side, Wheel. Side is removed, and Tank comes last although the
    // override lists it first, because it has no place in the base.
    EXPECT_EQ(names(cart), (std::vector<std::string>{"Bed", "Lamp", "Wheel", "Tank"}))
        << "base children keep their places, a removed one goes, new ones follow";
    engine::SceneObject& bed = w->find("/Yard/TankCart/Bed");
    EXPECT_EQ(names(bed), (std::vector<std::string>{"Hinge", "Water"}));
    ASSERT_EQ(bed.getComponents<Probe>().size(), 1u);
    // Count 1 comes from Cart and speed 9 from TankCart: the merge of components works on nested
    // children just as on the root.
    EXPECT_EQ(bed.getComponent<Probe>()->count, 1);
    EXPECT_FLOAT_EQ(bed.getComponent<Probe>()->speed, 9.0f);
    // Compared in local space, since the cart itself was moved by 5 along x and a world position
    // would include that.
    EXPECT_TRUE(near(w->find("/Yard/TankCart/Bed/Hinge").transform().localPosition(), {1, 2, 3}));
    EXPECT_FALSE(w->find("/Yard/TankCart/Lamp").activeFlag());
    engine::SceneObject& wheel = w->find("/Yard/TankCart/Wheel");
    ASSERT_EQ(wheel.getComponents<Probe>().size(), 1u)
        << "a child made from a template is matched by its name";
    // Three files meet in this probe: count 4 is set in Wheel, Cart only places the wheel, and
    // TankCart adds speed 3.
    EXPECT_EQ(wheel.getComponent<Probe>()->count, 4);
    EXPECT_FLOAT_EQ(wheel.getComponent<Probe>()->speed, 3.0f);
}

// A template that fails alone must not fail the content check when the scene that uses it gives it
// what it needs. The same text is tried both ways: within Shop it resolves, by itself it gives no
// template.
TEST_F(TemplateContent, ASceneMayComposeAPartThatCannotStandAlone) {
    // The panel's button calls the scene's till: as a part of the scene it resolves there.
    dir.templ("Panel", R"({"name": "Panel", "children": [{"name": "Btn", "components": [{"type": "Button",
      "onClick": [{"target": "/Till", "method": "Add", "arg": 1}]}]}]})");
    dir.scene(
        "Shop",
        R"({"objects": [{"name": "Till", "components": [{"type": "Counter"}]}, {"template": "Panel"}]})");
    w.emplace(dir.path());
    w->world().setBuildList({"Shop"});
    EXPECT_TRUE(w->world().validateContent()) << error();
    EXPECT_EQ(w->world().findTemplate("Panel"), nullptr) << "on its own, /Till resolves to nothing";
}

// The content check keeps the scenes it built for their first load; what a load hands over must
// be what a build at that moment would give.
TEST_F(TemplateContent, AKeptSceneIsHandedOverOnceAndThenBuiltAgain) {
    dir.scene("Yard", R"({"objects": [{"name": "Crate", "components": [{"type": "Probe", "count": 1}]}]})");
    w.emplace(dir.path());
    w->world().setBuildList({"Yard"});
    ASSERT_TRUE(w->world().validateContent()) << error();
    // The check has built the scene by now, yet no probe hook may have run. Otherwise the journal
    // compared after the first load would hold extra lines.
    EXPECT_TRUE(journal().empty()) << "the checked scene stays dormant until it loads";
    ASSERT_TRUE(w->world().openScene("Yard"));
    EXPECT_EQ(journal(), (std::vector<std::string>{"Crate.create", "Crate.activate"}));
    // Marks the live object. If the second load handed over the same objects again, the 5 would
    // show in place of the file's 1.
    w->probe("/Crate").count = 5;
    ASSERT_TRUE(w->world().openScene("Yard"));
    EXPECT_EQ(w->probe("/Crate").count, 1) << "the second load reads the file again";
}

TEST_F(TemplateContent, ASceneReachingAKeptObjectIsBuiltWhenItLoads) {
    dir.scene("Field",
              R"({"objects": [{"name": "Plot", "components": [{"type": "Probe", "other": "/Keeper"}]}]})");
    w.emplace(dir.path());
    w->world().setBuildList({"Field"});
    // Must exist before the check, because /Keeper is not in the scene's own file and the
    // reference would otherwise resolve to nothing.
    w->world().createObject("Keeper").keepAcrossScenes();
    ASSERT_TRUE(w->world().validateContent()) << error();
    // The keeper the check saw goes; another takes its place before the scene loads.
    w->world().destroy(*w->world().persistentScene().findPath("/Keeper"));
    // Destruction takes effect at the end of a frame, so one has to pass before the new keeper is
    // made. Without it two objects would answer to the same path.
    w->frames(1);
    engine::SceneObject& keeper = w->world().createObject("Keeper");
    keeper.keepAcrossScenes();
    ASSERT_TRUE(w->world().openScene("Field")) << error();
    // Compares addresses, not names, since both keepers are called the same. A scene built during
    // the check and handed over as it was would still refer to the first one.
    EXPECT_EQ(w->probe("/Plot").other.get(), &keeper);
}

struct BadBase {
    const char* name;
    // Pairs of template name and JSON text. Each case needs one called A, because the Bad scene
    // makes its Box from that.
    std::vector<std::pair<std::string, std::string>> templates;
    std::vector<std::string> mentions;
};

void PrintTo(const BadBase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedBase : public ::testing::TestWithParam<BadBase> {};

TEST_P(RefusedBase, WithOneMessageNamingTheFileAtFault) {
    const BadBase& c = GetParam();
    ContentDir dir;
    // All files of the chain are written before the world is made, so the order of the templates
    // within a row does not matter.
    for (const auto& [name, text] : c.templates) dir.templ(name, text);
    dir.scene("Yard", R"({"objects": [{"name": "Good"}]})");
    dir.scene("Bad", R"({"objects": [{"name": "Yard", "children": [{"name": "Box", "template": "A"}]}]})");
    EngineWorld w(dir.path());
    ASSERT_TRUE(w.world().openScene("Yard")) << w.world().contentError();
    EXPECT_FALSE(w.world().openScene("Bad"));
    const std::string& error = w.world().contentError();
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << m << " in " << error;
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << "and where it was used: " << error;
    EXPECT_NE(error.find("/Yard/Box"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    int errors = 0;
    for (const auto& l : w.log().lines) errors += l.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_NE(w.world().activeScene().findPath("/Good"), nullptr) << "the open scene stays";
}

// In the second row A leads to B, B to C and C back to B. The loop is reported from where it
// closes, as B -> C -> B without A, and the blame falls on C.json, whose field leads back. In the
// last row A has no base, so "remove" has no meaning there and is refused as an unknown field.
INSTANTIATE_TEST_SUITE_P(
    Content, RefusedBase,
    ::testing::Values(
        BadBase{"BaseIsItself",
                {{"A", R"({"template": "A"})"}},
                {"A.json", "'template'", "leads back", "A -> A"}},
        BadBase{"BaseLeadsBackThroughAnother",
                {{"A", R"({"template": "B"})"}, {"B", R"({"template": "C"})"}, {"C", R"({"template": "B"})"}},
                {"C.json", "'template'", "B -> C -> B"}},
        BadBase{"RemovesAChildTheBaseLacks",
                {{"A", R"({"template": "B", "children": [{"name": "Ghost", "remove": true}]})"},
                 {"B", R"({"children": [{"name": "Lid"}]})"}},
                {"A.json", "'Ghost'", "'remove'", "no child of that name"}},
        BadBase{"RemoveThatIsNotTrueOrFalse",
                {{"A", R"({"template": "B", "children": [{"name": "Lid", "remove": "yes"}]})"},
                 {"B", R"({"children": [{"name": "Lid"}]})"}},
                {"A.json", "'Lid'", "'remove'", "true or false"}},
        BadBase{"RemoveOnAnObjectWithoutABase",
                {{"A", R"({"children": [{"name": "Lid", "remove": true}]})"}},
                {"/Yard/Box/Lid", "'remove'", "unknown field"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace farmstead::enginetest
