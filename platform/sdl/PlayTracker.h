// When particle effects and clips started, as the platform saw them: the engine keeps only
// whether they still play, but a burst or a curtain sweep is drawn by how far along it is.
#pragma once

#include "engine/ClipPlayer.h"
#include "engine/Handle.h"

#include <cstdint>
#include <map>

namespace platform {

using engine::ClipPlayer;
using engine::Handled;
using engine::ParticleEffect;
using engine::RefBase;

class PlayTracker {
public:
    // Game seconds since the effect's latest play (0 on the frame it is first seen playing).
    double sinceParticlePlay(const ParticleEffect& effect, double now);
    double sinceClipPlay(const ClipPlayer& player, double now);
    // Forgets effects and players that are gone (once a frame).
    void prune();

private:
    struct Entry {
        RefBase target;
        std::uint64_t plays = 0;
        double startedAt = 0.0;
    };
    double since(const Handled& target, std::uint64_t plays, double now);

    std::map<const Handled*, Entry> entries_;
};

} // namespace platform
