// The window platform: an SDL2 window with an OpenGL 3.3 core context (ES 3.0 features only),
// 60 frames a second, the scene and interface drawn from engine data, touch, mouse and
// keyboard fed to the pointer, buttons and joystick, sound through SDL audio and rumble
// through SDL haptics. Focus and minimising reach the game's focus and pause hooks.
#pragma once

#include "platform/sdl/Catalogue.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/PlayTracker.h"
#include "platform/sdl/PointerInput.h"
#include "platform/sdl/SceneDrawList.h"
#include "platform/sdl/UiDrawList.h"

#include "engine/Platform.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {
class World;
}

namespace platform {

using engine::World;

using engine::Platform;
using engine::vec2;

class FontAtlas;
class SceneRenderer;
class SdlAudio;
class SdlHaptics;
class UiRenderer;

struct SdlSettings {
    int width = 540; // window size in screen points; the canvas is fitted inside
    int height = 960;
    std::string fontFile;               // the interface font (a TrueType file)
    std::filesystem::path shaderFolder; // the folder of the window's shaders
    int samples = -1;                   // per pixel; -1: four on a graphics card, none in software
    std::string screenshotFile;         // written after `screenshotAfter` game seconds, then the run ends
    double screenshotAfter = 0.0;
    bool profile = false; // frame times and draw calls are kept for profileReport()
};

class SdlPlatform final : public Platform {
public:
    // Null with `error` set when the content's catalogue cannot be used (also reported to the
    // world as a content error, before any window opens), or there is no display, no OpenGL
    // 3.3, no font or a shader that does not compile; each message says which.
    static std::unique_ptr<SdlPlatform> open(World& world, const SdlSettings& settings, std::string& error);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void pollInput(World& world) override;
    void draw(World& world) override;

    // Frames until the window closes, `seconds` game seconds pass, the screenshot is written
    // or `stop` says so. While a screenshot is due every frame is 1/60 s of game time, however
    // long it took, so the picture is the same on every machine. Returns 0, or 1 when the
    // screenshot could not be written (failure() says why).
    int run(World& world, std::optional<double> seconds, const std::function<bool()>& stop);
    long framesDrawn() const { return framesDrawn_; }
    const std::string& failure() const { return failure_; }
    std::string profileReport() const { return stats_.report(); }

private:
    SdlPlatform(World& world, SdlSettings settings, Catalogue catalogue);
    bool start(std::string& error);
    bool createWindow(int samples);
    void destroyWindow();
    void openDevices();
    void prepareMeshes();
    void logFirstFrame();
    void handle(World& world, const SDL_Event& event);
    // The window's pixels now; the viewport, the interface's fit and the screenshot follow it.
    void readDrawableSize(World& world);
    vec2 windowToScreen(float x, float y) const;
    void setMinimised(World& world, bool minimised);

    World& world_;
    SdlSettings settings_;
    Catalogue catalogue_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<FontAtlas> font_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlHaptics> haptics_;
    SceneDrawList sceneList_;
    UiDrawList uiList_;
    PlayTracker plays_;
    PointerInput pointer_;
    FrameStats stats_;
    int drawableWidth_ = 1, drawableHeight_ = 1;
    bool quit_ = false;
    bool minimised_ = false;
    bool pauseDelivered_ = false;
    bool screenshotDue_ = false;
    bool screenshotTaken_ = false;
    bool firstFrameLogged_ = false;
    std::string screenshotError_;
    std::string meshError_; // the meshes' shader did not compile
    std::string failure_;
    double elapsed_ = 0.0;
    double busySeconds_ = 0.0; // how long a frame takes with its swap, smoothed
    long framesDrawn_ = 0;
    FrameSample sample_;
};

} // namespace platform
