// The offline-income notification dot. Until idle income is earned it has nothing to
// show: the checks keep their place for the farm buttons and the income panel.
#pragma once

#include "engine/Component.h"

namespace farmstead {

class OfflineMoneyRedDotChecker : public engine::Component {
public:
    int availableChecks = 0; // how often the income was asked about
    int unlockNotices = 0;   // how often a new farm was announced
    void AvailiableIncomeCheck() { ++availableChecks; }
    void FarmUnlocked() { ++unlockNotices; }
};

} // namespace farmstead
