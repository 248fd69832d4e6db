// The steady clock behind the host's running time.
#include "engine/HostClock.h"

#include <chrono>

namespace engine {

double SteadyHostClock::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace engine
