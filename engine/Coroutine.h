// The one place the coroutine header is reached, so another toolchain can swap it.
#pragma once

#include <coroutine>

namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace engine::co
