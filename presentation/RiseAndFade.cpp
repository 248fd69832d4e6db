// The object climbs on game time for riseTime seconds, then its labels (itself and below)
// fade to nothing over fadeTime; whoever made it destroys it later. The labels are the ones
// it has when it appears.
#include "presentation/RiseAndFade.h"

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Ui.h"

#include <algorithm>

namespace farmstead {

void RiseAndFade::fields(engine::FieldVisitor& v) {
    v.field("speed", speed);
    v.field("riseTime", riseTime);
    v.field("fadeAfter", fadeAfter);
    v.field("fadeTime", fadeTime);
}

void RiseAndFade::onActivate() {
    age_ = 0.0f;
    labels_.clear();
    alphas_.clear();
    for (engine::TextLabel* label : object().findAllInTree<engine::TextLabel>(true)) {
        labels_.emplace_back(*label);
        alphas_.push_back(label->color.w);
    }
}

void RiseAndFade::onFrame() {
    const float dt = time().frameTime;
    const float before = age_;
    age_ += dt;
    const float rising = std::min(age_, riseTime) - std::min(before, riseTime);
    if (rising > 0.0f) {
        engine::Transform& t = transform();
        t.setLocalPosition(t.localPosition() + engine::vec3(0, speed * rising, 0));
    }
    if (age_ <= fadeAfter) return;
    const float left = fadeTime > 1e-3f ? std::clamp(1.0f - (age_ - fadeAfter) / fadeTime, 0.0f, 1.0f) : 0.0f;
    for (std::size_t i = 0; i < labels_.size(); ++i)
        if (engine::TextLabel* label = labels_[i].get()) label->color.w = alphas_[i] * left;
}

} // namespace farmstead
