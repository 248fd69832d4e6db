// The wheat showcase zone: walking in clears the farmer's stack and offers the big button;
// each press buys and selects the next cutter and adds speed.
#pragma once

#include "tools/CreativeControl.h"

namespace farmstead {

class CreativeControl_1_Wheat : public CreativeControl {
public:
    void onFirstFrame() override;
    void UpgradeButtonPressed() override;

protected:
    void onZoneEntered() override;
};

} // namespace farmstead
