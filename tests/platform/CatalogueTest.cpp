// The window's catalogue: the shipped one covers every sprite and sound the game's content
// names; poses and clip looks apply as written; and a catalogue that is malformed in any way
// is refused with one message naming its file, by the reader and by the game, which exits 2.
#include "platform/sdl/Catalogue.h"

#include "platform/ShippedCatalogue.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace farmstead {
namespace {

namespace fs = std::filesystem;
using platform::Catalogue;

// A file that cannot be opened gives an empty string rather than an error. The coverage test still
// notices, because parsing empty text as JSON throws.
std::string readFile(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every value of the given keys anywhere in the game's scenes and templates.
void collect(const nlohmann::json& j, std::set<std::string>& sprites, std::set<std::string>& sounds) {
    // Only a string directly under a matching key is taken. The prefix test accepts any key that
    // starts with "audio_", so a component may have several sound fields with different endings.
    // Sets fold repeated names into one check each.
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            if (value.is_string() && key == "sprite") sprites.insert(value.get<std::string>());
            if (value.is_string() && (key == "clip" || key.rfind("audio_", 0) == 0))
                sounds.insert(value.get<std::string>());
            // The recursion runs for each value whatever its key, so names are found at any depth.
            // A plain string or number reaching here matches neither branch and ends the descent.
            collect(value, sprites, sounds);
        }
    } else if (j.is_array()) {
        // Array elements carry no key, so a bare string in a list is not collected; only objects
        // inside the list can add names.
        for (const auto& v : j) collect(v, sprites, sounds);
    }
}

TEST(Catalogue, TheShippedOneCoversEverySpriteAndSoundTheContentNames) {
    const Catalogue& catalogue = testing::shippedCatalogue();
    std::set<std::string> sprites, sounds;
    // The last two arguments to parse make malformed JSON throw, which fails the test, and let the
    // content files contain comments.
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(FARMSTEAD_CONTENT_DIR) / folder))
            if (entry.path().extension() == ".json")
                collect(nlohmann::json::parse(readFile(entry.path()), nullptr, true, true), sprites, sounds);
    // Without these two checks, a wrong folder or a renamed key would leave the sets empty and the
    // loops below would pass having compared nothing.
    ASSERT_FALSE(sprites.empty());
    ASSERT_FALSE(sounds.empty());
    // Asks hasSprite rather than sprite, because sprite answers an unknown name with the
    // fallback's recipe and a missing picture would go unnoticed.
    for (const std::string& s : sprites) EXPECT_TRUE(catalogue.hasSprite(s)) << "sprite " << s;
    for (const std::string& s : sounds) EXPECT_NE(catalogue.sound(s), nullptr) << "sound " << s;
    EXPECT_TRUE(catalogue.hasSprite(catalogue.joystickBase()));
    EXPECT_TRUE(catalogue.hasSprite(catalogue.joystickKnob()));
    EXPECT_FALSE(catalogue.windowTitle().empty());
    EXPECT_FALSE(catalogue.ringFillParameter().empty());
}

// A small catalogue of its own, so the cases below read without the game's names.
std::map<std::string, std::string> fixture() {
    // Keys are the file names that error messages must begin with. The map is returned by value,
    // so a test can replace or erase an entry without affecting the others.
    return {
        {"Sprites.json", R"({
          "fallback": "plain",
          "joystick": {"base": "plain", "knob": "knob"},
          "clips": [
            {"contains": "Shrink", "scale": [2, 1], "ease": "smooth"},
            {"contains": "Grow", "scale": [1, 2], "highlight": [0, 1]},
            {"contains": "Curtain", "sweep": {"toward": "left", "body": "plain", "puff": "knob"}}
          ],
          "sprites": {
            "plain": {"layers": [{"shape": {"box": [0, 0], "span": "both"}, "paint": {"color": [1, 1, 1]}}]},
            "knob": {"softness": 1.5, "shadowMargin": [0.1, 2, 10], "layers": [
              {"shape": {"circle": 1, "shiftMargin": -0.5}, "paint": {"shadow": 0.7, "alpha": 0.3, "fixed": [0, 0, 0]}},
              {"shape": [{"circle": 1}, {"circle": 0.5, "combine": "cut"}], "outline": {"width": 0.1, "fixed": [0, 0, 0]},
               "paint": {"color": [1, 1, 1], "top": [0.5, 0.5, 0.5], "gradient": {"along": "picture"}}}
            ]}
          }
        })"},
        {"Poses.json", R"({"poses": [
          {"states": ["Walk"], "scaleBy": {"float": "Speed"}, "lift": {"amplitude": 0.5, "wave": "abs-sin", "rate": 10}},
          {"states": ["Hop"], "lift": {"amplitude": 4, "wave": "arc", "rate": 2}},
          {"states": ["Work", "Chore_"], "pitch": {"base": 3, "amplitude": 10, "wave": "sin", "rate": 1}}
        ]})"},
        {"Sounds.json", R"({"sounds": {"beep": {"length": 0.2, "parts": [
          {"tone": {"at": 0, "length": 0.2, "hz": [400, 800], "glide": 0.1, "level": 1, "attack": 0.01, "decay": 0.1}}]}}})"},
        {"Window.json", R"({"title": "A window", "ringFill": "_Fill"})"},
    };
}

// Also shows that the fixture itself is accepted, which the malformed cases rely on: each changes
// one file of it, so a refusal can only come from that change.
TEST(Catalogue, SpritesPosesAndClipLooksReadAsWritten) {
    std::string error;
    auto c = Catalogue::fromTexts(fixture(), error);
    ASSERT_TRUE(c.has_value()) << error;

    const platform::SpriteRecipe& knob = c->sprite("knob");
    // The first layer gives a shape and a shadow paint, 2 entries; the second gives two shapes, an
    // outline and a paint, 4 more. A shadow counts as its layer's paint, not as an extra entry.
    EXPECT_EQ(knob.count, 6 * Catalogue::kTexelsPerLayer) << "three shapes, a shadow, an outline and a paint";
    // "knob" sorts before "plain" although the text lists it second, so knob starts at 0 and plain
    // starts where knob's entries end.
    EXPECT_EQ(c->sprite("plain").first, knob.count) << "sprites follow one another in the table, by name";
    EXPECT_FLOAT_EQ(knob.softness, 1.5f);
    EXPECT_FLOAT_EQ(knob.marginShare, 0.1f);
    // The table holds exactly the two recipes, with no padding or gap; first and count are in the
    // same unit as the table's size.
    EXPECT_EQ(c->recipeTable().size(), static_cast<std::size_t>(c->sprite("plain").count + knob.count));
    EXPECT_EQ(c->sprite("nothing-like-it").first, c->sprite("plain").first) << "the fallback";

    ASSERT_NE(c->pose("Chore_3"), nullptr);
    // Compares pointers: both names must lead to the same recipe object, not merely to equal ones.
    // "Chore_3" is matched through the listed "Chore_".
    EXPECT_EQ(c->pose("Chore_3"), c->pose("Work")) << "matched by the start of the state's name";
    EXPECT_EQ(c->pose("Idle"), nullptr);
    const platform::PoseRecipe& hop = *c->pose("Hop");
    EXPECT_FLOAT_EQ(hop.lift.at(0.0f), 0.0f);
    // At rate 2, time 0.25 is phase 0.5, and the amplitude of 4 gives 4 * 0.5 * (1 - 0.5) = 1. The
    // amplitude is therefore not the peak height, which is a quarter of it.
    EXPECT_FLOAT_EQ(hop.lift.at(0.25f), 1.0f) << "the top of the arc halfway through";
    // Time 2 is phase 4, far beyond the single hop. The same product would give 4 * 4 * (1 - 4) =
    // -48 there, so this guards against a figure sinking through the ground.
    EXPECT_FLOAT_EQ(hop.lift.at(2.0f), 0.0f) << "and down again after it";
    EXPECT_EQ(c->pose("Walking")->scaleFloat, "Speed");

    ASSERT_NE(c->clipLook("PanelShrinkAni"), nullptr);
    // The pair [2, 1] reads as from and to, so the look starts at double size. The text to match
    // may sit anywhere in the clip's name, unlike a pose's state, which must match from the start.
    EXPECT_FLOAT_EQ(c->clipLook("PanelShrinkAni")->scaleFrom, 2.0f) << "the first look that matches";
    EXPECT_FLOAT_EQ(c->clipLook("BigGrowAni")->highlightTo, 1.0f);
    EXPECT_TRUE(c->clipLook("Curtain_Now")->sweepToLeft);
    // Clip looks have no fallback: an unmatched name gives null, which callers must check for,
    // whereas sprites always resolve to something.
    EXPECT_EQ(c->clipLook("Open"), nullptr);
    EXPECT_EQ(c->windowTitle(), "A window");
}

// One way to break the fixture. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct Malformed {
    const char* name;
    const char* file;
    std::string text; // replaces the file; empty: the file is missing
    const char* says; // part of the message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Malformed. Without it, a parameter would be printed as raw bytes.
void PrintTo(const Malformed& m, std::ostream* os) {
    *os << m.name;
}

// The brackets balance, so deep(2) is [[]] and the text is valid JSON at any size. Only its depth
// can be the reason for refusal.
std::string deep(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

class MalformedCatalogue : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedCatalogue, IsRefusedWithOneMessageNamingTheFile) {
    const Malformed& m = GetParam();
    auto files = fixture();
    if (m.text.empty())
        files.erase(m.file);
    else
        files[m.file] = m.text;
    std::string error;
    EXPECT_FALSE(Catalogue::fromTexts(files, error).has_value());
    // Position 0 means the message must start with the file's name, not merely mention it.
    EXPECT_EQ(error.rfind(m.file, 0), 0u) << error;
    EXPECT_NE(error.find(m.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
}

const std::string kPlain =
    R"("plain": {"layers": [{"shape": {"box": [0, 0]}, "paint": {"color": [1, 1, 1]}}]})";

// Splices extra entries in beside a valid "plain", so the fallback resolves and the added sprite
// is the only thing at fault. The comma is added only when there is something to follow it.
std::string sprites(const std::string& extra) {
    return R"({"fallback": "plain", "sprites": {)" + kPlain + (extra.empty() ? "" : ", " + extra) + "}}";
}

std::string sound(const std::string& body) {
    return R"({"sounds": {"s": )" + body + "}}";
}

// Each case also gives a fragment of the expected message, so a file refused for some other reason
// fails the test. 1e309 is well-formed JSON but exceeds the largest double, about 1.8e308. In
// EndlessWork each field is modest; it is the notes multiplied by eight partials that make too
// much work.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedCatalogue,
    ::testing::Values(
        Malformed{"Missing", "Poses.json", "", "cannot be read"},
        Malformed{"NotJson", "Window.json", "{\"title\": ", "not valid JSON"},
        Malformed{"NestedTooDeep", "Poses.json", deep(20000), "nested deeper"},
        Malformed{"NestedAMillionDeep", "Sounds.json", deep(1000000), "nested deeper"},
        Malformed{
            "NumberBeyondDouble", "Sprites.json",
            sprites(R"("big": {"layers": [{"shape": {"circle": 1e309}, "paint": {"color": [1, 1, 1]}}]})"),
            "1e309"},
        Malformed{"UnknownField", "Window.json", R"({"title": "t", "ringFill": "r", "colour": 1})",
                  "unknown field \"colour\""},
        Malformed{"UnknownShape", "Sprites.json",
                  sprites(R"("odd": {"layers": [{"shape": {"star": 1}, "paint": {"color": [1, 1, 1]}}]})"),
                  "needs one shape"},
        Malformed{
            "FirstShapeCombines", "Sprites.json",
            sprites(
                R"("odd": {"layers": [{"shape": {"circle": 1, "combine": "cut"}, "paint": {"color": [1, 1, 1]}}]})"),
            "nothing to combine"},
        Malformed{"PaintWithoutColour", "Sprites.json",
                  sprites(R"("odd": {"layers": [{"shape": {"circle": 1}, "paint": {"alpha": 1}}]})"),
                  "\"fixed\""},
        Malformed{"FallbackNotASprite", "Sprites.json",
                  R"({"fallback": "gone", "sprites": {)" + kPlain + "}}", "\"gone\""},
        Malformed{
            "SweepOfAnUnknownPuff", "Sprites.json",
            R"({"fallback": "plain", "clips": [{"contains": "C", "sweep": {"toward": "left", "body": "plain", "puff": "gone"}}], "sprites": {)" +
                kPlain + "}}",
            "\"gone\""},
        Malformed{"TooManyLayers", "Sprites.json",
                  [] {
                      // Built by a lambda called on the spot. Each of the 600 layers is valid
                      // alone and adds a shape and a paint, 1200 entries in all, so only the total
                      // can be refused.
                      std::string layers;
                      for (int i = 0; i < 600; ++i)
                          layers += std::string(i ? "," : "") +
                                    R"({"shape": {"circle": 1}, "paint": {"color": [1, 1, 1]}})";
                      return sprites(R"("heavy": {"layers": [)" + layers + "]}");
                  }(),
                  "more than"},
        Malformed{"WaveWithoutRate", "Poses.json",
                  R"({"poses": [{"states": ["A"], "lift": {"amplitude": 1, "wave": "sin"}}]})", "\"rate\""},
        Malformed{"EmptyStateMatchesAll", "Poses.json", R"({"poses": [{"states": [""]}]})", "every state"},
        Malformed{"PartsNotNamed", "Poses.json",
                  R"({"poses": [{"states": ["A"], "parts": [{"pitch": {}}]}]})", "named parts"},
        Malformed{"PartSwingsUnknownWay", "Poses.json",
                  R"({"poses": [{"states": ["A"], "parts": {"Arm": {"stretch": {"base": 1}}}}]})",
                  "\"stretch\""},
        Malformed{
            "DecayOfNought", "Sounds.json",
            sound(R"({"length": 1, "parts": [{"tone": {"length": 1, "hz": 440, "level": 1, "decay": 0}}]})"),
            "\"decay\""},
        Malformed{
            "NoiseRisingAllItsLength", "Sounds.json",
            sound(
                R"({"length": 1, "parts": [{"noise": {"length": 0.1, "from": 1, "to": 2, "level": 1, "rise": 0.2}}]})"),
            "\"rise\""},
        Malformed{"NegativeLength", "Sounds.json", sound(R"({"length": -1, "parts": []})"), "\"length\""},
        Malformed{
            "EndlessWork", "Sounds.json",
            sound(
                R"({"length": 60, "parts": [{"notes": [60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60,
                        60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60],
                        "step": 1, "tone": {"length": 60, "level": 1, "decay": 1,
                        "partials": [[1, 1], [2, 1], [3, 1], [4, 1], [5, 1], [6, 1], [7, 1], [8, 1]]}}]})"),
            "more tones"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

// The game itself, started on content whose catalogue is broken: one message naming the file
// and exit 2, before any window is looked for (so no display is needed to see it).
TEST(Catalogue, TheGameExitsTwoOnABrokenCatalogue) {
    // The process id keeps test runs going on at the same time out of each other's folders. Ids
    // are reused, so anything left by an earlier run is cleared first.
    const fs::path root = fs::temp_directory_path() / ("farmstead-catalogue-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "content");
    const fs::path content(FARMSTEAD_CONTENT_DIR);
    // The shipped folders are copied whole so that everything except the file overwritten next is
    // good. The parent folder must already exist, since fs::copy creates only the last directory
    // of its target.
    for (const char* folder : {"scenes", "templates", "catalogue"})
        fs::copy(content / folder, root / "content" / folder, fs::copy_options::recursive);
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // the file closed before the game starts reading it.
    std::ofstream(root / "content" / "catalogue" / "Sounds.json")
        << R"({"sounds": {"s": {"length": 1e309}}})";

    // Unsetting both display variables makes the order of checks visible: a game that looked for a
    // window first would complain about the display instead. The data directory lies under the
    // same root, so one removal clears it too.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(FARMSTEAD_BINARY) +
                                " --content " + (root / "content").string() + " --seconds 1 --data-dir " +
                                (root / "data").string();
    const farmstead::testing::CommandRun run = farmstead::testing::runCommand(command);
    const std::string& output = run.output;
    // Removed before the assertions, because a failing ASSERT returns from the test at once and
    // would leave the folder behind.
    fs::remove_all(root);
    ASSERT_TRUE(run.exited) << output;
    EXPECT_EQ(run.status, 2) << output;
    EXPECT_NE(output.find("Sounds.json"), std::string::npos) << output;
    EXPECT_NE(output.find("1e309"), std::string::npos) << output;
    EXPECT_EQ(output.find("--headless"), std::string::npos)
        << "the content is at fault, not the display: " << output;
}

} // namespace
} // namespace farmstead
