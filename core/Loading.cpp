// Loading bar: 0.5 s of rest, 3 s of bar, 1.5 s more, then the game scene.
#include "core/Loading.h"

#include "engine/FieldVisitor.h"

namespace farmstead {

void Loading::fields(engine::FieldVisitor& v) {
    v.field("LoadingBarFill", LoadingBarFill);
}

void Loading::onFirstFrame() {
    loading_ = startSequence(LoadSceneAsync());
}

// Whatever scene is asked for, the game scene is the one that follows the loading bar.
void Loading::LoadScene(int) {
    if (!world().isSequenceRunning(loading_)) loading_ = startSequence(LoadSceneAsync());
}

void Loading::LoadLastLevel() {
    LoadScene(0);
}

engine::Sequence Loading::LoadSceneAsync() {
    co_await engine::waitSeconds(0.5);
    operation = world().loadSceneInBackground("GameScene");
    operation->holdActivation = true;
    float t = 0.0f;
    while (t < 3.0f) {
        t += time().frameTime;
        if (LoadingBarFill) LoadingBarFill->fillAmount = engine::clamp01(t / 3.0f);
        co_await engine::waitFrame();
    }
    co_await engine::waitSeconds(1.5);
    operation->holdActivation = false;
}

} // namespace farmstead
