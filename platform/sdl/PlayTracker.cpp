// A new play shows as a higher play count, of particles or of clips.
#include "platform/sdl/PlayTracker.h"

namespace platform {

using namespace engine;

// Keeps one start time per object, keyed by its address, with a handle beside it. When the handle
// no longer gives back that address, or the count differs, the time restarts at `now` and the
// result is 0.
double PlayTracker::since(const Handled& target, std::uint64_t plays, double now) {
    auto [it, fresh] = entries_.try_emplace(&target);
    Entry& e = it->second;
    if (fresh || e.target.getHandled() != &target || e.plays != plays) {
        e.target.setHandled(&target);
        e.plays = plays;
        e.startedAt = now;
    }
    return now - e.startedAt;
}

double PlayTracker::sinceParticlePlay(const ParticleEffect& effect, double now) {
    return since(effect, static_cast<std::uint64_t>(effect.playCount), now);
}

double PlayTracker::sinceClipPlay(const ClipPlayer& player, double now) {
    return since(player, player.played.total(), now);
}

void PlayTracker::prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A handle that no longer gives back its key means the entry has to go.
        if (it->second.target.getHandled() != it->first)
            it = entries_.erase(it);
        else
            ++it;
    }
}

} // namespace platform
