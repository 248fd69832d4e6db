// Release builds log and carry on with a safe outcome; debug builds abort.
#include "engine/Contract.h"

#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

void contractViolation(Log& log, std::string_view what, const std::source_location& caller) {
    const std::string message = std::string(what) + ", called from " + caller.function_name() + " at " +
                                caller.file_name() + ":" + std::to_string(caller.line());
    log.error(message);
#ifndef NDEBUG
    std::fprintf(stderr, "contract broken: %s\n", message.c_str());
    std::abort();
#endif
}

} // namespace engine
