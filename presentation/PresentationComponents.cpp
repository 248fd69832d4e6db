// The component types of the camera rig and the world motion effects.
#include "presentation/PresentationComponents.h"

#include "engine/ComponentRegistry.h"
#include "presentation/AppearScript.h"
#include "presentation/MultipleTargetsCamera.h"
#include "presentation/Rotate.h"
#include "presentation/ScrollingTexture.h"

namespace farmstead {

void registerPresentationComponents(engine::ComponentRegistry& r) {
    r.add<MultipleTargetsCamera>("MultipleTargetsCamera");
    r.add<AppearScript>("AppearScript");
    r.add<ScrollingTexture>("ScrollingTexture");
    r.add<Rotate>("Rotate");
}

} // namespace farmstead
