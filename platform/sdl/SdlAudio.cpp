// SDL's audio thread only ever runs `mix`, under the device lock the frame loop also takes.
#include "platform/sdl/SdlAudio.h"

#include "engine/Log.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <cstring>
#include <string>

namespace platform {

using namespace engine;

namespace {

#ifdef __EMSCRIPTEN__
void quietenAlsa() { // a browser has no ALSA
}
#else
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {
}

// SDL reaches the sound card through ALSA, which prints a screen of its own errors on a
// machine without one; the game's one line saying it runs silent is all a player needs. ALSA
// is loaded by SDL at run time, so it is reached the same way, and only if it is there.
void quietenAlsa() {
    static const bool quiet = [] {
        // Never closed: SDL loads the same library, and the handler must last as long as it.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(&ignoreAlsaMessage) == 0;
    }();
    (void)quiet;
}
#endif

} // namespace

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::open(Log& log) {
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.info(std::string("no audio device (") + SDL_GetError() + "): the game runs silent");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = mixer_.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        log.info(std::string("no audio device (") + SDL_GetError() + "): the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Sounds are made a piece each frame from here on, so none holds up a frame, and none at
    // all without a device.
    mixer_.setPieceBudget(kPieceSteps);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::update(World& world) {
    if (!device_) return;
    // Outside the lock: the device keeps mixing while sounds are made.
    mixer_.makeSome();
    SDL_LockAudioDevice(device_);
    mixer_.update(world);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::setPaused(bool paused) {
    if (!device_) return;
    SDL_LockAudioDevice(device_);
    mixer_.setPaused(paused);
    SDL_UnlockAudioDevice(device_);
}

void SdlAudio::callback(void* self, std::uint8_t* stream, int bytes) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    auto* audio = static_cast<SdlAudio*>(self);
    audio->mixer_.mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

} // namespace platform
