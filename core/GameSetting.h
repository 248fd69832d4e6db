// Applies the saved vibration choice to the haptics switch when the settings start.
#pragma once

#include "engine/Component.h"

namespace farmstead {

class GameSetting : public engine::Component {
public:
    void onFirstFrame() override { GetPreference(); }
    void GetPreference();
};

} // namespace farmstead
