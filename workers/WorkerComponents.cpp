// The component types of the harvest and carrying helpers.
#include "workers/WorkerComponents.h"

#include "engine/ComponentRegistry.h"
#include "workers/Helper.h"
#include "workers/HelperSelling.h"

namespace farmstead {

void registerWorkerComponents(engine::ComponentRegistry& r) {
    r.add<Helper>("Helper");
    r.add<HelperSelling>("HelperSelling");
}

} // namespace farmstead
