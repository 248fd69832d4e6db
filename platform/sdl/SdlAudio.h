// The audio device: SDL calls back for samples, the mixer fills them. Without a device the
// game runs silent and says so once in the log.
#pragma once

#include "platform/sdl/AudioMixer.h"

#include <cstdint>

namespace engine {
class Log;
class World;
} // namespace engine

namespace platform {

using engine::Log;
using engine::World;

class SdlAudio {
public:
    explicit SdlAudio(const Catalogue& catalogue) : mixer_(catalogue) {}
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False (after one log line) when there is no device; the game then runs silent.
    bool open(Log& log);
    bool isOpen() const { return device_ != 0; }
    // Once per frame: the players' news reaches the voices.
    void update(World& world);
    // The game went to the background or came back.
    void setPaused(bool paused);

    // Sample steps of sound made each frame: two or three milliseconds' work on a desktop, so
    // the music (some 16 million steps) starts within two seconds of the window opening.
    static constexpr std::size_t kPieceSteps = 150000;

private:
    static void callback(void* self, std::uint8_t* stream, int bytes);

    AudioMixer mixer_;
    std::uint32_t device_ = 0;
};

} // namespace platform
