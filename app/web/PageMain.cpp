// The game in a browser page: the desktop's window code on WebGL 2, driven by the browser's
// frame callback, its saves in the browser's storage. The page's address gives the command
// line (page.js), so `?autoplay&seed=1&seconds=30` plays as `--autoplay --seed=1 --seconds=30`.
#include "app/GameSession.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/StartClock.h"
#include "platform/web/BrowserPage.h"
#include "platform/web/StoreSync.h"

#include "engine/World.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Where page.js keeps the browser's storage and the bundle's files.
constexpr const char* kDataDir = "/farmstead";
constexpr const char* kContentDir = "/content";

// The window as the run sees it. The page plays its frames from the browser's callback
// (below); `run` is the desktop's blocking loop, which a page never calls.
class PageWindow final : public farmstead::GameWindow {
public:
    explicit PageWindow(std::unique_ptr<platform::SdlPlatform> platform) : platform_(std::move(platform)) {}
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
    std::unique_ptr<platform::SdlPlatform> platform_;
};

std::unique_ptr<farmstead::GameWindow> openWindow(engine::World& world, const farmstead::Options& options,
                                                  std::string& error) {
    platform::SdlSettings settings;
    settings.fontFile = "/font/interface.ttf";
    settings.shaderFolder = "/shaders";
    settings.screenshotFile = options.screenshotFile;
    settings.screenshotAfter = options.screenshotAfter;
    settings.profile = options.profile;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    auto platform = platform::SdlPlatform::open(world, settings, error);
    if (!platform) return nullptr;
    return std::make_unique<PageWindow>(std::move(platform));
}

struct Page {
    std::unique_ptr<farmstead::GameSession> session;
    // A timed run (tests, demos) counts every frame as 1/60 s, so it plays the same game
    // seconds on every machine; a played one follows the clock.
    bool fixedStep = false;
    double last = 0.0;
    double elapsed = 0.0;
    bool drawn = false;
    bool over = false;
    int canvasWidth = 0, canvasHeight = 0;
};
Page* page = nullptr; // lives as long as the page

double nowSeconds() {
    return emscripten_get_now() / 1000.0;
}

// The page lays the canvas out; the window follows its size.
void fitWindow(Page& p) {
    int w = 0, h = 0;
    platform::BrowserPage::canvasSize(w, h);
    if (w <= 0 || h <= 0 || (w == p.canvasWidth && h == p.canvasHeight)) return;
    p.canvasWidth = w;
    p.canvasHeight = h;
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(window, w, h);
}

void end(Page& p, int playStatus) {
    p.over = true;
    emscripten_cancel_main_loop();
    if (std::string why = platform::BrowserPage::storageLost(); !why.empty()) p.session->progressNotKept(why);
    const int status = p.session->finish(playStatus);
    platform::StoreSync::takeWritten();
    platform::BrowserPage::persistStore();
    platform::BrowserPage::ended(status);
}

void frame() {
    Page& p = *page;
    if (p.over) return;
    fitWindow(p);
    const double now = nowSeconds();
    const double dt = p.fixedStep ? kFrameSeconds : std::clamp(now - p.last, 0.0, 0.25);
    p.last = now;
    p.elapsed += dt;
    p.session->world().frame(static_cast<float>(dt));
    if (!p.drawn) {
        p.drawn = true;
        platform::BrowserPage::firstFrameDrawn();
    }
    const bool failed = p.session->afterFrame();
    const std::optional<double> seconds = p.session->options().seconds;
    if (failed || (seconds && p.elapsed + 1e-9 >= *seconds)) {
        end(p, 0);
        return;
    }
    if (platform::StoreSync::takeWritten()) platform::BrowserPage::persistStore();
}

bool given(const std::vector<std::string>& args, const std::string& option) {
    return std::any_of(args.begin(), args.end(),
                       [&](const std::string& a) { return a == option || a.rfind(option + "=", 0) == 0; });
}

} // namespace

// The page went to the background (another tab, the phone's home screen) or came back. A
// hidden page may get no frame again before it is closed, so the game's pause, which saves,
// runs at once, and the store is copied out.
extern "C" EMSCRIPTEN_KEEPALIVE void farmstead_page_shown(int shown) {
    if (!page || page->over) return;
    engine::World& world = page->session->world();
    world.applicationFocus(shown != 0);
    world.applicationPause(shown == 0);
    if (shown == 0) {
        world.frame(0.0f);
        platform::StoreSync::takeWritten();
        platform::BrowserPage::persistStore();
    }
    page->last = nowSeconds(); // the time away is no frame of play
}

int main(int argc, char** argv) {
    platform::StartClock::markMain();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!given(args, "--data-dir")) args.push_back(std::string("--data-dir=") + kDataDir);
    if (!given(args, "--content")) args.push_back(std::string("--content=") + kContentDir);
    std::string error;
    auto options = farmstead::parseCommandLine(args, error);
    if (!options) {
        const std::string line = "farmstead: " + error;
        std::cerr << line << "\n";
        platform::BrowserPage::show(line);
        platform::BrowserPage::ended(2);
        return 2;
    }
    if (options->help) {
        platform::BrowserPage::ended(farmstead::runGame(*options));
        return 0;
    }
    if (!platform::StoreSync::install())
        std::cerr << "farmstead: saves will reach the browser's storage only when the page is hidden\n";
    int status = 0;
    auto session = farmstead::GameSession::start(*options, openWindow, status);
    if (!session) {
        platform::BrowserPage::show("The game cannot start (status " + std::to_string(status) +
                                    "); the console says why.");
        platform::BrowserPage::ended(status);
        return status;
    }
    if (options->headless) {
        const int played = session->play();
        if (std::string why = platform::BrowserPage::storageLost(); !why.empty())
            session->progressNotKept(why);
        status = session->finish(played);
        platform::BrowserPage::persistStore();
        platform::BrowserPage::ended(status);
        return status;
    }
    page = new Page;
    page->session = std::move(session);
    page->fixedStep = options->seconds.has_value();
    page->last = nowSeconds();
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
