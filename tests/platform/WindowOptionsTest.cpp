// The window's options on the command line: screenshots and profiling need the window, and
// a screenshot time must be a number of seconds.
#include "app/GameApp.h"

#include <gtest/gtest.h>

namespace farmstead {
namespace {

TEST(WindowOptions, ScreenshotAfterAndProfileAreReadAndCheckedAgainstHeadless) {
    std::string error;
    auto o = parseCommandLine({"--screenshot", "/tmp/a.png", "--after", "7.5", "--profile"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->screenshotFile, "/tmp/a.png");
    EXPECT_DOUBLE_EQ(o->screenshotAfter, 7.5);
    EXPECT_TRUE(o->profile);
    EXPECT_FALSE(o->headless);

    const std::vector<std::vector<std::string>> bad = {
        {"--screenshot"},
        {"--after", "soon"},
        {"--after", "-2"},
        {"--headless", "--screenshot", "x.png"},
        {"--profile", "--headless"},
    };
    for (const auto& args : bad) {
        error.clear();
        EXPECT_FALSE(parseCommandLine(args, error).has_value()) << args[0] << " " << args.back();
        EXPECT_FALSE(error.empty());
    }
    EXPECT_NE(usage().find("--screenshot"), std::string::npos);
    EXPECT_NE(usage().find("--profile"), std::string::npos);
}

} // namespace
} // namespace farmstead
