// The offset keeps growing without wrapping; a renderer has one material, so only the
// first material's offset can be set.
#include "presentation/ScrollingTexture.h"

#include "engine/MeshRenderer.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace farmstead {

void ScrollingTexture::fields(engine::FieldVisitor& v) {
    v.field("materialIndex", materialIndex);
    v.field("uvAnimationRate", uvAnimationRate);
    v.field("textureName", textureName);
}

void ScrollingTexture::onAfterFrame() {
    uvOffset += uvAnimationRate * time().frameTime;
    auto* renderer = getComponent<engine::MeshRenderer>();
    if (renderer && renderer->enabled() && materialIndex == 0) renderer->textureOffset = uvOffset;
}

} // namespace farmstead
