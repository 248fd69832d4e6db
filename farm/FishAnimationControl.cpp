// The first clip starts at once, so no two fish placed together start in the same pose for
// long. Every numbered clip must be on the player, so a wrong count shows when the farm loads.
#include "farm/FishAnimationControl.h"

#include "engine/FieldVisitor.h"
#include "engine/World.h"

#include <algorithm>

namespace farmstead {

namespace {
constexpr int kShortestWait = 10, kLongestWait = 19; // whole seconds
} // namespace

void FishAnimationControl::fields(engine::FieldVisitor& v) {
    v.field("_animation", _animation);
    v.field("aniName", aniName);
    v.field("maxNum", maxNum);
}

std::string FishAnimationControl::checkContent() const {
    if (maxNum < 2) return "field 'maxNum': at least 2, one more than the highest clip number";
    if (_animation)
        for (int k = 1; k < maxNum; ++k) {
            const std::string clip = aniName + std::to_string(k);
            if (std::find(_animation->clips.begin(), _animation->clips.end(), clip) ==
                _animation->clips.end())
                return "field '_animation': it has no clip \"" + clip + "\" of the " +
                       std::to_string(maxNum - 1) + " numbered clips";
        }
    return {};
}

void FishAnimationControl::onFirstFrame() {
    startSequence(FishContol());
}

engine::Sequence FishAnimationControl::FishContol() {
    for (;;) {
        engine::Random& random = world().random();
        const int n = random.range(kShortestWait, kLongestWait + 1);
        const int k = random.range(1, maxNum);
        if (_animation) _animation->crossFade(aniName + std::to_string(k));
        co_await engine::waitSeconds(n);
    }
}

} // namespace farmstead
