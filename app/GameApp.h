// Starting the game: the command line, the world with its services for a data folder,
// and the headless run.
#pragma once

#include "engine/Platform.h"
#include "engine/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
};

// The window, which only the executable links (tests and tools play headless). `run` plays
// frames until the window closes, `seconds` pass (forever without), the screenshot is
// written, or `stop` says so; it returns the exit status.
class GameWindow : public engine::Platform {
public:
    virtual int run(engine::World& world, std::optional<double> seconds,
                    const std::function<bool()>& stop) = 0;
    virtual long framesDrawn() const = 0;
    // Called after the window's own input each frame (the autoplay steers through it).
    std::function<void(engine::World&)> onPollInput;
};
// Null with `error` set (naming --headless when there is no display) when it cannot open.
using WindowOpener = std::function<std::unique_ptr<GameWindow>(engine::World& world, const Options& options,
                                                               std::string& error)>;

// Null with `error` set when the command line cannot be understood.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string usage();
std::string defaultDataDir();
const std::vector<std::string>& buildList();

// A world set up for the game: registry, content, build list; services from `services`.
std::unique_ptr<engine::World> makeGameWorld(engine::WorldServices services,
                                             const std::string& contentDir = "");

// The last line of every timed run: balance and what this run harvested, sold and was paid.
std::string runSummary(engine::World& world);

// The whole run; returns the process exit status. Without --headless it needs `openWindow`.
int runGame(const Options& options, const WindowOpener& openWindow = {});

} // namespace farmstead
