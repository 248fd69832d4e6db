// Pulses map to rumble strength and length; presets to fixed short taps.
#include "platform/sdl/SdlHaptics.h"

#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

using namespace engine;

// Devices close before the subsystems they came from. The flag keeps SDL_QuitSubSystem from
// running when open() was never called or failed.
SdlHaptics::~SdlHaptics() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (controller_) SDL_GameControllerClose(controller_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::open(Log& log) {
    // SDL counts subsystem starts, so a repeated open() must not add one: the destructor quits
    // just once.
    if (!initialised_) {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) return;
        initialised_ = true;
    }
    // The first device that passes all three rumble checks wins, and controllers are tried only
    // when none does.
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
            log.info(std::string("vibration through ") +
                     (SDL_HapticName(i) ? SDL_HapticName(i) : "a haptic device"));
        } else if (h) {
            // Opened but unable to rumble: closed here, since nothing keeps the handle.
            SDL_HapticClose(h);
        }
    }
    for (int i = 0; i < SDL_NumJoysticks() && !hasDevice(); ++i) deviceAdded(i, log);
}

void SdlHaptics::deviceAdded(int joystickIndex, Log& log) {
    // The first device found stays in use; a controller plugged in later is ignored while there is
    // one.
    if (!initialised_ || hasDevice() || !SDL_IsGameController(joystickIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(joystickIndex);
    if (!c) return;
    if (SDL_GameControllerHasRumble(c) == SDL_TRUE) {
        controller_ = c;
        const char* name = SDL_GameControllerName(c);
        log.info(std::string("vibration through ") + (name ? name : "a game controller"));
    } else {
        SDL_GameControllerClose(c);
    }
}

Rumble SdlHaptics::rumbleOf(const HapticPulse& pulse) {
    if (pulse.preset) {
        switch (pulse.kind) {
        case HapticPreset::Selection:
            return {0.25f, 20};
        case HapticPreset::Success:
            return {0.5f, 90};
        case HapticPreset::SoftImpact:
            return {0.4f, 40};
        case HapticPreset::RigidImpact:
            return {0.8f, 60};
        }
        // A kind outside the four gives zero milliseconds, which play() skips.
        return {};
    }
    // A phone's weakest tap is still felt; a pad needs a floor to turn at all.
    const float amplitude = std::isfinite(pulse.amplitude) ? std::clamp(pulse.amplitude, 0.0f, 1.0f) : 0.0f;
    // NaN would pass through clamp, so it is caught first; it and infinity count as zero, which
    // means no rumble.
    const float seconds = std::isfinite(pulse.duration) ? std::clamp(pulse.duration, 0.0f, 2.0f) : 0.0f;
    if (amplitude <= 0.0f || seconds <= 0.0f) return {};
    // An amplitude of 0.05 for 0.004 s becomes 0.15 for 10 ms, while 0.5 for 0.25 s stays 0.5 for
    // 250 ms.
    return {std::max(amplitude, 0.15f), static_cast<std::uint32_t>(std::max(seconds * 1000.0f, 10.0f))};
}

void SdlHaptics::play(const HapticPulse& pulse) {
    const Rumble r = rumbleOf(pulse);
    if (r.milliseconds == 0) return;
    if (haptic_) {
        SDL_HapticRumblePlay(haptic_, r.strength, r.milliseconds);
    } else if (controller_) {
        // SDL takes motor strength as 16 bits: 0.5 becomes 32767 and 1 becomes 65535, so strength
        // must stay within 0..1 to fit. Both motors get the same level.
        const auto level = static_cast<Uint16>(r.strength * 65535.0f);
        SDL_GameControllerRumble(controller_, level, level, r.milliseconds);
    }
}

} // namespace platform
