// A random point inside a trigger box, for whatever is placed or walks there: plots' products,
// sheep, chickens and crabs. The box's centre offset is left out, since these areas are laid
// around their object's origin, and the three draws come one after the other, x first, so the
// same seed places things the same way.
#pragma once

#include "engine/BoxVolume.h"
#include "engine/Random.h"

namespace farmstead {

inline engine::vec3 randomPointInBox(engine::Random& rnd, const engine::BoxVolume& box) {
    const engine::vec3 e = box.size.get() * 0.5f;
    const float x = rnd.range(-e.x, e.x);
    const float y = rnd.range(-e.y, e.y);
    const float z = rnd.range(-e.z, e.z);
    return box.transform().toWorld(engine::vec3(x, y, z));
}

} // namespace farmstead
