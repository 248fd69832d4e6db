// Answers whether anything on given layers overlaps a box around this object; the egg
// plots use it so that a new egg does not land on another.
#pragma once

#include "engine/Component.h"

#include <cstdint>
#include <string>

namespace farmstead {

class OverlapChecker : public engine::Component {
public:
    int m_LayerMask = 0; // bit n set: layer n counts
    float checkDistance = 1.0f;

    void fields(engine::FieldVisitor& v) override;
    std::string checkContent() const override;
    bool CheckIfEggOverlapped() const;
};

} // namespace farmstead
