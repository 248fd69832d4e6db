// Haptic pulses as SDL rumble: a haptic device with rumble, else a game controller that can
// rumble, else nothing (desktops without a pad stay still).
#pragma once

#include "engine/Haptics.h"

#include <cstdint>

struct _SDL_Haptic;
struct _SDL_GameController;

namespace engine {
class Log;
}

namespace platform {

using engine::Log;

using engine::HapticPulse;
using engine::HapticsBackend;

struct Rumble {
    float strength = 0; // 0..1
    std::uint32_t milliseconds = 0;
};

class SdlHaptics final : public HapticsBackend {
public:
    SdlHaptics() = default;
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    // Looks for a device; logs which one it uses, if any.
    void open(Log& log);
    // A controller was plugged in (SDL_CONTROLLERDEVICEADDED); used when none is open yet.
    void deviceAdded(int joystickIndex, Log& log);
    bool hasDevice() const { return haptic_ || controller_; }
    void play(const HapticPulse& pulse) override;

    // How strong and long a pulse rumbles.
    static Rumble rumbleOf(const HapticPulse& pulse);

private:
    _SDL_Haptic* haptic_ = nullptr;
    _SDL_GameController* controller_ = nullptr;
    bool initialised_ = false;
};

} // namespace platform
