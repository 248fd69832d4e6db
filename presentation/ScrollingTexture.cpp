// The offset keeps growing without wrapping; a renderer has one material with one texture,
// "_MainTex", so only that parameter of the first material can be offset.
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
    if (renderer && renderer->enabled() && materialIndex == 0 && textureName == "_MainTex")
        renderer->textureOffset = uvOffset;
}

} // namespace farmstead
