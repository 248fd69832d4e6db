// A stack on the farmer's back for showcase recordings: one piece for every so many products
// received, so a long take shows the stack growing without counting every product.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"

#include <vector>

namespace farmstead {

class CreativeStacking : public engine::Component {
public:
    engine::Ref<engine::SceneObject> posTransform; // parent of the stack
    engine::Ref<engine::SceneObject> stackObj;     // one piece, copied for each
    float upMarginY = 0.2f;
    int displayThreshold = 10;
    std::vector<engine::Ref<engine::SceneObject>> stackingObjs;
    int currentCount = 0;

    void fields(engine::FieldVisitor& v) override;

    // One product received; past the threshold one more piece shows and the count restarts.
    void ReceiveObj();
    void AddStacking();
    // Takes every piece away; the count of products goes on.
    void RemoveAllStacking();
};

} // namespace farmstead
