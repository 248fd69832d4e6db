// The box is axis-aligned and centred on the object, its half-size the local scale times
// checkDistance; a mirrored object (a negative scale) checks the same box as its mirror image.
#include "farm/OverlapChecker.h"

#include "engine/FieldVisitor.h"
#include "engine/World.h"

#include <cmath>

namespace farmstead {

void OverlapChecker::fields(engine::FieldVisitor& v) {
    v.field("m_LayerMask", m_LayerMask);
    v.field("checkDistance", checkDistance);
}

std::string OverlapChecker::checkContent() const {
    if (!std::isfinite(checkDistance) || checkDistance < 0.0f)
        return "field 'checkDistance': a factor of 0 or more on the object's scale";
    return {};
}

bool OverlapChecker::CheckIfEggOverlapped() const {
    const engine::vec3 half = glm::abs(transform().localScale()) * checkDistance;
    return !world()
                .physics()
                .overlapBox(transform().position(), half, static_cast<std::uint32_t>(m_LayerMask))
                .empty();
}

} // namespace farmstead
