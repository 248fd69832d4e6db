// Feedback that floats up and fades out (the amount just collected), so it leaves the spot
// where it appeared instead of lying over what is below it.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Ui.h"

#include <vector>

namespace farmstead {

class RiseAndFade : public engine::Component {
public:
    float speed = 1.5f;    // world units upward per second of game time
    float riseTime = 1.2f; // seconds it rises; then it stands
    float fadeAfter = 0.8f;
    float fadeTime = 0.5f;

    void fields(engine::FieldVisitor& v) override;
    void onActivate() override;
    void onFrame() override;

private:
    float age_ = 0.0f;
    // The labels it had when it appeared, each with its own opacity: a label taken away
    // meanwhile is skipped, and the others keep their own.
    std::vector<engine::Ref<engine::TextLabel>> labels_;
    std::vector<float> alphas_;
};

} // namespace farmstead
