// Voices follow their players: the clip a player plays now pauses, resumes, stops and changes
// volume with it; an effect it has played again since, and every one-shot, plays to its end
// over whatever the player does.
#include "platform/sdl/AudioMixer.h"

#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

using namespace engine;

AudioMixer::AudioMixer(const Catalogue& catalogue, int sampleRate)
    : catalogue_(&catalogue), synth_(catalogue, sampleRate) {
}

std::shared_ptr<const std::vector<float>> AudioMixer::sound(const std::string& clipName) {
    auto& slot = sounds_[clipName];
    if (slot) return slot;
    // A sound already begun is finished rather than started again.
    const auto begun =
        std::find_if(making_.begin(), making_.end(), [&](const Making& m) { return m.name == clipName; });
    if (begun != making_.end()) {
        begun->job.advance(SIZE_MAX);
        slot = std::make_shared<const std::vector<float>>(begun->job.take());
        making_.erase(begun);
    } else {
        slot = std::make_shared<const std::vector<float>>(synth_.synthesize(clipName));
    }
    return slot;
}

void AudioMixer::makeFirst(const std::string& clipName) {
    const auto begun =
        std::find_if(making_.begin(), making_.end(), [&](const Making& m) { return m.name == clipName; });
    if (begun == making_.begin() && begun != making_.end()) return;
    if (begun != making_.end()) {
        Making m = std::move(*begun);
        making_.erase(begun);
        making_.insert(making_.begin(), std::move(m));
    } else {
        making_.insert(making_.begin(), Making{clipName, synth_.start(clipName)});
    }
}

void AudioMixer::makeSome() {
    if (pieceBudget_ == 0) return;
    if (!queuedKnown_) {
        queuedKnown_ = true;
        for (const auto& entry : catalogue_->sounds()) {
            // Named, not bound: the browser build's compiler cannot capture a structured binding.
            const auto& name = entry.first;
            const bool queued =
                std::any_of(making_.begin(), making_.end(), [&](const Making& m) { return m.name == name; });
            if (!sounds_.count(name) && !queued) making_.push_back(Making{name, synth_.start(name)});
        }
    }
    std::size_t budget = pieceBudget_;
    while (!making_.empty() && budget > 0) {
        Making& m = making_.front();
        const std::size_t left = m.job.stepsLeft();
        if (!m.job.advance(budget)) return;
        sounds_[m.name] = std::make_shared<const std::vector<float>>(m.job.take());
        making_.erase(making_.begin());
        budget = budget > left ? budget - left : 0;
    }
}

AudioMixer::Voice* AudioMixer::ownVoice(const AudioPlayer* owner) {
    for (Voice& v : voices_)
        if (v.owner == owner) return &v;
    return nullptr;
}

void AudioMixer::stopOwnVoice(const AudioPlayer* owner) {
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == owner; }),
        voices_.end());
}

// True when a voice of `volume` may start: there is room, or the quietest effect gave way.
bool AudioMixer::makeRoom(float volume) {
    if (voices_.size() < kMaxVoices) return true;
    auto quietest = voices_.end();
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (it->loop) continue;
        if (quietest == voices_.end() || it->volume < quietest->volume ||
            (it->volume == quietest->volume && it->serial < quietest->serial))
            quietest = it;
    }
    // Among as many voices a quieter newcomer would not be missed.
    if (quietest == voices_.end() || quietest->volume > volume) return false;
    voices_.erase(quietest);
    return true;
}

void AudioMixer::start(const PlayRecord& record, const AudioPlayer* owner, bool loop) {
    if (!record.clip) return;
    if (owner) {
        // A loop played again starts over; an effect played again lets the last one ring out.
        if (loop) {
            stopOwnVoice(owner);
        } else {
            for (Voice& v : voices_)
                if (v.owner == owner) v.owner = nullptr;
        }
    }
    Voice v;
    v.volume = std::isfinite(record.volume) ? std::clamp(record.volume, 0.0f, 1.0f) : 0.0f;
    // A loop outranks every effect: it takes the quietest one's place, or sounds beyond the cap
    // when only loops are left.
    if (!makeRoom(loop ? 2.0f : v.volume) && !loop) return;
    const std::string& name = record.clip->name;
    if (loop && pieceBudget_ > 0 && !sounds_.count(name)) {
        v.waitingFor = name;
        makeFirst(name);
    } else {
        v.samples = sound(name);
    }
    v.rate = std::isfinite(record.pitch) ? std::clamp(record.pitch, 0.1f, 4.0f) : 1.0f;
    v.loop = loop;
    v.owner = owner;
    v.serial = ++serial_;
    voices_.push_back(std::move(v));
}

void AudioMixer::update(World& world) {
    for (Voice& v : voices_) {
        if (v.waitingFor.empty()) continue;
        if (auto it = sounds_.find(v.waitingFor); it != sounds_.end()) {
            v.samples = it->second;
            v.position = 0.0;
            v.waitingFor.clear();
        }
    }
    for (auto& [ptr, t] : tracked_) t.live = false;
    const double now = world.time().realSeconds;
    world.forEachLiveObject([&](SceneObject& object) {
        for (AudioPlayer* player : object.getComponents<AudioPlayer>()) {
            auto [it, fresh] = tracked_.try_emplace(player);
            Tracked& t = it->second;
            if (!fresh && t.player.get() != player) t = Tracked{}; // a new player where an old one was
            t.player = Ref<AudioPlayer>(player);
            t.live = true;
            // Plays are numbered by the player's count of all it started; those older than the
            // ones it still keeps are gone unheard (more in one frame than the mixer voices).
            const RecentList<PlayRecord>& history = player->history;
            const std::uint64_t firstKept = history.total() - history.size();
            if (t.seen > history.total()) t.seen = history.total();
            if (t.seen < firstKept) t.seen = firstKept;
            // Every fresh play sounds, the player's own as much as its one-shots; of a looping
            // player's plays only the last counts, as the loop restarts with each.
            const PlayRecord* own = nullptr;
            for (std::uint64_t n = t.seen; n < history.total(); ++n) {
                const PlayRecord& r = history[static_cast<std::size_t>(n - firstKept)];
                const bool fresh = now - r.at <= kStaleSeconds;
                if (r.oneShot) {
                    if (fresh) start(r, nullptr, false);
                } else if (player->loop) {
                    own = &r;
                } else if (fresh) {
                    start(r, player, false);
                }
            }
            t.seen = history.total();
            if (own) start(*own, player, true);

            const bool live = player->isActivated();
            if (!live || (!player->isPlaying() && !player->isPaused())) {
                stopOwnVoice(player);
            } else if (Voice* v = ownVoice(player)) {
                v->paused = player->isPaused();
                v->volume = std::isfinite(player->volume) ? std::clamp(player->volume, 0.0f, 1.0f) : 0.0f;
                v->loop = player->loop;
            }
        }
    });
    // Players that are gone take their own clip with them.
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (!it->second.live) {
            stopOwnVoice(it->first);
            it = tracked_.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioMixer::mix(float* out, int frames) {
    if (paused_ || frames <= 0) return;
    for (Voice& v : voices_) {
        if (v.paused || !v.samples || v.samples->empty()) continue;
        const std::vector<float>& s = *v.samples;
        const double size = static_cast<double>(s.size());
        for (int i = 0; i < frames; ++i) {
            if (v.position >= size) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, size);
            }
            const auto i0 = static_cast<std::size_t>(v.position);
            const std::size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
            const float frac = static_cast<float>(v.position - static_cast<double>(i0));
            const float value = (s[i0] + (s[i1] - s[i0]) * frac) * v.volume;
            out[2 * i] += value;
            out[2 * i + 1] += value;
            v.position += v.rate;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return !v.loop && v.waitingFor.empty() &&
                                            (!v.samples ||
                                             v.position >= static_cast<double>(v.samples->size()));
                                 }),
                  voices_.end());
    limit(out, frames);
}

// Many sounds landing at once add up past what the device takes. Rather than flattening each
// peak (which crackles), the whole mix is turned down: the gain each frame needs is known for
// the block, the gain glides down to it over a few milliseconds before it is needed and back up
// slowly after, so the sounds keep their shape and only get quieter together.
void AudioMixer::limit(float* out, int frames) {
    const float rate = static_cast<float>(synth_.sampleRate());
    const float fallPerFrame = 1.0f / std::max(1.0f, rate * 0.003f);
    const float risePerFrame = 1.0f - std::exp(-1.0f / std::max(1.0f, rate * 0.15f));
    if (needed_.size() < static_cast<std::size_t>(frames)) needed_.resize(static_cast<std::size_t>(frames));
    // Backwards: each frame needs its own gain and, ahead of a louder frame, a little less
    // than the gain that frame needs, so the fall is a glide.
    float ahead = 1.0f;
    for (int i = frames - 1; i >= 0; --i) {
        const float peak = std::max(std::abs(out[2 * i]), std::abs(out[2 * i + 1]));
        const float own = peak > kCeiling ? kCeiling / peak : 1.0f;
        ahead = std::min(own, ahead + fallPerFrame);
        needed_[static_cast<std::size_t>(i)] = ahead;
    }
    for (int i = 0; i < frames; ++i) {
        gain_ = std::min(needed_[static_cast<std::size_t>(i)], gain_ + (1.0f - gain_) * risePerFrame);
        for (int c = 0; c < 2; ++c) {
            float& x = out[2 * i + c];
            x *= gain_;
            // Only a frame loud from the block's first sample on can still be above the
            // ceiling; a soft knee takes it under 1.
            const float a = std::abs(x);
            if (a > kCeiling)
                x = std::copysign(
                    kCeiling + (1.0f - kCeiling) * std::tanh((a - kCeiling) / (1.0f - kCeiling)), x);
        }
    }
}

} // namespace platform
