// Starting the game: the world with its services for a data folder, the window it may open
// and the run.
#pragma once

#include "app/CommandLine.h"
#include "engine/Platform.h"
#include "engine/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace farmstead {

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
