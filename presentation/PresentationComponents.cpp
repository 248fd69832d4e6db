// The component types of the camera rig, the world and interface motion effects and floating feedback.
#include "presentation/PresentationComponents.h"

#include "engine/ComponentRegistry.h"
#include "presentation/AppearScript.h"
#include "presentation/BiggerAndSmaller.h"
#include "presentation/CurveControl.h"
#include "presentation/MultipleTargetsCamera.h"
#include "presentation/RiseAndFade.h"
#include "presentation/Rotate.h"
#include "presentation/ScrollingTexture.h"
#include "presentation/UIAppearScript.h"
#include "presentation/UIBoune.h"
#include "presentation/UIPopUpEffect.h"

namespace farmstead {

// Binds each presentation component type to a text name in the registry it is given, and for some
// types also binds member functions to names.
void registerPresentationComponents(engine::ComponentRegistry& r) {
    r.add<MultipleTargetsCamera>("MultipleTargetsCamera");
    r.add<AppearScript>("AppearScript");
    r.add<ScrollingTexture>("ScrollingTexture");
    r.add<Rotate>("Rotate");
    r.add<RiseAndFade>("RiseAndFade");
    r.add<BiggerAndSmaller>("BiggerAndSmaller");
    r.add<CurveControl>("CurveControl");
    // The chained calls attach to the type just added, so each method must follow its own type's
    // add. The text and the member pointer are separate: renaming the C++ function leaves the
    // registered name as it was.
    r.add<UIBoune>("UIBoune").method("Stop", &UIBoune::Stop).method("Appear", &UIBoune::Appear);
    r.add<UIAppearScript>("UIAppearScript")
        .method("Appear", &UIAppearScript::Appear)
        .method("AutoClose", &UIAppearScript::AutoClose)
        .method("Close", &UIAppearScript::Close);
    r.add<UIPopUpEffect>("UIPopUpEffect");
}

} // namespace farmstead
