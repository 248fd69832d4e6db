// The command line and the run: open the data folder, check the content, show the loading
// scene and play for the given game seconds; every run ends by saving.
#include "app/GameApp.h"

#include "app/GameComponents.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/RunStatistics.h"
#include "engine/SceneObject.h"
#include "farm/FarmManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/Autoplay.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <system_error>

namespace farmstead {

namespace fs = std::filesystem;

const std::vector<std::string>& buildList() {
    static const std::vector<std::string> list = {"Loading", "GameScene"};
    return list;
}

std::string defaultDataDir() {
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
    if (DataManager* data = DataManager::instance.get()) balance = data->currentMoney;
    const RunStatistics& run = RunStatistics::of(world);
    return "summary: balance=" + std::to_string(balance) + " harvests=" + std::to_string(run.harvests()) +
           " sold=" + std::to_string(run.sold()) + " orders=" + std::to_string(run.orders()) +
           " unlocks=" + std::to_string(run.unlocks()) + " upgrades=" + std::to_string(run.upgrades()) +
           " equipment=" + std::to_string(run.equipment()) + " missions=" + std::to_string(run.missions());
}

namespace {

// A data folder the game can keep its files in: there, a folder, and writable. What is wrong otherwise.
std::string unusableDataFolder(const fs::path& folder) {
    std::error_code ec;
    const bool existed = fs::exists(folder, ec);
    if (!existed && !fs::create_directories(folder, ec) && ec)
        return "it cannot be created (" + ec.message() + ")";
    if (!fs::is_directory(folder, ec)) return "it is a file, not a folder";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "it cannot be written (" + std::error_code(errno, std::generic_category()).message() + ")";
    return {};
}

// What the run prints goes to the log file as well, so farmstead.log tells the whole run.
class RunOutput {
public:
    explicit RunOutput(engine::StreamLog* log) : log_(log) {}
    void out(const std::string& line) {
        std::cout << line << std::endl;
        if (log_) log_->record(line);
    }
    void err(const std::string& line) {
        std::cerr << line << std::endl;
        if (log_) log_->record(line);
    }

private:
    engine::StreamLog* log_;
};

std::string twoDecimals(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

} // namespace

int runGame(const Options& options, const WindowOpener& openWindow) {
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    const fs::path dataDir = options.dataDir.empty() ? fs::path(defaultDataDir()) : fs::path(options.dataDir);
    if (const std::string problem = unusableDataFolder(dataDir); !problem.empty()) {
        std::cerr << "farmstead: cannot use the data folder " << dataDir << ": " << problem << "\n";
        return 3;
    }
    const fs::path storeFile = dataDir / "prefs.sqlite3";
    const fs::path logFile = dataDir / "farmstead.log";
    auto log = std::make_unique<engine::StreamLog>(true);
    const bool logged = log->openFile(logFile.string());
    RunOutput say(log.get()); // the log lives in the world, which outlives every line below
    if (!logged)
        log->warning("cannot write the log file '" + logFile.string() + "'; the log goes to stderr only");
    engine::WorldServices services;
    std::unique_ptr<engine::WallClock> clock = std::make_unique<engine::SystemClock>();
    if (options.clockOffset != 0)
        clock =
            std::make_unique<engine::ShiftedClock>(std::move(clock), engine::TimeSpan{options.clockOffset});
    services.prefs = engine::Preferences::openFile(storeFile, *log, *clock);
    services.analytics = std::make_unique<engine::JsonLinesAnalytics>((dataDir / "analytics.jsonl").string());
    services.clock = std::move(clock);
    services.seed =
        options.seedGiven
            ? options.seed
            : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    services.log = std::move(log);
    auto world = makeGameWorld(std::move(services), options.contentDir);

    if (!world->validateContent()) return 2; // the world has said what is wrong, once

    std::unique_ptr<GameWindow> window;
    if (!options.headless) {
        std::string error = "this build has no window; run with --headless";
        if (openWindow) window = openWindow(*world, options, error);
        if (!window && !world->contentError().empty()) return 2; // said once, by the world
        if (!window) {
            say.err("farmstead: " + error);
            return 1;
        }
    }
    const double seconds = options.seconds.value_or(10.0);

    platform::HeadlessPlatform platform;
    world->setPlatform(window ? static_cast<engine::Platform*>(window.get()) : &platform);
    Autoplay autoplay;
    if (options.autoplay)
        (window ? window->onPollInput : platform.onPollInput) = [&autoplay](engine::World& w) {
            autoplay.drive(w);
        };
    if (!world->openScene(buildList().front())) {
        say.err("farmstead: " + world->contentError());
        return 2;
    }
    say.out("farmstead: scene \"" + world->activeScene().name() + "\" opened");
    std::string lastScene = world->activeScene().name();
    const auto stop = [&] {
        if (world->activeScene().name() != lastScene) {
            lastScene = world->activeScene().name();
            say.out("farmstead: " + twoDecimals(world->time().gameSeconds) + " s: scene \"" + lastScene +
                    "\" shown");
        }
        return !world->contentError().empty();
    };
    int status = 0;
    if (window)
        status = window->run(*world, options.seconds, stop);
    else
        platform.run(*world, seconds, stop);
    if (!world->contentError().empty()) {
        say.err("farmstead: " + world->contentError());
        return 2;
    }
    if (engine::SceneObject* gm = world->findByTag("GameManager"))
        if (auto* manager = gm->getComponent<GameManager>())
            say.out("farmstead: playing farm " + std::to_string(static_cast<int>(manager->currentFarmType)) +
                    " (" + productionTypeName(manager->currentFarmType) + ")");
    if (DataManager* data = DataManager::instance.get())
        say.out("farmstead: balance " + DataManager::MoneyFormatting(data->currentMoney));

    // The last word on the save is only ever what really happened to the file.
    const bool saved = world->quit();
    const engine::Preferences& store = world->prefs();
    std::string outcome;
    int saveStatus = 0;
    if (!store.canSave()) {
        outcome = "not saved: " + store.cannotSaveReason();
        saveStatus = 3;
    } else if (!saved) {
        outcome = "saving to " + storeFile.string() + " failed";
        saveStatus = 3;
    } else if (!store.savedAnything()) {
        outcome = "nothing changed, nothing saved";
    } else {
        outcome = "saved to " + storeFile.string();
    }
    const long frames = window ? window->framesDrawn() : platform.framesDrawn();
    say.out("farmstead: " + twoDecimals(world->time().gameSeconds) + " game seconds played in " +
            std::to_string(frames) + " frames; " + outcome);
    say.out(runSummary(*world));
    return status != 0 ? status : saveStatus;
}

} // namespace farmstead
