// The box is axis-aligned, centred on the object, half-size = local scale × checkDistance.
#include "farm/OverlapChecker.h"

#include "engine/FieldVisitor.h"
#include "engine/World.h"

namespace farmstead {

void OverlapChecker::fields(engine::FieldVisitor& v) {
    v.field("m_LayerMask", m_LayerMask);
    v.field("checkDistance", checkDistance);
}

bool OverlapChecker::CheckIfEggOverlapped() const {
    const engine::vec3 half = transform().localScale() * checkDistance;
    return !world()
                .physics()
                .overlapBox(transform().position(), half, static_cast<std::uint32_t>(m_LayerMask))
                .empty();
}

} // namespace farmstead
