// The engine's component types, by the names content files use.
#include "engine/EngineComponents.h"

#include "engine/AudioPlayer.h"
#include "engine/Body.h"
#include "engine/Camera.h"
#include "engine/ClipPlayer.h"
#include "engine/ComponentRegistry.h"
#include "engine/Ui.h"

namespace engine {

void registerEngineComponents(ComponentRegistry& r) {
    r.add<Canvas>("Canvas");
    r.add<UiRect>("UiRect");
    r.add<Image>("Image");
    r.add<TextLabel>("TextLabel");
    r.add<Button>("Button");
    r.add<Camera>("Camera");
    r.add<AudioPlayer>("AudioPlayer").method("play", &AudioPlayer::play).method("stop", &AudioPlayer::stop);
    r.add<ClipPlayer>("ClipPlayer");
    r.add<ParticleEffect>("ParticleEffect").method("play", &ParticleEffect::play);
    r.add<Body>("Body");
}

} // namespace engine
