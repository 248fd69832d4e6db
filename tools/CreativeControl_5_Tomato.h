// The tomato showcase zone: each walk in buys the next equipment at once and adds speed, with
// the camera pulling back for the third and fourth steps.
#pragma once

#include "tools/CreativeControl.h"

namespace farmstead {

class CreativeControl_5_Tomato : public CreativeControl {
public:
    void onFirstFrame() override;
    void UpgradeButtonPressed() override;

protected:
    bool hasButton() const override { return false; }
};

} // namespace farmstead
