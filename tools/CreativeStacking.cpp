// With the default threshold of 10 a piece stands for eleven products: the count must pass
// the threshold, not reach it.
#include "tools/CreativeStacking.h"

#include "engine/FieldVisitor.h"
#include "engine/World.h"

namespace farmstead {

void CreativeStacking::fields(engine::FieldVisitor& v) {
    v.field("posTransform", posTransform);
    v.field("stackObj", stackObj);
    v.field("upMarginY", upMarginY);
    v.field("displayThreshold", displayThreshold);
}

void CreativeStacking::ReceiveObj() {
    ++currentCount;
    if (currentCount > displayThreshold) {
        AddStacking();
        currentCount = 0;
    }
}

void CreativeStacking::AddStacking() {
    if (!stackObj || !posTransform) return;
    engine::SceneObject& piece = world().instantiate(*stackObj, &posTransform->transform());
    piece.setActive(true);
    piece.transform().setLocalPosition(
        engine::vec3(0.0f, upMarginY * static_cast<float>(stackingObjs.size()), 0.0f));
    stackingObjs.push_back(piece);
}

void CreativeStacking::RemoveAllStacking() {
    for (auto& piece : stackingObjs)
        if (piece) world().destroy(*piece);
    stackingObjs.clear();
}

} // namespace farmstead
