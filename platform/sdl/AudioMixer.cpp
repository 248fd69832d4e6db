// Voices follow their players: a player's own clip pauses, resumes, stops and changes volume
// with it; one-shots play to their end over whatever the player does.
#include "platform/sdl/AudioMixer.h"

#include "engine/SceneObject.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace engine;

AudioMixer::AudioMixer(const Catalogue& catalogue, int sampleRate)
    : catalogue_(&catalogue), synth_(catalogue, sampleRate) {
}

void AudioMixer::prepareKnownClips() {
    for (const auto& [name, recipe] : catalogue_->sounds()) sound(name);
}

std::shared_ptr<const std::vector<float>> AudioMixer::sound(const std::string& clipName) {
    auto& slot = sounds_[clipName];
    if (!slot) slot = std::make_shared<const std::vector<float>>(synth_.synthesize(clipName));
    return slot;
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

void AudioMixer::start(const PlayRecord& record, const AudioPlayer* owner, bool loop) {
    if (!record.clip) return;
    if (owner) stopOwnVoice(owner);
    if (voices_.size() >= kMaxVoices) {
        // The oldest one-shot gives way; a crowd of blips is not worth more.
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.owner; });
        if (oldest == voices_.end()) return;
        voices_.erase(oldest);
    }
    Voice v;
    v.samples = sound(record.clip->name);
    v.rate = std::isfinite(record.pitch) ? std::clamp(record.pitch, 0.1f, 4.0f) : 1.0f;
    v.volume = std::isfinite(record.volume) ? std::clamp(record.volume, 0.0f, 1.0f) : 0.0f;
    v.loop = loop;
    v.owner = owner;
    voices_.push_back(std::move(v));
}

void AudioMixer::update(World& world) {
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
            // Of the player's own plays only the last counts; one-shots all sound.
            const PlayRecord* own = nullptr;
            for (std::uint64_t n = t.seen; n < history.total(); ++n) {
                const PlayRecord& r = history[static_cast<std::size_t>(n - firstKept)];
                if (r.oneShot) {
                    if (now - r.at <= kStaleSeconds) start(r, nullptr, false);
                } else {
                    own = &r;
                }
            }
            t.seen = history.total();
            if (own && (player->loop || now - own->at <= kStaleSeconds)) start(*own, player, player->loop);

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
                                     return !v.loop && (!v.samples ||
                                                        v.position >= static_cast<double>(v.samples->size()));
                                 }),
                  voices_.end());
    // A soft knee instead of hard clipping when many sounds land at once.
    for (int i = 0; i < 2 * frames; ++i) {
        const float x = out[i];
        const float a = std::abs(x);
        if (a > 0.7f) out[i] = std::copysign(0.7f + 0.3f * std::tanh((a - 0.7f) / 0.3f), x);
    }
}

} // namespace platform
