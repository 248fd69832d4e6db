// The command line: one table of options, read by the parser, printed by --help and shown in
// README.md (a test holds the two to the same words).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace farmstead {

struct Options {
    bool headless = false;
    std::optional<double> seconds;
    std::string dataDir;
    std::string contentDir;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    bool autoplay = false;
    bool help = false;
    std::string screenshotFile;   // --screenshot: a PNG of the window, then exit
    double screenshotAfter = 0.0; // --after: game seconds before the screenshot
    bool profile = false;         // --profile: frame times and draw calls at exit
    int windowWidth = 540;        // --window-size: the window's size in screen points
    int windowHeight = 960;
    bool windowSizeGiven = false;
    std::int64_t clockOffset = 0; // --clock-offset: seconds added to the wall clock
    bool debug = false;           // --debug: the debug panel
    bool creative = false;        // --creative: the showcase controls
};

// What follows an option: nothing, game seconds, a whole number, a name (file, folder) or a
// size (width x height), or a shift of the clock (whole seconds, maybe below zero).
enum class OptionValue { None, Seconds, Whole, Name, Size, Offset };

// The value an option was given, read as its kind says.
struct GivenValue {
    double seconds = 0.0;
    std::uint64_t whole = 0;
    std::int64_t offset = 0;
    std::string name;
    int width = 0, height = 0;
};

struct CommandLineOption {
    std::string_view name;        // "--seconds"
    std::string_view alias;       // another spelling ("-h"), or empty
    std::string_view placeholder; // the value as the usage line writes it ("S"); empty for a switch
    OptionValue value;
    std::string_view meaning; // one sentence; `backquotes` mark names, as README shows them
    void (*apply)(Options& options, const GivenValue& value);
};

// Every option the game understands, in the order --help and README list them.
const std::vector<CommandLineOption>& commandLineOptions();

// The most game seconds --seconds and --after take.
constexpr double kMostSeconds = 1e7;
// The sides --window-size takes, in screen points: smaller would leave no room for the
// interface, larger than any display a window could be shown on.
constexpr int kLeastWindowSide = 200;
constexpr int kMostWindowSide = 8192;
// The farthest --clock-offset moves the wall clock either way: a hundred years, which keeps
// every date the game saves inside the years its date text can hold.
constexpr std::int64_t kMostClockOffset = 3'155'760'000;

// Null with `error` set when the command line cannot be understood. Each option is given
// as `--opt value` or `--opt=value`.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
// "farmstead [--headless] [--seconds S] ...", wrapped as README's code block shows it.
std::string synopsis();
// The synopsis, then each option with its meaning (what --help prints).
std::string usage();

} // namespace farmstead
