// The component types of the debug panel and the showcase controls.
#include "tools/ToolComponents.h"

#include "engine/ComponentRegistry.h"
#include "tools/CreativeControl_1_Wheat.h"
#include "tools/CreativeControl_2_Sheep.h"
#include "tools/CreativeControl_3_Crab.h"
#include "tools/CreativeControl_4_Fishing.h"
#include "tools/CreativeControl_5_Tomato.h"
#include "tools/CreativeControl_7_Various.h"
#include "tools/CreativeStacking.h"
#include "tools/DebugControl.h"

namespace farmstead {

// Ties each tool class to the text name under which content refers to it, and gives names to the
// methods that content may call, such as those behind buttons. The texts are separate from the C++
// identifiers: a method renamed in code can keep its text, while a changed text no longer matches
// content that uses the old one. Methods that the classes call themselves, such as
// DebugControl::UpdateTime, have no name here.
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
    r.add<CreativeControl_1_Wheat>("CreativeControl_1_Wheat")
        .method("UpgradeButtonPressed", &CreativeControl_1_Wheat::UpgradeButtonPressed);
    r.add<CreativeControl_2_Sheep>("CreativeControl_2_Sheep")
        .method("UpgradeButtonPressed", &CreativeControl_2_Sheep::UpgradeButtonPressed);
    r.add<CreativeControl_3_Crab>("CreativeControl_3_Crab");
    r.add<CreativeControl_4_Fishing>("CreativeControl_4_Fishing")
        .method("UpgradeButtonPressed", &CreativeControl_4_Fishing::UpgradeButtonPressed);
    // No method is named, for hasButton() is false in this class: walking into the zone takes the
    // step, with no button to bind.
    r.add<CreativeControl_5_Tomato>("CreativeControl_5_Tomato");
    // NextStep is left out because the key press in onFrame calls it directly.
    r.add<CreativeControl_7_Various>("CreativeControl_7_Various")
        .method("UpgradeButtonPressed", &CreativeControl_7_Various::UpgradeButtonPressed);
    // The two ways to grow the stack differ: ReceiveObj counts towards the threshold, while
    // AddStacking shows a piece at once and leaves the count alone.
    r.add<CreativeStacking>("CreativeStacking")
        .method("ReceiveObj", &CreativeStacking::ReceiveObj)
        .method("AddStacking", &CreativeStacking::AddStacking)
        .method("RemoveAllStacking", &CreativeStacking::RemoveAllStacking);
}

} // namespace farmstead
