// One run of the game from its data folder to its last line: opening, playing and saving
// are separate steps, so a platform that owns the frame loop (the browser's frame callback)
// can play the frames itself between the opening and the end.
#pragma once

#include "app/GameApp.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tools/Autoplay.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class StreamLog;
}

namespace farmstead {

class GameSession {
public:
    // Opens the data folder, the store, the world, the window (unless headless) and the first
    // scene. Null when the run cannot start, with the exit status in `status` (the reason is
    // said already).
    static std::unique_ptr<GameSession> start(const Options& options, const WindowOpener& openWindow,
                                              int& status);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Plays the run through on the window or the virtual clock; returns the window's status.
    int play();
    // Called after every frame: tells of a scene shown, and is true when the run must end on
    // a content error.
    bool afterFrame();
    // Saves and says what became of the save and the summary; returns the exit status.
    int finish(int playStatus);
    // The file the store writes is not where progress lasts (a browser that refuses its
    // storage): the run's last word on the save then says so instead of "saved".
    void progressNotKept(std::string why) { notKept_ = std::move(why); }

    engine::World& world() { return *world_; }
    GameWindow* window() { return window_.get(); }
    // The game seconds of a timed run (the headless default when none were given).
    double seconds() const;
    const Options& options() const { return options_; }
    // Looks at the world after every frame of the run (a report sampling it as it plays).
    std::function<void(engine::World&)> onFrame;

private:
    explicit GameSession(const Options& options) : options_(options) {}
    void out(const std::string& line);
    void err(const std::string& line);

    Options options_;
    std::filesystem::path storeFile_;
    engine::StreamLog* log_ = nullptr; // owned by the world
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<GameWindow> window_;
    platform::HeadlessPlatform headless_;
    Autoplay autoplay_;
    std::string lastScene_;
    std::string notKept_;
    bool firstLookDone_ = false; // a window run's whole content check, after its first frame
    bool firstLookFailed_ = false;
};

} // namespace farmstead
