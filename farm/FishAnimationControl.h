// Keeps a fish (or any animated object) from moving in step with its neighbours: every 10 to
// 19 seconds it fades to a clip picked at random from a numbered set ("Swim1", "Swim2" ...).
#pragma once

#include "engine/ClipPlayer.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>

namespace farmstead {

class FishAnimationControl : public engine::Component {
public:
    engine::Ref<engine::ClipPlayer> _animation;
    std::string aniName;
    int maxNum = 2; // one more than the highest clip number

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onFirstFrame() override;

    engine::Sequence FishContol();
};

} // namespace farmstead
