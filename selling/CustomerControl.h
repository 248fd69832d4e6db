// A customer of a customer line. For now only what the output area's processing shows
// hand to it: the finished product. The line itself comes with the customers.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <vector>

namespace farmstead {

class CustomerControl : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> received;

    void ReceiveProduction(engine::SceneObject& product) { received.emplace_back(product); }
};

} // namespace farmstead
