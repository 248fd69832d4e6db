// Coins that show a credit: when the object appears (the floating amount of a collected
// pile), a few coins burst from its screen spot and fly into the balance's coin icon. The
// money itself was credited already; the coins carry none.
#pragma once

#include "engine/Component.h"
#include "engine/FieldVisitor.h"

namespace farmstead {

class CoinsToBalance : public engine::Component {
public:
    int coins = 4;

    void fields(engine::FieldVisitor& v) override { v.field("coins", coins); }
    void onFirstFrame() override;
};

} // namespace farmstead
