// The fishing showcase zone: walking in offers the big button; each press buys the next rod
// and adds speed, and the camera pulls back for the last one.
#pragma once

#include "tools/CreativeControl.h"

namespace farmstead {

class CreativeControl_4_Fishing : public CreativeControl {
public:
    void onFirstFrame() override;
    void UpgradeButtonPressed() override;
};

} // namespace farmstead
