// Clip and particle players: what plays, since when.
#include "engine/ClipPlayer.h"

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/World.h"

#include <algorithm>

namespace engine {

// Playback here is bookkeeping on game time: starting a clip or effect stamps the current game
// seconds, and each isPlaying call works out from that stamp whether it still runs. Nothing ticks
// or fires at the end. Activation starts what the fields ask for, and a plain play is a crossFade
// of zero seconds.
void ClipPlayer::fields(FieldVisitor& v) {
    v.field("clips", clips);
    v.field("clipLength", clipLength);
    v.field("playOnActivate", playOnActivate);
}

void ClipPlayer::onActivate() {
    if (!playOnActivate.empty()) play(playOnActivate);
}

bool ClipPlayer::play(const std::string& clip) {
    return crossFade(clip, 0.0f);
}

bool ClipPlayer::crossFade(const std::string& clip, float fadeSeconds) {
    if (std::find(clips.begin(), clips.end(), clip) == clips.end()) {
        world().log().warning(object().path() + " has no clip \"" + clip + "\"");
        return false;
    }
    current_ = clip;
    fade_ = fadeSeconds;
    startedAt_ = time().gameSeconds;
    played.add(clip);
    return true;
}

void ClipPlayer::stop() {
    // The negative stamp is what isPlaying reads as stopped; current() goes on naming the last
    // clip.
    startedAt_ = -1.0;
}

bool ClipPlayer::isPlaying() const {
    return startedAt_ >= 0.0 && time().gameSeconds - startedAt_ < clipLength;
}

void ParticleEffect::fields(FieldVisitor& v) {
    v.field("playOnActivate", playOnActivate);
    v.field("duration", duration);
    v.field("simulationSpeed", simulationSpeed);
    v.field("color", color);
}

void ParticleEffect::onActivate() {
    if (playOnActivate) play();
}

void ParticleEffect::play() {
    playing_ = true;
    startedAt_ = time().gameSeconds;
    ++playCount;
}

bool ParticleEffect::isPlaying() const {
    // Speed scales the elapsed time: a duration of 1 at speed 2 ends after half a game second.
    return playing_ && (time().gameSeconds - startedAt_) * simulationSpeed < duration;
}

void playParticles(SceneObject& root) {
    for (ParticleEffect* effect : root.findAllInTree<ParticleEffect>(true)) effect->play();
}

} // namespace engine
