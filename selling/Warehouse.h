// The farm's warehouse. For now it only counts the harvests that reach it; its stored
// objects and hand-outs come with the selling chain.
#pragma once

#include "engine/Component.h"

namespace farmstead {

class Warehouse : public engine::Component {
public:
    int harvestsReceived = 0;

    void ReceiveHarvest() { ++harvestsReceived; }
};

} // namespace farmstead
