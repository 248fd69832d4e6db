// Writes a saved game that opens on a given farm, so the look-book can picture every farm
// from its start: `farmstead_seed_farm DIR INDEX` leaves DIR/prefs.sqlite3 with that farm
// unlocked and current (INDEX in the farm buttons' order, 0 the wheat farm).
#include "core/FarmButtonControl.h"
#include "core/SaveKeys.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/WallClock.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string_view>

int main(int argc, char** argv) {
    int farm = -1;
    const std::string_view index = argc == 3 ? argv[2] : "";
    const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), farm);
    if (argc != 3 || error != std::errc() || end != index.data() + index.size() || farm < 0 || farm > 5) {
        std::fprintf(stderr, "usage: farmstead_seed_farm DATA_DIR FARM_INDEX (0 to 5)\n");
        return 2;
    }
    engine::StreamLog log;
    engine::SystemClock clock;
    std::filesystem::create_directories(argv[1]);
    auto store = engine::Preferences::openFile(std::filesystem::path(argv[1]) / "prefs.sqlite3", log, clock);
    // The keys as the farm buttons read them, under the names the shipped content gives them.
    const farmstead::FarmButtonControl buttons;
    store->setInt(farmstead::SaveKeys::unlockedFarm(buttons.unlockedfarmkey).name, farm);
    store->setInt(farmstead::SaveKeys::currentFarm(buttons.farmkey).name, farm);
    if (!store->save()) {
        std::fprintf(stderr, "farmstead_seed_farm: could not write the store in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
