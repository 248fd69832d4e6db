// An unlock zone. For now it can be paid in full (the debug skip); paying in over time,
// its saved state and what it reveals come with the zones themselves.
#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace farmstead {

class UnlockArea : public engine::Component {
public:
    bool isPaid = false;
    engine::Event<> onUnlocked;
    void FullPaid() {
        if (isPaid) return;
        isPaid = true;
        if (!onUnlocked.empty()) onUnlocked.raise();
    }
};

} // namespace farmstead
