// Farmstead: the game's one executable, the only part that links the window platform.
#include "app/GameApp.h"
#include "platform/sdl/SdlPlatform.h"

#include <iostream>

namespace {

// The SDL window as the game's run sees it.
class SdlGameWindow final : public farmstead::GameWindow {
public:
    explicit SdlGameWindow(std::unique_ptr<engine::SdlPlatform> platform) : platform_(std::move(platform)) {}
    void pollInput(engine::World& world) override {
        platform_->pollInput(world);
        if (onPollInput) onPollInput(world);
    }
    void draw(engine::World& world) override { platform_->draw(world); }
    int run(engine::World& world, std::optional<double> seconds, const std::function<bool()>& stop) override {
        return platform_->run(world, seconds, stop);
    }
    long framesDrawn() const override { return platform_->framesDrawn(); }

private:
    std::unique_ptr<engine::SdlPlatform> platform_;
};

std::unique_ptr<farmstead::GameWindow> openWindow(engine::World& world, const farmstead::Options& options,
                                                  std::string& error) {
    engine::SdlSettings settings;
    settings.screenshotFile = options.screenshotFile;
    settings.screenshotAfter = options.screenshotAfter;
    settings.profile = options.profile;
    auto platform = engine::SdlPlatform::open(world, settings, error);
    if (!platform) return nullptr;
    return std::make_unique<SdlGameWindow>(std::move(platform));
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = farmstead::parseCommandLine(args, error);
    if (!options) {
        std::cerr << "farmstead: " << error << " (farmstead --help lists the options)\n";
        return 2;
    }
    return farmstead::runGame(*options, openWindow);
}
