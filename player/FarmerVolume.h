// Whether a volume that touched a station belongs to the farm's farmer. Stations react to the
// farmer's own solid volumes only: a trigger the farmer carries never counts, nor does any
// volume of another body, so a helper or a customer walking past starts nothing.
#pragma once

#include "engine/Body.h"
#include "engine/SceneObject.h"
#include "engine/Volume.h"

namespace farmstead {

inline bool isFarmerSolidVolume(const engine::Volume& other, const engine::SceneObject* farmer) {
    if (other.isTrigger || !farmer) return false;
    const engine::Body* body = other.attachedBody();
    return body && &body->object() == farmer;
}

} // namespace farmstead
