// The window loop: events at the start of the world's frame, drawing and the swap at its end,
// then a sleep to hold 60 frames a second when the swap does not wait for the display.
#include "platform/sdl/SdlPlatform.h"

#include "platform/sdl/CanvasFit.h"
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/GlDriverWarmup.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/Screenshot.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/StartClock.h"
#include "platform/sdl/UiRenderer.h"

#include "engine/Camera.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

#ifndef __EMSCRIPTEN__
#include <atomic>
#include <latch>
#include <thread>
#endif

namespace platform {

using namespace engine;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Frames that take this long on average need no sleep to hold 60 a second.
constexpr double kBusySeconds = 0.015;
// A glyph's field takes about a millisecond on a desktop.
constexpr int kGlyphsAheadPerFrame = 2;

double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

SdlPlatform::SdlPlatform(World& world, SdlSettings settings, Catalogue catalogue)
    : world_(world), settings_(std::move(settings)), catalogue_(std::move(catalogue)), uiList_(catalogue_) {
}

std::unique_ptr<SdlPlatform> SdlPlatform::open(World& world, const SdlSettings& settings,
                                               std::string& error) {
    // The catalogue is content: a fault in it is the content's, found before a window opens.
    auto catalogue = Catalogue::load(world.contentRoot(), error);
    if (!catalogue) {
        world.reportContentError(error);
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> p(new SdlPlatform(world, settings, std::move(*catalogue)));
    if (!p->start(error)) return nullptr;
    return p;
}

bool SdlPlatform::start(std::string& error) {
    const std::filesystem::path& shaders = settings_.shaderFolder;

#ifndef __EMSCRIPTEN__
    // While the display and the window open, a worker reads the font and draws glyphs into the
    // atlas, the game's name first (the loading screen shows it), then plain text's, until the
    // atlas is first sent to the graphics card: its one job. Whatever it did not reach is drawn
    // when first used, as ever. (The browser has one thread: there the font is read in turn.)
    std::string fontError;
    std::latch fontRead(1);
    std::atomic<bool> enoughGlyphs = false;
    std::jthread glyphs([this, &fontError, &fontRead, &enoughGlyphs, title = catalogue_.windowTitle()] {
        font_ = FontAtlas::load(settings_.fontFile, fontError);
        fontRead.count_down();
        if (!font_) return;
        font_->bakeText(title);
        font_->bakeUpTo(U'~', enoughGlyphs);
    });
    // Leaving early (no display, no window) stops the worker before it is joined.
    struct StopBaking {
        std::atomic<bool>& stop;
        ~StopBaking() { stop = true; }
    } stopBaking{enoughGlyphs};
#endif

    // SDL would try every kind of display and each failure prints lines of its own (Wayland's
    // about XDG_RUNTIME_DIR): without a display named, the game's own message is enough. A
    // driver asked for by name is always tried.
#ifndef __EMSCRIPTEN__
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    const bool named = set("SDL_VIDEODRIVER"), hasX11 = set("DISPLAY"), hasWayland = set("WAYLAND_DISPLAY");
    if (!named && !hasX11 && !hasWayland) {
        error = "cannot open a window, there is no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                "run with --headless to play without one";
        return false;
    }
    if (!named && !hasWayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // On X11 SDL reaches OpenGL through GLX unless told otherwise, as the display opens. Through
    // EGL, which Mesa and today's drivers offer on X11 too, the same OpenGL 3.3 core window opens
    // in about three quarters of the time (a software renderer's: 57 ms instead of 75), and the
    // loading screen waits for it. Where EGL gives no such window, GLX still does; a player's
    // own SDL_VIDEO_X11_FORCE_EGL decides over both.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // The driver loads while SDL connects to the display, until the window has its context.
    std::optional<GlDriverWarmup> warmup;
    if (hasX11 && (named ? std::string_view(std::getenv("SDL_VIDEODRIVER")) == "x11" : !hasWayland))
        warmup.emplace();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window, there is no display (") + SDL_GetError() +
                "); run with --headless to play without one";
        return false;
    }
    // Without a display SDL falls back to drawing off screen, where nobody would see the game;
    // that only counts when asked for by name (SDL_VIDEODRIVER=offscreen).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error =
            "cannot open a window, there is no display (DISPLAY and WAYLAND_DISPLAY are unset or unusable); "
            "run with --headless to play without one";
        return false;
    }
#else
    // In a browser page the canvas is the display.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot draw on the page (") + SDL_GetError() + ")";
        return false;
    }
#endif
#ifdef __EMSCRIPTEN__
    font_ = FontAtlas::load(settings_.fontFile, error);
    if (!font_) return false;
#endif

    // Four samples smooth the figures' edges on a graphics card. A software renderer (Mesa's
    // llvmpipe, as in CI) would spend a third of its frame on them and miss 60 frames a
    // second, so it does without, unless the settings ask for a number of samples.
    const int askedSamples = settings_.samples >= 0 ? std::clamp(settings_.samples, 0, 16) : -1;
#ifndef __EMSCRIPTEN__
    bool opened = createWindow(askedSamples > 0 ? askedSamples : 0);
    if (!opened && driver == "x11" && SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) {
        // SDL picks EGL or GLX as the display opens, so trying GLX means opening it again.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && createWindow(askedSamples > 0 ? askedSamples : 0);
    }
#else
    const bool opened = createWindow(askedSamples > 0 ? askedSamples : 0);
#endif
    if (!opened) {
        error = std::string("cannot open a window with OpenGL 3.3 (") + SDL_GetError() +
                "); run with --headless to play without one";
        return false;
    }
#ifndef __EMSCRIPTEN__
    warmup.reset();
    fontRead.wait();
    if (!font_) {
        error = fontError;
        return false;
    }
#endif
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string rendererName = renderer ? renderer : "an unknown renderer";
    const bool software = rendererName.find("llvmpipe") != std::string::npos ||
                          rendererName.find("softpipe") != std::string::npos ||
                          rendererName.find("Software") != std::string::npos;
    if (askedSamples < 0 && !software) {
        destroyWindow();
        if (!createWindow(4)) {
            error = std::string("cannot open a window with OpenGL 3.3 (") + SDL_GetError() +
                    "); run with --headless to play without one";
            return false;
        }
    }
    SDL_ShowWindow(window_);
    if (epoxy_gl_version() < 33) {
        error = "the display's OpenGL is older than 3.3; run with --headless to play without a window";
        return false;
    }
    // Screenshots run as fast as frames draw; play waits for the display.
    SDL_GL_SetSwapInterval(settings_.screenshotFile.empty() ? 1 : 0);

    scene_ = std::make_unique<SceneRenderer>();
    if (!scene_->init(shaders, error)) return false;
#ifdef __EMSCRIPTEN__
    // The page's own loop does not end a run over a shader, so there every shader is compiled now.
    if (!scene_->prepareMeshes(error)) return false;
#endif
#ifndef __EMSCRIPTEN__
    enoughGlyphs = true;
    glyphs.join();
#endif
    ui_ = std::make_unique<UiRenderer>();
    if (!ui_->init(shaders, *font_, catalogue_, error)) return false;

    GLint samples = 0;
#ifndef __EMSCRIPTEN__
    const bool egl = driver == "wayland" ||
                     (driver == "x11" && SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE));
#else
    const bool egl = false;
#endif
    glGetIntegerv(GL_SAMPLES, &samples);
    world_.log().info("window: OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                      std::to_string(epoxy_gl_version() % 10) + " on " + rendererName + ", " +
                      std::to_string(samples) + " samples per pixel" + (egl ? ", through EGL" : ""));
    screenshotDue_ = !settings_.screenshotFile.empty();
    readDrawableSize(world_);
    return true;
}

// The sound card and the rumble wait until the first frame is on screen: opening them is a few
// milliseconds the loading screen need not wait for, and nothing sounds or shakes before it.
void SdlPlatform::openDevices() {
    if (audio_) return;
    audio_ = std::make_unique<SdlAudio>(catalogue_);
    audio_->open(world_.log());
    audio_->setPaused(minimised_);
    haptics_ = std::make_unique<SdlHaptics>();
    haptics_->open(world_.log());
    world_.haptics().setBackend(haptics_.get());
}

bool SdlPlatform::createWindow(int samples) {
    // Hidden until the renderer is known, so a second try does not flash on screen.
    for (int tries : {samples, 0}) {
#ifdef __EMSCRIPTEN__
        // A browser's WebGL 2 is OpenGL ES 3.0; the page lays the canvas out, so the window
        // takes the size it is given rather than following the browser's.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        constexpr Uint32 resizable = 0;
#else
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        constexpr Uint32 resizable = SDL_WINDOW_RESIZABLE;
#endif
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, tries > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, tries);
        window_ =
            SDL_CreateWindow(catalogue_.windowTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(settings_.width, 64), std::max(settings_.height, 64),
                             SDL_WINDOW_OPENGL | resizable | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (context_) return true;
        destroyWindow();
        if (tries == 0) break;
    }
    return false;
}

void SdlPlatform::destroyWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

SdlPlatform::~SdlPlatform() {
    if (haptics_) world_.haptics().setBackend(nullptr);
    audio_.reset();
    haptics_.reset();
    // GL objects go while their context is still current.
    ui_.reset();
    scene_.reset();
    destroyWindow();
    SDL_Quit();
}

void SdlPlatform::readDrawableSize(World& world) {
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    // A window being dragged to nothing still has a pixel, so no shape divides by zero.
    drawableWidth_ = std::max(drawableWidth_, 1);
    drawableHeight_ = std::max(drawableHeight_, 1);
    world.screen() = {drawableWidth_, drawableHeight_};
}

vec2 SdlPlatform::windowToScreen(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(std::max(w, 1));
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(std::max(h, 1));
    // SDL counts from the top; the engine from the bottom.
    return {x * sx, static_cast<float>(drawableHeight_) - y * sy};
}

void SdlPlatform::setMinimised(World& world, bool minimised) {
    if (minimised == minimised_) return;
    minimised_ = minimised;
    pauseDelivered_ = false;
    if (minimised) pointer_.cancelAll(world);
    world.applicationPause(minimised);
    if (audio_) audio_->setPaused(minimised);
}

void SdlPlatform::handle(World& world, const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        quit_ = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        setMinimised(world, true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        setMinimised(world, false);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            world.applicationFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            pointer_.cancelAll(world);
            world.applicationFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            setMinimised(world, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            setMinimised(world, false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Presses that follow in the same batch of events land on the new shape.
            readDrawableSize(world);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            SDL_CaptureMouse(SDL_TRUE);
            pointer_.press(world, PointerInput::kMouse,
                           windowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            pointer_.move(world, PointerInput::kMouse,
                          windowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            SDL_CaptureMouse(SDL_FALSE);
            pointer_.release(world, PointerInput::kMouse,
                             windowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Fingers come in window fractions from the top left.
        const vec2 at(e.tfinger.x * static_cast<float>(drawableWidth_),
                      (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight_));
        const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN)
            pointer_.press(world, id, at);
        else if (e.type == SDL_FINGERMOTION)
            pointer_.move(world, id, at);
        else
            pointer_.release(world, id, at);
        break;
    }
    case SDL_KEYDOWN:
        if (!e.key.repeat) world.input().keysDown.insert(keyName(e.key.keysym.sym));
        break;
    case SDL_KEYUP:
        world.input().keysDown.erase(keyName(e.key.keysym.sym));
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (haptics_) haptics_->deviceAdded(e.cdevice.which, world.log());
        break;
    default:
        break;
    }
}

void SdlPlatform::pollInput(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(world, e);
    readDrawableSize(world);
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const auto down = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
    const vec2 direction(down(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - down(SDL_SCANCODE_LEFT, SDL_SCANCODE_A),
                         down(SDL_SCANCODE_UP, SDL_SCANCODE_W) - down(SDL_SCANCODE_DOWN, SDL_SCANCODE_S));
    pointer_.keyboard(world, direction);
}

void SdlPlatform::draw(World& world) {
    const double start = nowSeconds();
    if (minimised_) {
        openDevices();
        audio_->update(world);
        pauseDelivered_ = true;
        return;
    }
    const int w = std::max(drawableWidth_, 1), h = std::max(drawableHeight_, 1);
    glViewport(0, 0, w, h);
    int calls = 0;
    Camera* camera = Camera::main(world);
    const CameraView view = camera ? CameraView::of(*camera, w, h) : CameraView{};
    // A screenshot run pictures one frame: every frame before it is played and gathered, so
    // effects are as far along as on screen, but only the last ones are rendered, which on a
    // software renderer is most of the run's time.
    const bool rendered = !screenshotDue_ || elapsed_ + 2.0 * kFrameSeconds >= settings_.screenshotAfter;
    if (camera) {
        sceneList_.gather(world, view, plays_, catalogue_);
        if (rendered && sceneList_.instanceCount() > 0) prepareMeshes();
        if (rendered) calls += scene_->draw(sceneList_, view, camera->background);
    } else {
        sceneList_.clear();
        glClearColor(0.2f, 0.22f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    uiList_.clear();
    if (camera) uiList_.gatherWorldLabels(sceneList_.labels, view, *font_);
    const CanvasFit fit = CanvasFit::forScreen(w, h);
    uiList_.gatherCanvases(world, fit, *font_, plays_, pointer_.heldButton(), world.findFirst<Joystick>());
    if (rendered) calls += ui_->draw(uiList_, vec2(static_cast<float>(w), static_cast<float>(h)));
    if (world.time().frames % 120 == 0) plays_.prune();

    std::optional<Screenshot> shot;
    if (screenshotDue_ && elapsed_ + 1e-9 >= settings_.screenshotAfter) {
        screenshotDue_ = false;
        shot = Screenshot::capture(w, h);
    }
    if (rendered) SDL_GL_SwapWindow(window_);
    if (rendered && !firstFrameLogged_) {
        firstFrameLogged_ = true;
        logFirstFrame();
    }
    // What can wait until the frame is on screen: the picture's file, the devices, the sounds
    // played this frame (and the next piece of those still being made).
    if (shot && shot->save(settings_.screenshotFile, screenshotError_)) screenshotTaken_ = true;
    prepareMeshes();
    openDevices();
    audio_->update(world);
    // Glyphs no text has needed yet are drawn a couple a frame, once this frame is on screen, so
    // a scene full of new text later does not stall on them all at once.
    if (!screenshotTaken_) font_->bakeAhead(kGlyphsAheadPerFrame);
    ++framesDrawn_;
    sample_.drawMs = (nowSeconds() - start) * 1000.0;
    sample_.drawCalls = calls;
    sample_.instances = sceneList_.instanceCount() + uiList_.quads().size();
}

// The meshes' shader is the largest to compile, and the loading screen draws no mesh: it is
// compiled once the first frame is on screen, or as soon as a frame has meshes. A shader that
// does not compile ends the run as it would have at the start.
void SdlPlatform::prepareMeshes() {
    if (scene_->meshesReady() || !meshError_.empty()) return;
    scene_->prepareMeshes(meshError_);
}

// The time a player waits for something on screen after starting the game; bench/first-frame.sh
// reads this line.
void SdlPlatform::logFirstFrame() {
    // The swap hands the frame over; finishing it is what puts it on screen.
    glFinish();
    const double sinceMain = StartClock::msSinceMain();
    const auto sinceStart = StartClock::msSinceProcessStart();
    const auto ms = [](double v) { return std::to_string(static_cast<long>(v + 0.5)); };
    if (sinceStart)
        world_.log().info("window: first frame on screen " + ms(*sinceStart) +
                          " ms after the process started (its start time in /proc/self/stat, in whole clock "
                          "ticks), " +
                          ms(sinceMain) + " ms after main began");
    else
        world_.log().info("window: first frame on screen " + ms(sinceMain) + " ms after main began");
}

int SdlPlatform::run(World& world, std::optional<double> seconds, const std::function<bool()>& stop) {
    const bool fixedStep = !settings_.screenshotFile.empty();
    double last = nowSeconds();
    double due = last; // when the next frame should start, on a steady 60 a second
    while (!quit_) {
        if (minimised_ && pauseDelivered_) {
            // In the background nothing runs; wait for the window to come back.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 200)) handle(world, e);
            last = nowSeconds();
            continue;
        }
        const double frameStart = nowSeconds();
        const double dt = fixedStep ? kFrameSeconds : std::clamp(frameStart - last, 0.0, 0.25);
        last = frameStart;
        elapsed_ += dt;
        sample_ = FrameSample{};
        world.frame(static_cast<float>(dt));
        const double frameEnd = nowSeconds();
        if (settings_.profile && !minimised_) {
            sample_.updateMs = std::max(0.0, (frameEnd - frameStart) * 1000.0 - sample_.drawMs);
            stats_.add(world.activeScene().name(), sample_);
        }
        if (stop && stop()) break;
        if (!screenshotError_.empty() || !meshError_.empty()) {
            failure_ = !meshError_.empty() ? meshError_ : screenshotError_;
            return 1;
        }
        if (screenshotTaken_) break;
        if (seconds && elapsed_ + 1e-9 >= *seconds) break;
        if (!fixedStep) {
            // Hold 60 frames a second. A frame that, swap included, already takes a 60th of a
            // second is either waiting for the display (vsync) or as fast as it gets: no sleep.
            // Otherwise (no vsync, as under Xvfb, or a faster display) sleep to a steady schedule;
            // a frame that ran late moves the schedule, it is not caught up.
            busySeconds_ += (frameEnd - frameStart - busySeconds_) * 0.1;
            due += kFrameSeconds;
            const double now = nowSeconds();
            if (due < now - kFrameSeconds || busySeconds_ > kBusySeconds)
                due = now;
            else if (due > now)
                SDL_Delay(static_cast<Uint32>((due - now) * 1000.0));
        }
    }
    if (settings_.profile) std::cout << stats_.report();
    if (screenshotDue_ && !quit_) {
        std::ostringstream why;
        why << "no screenshot was written: the run ended after " << elapsed_ << " s, before the "
            << settings_.screenshotAfter << " s it was due";
        failure_ = why.str();
        return 1;
    }
    return 0;
}

} // namespace platform
