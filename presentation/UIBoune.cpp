// Every phase moves the scale from one size to another at a fixed rate, stepping at the end
// of each frame by the real frame time, and ends at the first step past its target.
#include "presentation/UIBoune.h"

#include "engine/FieldVisitor.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace farmstead {

using engine::vec3;

namespace {
// Absolute scales, not factors of startScale: a badge whose startScale is 2 shrinks to about 1 on
// its way to any of them.
const vec3 kSquash{0.9f, 1.2f, 0.9f};
const vec3 kStretch{1.1f, 0.9f, 1.1f};
const vec3 kSwell{1.1f, 1.1f, 1.1f};
} // namespace

// One phase, from `from` to `to` at `rate` per real second; written out in each sequence
// because a phase waits on frames of the sequence that runs it.
#define UIBOUNE_PHASE(resource, from, to, rate)                                                              \
    do {                                                                                                     \
        const vec3 phaseFrom = (from);                                                                       \
        const vec3 phaseTo = (to);                                                                           \
        float tb = 0.0f;                                                                                     \
        for (;;) {                                                                                           \
            if (!(resource)) co_return;                                                                      \
            tb += time().realFrameTime * (rate);                                                             \
            (resource)->transform().setLocalScale(engine::lerp(phaseFrom, phaseTo, tb));                     \
            co_await engine::waitEndOfFrame();                                                               \
            if (tb > 1.0f) break;                                                                            \
        }                                                                                                    \
    } while (false)

void UIBoune::fields(engine::FieldVisitor& v) {
    v.field("keepBounding", keepBounding);
    v.field("lightRay", lightRay);
    v.field("stableBiggerSmaller", stableBiggerSmaller);
}

void UIBoune::onCreate() {
    // Has to be read before onActivate() zeroes the scale, since the bounce loops would otherwise
    // rest at zero.
    startScale = transform().localScale();
}

void UIBoune::onActivate() {
    transform().setLocalScale(vec3(0.0f));
    // stableBiggerSmaller wins when both flags are set, and then the light ray is not lit.
    if (stableBiggerSmaller) {
        startSequence(StableBiggerSmallerEffect(1.5f, object()));
    } else if (!keepBounding) {
        Appear();
    } else {
        startSequence(KeepBouneEffect(3.5f, object()));
        if (lightRay) lightRay->setActive(true);
    }
}

void UIBoune::onDeactivate() {
    rest();
}

void UIBoune::rest() {
    // Sequences stop first, so no running phase can write another scale over the one set below.
    stopAllSequences();
    if (lightRay) lightRay->setActive(false);
    transform().setLocalScale(vec3(1.0f));
}

void UIBoune::Stop() {
    rest();
    setEnabled(false);
}

void UIBoune::Appear() {
    startSequence(AppearEffect(2.0f, object()));
}

engine::Sequence UIBoune::AppearEffect(float speed, engine::Ref<engine::SceneObject> _resource) {
    // Phases advance by a fraction, so speed 2 gives 6 per second: with frames of 0.02 s each step
    // adds 0.12, and the ninth, at 1.08, ends the phase.
    const float rate = 3.0f * speed;
    for (const vec3& goal : {kSquash, kStretch, vec3(1.0f)}) {
        // The phase reads the starting scale through _resource before its own check, and the
        // object may have gone during the last wait of the phase before.
        if (!_resource) co_return;
        // The starting scale is read once on entry to the phase, so the scales it writes do not
        // feed back into its own interpolation.
        UIBOUNE_PHASE(_resource, _resource->transform().localScale(), goal, rate);
    }
    co_await engine::waitSeconds(3.0);
    // The periodic bounce runs as a sequence of its own while this one ends; stopAllSequences() in
    // rest() covers both.
    startSequence(BouneEffect(2.5f, object()));
}

engine::Sequence UIBoune::BouneEffect(float speed, engine::Ref<engine::SceneObject> _resource) {
    for (;;) {
        // At the 2.5 that AppearEffect passes, a phase takes about 0.4 s, so the two bounces last
        // about 1.6 s before the rest.
        for (int twice = 0; twice < 2; ++twice) {
            UIBOUNE_PHASE(_resource, startScale, kSquash, speed);
            UIBOUNE_PHASE(_resource, kSquash, startScale, speed);
        }
        co_await engine::waitSeconds(3.0);
    }
}

engine::Sequence UIBoune::KeepBouneEffect(float speed, engine::Ref<engine::SceneObject> _resource) {
    for (;;) {
        // Both ends are fixed values rather than the current scale, so overshoot or rounding
        // cannot build up however long the loop runs.
        UIBOUNE_PHASE(_resource, startScale, kSquash, speed);
        UIBOUNE_PHASE(_resource, kSquash, startScale, speed);
    }
}

engine::Sequence UIBoune::StableBiggerSmallerEffect(float speed, engine::Ref<engine::SceneObject> _resource) {
    for (;;) {
        // At 1.5 each way takes about 0.67 s, so a full swell lasts about 1.33 s.
        UIBOUNE_PHASE(_resource, startScale, kSwell, speed);
        UIBOUNE_PHASE(_resource, kSwell, startScale, speed);
    }
}

#undef UIBOUNE_PHASE

} // namespace farmstead
