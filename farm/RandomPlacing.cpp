// The size is kept to hundredths so that copies read as a handful of sizes, not noise; a
// half-hundredth goes to the even one.
#include "farm/RandomPlacing.h"

#include "engine/FieldVisitor.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <cmath>

namespace farmstead {

void RandomPlacing::fields(engine::FieldVisitor& v) {
    v.field("minScale", minScale);
    v.field("maxScale", maxScale);
    v.field("withRotation", withRotation);
}

std::string RandomPlacing::checkContent() const {
    if (!std::isfinite(minScale) || !std::isfinite(maxScale) || minScale > maxScale)
        return "field 'minScale': a number no larger than 'maxScale'";
    return {};
}

void RandomPlacing::onActivate() {
    if (withRotation)
        Execute2();
    else
        Execute();
}

void RandomPlacing::randomScale() {
    const float drawn = world().random().range(minScale, maxScale);
    // nearbyint rounds halves to even under the default rounding mode.
    const float s = static_cast<float>(std::nearbyint(static_cast<double>(drawn) * 100.0) / 100.0);
    transform().setLocalScale(engine::vec3(s));
}

void RandomPlacing::Execute() {
    randomScale();
    const int yaw = world().random().range(0, 360);
    transform().setLocalEulerAngles(engine::vec3(0.0f, static_cast<float>(yaw), 0.0f));
}

void RandomPlacing::Execute2() {
    randomScale();
    transform().setLocalRotation(world().random().rotation());
}

} // namespace farmstead
