// The command line and the run: open the data folder, check the content, show the loading
// scene and play for the given game seconds; every run ends by saving.
#include "app/GameApp.h"

#include "core/DataManager.h"
#include "app/GameComponents.h"
#include "core/GameManager.h"
#include "engine/SceneObject.h"
#include "farm/FarmManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "selling/ProductOutArea.h"
#include "selling/TruckManager.h"
#include "selling/Warehouse.h"
#include "tools/Autoplay.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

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
    int harvests = 0, sold = 0, orders = 0;
    for (engine::Transform* root : world.activeScene().roots()) {
        const engine::SceneObject& o = root->object();
        for (Warehouse* yard : o.findAllInTree<Warehouse>(true)) harvests += yard->harvestsReceived;
        for (ProductOutArea* area : o.findAllInTree<ProductOutArea>(true)) sold += area->productsSold;
        for (TruckManager* line : o.findAllInTree<TruckManager>(true)) orders += line->ordersPaid;
    }
    return "summary: balance=" + std::to_string(balance) + " harvests=" + std::to_string(harvests) +
           " sold=" + std::to_string(sold) + " orders=" + std::to_string(orders);
}

int runGame(const Options& options, const WindowOpener& openWindow) {
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    const fs::path dataDir = options.dataDir.empty() ? fs::path(defaultDataDir()) : fs::path(options.dataDir);
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "farmstead: cannot use the data folder " << dataDir << ": " << ec.message() << "\n";
        return 1;
    }
    auto log = std::make_unique<engine::StreamLog>(true);
    log->openFile((dataDir / "farmstead.log").string());
    engine::WorldServices services;
    auto clock = std::make_unique<engine::SystemClock>();
    services.prefs = engine::Preferences::openFile(dataDir / "prefs.sqlite3", *log, *clock);
    services.analytics = std::make_unique<engine::JsonLinesAnalytics>((dataDir / "analytics.jsonl").string());
    services.clock = std::move(clock);
    services.seed =
        options.seedGiven
            ? options.seed
            : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    services.log = std::move(log);
    auto world = makeGameWorld(std::move(services), options.contentDir);

    if (!world->validateContent()) {
        std::cerr << "farmstead: the content cannot be used: " << world->contentError() << "\n";
        return 2;
    }
    std::unique_ptr<GameWindow> window;
    if (!options.headless) {
        std::string error = "this build has no window; run with --headless";
        if (openWindow) window = openWindow(*world, options, error);
        if (!window && !world->contentError().empty()) {
            std::cerr << "farmstead: the content cannot be used: " << world->contentError() << "\n";
            return 2;
        }
        if (!window) {
            std::cerr << "farmstead: " << error << "\n";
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
        std::cerr << "farmstead: " << world->contentError() << "\n";
        return 2;
    }
    std::cout << "farmstead: scene \"" << world->activeScene().name() << "\" opened\n";
    std::string lastScene = world->activeScene().name();
    const auto stop = [&] {
        if (world->activeScene().name() != lastScene) {
            lastScene = world->activeScene().name();
            std::printf("farmstead: %.2f s: scene \"%s\" shown\n", world->time().gameSeconds,
                        lastScene.c_str());
        }
        return !world->contentError().empty();
    };
    int status = 0;
    if (window)
        status = window->run(*world, options.seconds, stop);
    else
        platform.run(*world, seconds, stop);
    if (!world->contentError().empty()) {
        std::cerr << "farmstead: " << world->contentError() << "\n";
        return 2;
    }
    if (engine::SceneObject* gm = world->findByTag("GameManager"))
        if (auto* manager = gm->getComponent<GameManager>())
            std::cout << "farmstead: playing farm " << static_cast<int>(manager->currentFarmType) << " ("
                      << productionTypeName(manager->currentFarmType) << ")\n";
    if (DataManager* data = DataManager::instance.get())
        std::cout << "farmstead: balance " << DataManager::MoneyFormatting(data->currentMoney) << "\n";
    world->quit();
    std::printf("farmstead: %.2f game seconds played in %ld frames; saved to %s\n", world->time().gameSeconds,
                window ? window->framesDrawn() : platform.framesDrawn(),
                (dataDir / "prefs.sqlite3").string().c_str());
    std::cout << runSummary(*world) << std::endl;
    return status;
}

} // namespace farmstead
