// A flight along a curve: the object leaves its start, swings out past two control points
// above it and comes down near its target, at one unit per second of game time.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

#include <vector>

namespace farmstead {

class CurveControl : public engine::Component {
public:
    static constexpr float DistanceToTarget = 1.0f;

    engine::Ref<engine::SceneObject> target;
    engine::vec3 offset{4.58f, 4.52f, 0.0f};

    engine::vec3 _initialPosition{0, 0, 0};
    std::vector<engine::vec3> _allPositions;
    std::size_t _counter = 0;

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override;
    void onFrame() override;

    bool flying() const { return _counter < _allPositions.size(); }
};

} // namespace farmstead
