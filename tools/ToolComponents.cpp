// The component types of the debug panel and the showcase controls.
#include "tools/ToolComponents.h"

#include "engine/ComponentRegistry.h"
#include "tools/DebugControl.h"

namespace farmstead {

void registerToolComponents(engine::ComponentRegistry& r) {
    r.add<DebugControl>("DebugControl")
        .method("BtnResetAll", &DebugControl::BtnResetAll)
        .method("BtnResetLv", &DebugControl::BtnResetLv)
        .method("BtnResetUpgrade", &DebugControl::BtnResetUpgrade)
        .method("BtnHide", &DebugControl::BtnHide)
        .method("BtnShow", &DebugControl::BtnShow)
        .method("BtnToggle", &DebugControl::BtnToggle)
        .method("BtnRestart", &DebugControl::BtnRestart)
        .method("BtnStartover", &DebugControl::BtnStartover)
        .method("AddMoney", &DebugControl::AddMoney)
        .method("ResetMoney", &DebugControl::ResetMoney)
        .method("StartCountTime", &DebugControl::StartCountTime)
        .method("StopCountTime", &DebugControl::StopCountTime)
        .method("LevelUp", &DebugControl::LevelUp)
        .method("LevelDown", &DebugControl::LevelDown)
        .method("SpeedUp", &DebugControl::SpeedUp)
        .method("SpeedDown", &DebugControl::SpeedDown)
        .method("NextSection", &DebugControl::NextSection)
        .method("Skip", &DebugControl::Skip)
        .method("MissionSkip", &DebugControl::MissionSkip);
}

} // namespace farmstead
