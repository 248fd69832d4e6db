// Content that would crash, exhaust or hang the game if it were believed: numbers beyond what
// the game can hold, templates that contain or name themselves, nesting a million deep,
// counts that become endless work, files and texts of any size. Each is a copy of the shipped
// content with one fault put in; the game refuses it with one message naming the file at
// fault, and the executable exits with status 2.
#include "support/HeadlessWorld.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace farmstead {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Stands in a JSON value for text JSON cannot hold (1e309), put back when the file is written.
const std::string kRaw = "@raw@";

// A copy of the shipped content in a folder of its own, removed afterwards.
class ContentCopy {
public:
    // Folder name joins the process id and the test's name, so test processes running at the same
    // time keep apart. Within one process the name alone tells copies apart: a second copy under
    // the same name would delete the first one's files.
    explicit ContentCopy(const std::string& name) {
        root_ =
            fs::temp_directory_path() / ("farmstead-bad-content-" + std::to_string(::getpid()) + "-" + name);
        // An earlier process with the same id may have died before its destructor ran. Without
        // this, the copy below would throw on the first file that already exists.
        fs::remove_all(root_);
        fs::copy(FARMSTEAD_CONTENT_DIR, root_, fs::copy_options::recursive);
    }
    // The error_code form is used because an exception leaving a destructor would end the whole
    // test program.
    ~ContentCopy() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Two objects holding one folder would each remove it, the first while the other still needed
    // it.
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    std::string path() const { return root_.string(); }

    // Replaces a shipped file or adds a new one. `file` is relative to the copy and its folder
    // must already exist, since a stream creates files but no folders.
    void write(const std::string& file, const std::string& text) const {
        std::ofstream out(root_ / file, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Sets `key` on the first component of `type` in any scene or template file (scenes first),
    // the value written as `raw` text when given; the name of the file changed.
    std::string setField(const std::string& type, const std::string& key, const json& value,
                         const std::string& raw = "") const {
        for (const char* folder : {"scenes", "templates"}) {
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(root_ / folder)) files.push_back(e.path());
            // Directory order is unspecified. Sorting makes the same file take the fault on every
            // machine.
            std::sort(files.begin(), files.end());
            for (const auto& file : files) {
                std::ifstream in(file);
                std::stringstream text;
                text << in.rdbuf();
                // The last two arguments make a parse error throw and let the parser skip
                // comments. Comments are therefore lost from the rewritten file, and its keys come
                // out in sorted order.
                json doc = json::parse(text.str(), nullptr, true, true);
                // With `raw` given, the placeholder string goes in first, because a json value
                // cannot carry such a number. A file without the component is left unwritten and
                // the search moves on.
                if (!setIn(doc, type, key, raw.empty() ? value : json(kRaw))) continue;
                std::string out = doc.dump(1);
                // The two extra characters are the quotes around the placeholder, so "x_margin":
                // "@raw@" becomes "x_margin": 1e309, a bare number.
                if (!raw.empty()) out.replace(out.find('"' + kRaw + '"'), kRaw.size() + 2, raw);
                write(std::string(folder) + "/" + file.filename().string(), out);
                return file.filename().string();
            }
        }
        // Marks the test failed without stopping it, so a renamed component type shows up here as
        // well as in the checks that follow.
        ADD_FAILURE() << "no component of type " << type << " in the shipped content";
        return "?";
    }

private:
    // Depth first, an object before its children, and it stops at the first match, so one
    // component at most is changed. A key the component lacks is added. Children are visited in
    // sorted key order, not in the order of the file.
    static bool setIn(json& j, const std::string& type, const std::string& key, const json& value) {
        if (j.is_object() && j.contains("type") && j["type"] == type) {
            j[key] = value;
            return true;
        }
        // The guard ends the recursion: iterating over a plain number or string in this library
        // yields that same value once, which would recurse without end.
        if (j.is_object() || j.is_array())
            for (auto& child : j)
                if (setIn(child, type, key, value)) return true;
        return false;
    }
    fs::path root_;
};

std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// One fault: what it does to the copy, and what the message must name besides the file it
// returns (the file at fault).
struct Fault {
    // Also the test's name in the report and part of the folder's name, so it must be unique and
    // hold only letters, digits and underscores.
    std::string name;
    std::function<std::string(const ContentCopy&)> put;
    // Each text must occur somewhere in the message; their order is not checked.
    std::vector<std::string> mentions;
    bool throughTheGame = false; // also run the executable on it
};

// GoogleTest prints a parameter through this; otherwise it would fall back to a dump of the
// object's bytes.
std::ostream& operator<<(std::ostream& out, const Fault& f) {
    return out << f.name;
}

// Templates Chain0 .. Chain<n-1>, each holding `children` copies of the next one two levels
// down; the last is empty.
void templateChain(const ContentCopy& c, int n, int children) {
    // Each file is shallow by itself; only expanding the templates brings out the depth or the
    // count. A link adds two levels, its root and its Step.
    for (int i = 0; i < n; ++i) {
        json kids = json::array();
        if (i + 1 < n)
            for (int k = 0; k < children; ++k)
                kids.push_back(
                    {{"name", "K" + std::to_string(k)}, {"template", "Chain" + std::to_string(i + 1)}});
        c.write("templates/Chain" + std::to_string(i) + ".json",
                json{{"name", "Chain" + std::to_string(i)},
                     {"children", {{{"name", "Step"}, {"children", kids}}}}}
                    .dump());
    }
}

// Built on the first call and kept, so both suites draw on one table; the lambdas run only inside
// the tests. The whole numbers are picked for what narrowing would make of them:
// 18446744073709551615 cut to 32 bits is -1, and 4294967296 is 0, which would pass for an ordinary
// enum index.
const std::vector<Fault>& faults() {
    static const std::vector<Fault> all = {
        // Numbers.
        {"NumberBeyondDoubleInAScene",
         [](const ContentCopy& c) { return c.setField("Warehouse", "x_margin", 0, "1e309"); },
         {"does not parse", "line ", "1e309 is beyond the range"},
         true},
        {"NumberBeyondDoubleInATemplate",
         [](const ContentCopy& c) { return c.setField("Production", "looseNum", 0, "-1e309"); },
         {"does not parse", "line ", "1e309 is beyond the range"},
         true},
        {"NumberBeyondFloat",
         [](const ContentCopy& c) { return c.setField("Warehouse", "x_margin", 1e39); },
         {"Warehouse", "'x_margin'", "float range"}},
        {"VectorNumberBeyondFloat",
         [](const ContentCopy& c) {
             // Only the middle entry is out of range: 5e38 fits a double but passes the largest
             // float, about 3.4e38. Each entry of a vector has to be checked.
             return c.setField("ProductOutArea", "targetQuaternion", {0, 5e38, 0});
         },
         {"ProductOutArea", "'targetQuaternion'", "float range"}},
        {"WholeNumberBeyondInt",
         [](const ContentCopy& c) { return c.setField("Warehouse", "capacity", 3000000000LL); },
         {"Warehouse", "'capacity'", "int range"}},
        {"WholeNumberThatWouldWrapToMinusOne",
         [](const ContentCopy& c) { return c.setField("Warehouse", "capacity", 18446744073709551615ULL); },
         {"Warehouse", "'capacity'", "int range"}},
        {"EnumIndexThatWouldWrap",
         [](const ContentCopy& c) { return c.setField("ProductOutArea", "productionType", 4294967296ULL); },
         {"ProductOutArea", "'productionType'"}},
        // Templates that contain or name themselves.
        {"TemplateContainingItself",
         [](const ContentCopy& c) {
             c.write("templates/Nest.json",
                     R"({"name": "Nest", "children": [{"name": "Inner", "template": "Nest"}]})");
             return std::string("Nest.json");
         },
         {"\"Nest\" contains itself", "Nest → Nest"},
         true},
        {"TemplatesContainingEachOther",
         [](const ContentCopy& c) {
             c.write("templates/Egg.json", R"({"name": "Egg", "children": [{"template": "Hen"}]})");
             c.write("templates/Hen.json", R"({"name": "Hen", "children": [{"template": "Egg"}]})");
             return std::string("Egg.json");
         },
         {"\"Egg\" contains itself", "Egg → Hen → Egg"}},
        {"TemplateBasedOnItself",
         [](const ContentCopy& c) {
             // Here the loop is in the template's own base, not in a child.
             c.write("templates/Mirror.json", R"({"template": "Mirror", "name": "Mirror"})");
             return std::string("Mirror.json");
         },
         {"\"Mirror\" contains itself"}},
        {"TemplateNamingItselfInAField",
         [](const ContentCopy& c) {
             // No object nests here: the loop runs through a component field whose value is a
             // template's name.
             c.write("templates/Echo.json",
                     R"({"name": "Echo", "components": [{"type": "MoneyZone", "moneyObj": "Echo"}]})");
             return std::string("Echo.json");
         },
         {"MoneyZone", "'moneyObj'", "\"Echo\" names itself"}},
        {"TemplatesNamingEachOtherInFields",
         [](const ContentCopy& c) {
             c.write("templates/Ping.json",
                     R"({"name": "Ping", "components": [{"type": "MoneyZone", "moneyObj": "Pong"}]})");
             c.write("templates/Pong.json",
                     R"({"name": "Pong", "components": [{"type": "MoneyZone", "moneyObj": "Ping"}]})");
             // Ping.json is among the mentions too, so the one message must name both files: the
             // one at fault and the one that uses it.
             return std::string("Pong.json");
         },
         {"Ping → Pong → Ping", "used by", "Ping.json"},
         true},
        {"OverrideWithATypeOfTheWrongKind",
         [](const ContentCopy& c) {
             c.write("templates/Crate.json",
                     R"({"template": "CrabStored", "name": "Crate", "components": [{"type": [0.5, 0.4]}]})");
             return std::string("Crate.json");
         },
         {"/Crate", "a component needs a \"type\""},
         true},
        // Nesting.
        {"ListsNested20000Deep",
         [](const ContentCopy& c) {
             c.write("scenes/Loading.json", "{\"objects\": " + repeat("[", 20000) + repeat("]", 20000) + "}");
             return std::string("Loading.json");
         },
         {"nested more than 64 deep", "line 1"}},
        {"ListsNested1000000Deep",
         [](const ContentCopy& c) {
             // Two million characters, below the 8 MB limit, so the depth check has to answer and
             // not the size check.
             c.write("templates/Deep.json", repeat("[", 1000000) + repeat("]", 1000000));
             return std::string("Deep.json");
         },
         {"nested more than 64 deep"},
         true},
        {"ObjectsNested1000000Deep",
         [](const ContentCopy& c) {
             c.write("scenes/Loading.json", "// deep\n{\"objects\": [" + repeat("{\"a\":", 1000000) + "1" +
                                                repeat("}", 1000000) + "]}");
             return std::string("Loading.json");
         },
         {"nested more than 64 deep", "line 2"},
         true},
        {"ObjectsNestedDeepThroughTemplates",
         [](const ContentCopy& c) {
             // Forty links of two levels make about 80, past the limit of 64, with a single child
             // at each step so the count stays small.
             templateChain(c, 40, 1);
             return std::string("Chain0.json");
         },
         {"objects nested more than 64 deep", "templates expanded"}},
        {"TemplatesThatMultiplyBeyondCount",
         [](const ContentCopy& c) {
             // About 24 levels, so depth is no obstacle, but each link multiplies by four: Chain7
             // alone would occur 4^7 = 16384 times, each with its Step, already 32768 objects.
             templateChain(c, 12, 4);
             return std::string("Chain0.json");
         },
         {"more than 20000 objects"}},
        // Size.
        {"FileLargerThanAnyContent",
         [](const ContentCopy& c) {
             // Valid JSON followed by 9 MiB of blanks, so size is the only thing wrong with it.
             c.write("scenes/Loading.json", "{\"objects\": []}" + std::string(9u << 20, ' '));
             return std::string("Loading.json");
         },
         {"larger than 8 MB"}},
        {"HugeText",
         [](const ContentCopy& c) { return c.setField("Warehouse", "name", std::string(100000, 'x')); },
         {"a text of 100000 characters"}},
        {"HugeList",
         [](const ContentCopy& c) {
             return c.setField("FarmManager", "PlayerSpeed", std::vector<int>(20000, 5));
         },
         {"FarmManager", "'PlayerSpeed'", "a list of 20000 entries"}},
        // Counts that become loops and objects.
        {"LooseProductsBeyondBound",
         [](const ContentCopy& c) { return c.setField("Production", "looseNum", 2000000000); },
         {"Production", "'looseNum'", "GameScene.json"},
         true},
        {"LooseProductsNegative",
         [](const ContentCopy& c) { return c.setField("Production", "looseNum", -5); },
         {"Production", "'looseNum'"}},
        {"CrabsBeyondBound",
         [](const ContentCopy& c) { return c.setField("Production", "maxCrabNum", 1000000); },
         {"Production", "'maxCrabNum'"}},
        {"WarehouseCapacityBeyondBound",
         [](const ContentCopy& c) { return c.setField("Warehouse", "capacity", 50000000); },
         {"Warehouse", "'capacity'"}},
        {"WarehouseGridBeyondInt",
         [](const ContentCopy& c) {
             // The second call reads back the file the first one wrote and finds the same
             // component, so both values land together. Their product, 4e18, is far beyond an int.
             c.setField("Warehouse", "numOfCol", 2000000000);
             return c.setField("Warehouse", "numOfRow", 2000000000);
         },
         {"Warehouse", "'numOfCol'"}},
        {"WarehouseCountBeyondItsSlots",
         [](const ContentCopy& c) { return c.setField("Warehouse", "currentProductCount", 5000); },
         {"Warehouse", "'currentProductCount'"}},
        {"OutputAreaCapacityBeyondBound",
         [](const ContentCopy& c) { return c.setField("ProductOutArea", "capacity", 10000000); },
         {"ProductOutArea", "'capacity'"}},
        {"MoneyPileCapacityBeyondBound",
         [](const ContentCopy& c) { return c.setField("MoneyZone", "capacity", 10000000); },
         {"MoneyZone", "'capacity'"}},
        {"TruckQueueBeyondBound",
         [](const ContentCopy& c) { return c.setField("TruckManager", "queueNumBase", 100000); },
         {"TruckManager", "'queueNumBase'"}},
        {"TruckOrderBeyondBound",
         [](const ContentCopy& c) { return c.setField("TruckManager", "products_maxCap", 2147483647); },
         {"TruckManager", "'products_maxCap'"}},
        {"TruckTemplateDebugLoadBeyondBound",
         [](const ContentCopy& c) { return c.setField("TruckControl", "debugNum", 1000000); },
         {"TruckManager", "'TruckObj'", "'debugNum'"}},
    };
    return all;
}

class UnsafeContent : public ::testing::TestWithParam<Fault> {};

// The fault is in place before the world is built on the copy, and the copy is declared first so
// that it outlives the world.
TEST_P(UnsafeContent, WithOneMessageNamingTheFileAtFault) {
    const Fault& f = GetParam();
    ContentCopy copy(f.name);
    const std::string file = f.put(copy);
    testing::HeadlessWorld w(nullptr, copy.path());
    EXPECT_FALSE(w.world().validateContent());
    const std::string& error = w.world().contentError();
    EXPECT_NE(error.find(file), std::string::npos) << "the file at fault, " << file << ", in: " << error;
    for (const auto& m : f.mentions) EXPECT_NE(error.find(m), std::string::npos) << m << " in: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    EXPECT_LT(error.size(), 2000u) << "a message a person reads";
    // Each comparison adds 1 or 0. Exactly one error line may be logged, so a fault met again by a
    // later check must not be reported twice.
    int errors = 0;
    for (const auto& l : w.log().lines) errors += l.level == engine::LogLevel::Error;
    EXPECT_EQ(errors, 1);
}

INSTANTIATE_TEST_SUITE_P(Content, UnsafeContent, ::testing::ValuesIn(faults()),
                         [](const auto& info) { return info.param.name; });

// The same faults through the executable: status 2 and the one message, never an abort.
class UnsafeContentThroughTheGame : public ::testing::TestWithParam<Fault> {};

TEST_P(UnsafeContentThroughTheGame, ExitsWithStatusTwo) {
    const Fault& f = GetParam();
    ContentCopy copy(f.name + "-game");
    const std::string file = f.put(copy);
    // Lies beside the copy, not in it, so the copy's destructor does not remove it.
    const std::string data = copy.path() + "-data";
    const std::string command = std::string(FARMSTEAD_BINARY) + " --headless --seconds 1 --data-dir " + data +
                                " --content " + copy.path();
    const testing::CommandRun run = testing::runCommand(command);
    const std::string& output = run.output;
    std::error_code ec;
    // Done ahead of the assertions, since a failed ASSERT returns from the test at once and would
    // leave the folder behind.
    fs::remove_all(data, ec);
    ASSERT_TRUE(run.exited) << output;
    EXPECT_EQ(run.status, 2) << output;
    const std::string lead = "the content cannot be used: ";
    const auto at = output.find(lead);
    ASSERT_NE(at, std::string::npos) << output;
    // Runs to the end of the line, or to the end of the output when no newline follows, as substr
    // clamps the length.
    const std::string message = output.substr(at, output.find('\n', at) - at);
    EXPECT_NE(message.find(file), std::string::npos) << message;
    EXPECT_EQ(output.find(lead, at + 1), std::string::npos) << "one message: " << output;
    // The game prints a line such as scene "GameScene" shown when it opens one, so this text would
    // mean that play began on refused content.
    EXPECT_EQ(output.find("scene \""), std::string::npos) << "nothing was opened: " << output;
}

// Starting the executable costs far more than an in-process world, so only flagged faults are run
// this way, in table order.
std::vector<Fault> gameFaults() {
    std::vector<Fault> out;
    for (const Fault& f : faults())
        if (f.throughTheGame) out.push_back(f);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Content, UnsafeContentThroughTheGame, ::testing::ValuesIn(gameFaults()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace farmstead
