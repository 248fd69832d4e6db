// The run in three steps: open the data folder, check the content and show the loading
// scene; play for the given game seconds; end by saving and saying what became of it.
#include "app/GameSession.h"
#include "tools/ToolSwitches.h"

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "engine/SceneObject.h"
#include "farm/FarmManager.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <system_error>

namespace farmstead {

namespace fs = std::filesystem;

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

std::string twoDecimals(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

} // namespace

GameSession::~GameSession() = default;

// What the run prints goes to the log file as well, so farmstead.log tells the whole run.
void GameSession::out(const std::string& line) {
    std::cout << line << std::endl;
    if (log_) log_->record(line);
}

void GameSession::err(const std::string& line) {
    std::cerr << line << std::endl;
    if (log_) log_->record(line);
}

double GameSession::seconds() const {
    return options_.seconds.value_or(10.0);
}

std::unique_ptr<GameSession> GameSession::start(const Options& options, const WindowOpener& openWindow,
                                                int& status) {
    status = 0;
    std::unique_ptr<GameSession> session(new GameSession(options));
    GameSession& s = *session;
    const fs::path dataDir = options.dataDir.empty() ? fs::path(defaultDataDir()) : fs::path(options.dataDir);
    if (const std::string problem = unusableDataFolder(dataDir); !problem.empty()) {
        std::cerr << "farmstead: cannot use the data folder " << dataDir << ": " << problem << "\n";
        status = 3;
        return nullptr;
    }
    s.storeFile_ = dataDir / "prefs.sqlite3";
    const fs::path logFile = dataDir / "farmstead.log";
    auto log = std::make_unique<engine::StreamLog>(true);
    const bool logged = log->openFile(logFile.string());
    s.log_ = log.get(); // the log lives in the world, which outlives every line the session says
    if (!logged)
        log->warning("cannot write the log file '" + logFile.string() + "'; the log goes to stderr only");
    engine::WorldServices services;
    std::unique_ptr<engine::WallClock> clock = std::make_unique<engine::SystemClock>();
    if (options.clockOffset != 0)
        clock =
            std::make_unique<engine::ShiftedClock>(std::move(clock), engine::TimeSpan{options.clockOffset});
    services.prefs = engine::Preferences::openFile(s.storeFile_, *log, *clock);
    services.analytics = std::make_unique<engine::JsonLinesAnalytics>((dataDir / "analytics.jsonl").string());
    services.clock = std::move(clock);
    services.seed =
        options.seedGiven
            ? options.seed
            : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    services.log = std::move(log);
    s.world_ = makeGameWorld(std::move(services), options.contentDir);
    engine::World& world = *s.world_;
    world.gameService<ToolSwitches>() = ToolSwitches{options.debug, options.creative};

    // With a window the first scene is checked as it opens and the rest of the content right
    // after the first frame is on screen, before any input reaches the game, so a player looks
    // at the loading screen instead of a blank desktop while it is read.
    if (options.headless && !world.validateContent()) { // the world has said what is wrong, once
        status = 2;
        return nullptr;
    }
    if (!options.headless) {
        std::string error = "this build has no window; run with --headless";
        if (openWindow) s.window_ = openWindow(world, options, error);
        if (!s.window_ && !world.contentError().empty()) { // said once, by the world
            status = 2;
            return nullptr;
        }
        if (!s.window_) {
            s.err("farmstead: " + error);
            status = 1;
            return nullptr;
        }
    }
    world.setPlatform(s.window_ ? static_cast<engine::Platform*>(s.window_.get()) : &s.headless_);
    if (options.autoplay)
        (s.window_ ? s.window_->onPollInput : s.headless_.onPollInput) =
            [&autoplay = s.autoplay_](engine::World& w) { autoplay.drive(w); };
    if (!world.openScene(buildList().front())) {
        // Content found at fault has been named by the world already.
        if (options.headless || world.contentError().empty()) s.err("farmstead: " + world.contentError());
        status = 2;
        return nullptr;
    }
    s.out("farmstead: scene \"" + world.activeScene().name() + "\" opened");
    s.lastScene_ = world.activeScene().name();
    return session;
}

bool GameSession::afterFrame() {
    engine::World& world = *world_;
    if (onFrame) onFrame(world);
    if (window_ && !firstLookDone_) {
        firstLookDone_ = true;
        firstLookFailed_ = !world.validateContent();
        if (firstLookFailed_) return true;
    }
    if (world.activeScene().name() != lastScene_) {
        lastScene_ = world.activeScene().name();
        out("farmstead: " + twoDecimals(world.time().gameSeconds) + " s: scene \"" + lastScene_ + "\" shown");
    }
    return !world.contentError().empty();
}

int GameSession::play() {
    const auto stop = [this] { return afterFrame(); };
    if (window_) return window_->run(*world_, options_.seconds, stop);
    headless_.run(*world_, seconds(), stop);
    return 0;
}

int GameSession::finish(int playStatus) {
    engine::World& world = *world_;
    if (!world.contentError().empty()) {
        // What the first look at the content found, the world has already said.
        if (!firstLookFailed_) err("farmstead: " + world.contentError());
        return 2;
    }
    if (engine::SceneObject* gm = world.findByTag("GameManager"))
        if (auto* manager = gm->getComponent<GameManager>())
            out("farmstead: playing farm " + std::to_string(static_cast<int>(manager->currentFarmType)) +
                " (" + productionTypeName(manager->currentFarmType) + ")");
    if (DataManager* data = DataManager::instance.get())
        out("farmstead: balance " + DataManager::MoneyFormatting(data->currentMoney));

    // The last word on the save is only ever what really happened to the file.
    const bool saved = world.quit();
    const engine::Preferences& store = world.prefs();
    std::string outcome;
    int saveStatus = 0;
    if (!store.canSave()) {
        outcome = "not saved: " + store.cannotSaveReason();
        saveStatus = 3;
    } else if (!notKept_.empty()) {
        outcome = "not saved: " + notKept_;
        saveStatus = 3;
    } else if (!saved) {
        outcome = "saving to " + storeFile_.string() + " failed";
        saveStatus = 3;
    } else if (!store.savedAnything()) {
        outcome = "nothing changed, nothing saved";
    } else {
        outcome = "saved to " + storeFile_.string();
    }
    const long frames = window_ ? window_->framesDrawn() : headless_.framesDrawn();
    out("farmstead: " + twoDecimals(world.time().gameSeconds) + " game seconds played in " +
        std::to_string(frames) + " frames; " + outcome);
    out(runSummary(world));
    return playStatus != 0 ? playStatus : saveStatus;
}

} // namespace farmstead
