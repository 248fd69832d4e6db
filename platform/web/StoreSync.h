// Saves in the browser live in memory until copied to the browser's storage. SQLite's file
// calls are watched here, so the page copies them out after every write of the store rather
// than on a timer.
#pragma once

namespace platform {

class StoreSync {
public:
    // Puts the watching file layer under every SQLite file opened from now on. Idempotent.
    static bool install();
    // True once after any SQLite file was written, truncated or deleted.
    static bool takeWritten();
};

} // namespace platform
