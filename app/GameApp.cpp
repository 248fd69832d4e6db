// The game's world and the run: a world set up with the game's components and content, the
// summary line, and the whole run from the command line (GameSession's three steps).
#include "app/GameApp.h"

#include "app/GameComponents.h"
#include "app/GameSession.h"
#include "core/DataManager.h"
#include "core/RunStatistics.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace farmstead {

namespace fs = std::filesystem;

// Prepares a world for play and carries a run from its options to an exit status. `runGame` leaves
// the work to GameSession, which comes back here for the default data folder, the world, the first
// scene to open and the summary line. The first name in the build list is the scene a session
// opens, so its order matters.
const std::vector<std::string>& buildList() {
    static const std::vector<std::string> list = {"Loading", "GameScene"};
    return list;
}

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset. With neither variable the folder is
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "farmstead").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "farmstead").string();
    return "farmstead-data";
}

std::unique_ptr<engine::World> makeGameWorld(engine::WorldServices services, const std::string& contentDir) {
    auto world = std::make_unique<engine::World>(std::move(services));
    registerGameComponents(world->registry());
    world->setContentRoot(contentDir.empty() ? fs::path(FARMSTEAD_CONTENT_DIR) : fs::path(contentDir));
    world->setBuildList(buildList());
    return world;
}

std::string runSummary(engine::World& world) {
    long long balance = 0;
    // Without a DataManager the summary still prints, with balance 0.
    if (DataManager* data = DataManager::instance.get()) balance = data->currentMoney;
    const RunStatistics& run = RunStatistics::of(world);
    return "summary: balance=" + std::to_string(balance) + " harvests=" + std::to_string(run.harvests()) +
           " sold=" + std::to_string(run.sold()) + " orders=" + std::to_string(run.orders()) +
           " unlocks=" + std::to_string(run.unlocks()) + " upgrades=" + std::to_string(run.upgrades()) +
           " equipment=" + std::to_string(run.equipment()) + " missions=" + std::to_string(run.missions());
}

int runGame(const Options& options, const WindowOpener& openWindow) {
    // Help is answered before a session starts, so it creates no data folder.
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    int status = 0;
    auto session = GameSession::start(options, openWindow, status);
    if (!session) return status;
    // A play status other than 0 outranks a failed save, but a content error makes `finish` return
    // 2 regardless.
    return session->finish(session->play());
}

} // namespace farmstead
