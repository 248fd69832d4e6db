// The curve is sampled once, from where the target stands when the flight starts; a target
// that moves afterwards is not followed. The end point itself is not among the samples, so
// the flight stops about a unit short of the target.
#include "presentation/CurveControl.h"

#include "engine/FieldVisitor.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace farmstead {

using engine::vec3;

void CurveControl::fields(engine::FieldVisitor& v) {
    v.field("target", target);
    v.field("offset", offset);
}

void CurveControl::onFirstFrame() {
    _initialPosition = transform().position();
    _allPositions.clear();
    _counter = 0;
    if (!target) return; // nowhere to fly
    const vec3 p0 = _initialPosition;
    const vec3 p1 = _initialPosition + offset;
    const vec3 p2 = p1;
    const vec3 p3 = target->transform().position();
    _allPositions.reserve(100);
    for (int i = 0; i < 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        const float s = 1.0f - t;
        _allPositions.push_back(p0 * (s * s * s) + p1 * (3.0f * s * s * t) + p2 * (3.0f * s * t * t) +
                                p3 * (t * t * t));
    }
}

void CurveControl::onFrame() {
    if (!flying()) return;
    const vec3 point = _allPositions[_counter];
    engine::Transform& t = transform();
    t.setPosition(engine::moveTowards(t.position(), point, time().frameTime));
    if (engine::distance(t.position(), point) < DistanceToTarget) ++_counter;
}

} // namespace farmstead
