// Scrolls a renderer's texture offset at a steady rate (conveyor belts, water).
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"
#include "engine/Math.h"

#include <string>

namespace farmstead {

class ScrollingTexture : public engine::Component {
public:
    int materialIndex = 0;
    engine::vec2 uvAnimationRate{1, 0};
    std::string textureName = "_MainTex";
    engine::vec2 uvOffset{0, 0};

    void fields(engine::FieldVisitor& v) override;
    void onAfterFrame() override;
};

} // namespace farmstead
