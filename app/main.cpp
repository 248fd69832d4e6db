// Farmstead: the game's one executable, the only part that links the window platform.
#include "app/GameApp.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/StartClock.h"

#include <cstdlib>
#include <iostream>

namespace {

// Turns the command line into options and passes them to the game's run together with openWindow,
// which the run can call to get a window for its world. openWindow fills the settings from the
// options and the environment, opens the SDL platform and wraps it in SdlGameWindow, which owns it
// and forwards input, drawing and the loop to it. Failures come back as an empty result with the
// reason in the error string. An environment variable set to nothing counts as unset.
std::string fromEnvironment(const char* name, const char* fallback) {
    if (const char* v = std::getenv(name); v && *v) return v;
    return fallback;
}

// The SDL window as the game's run sees it.
class SdlGameWindow final : public farmstead::GameWindow {
public:
    explicit SdlGameWindow(std::unique_ptr<platform::SdlPlatform> platform)
        : platform_(std::move(platform)) {}
    void pollInput(engine::World& world) override {
        platform_->pollInput(world);
        // Runs after the platform's own input, so the hook has the last word for this poll; it may
        // be unset.
        if (onPollInput) onPollInput(world);
    }
    void draw(engine::World& world) override { platform_->draw(world); }
    int run(engine::World& world, std::optional<double> seconds, const std::function<bool()>& stop) override {
        const int status = platform_->run(world, seconds, stop);
        if (status != 0) std::cerr << "farmstead: " << platform_->failure() << "\n";
        return status;
    }
    long framesDrawn() const override { return platform_->framesDrawn(); }

private:
    std::unique_ptr<platform::SdlPlatform> platform_;
};

std::unique_ptr<farmstead::GameWindow> openWindow(engine::World& world, const farmstead::Options& options,
                                                  std::string& error) {
    platform::SdlSettings settings;
    // $FARMSTEAD_FONT, $FARMSTEAD_SHADERS and $FARMSTEAD_MSAA stand in for what the build chose.
    settings.fontFile = fromEnvironment("FARMSTEAD_FONT", FARMSTEAD_FONT_FILE);
    settings.shaderFolder = fromEnvironment("FARMSTEAD_SHADERS", FARMSTEAD_SHADER_DIR);
    // Unset or empty keeps the default of SdlSettings; "4" gives 4, and text that does not start
    // with a number gives 0.
    if (const char* msaa = std::getenv("FARMSTEAD_MSAA"); msaa && *msaa) settings.samples = std::atoi(msaa);
    settings.screenshotFile = options.screenshotFile;
    settings.screenshotAfter = options.screenshotAfter;
    settings.profile = options.profile;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    auto platform = platform::SdlPlatform::open(world, settings, error);
    if (!platform) {
        // The hint is added only when the message names the font path, so other failures are not
        // blamed on the font.
        if (error.find(settings.fontFile) != std::string::npos)
            error += " (install fonts-dejavu-core, or set FARMSTEAD_FONT)";
        return nullptr;
    }
    return std::make_unique<SdlGameWindow>(std::move(platform));
}

} // namespace

int main(int argc, char** argv) {
    platform::StartClock::markMain();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = farmstead::parseCommandLine(args, error);
    // A rejected command line ends with status 2 before runGame is called.
    if (!options) {
        std::cerr << "farmstead: " << error << " (farmstead --help lists the options)\n";
        return 2;
    }
    return farmstead::runGame(*options, openWindow);
}
