// The box is axis-aligned and centred on the object, its half-size the local scale times
// checkDistance; a mirrored object (a negative scale) checks the same box as its mirror image.
// The object's own volumes (and those of what hangs under it) do not count: an egg that asks
// whether its place is free must not find itself there.
#include "farm/OverlapChecker.h"

#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "engine/Volume.h"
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
    for (const engine::Volume* other :
         world().physics().overlapBox(transform().position(), half, static_cast<std::uint32_t>(m_LayerMask)))
        if (!other->object().transform().isChildOf(transform())) return true;
    return false;
}

} // namespace farmstead
