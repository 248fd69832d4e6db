// Headless frames on the virtual clock.
#include "platform/headless/HeadlessPlatform.h"

#include "engine/World.h"

namespace platform {

void HeadlessPlatform::run(World& world, double seconds, const std::function<bool()>& stop) {
    double elapsed = 0.0;
    while (elapsed + 1e-9 < seconds) {
        world.frame(frameTime_);
        elapsed += frameTime_;
        if (stop && stop()) break;
    }
}

} // namespace platform
