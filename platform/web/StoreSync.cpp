// A SQLite file layer that passes every call to the default one and notes writes. The file
// format is untouched: the browser keeps the same store file as the desktop.
#include "platform/web/StoreSync.h"

#include <sqlite3.h>

#include <cstring>

namespace platform {

namespace {

// Registers a SQLite VFS that forwards its work to the VFS that was the default before it, and
// raises one shared flag when a file is written, truncated or deleted. install finds the inner
// layer and puts the watching one in its place; from then on SQLite opens files through vfsOpen,
// which gives them the watched method table. takeWritten reads and lowers the flag, so a caller
// can poll it. install has to come before the store is opened, since files already open keep their
// own methods.
bool written = false;
sqlite3_vfs* inner = nullptr;
sqlite3_vfs watching;

// Our file wraps the inner one, whose storage follows right after it.
struct WatchedFile {
    sqlite3_file base;
    sqlite3_file* real;
};

// The cast holds because base is the first member, so SQLite's file pointer is also the address of
// the wrapper.
sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<WatchedFile*>(f)->real;
}

int fileClose(sqlite3_file* f) {
    sqlite3_file* r = real(f);
    // Without methods the inner file was never opened, so there is nothing to close.
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Raised before the outcome is known, so a write that fails counts as well.
    written = true;
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    written = true;
    return real(f)->pMethods->xTruncate(real(f), size);
}
// A sync changes no contents, so it leaves the flag alone.
int fileSync(sqlite3_file* f, int flags) {
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int fileLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int fileUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int fileCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int fileDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// Shared memory is not wrapped (the store holds its file exclusively and needs none), so
// methods version 1 is all a watched file offers.
const sqlite3_io_methods watchedMethods = {1,
                                           fileClose,
                                           fileRead,
                                           fileWrite,
                                           fileTruncate,
                                           fileSync,
                                           fileSize,
                                           fileLock,
                                           fileUnlock,
                                           fileCheckReservedLock,
                                           fileControl,
                                           fileSectorSize,
                                           fileDeviceCharacteristics,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr};

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* watched = reinterpret_cast<WatchedFile*>(f);
    // SQLite allocates szOsFile bytes per file, which install sets to the wrapper plus the inner
    // size. With 8 and 100 bytes it allocates 108, and the inner file starts at byte 8.
    watched->real = reinterpret_cast<sqlite3_file*>(watched + 1);
    // Cleared so that pMethods reads as null if the inner open fails before setting it; the test
    // after the open relies on that.
    std::memset(watched->real, 0, static_cast<std::size_t>(inner->szOsFile));
    // The inner VFS is passed in place of ours, since its functions may look up their own data
    // through that pointer.
    const int rc = inner->xOpen(inner, name, watched->real, flags, outFlags);
    // SQLite calls xClose on a file whose open failed only when pMethods is set.
    watched->base.pMethods = watched->real->pMethods ? &watchedMethods : nullptr;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // Deletions matter too: in SQLite's delete journal mode, removing the journal is what commits,
    // and a copy still holding it could be rolled back when opened.
    written = true;
    return inner->xDelete(inner, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return inner->xAccess(inner, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return inner->xFullPathname(inner, name, size, out);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
    return inner->xRandomness(inner, size, out);
}
int vfsSleep(sqlite3_vfs*, int microseconds) {
    return inner->xSleep(inner, microseconds);
}
int vfsCurrentTime(sqlite3_vfs*, double* out) {
    return inner->xCurrentTime(inner, out);
}
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
    return inner->xGetLastError ? inner->xGetLastError(inner, size, out) : 0;
}

} // namespace

bool StoreSync::install() {
    // A second pass would find the watching layer as the default and make it forward to itself
    // without end.
    if (inner) return true;
    if (sqlite3_initialize() != SQLITE_OK) return false;
    sqlite3_vfs* found = sqlite3_vfs_find(nullptr);
    if (!found) return false;
    inner = found;
    watching = sqlite3_vfs{};
    // Version 1 tells SQLite to use no VFS method beyond xGetLastError.
    watching.iVersion = 1;
    watching.szOsFile = static_cast<int>(sizeof(WatchedFile)) + inner->szOsFile;
    watching.mxPathname = inner->mxPathname;
    watching.zName = "farmstead-watched";
    watching.xOpen = vfsOpen;
    watching.xDelete = vfsDelete;
    watching.xAccess = vfsAccess;
    watching.xFullPathname = vfsFullPathname;
    watching.xRandomness = vfsRandomness;
    watching.xSleep = vfsSleep;
    watching.xCurrentTime = vfsCurrentTime;
    watching.xGetLastError = vfsGetLastError;
    // The 1 makes this the default, so files opened without naming a VFS come here. SQLite keeps
    // the pointer, which is why the struct is static.
    return sqlite3_vfs_register(&watching, 1) == SQLITE_OK;
}

bool StoreSync::takeWritten() {
    // Any number of writes between two calls gives a single true.
    const bool was = written;
    written = false;
    return was;
}

} // namespace platform
