// The saved vibration flag silences every pulse from the start.
#include "core/GameSetting.h"

#include "core/DataManager.h"
#include "engine/World.h"

namespace farmstead {

void GameSetting::GetPreference() {
    if (DataManager* data = DataManager::instance.get(); data && data->m_isVibrationOff)
        world().haptics().setEnabled(false);
}

} // namespace farmstead
