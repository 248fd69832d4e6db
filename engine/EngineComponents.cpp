// The engine's component types, by the names content files use.
#include "engine/EngineComponents.h"

#include "engine/AnimationController.h"
#include "engine/AudioPlayer.h"
#include "engine/Body.h"
#include "engine/BoxVolume.h"
#include "engine/Camera.h"
#include "engine/CapsuleVolume.h"
#include "engine/ClipPlayer.h"
#include "engine/ComponentRegistry.h"
#include "engine/Joystick.h"
#include "engine/MeshRenderer.h"
#include "engine/SphereVolume.h"
#include "engine/Ui.h"
#include "engine/UiShake.h"

namespace engine {

// Binds each content-facing string to the C++ class it stands for by calling add once per type on
// the registry it is given. Where a type has actions content can name, method calls chained onto
// its add pair a method name with a member function. The strings are independent of the C++ names,
// so a class can be renamed freely, while changing a string breaks content that uses it.
void registerEngineComponents(ComponentRegistry& r) {
    r.add<Canvas>("Canvas");
    r.add<UiRect>("UiRect");
    r.add<Image>("Image");
    r.add<TextLabel>("TextLabel");
    r.add<Button>("Button");
    // The three names belong to Panel alone, since each method call continues the chain its add
    // began.
    r.add<Panel>("Panel")
        .method("show", &Panel::show)
        .method("hide", &Panel::hide)
        .method("toggle", &Panel::toggle);
    r.add<UiShake>("UiShake");
    r.add<Camera>("Camera");
    r.add<AudioPlayer>("AudioPlayer").method("play", &AudioPlayer::play).method("stop", &AudioPlayer::stop);
    r.add<ClipPlayer>("ClipPlayer");
    r.add<ParticleEffect>("ParticleEffect").method("play", &ParticleEffect::play);
    r.add<Body>("Body");
    r.add<BoxVolume>("BoxVolume");
    r.add<SphereVolume>("SphereVolume");
    r.add<CapsuleVolume>("CapsuleVolume");
    r.add<Joystick>("Joystick");
    r.add<AnimationController>("AnimationController");
    r.add<MeshRenderer>("MeshRenderer");
}

} // namespace engine
