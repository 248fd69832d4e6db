// Gives a prop its own size and turn each time it is shown, so a row of copies of one
// template (stones, shells, bushes) does not look stamped out.
#pragma once

#include "engine/Component.h"

#include <string>

namespace farmstead {

class RandomPlacing : public engine::Component {
public:
    float minScale = 0.8f;
    float maxScale = 1.2f;
    bool withRotation = false; // any orientation, not only a turn about the vertical

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    void onActivate() override;

    void Execute();
    void Execute2();

private:
    void randomScale();
};

} // namespace farmstead
