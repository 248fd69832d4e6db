// The loading scene's bar: loads the game scene in the background and shows it once the
// bar has filled and a moment has passed.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Ui.h"
#include "engine/World.h"

#include <memory>

namespace farmstead {

class Loading : public engine::Component {
public:
    engine::Ref<engine::Image> LoadingBarFill;

    void fields(engine::FieldVisitor& v) override;
    void onFirstFrame() override;

    void LoadScene(int sceneId);
    void LoadLastLevel();
    engine::Sequence LoadSceneAsync();

    // The background load, while it runs.
    std::shared_ptr<engine::SceneLoad> operation;

private:
    engine::SequenceHandle loading_;
};

} // namespace farmstead
