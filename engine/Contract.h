// A broken calling contract (taking from an empty stack, say): the log names the caller;
// debug builds stop right there so the fault is found where it was made.
#pragma once

#include <source_location>
#include <string_view>

namespace engine {

class Log;

void contractViolation(Log& log, std::string_view what, const std::source_location& caller);

} // namespace engine
