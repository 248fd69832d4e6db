// Starting the game: the command line, the world with its services for a data folder,
// and the headless run.
#pragma once

#include "engine/World.h"

#include <cstdint>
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
};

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

// The whole run; returns the process exit status.
int runGame(const Options& options);

} // namespace farmstead
