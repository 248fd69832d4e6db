// Shakes an interface element in place: a jitter of its anchored position that dies away
// over the shake, on real time so it also plays while the game is paused.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class UiRect;

class UiShake : public Component {
public:
    // Reference units of the 1080 x 1920 canvas at the start of a shake.
    float amplitude = 14.0f;
    // New jitter offsets per second.
    float frequency = 30.0f;

    void fields(FieldVisitor& v) override;
    std::string checkContent() const override;
    void onDeactivate() override;

    // Shakes for `seconds` of real time from now; a shake under way starts its time again
    // from the same rest position. Nothing happens on an inactive element.
    void shake(float seconds);
    bool isShaking() const { return shaking_; }

private:
    Sequence shakeRoutine();
    void restore();

    SequenceHandle routine_;
    bool shaking_ = false;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    vec3 home_{0, 0, 0};
    bool reportedBadDuration_ = false;
    bool reportedNoRect_ = false;
};

} // namespace engine
