// The content formatter as a writer and CI run it: what it writes for each shape of content,
// that a second run changes nothing, what --check reports, and files it refuses.
#include "support/RunCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace farmstead {
namespace {

namespace fs = std::filesystem;

using FormatterRun = testing::CommandRun;

// Options and path arrive as one string, so a mode such as "--check " has to bring its own
// trailing space.
FormatterRun formatter(const std::string& args) {
    return testing::runCommand(std::string(FARMSTEAD_FORMATTER) + " " + args);
}

// A temporary folder that lives as long as the object: the constructor makes it empty and the
// destructor deletes it, so keep the object alive until the last formatter run and read on its
// files.
class ContentFolder {
public:
    ContentFolder() {
        // gtest has a current test only while one is running, so a ContentFolder has to be made
        // inside a test body, not as a global.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterized tests carry slashes in both parts, as in
        // "Formatter/ContentLayout.IsWrittenSoAndStaysSo/BlankLinesBecomeOne". Left in, they would
        // turn the one folder into nested ones, and deleting root_ would leave the outer ones
        // behind.
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test processes running at the same time apart, and the test name
        // keeps the tests of one process apart.
        root_ = fs::temp_directory_path() / ("farmstead-layout-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~ContentFolder() {
        // The overload with an error code doesn't throw for a file that can't be deleted; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The name may hold subfolders, such as "scenes/Tidy.json", which are made on the way. The
    // full path comes back, ready to be passed to formatter().
    std::string write(const std::string& name, const std::string& text) const {
        const fs::path p = root_ / name;
        fs::create_directories(p.parent_path());
        // Binary mode keeps "\r\n" and "\n" exactly as the case spells them. The unnamed stream
        // closes at the end of this statement, so the text is in the file before the formatter
        // starts.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Returns the bytes unchanged, for exact comparison. A file that can't be opened reads as an
    // empty string rather than an error.
    std::string read(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string path() const { return root_.string(); }

private:
    fs::path root_;
};

// One row of the table: the text before and the exact bytes expected after. The name becomes the
// end of the test's name, so it must be unique and hold only letters, digits and underscores.
struct Layout {
    const char* name;
    std::string in;
    std::string out;
};

// gtest finds this through the argument's namespace, so it must stay beside Layout; without it a
// failure would show the struct as raw bytes.
void PrintTo(const Layout& c, std::ostream* os) {
    *os << c.name;
}

class ContentLayout : public ::testing::TestWithParam<Layout> {};

TEST_P(ContentLayout, IsWrittenSoAndStaysSo) {
    const Layout& c = GetParam();
    ContentFolder dir;
    const std::string file = dir.write("a.json", c.in);
    FormatterRun r = formatter(file);
    // Stop here if the run failed, since comparing a file the formatter gave up on would only add
    // a confusing second failure.
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(dir.read("a.json"), c.out);
    r = formatter("--check " + file);
    EXPECT_EQ(r.status, 0) << "a second run would change it: " << r.output;
}

// Numbers keep their spelling (2.50, -3e2, 1e309) because only the space around them may change.
// In the one-line case, "long" would take 4 + 8 + 10 + 90 + 2 = 114 characters before its comma,
// so it is opened up, while "short" fits and stays. "blank" is short too, but the empty line
// inside it keeps it open.
INSTANTIATE_TEST_SUITE_P(
    Formatter, ContentLayout,
    ::testing::Values(
        Layout{
            "NumbersOnOneLineOtherListsOnePerLine",
            "{\n\"position\": [\n  1,\n  2.50,\n  -3e2\n], \"names\": [\n\"a\", \"b\"], \"empty\": [\n], "
            "\"none\": "
            "{\n}}",
            "{\n    \"position\": [1, 2.50, -3e2],\n    \"names\": [\n        \"a\",\n        \"b\"\n    ],\n"
            "    \"empty\": [],\n    \"none\": {}\n}\n"},
        Layout{
            "NestedObjectsFourSpacesALevel",
            "{\n\"objects\": [\n{\n\"name\": \"A\", \"children\": [\n{\n\"name\": \"B\", \"active\": "
            "false}]}]}",
            "{\n    \"objects\": [\n        {\n            \"name\": \"A\",\n            \"children\": [\n"
            "                {\n                    \"name\": \"B\",\n                    \"active\": false\n"
            "                }\n            ]\n        }\n    ]\n}\n"},
        Layout{
            "WrittenOnOneLineStaysSoWhileItFits",
            "{\n\"short\": {\"a\":1,\"b\":[\"x\", [1,\n2]]},\n\"long\": {\"text\": \"" +
                std::string(90, 'x') + "\"}, \"blank\": {\"a\": 1,\n\n\"b\": 2}}",
            "{\n    \"short\": {\"a\": 1, \"b\": [\"x\", [1, 2]]},\n    \"long\": {\n        \"text\": \"" +
                std::string(90, 'x') +
                "\"\n    },\n    \"blank\": {\n        \"a\": 1,\n\n        \"b\": 2\n"
                "    }\n}\n"},
        Layout{"CommentsStayWhereTheyWere",
               "// The yard.\n/* two\n   lines */\n{\n  // the crate\n  \"crate\": 1, // one of them\n  "
               "\"lid\": 2\n"
               "  // nothing after\n}\n// the end\n",
               "// The yard.\n/* two\n   lines */\n{\n    // the crate\n    \"crate\": 1, // one of them\n"
               "    \"lid\": 2\n    // nothing after\n}\n// the end\n"},
        Layout{"ACommentBeforeTheCommaGoesWithWhatFollows", "{\n\"a\": 1\n// own\n, \"b\": 2}",
               "{\n    \"a\": 1,\n    // own\n    \"b\": 2\n}\n"},
        Layout{"ACommentInANumberListKeepsItOpen", "{\"size\": [1, // wide\n 2]}",
               "{\n    \"size\": [\n        1, // wide\n        2\n    ]\n}\n"},
        Layout{"TextKeptAsWritten", "{\"far\":1e309,\"t\":\"caf\\u00e9 \\\"x\\\"\",\"n\":null,\"y\":true}",
               "{\"far\": 1e309, \"t\": \"caf\\u00e9 \\\"x\\\"\", \"n\": null, \"y\": true}\n"},
        Layout{"BlankLinesBecomeOne", "{\"a\": 1,\n\n\n\"b\": 2,\n\"c\": 3}",
               "{\n    \"a\": 1,\n\n    \"b\": 2,\n    \"c\": 3\n}\n"},
        Layout{"WindowsLineEndingsAndTabs", "{\r\n\t\"a\": [1,\r\n\t2]\r\n}\r\n",
               "{\n    \"a\": [1, 2]\n}\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Formatter, CheckNamesOnlyTheFilesOutOfLayoutAndRewritesNothing) {
    ContentFolder dir;
    const std::string tidy = "{\n    \"a\": [1, 2]\n}\n";
    const std::string messy = "{\n\"a\": [\n1,\n2]}";
    dir.write("scenes/Tidy.json", tidy);
    dir.write("templates/Messy.json", messy);
    // The same untidy text under another extension, so only the file's name can be the reason it
    // is passed over.
    dir.write("templates/notes.txt", messy);
    FormatterRun r = formatter("--check " + dir.path());
    // Status 1 means readable but out of layout; files that can't be read give 2, as the tests
    // below expect.
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Messy.json"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Tidy.json"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("notes.txt"), std::string::npos) << r.output;
    EXPECT_EQ(dir.read("templates/Messy.json"), messy);

    r = formatter(dir.path());
    EXPECT_EQ(r.status, 0) << r.output;
    // Both texts hold the same data, so the rewritten file has to match the tidy one byte for
    // byte.
    EXPECT_EQ(dir.read("templates/Messy.json"), tidy);
    EXPECT_EQ(dir.read("templates/notes.txt"), messy) << "only content JSON is formatted";
    EXPECT_EQ(formatter("--check " + dir.path()).status, 0);
}

// mention is a piece of text the output must contain: the line, the offending word or the reason.
struct Unreadable {
    const char* name;
    std::string text;
    std::string mention;
};

void PrintTo(const Unreadable& c, std::ostream* os) {
    *os << c.name;
}

class UnreadableContent : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableContent, IsNamedWithWhereItWentAndLeftAlone) {
    const Unreadable& c = GetParam();
    ContentFolder dir;
    const std::string file = dir.write("Bad.json", c.text);
    // Both modes run on the same file, and its text is compared only after the loop, so a write by
    // either one would show.
    for (const char* mode : {"", "--check "}) {
        const FormatterRun r = formatter(mode + file);
        EXPECT_EQ(r.status, 2) << mode << r.output;
        EXPECT_NE(r.output.find("Bad.json"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.mention), std::string::npos) << r.output;
        // Python prints this word above an uncaught exception; bad input has to end in a message
        // about the file instead.
        EXPECT_EQ(r.output.find("Traceback"), std::string::npos) << r.output;
    }
    EXPECT_EQ(dir.read("Bad.json"), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Formatter, UnreadableContent,
    ::testing::Values(Unreadable{"TrailingComma", "{\n  \"a\": 1,\n}", "line 3"},
                      Unreadable{"NotAValue", "{\"a\": yes}", "'yes'"},
                      Unreadable{"UnclosedString", "{\"a\": \"open\n}", "line 1"},
                      Unreadable{"UnclosedObject", "{\"a\": [1, 2]", "before the end of the file"},
                      Unreadable{"TwoDocuments", "{} {}", "after the end"},
                      Unreadable{"NestedAHundredThousandDeep", std::string(100000, '['), "nested more than"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace farmstead
