// Plays named clips on an object (the cloud curtain, button pops). The platform poses what
// it names; tests read which clip played and when.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RecentList.h"

#include <string>
#include <vector>

namespace engine {

class ClipPlayer : public Component {
public:
    std::vector<std::string> clips;
    float clipLength = 1.0f; // seconds every clip of this player lasts
    std::string playOnActivate;

    void fields(FieldVisitor& v) override;
    void onActivate() override;

    // False (and nothing changes) when the player has no such clip.
    bool play(const std::string& clip);
    bool crossFade(const std::string& clip, float fadeSeconds = 0.3f);
    void stop();
    bool isPlaying() const;
    bool isPlaying(const std::string& clip) const { return isPlaying() && current_ == clip; }
    const std::string& current() const { return current_; }
    float fade() const { return fade_; }
    // The latest clips started, oldest first; `played.total()` counts every start, which is
    // how the platform tells a clip played again from one still playing.
    static constexpr std::size_t kHistoryLength = 16;
    RecentList<std::string> played{kHistoryLength};

private:
    std::string current_;
    double startedAt_ = -1.0;
    float fade_ = 0.0f;
};

class ParticleEffect : public Component {
public:
    bool playOnActivate = true;
    float duration = 1.0f;
    float simulationSpeed = 1.0f;
    Color color{1, 1, 1, 1};

    void fields(FieldVisitor& v) override;
    void onActivate() override;
    void play();
    void stop() { playing_ = false; }
    bool isPlaying() const;
    int playCount = 0;

private:
    bool playing_ = false;
    double startedAt_ = 0.0;
};

class SceneObject;
// Plays every particle effect on the object and below it.
void playParticles(SceneObject& root);

} // namespace engine
