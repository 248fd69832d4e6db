// Loading, damage handling and the single-transaction save behind Preferences. The write-ahead log makes
// each save all-or-nothing and cheap enough to run every few seconds inside a frame: a commit appends to
// the log without waiting for the disk (synchronous=NORMAL), which a killed or crashed game cannot undo;
// only a power cut can take back the last saves, never leave half of one. The exclusive locking mode holds
// the file from the first read to the close, which keeps a second copy of the game out and lets the log
// work without shared memory.
#include "engine/Preferences.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* createTableSql =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL "
    "CHECK (kind IN ('int','float','string')), value)";

// Another copy of the game may hold the file for a moment; waiting longer would freeze the frame loop.
constexpr int busyTimeoutMs = 1000;

struct FileId {
    dev_t device;
    ino_t inode;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> fileIdOf(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

// What stands between the game and the file. Only a file that SQLite opened and found not to be a store is
// damaged; a file that cannot be opened may well hold good progress, and setting it aside would throw that
// away, so the game leaves it alone.
enum class Trouble { Damaged, NoPermission, HeldByAnotherCopy, Unusable };

Trouble troubleOf(int code, int systemError) {
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return Trouble::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Trouble::HeldByAnotherCopy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Trouble::NoPermission;
    default:
        return systemError == EACCES || systemError == EPERM || systemError == EROFS ? Trouble::NoPermission
                                                                                     : Trouble::Unusable;
    }
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string twoDigits(int value) {
    return std::string{char('0' + value / 10 % 10), char('0' + value % 10)};
}

// "<file>.damaged-YYYYMMDD-HHMMSS", with "-2", "-3"... when an earlier damaged file of the same second is
// still there, so no set-aside file is ever overwritten.
fs::path asidePath(const fs::path& file, DateTime now) {
    std::string stamp = std::to_string(now.year());
    stamp = std::string(stamp.size() < 4 ? 4 - stamp.size() : 0, '0') + stamp;
    stamp += twoDigits(now.month()) + twoDigits(now.day()) + "-" + twoDigits(now.hour()) +
             twoDigits(now.minute()) + twoDigits(now.second());
    const std::string base = file.string() + ".damaged-" + stamp;
    fs::path candidate = base;
    for (int n = 2;; ++n) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
        candidate = base + "-" + std::to_string(n);
    }
}

struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }
};

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// Each kind accepts only the storage types the game itself writes for it (and integers for floats, which
// SQLite tools produce for whole numbers); anything else would read as a made-up value.
std::optional<std::variant<int, float, std::string>> readValue(sqlite3_stmt* row, std::string_view kind) {
    const int type = sqlite3_column_type(row, 2);
    if (kind == "int") {
        if (type != SQLITE_INTEGER) return std::nullopt;
        const sqlite3_int64 value = sqlite3_column_int64(row, 2);
        if (value < INT_MIN || value > INT_MAX) return std::nullopt;
        return static_cast<int>(value);
    }
    if (kind == "float") {
        if (type == SQLITE_INTEGER) return static_cast<float>(sqlite3_column_int64(row, 2));
        if (type != SQLITE_FLOAT) return std::nullopt;
        const double value = sqlite3_column_double(row, 2);
        if (std::isfinite(value) && std::fabs(value) > FLT_MAX) return std::nullopt;
        return static_cast<float>(value);
    }
    if (kind == "string" && type == SQLITE_TEXT) return columnText(row, 2);
    return std::nullopt;
}

bool sameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    // Bitwise, so that 0.0 and -0.0 both get written and a NaN does not count as changed forever.
    if (const float* x = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

} // namespace

struct Preferences::Failure {
    int code = SQLITE_OK;
    int systemError = 0; // errno behind the failure, where the operating system refused
    std::string message;
    Trouble trouble() const { return troubleOf(code, systemError); }
};

struct Preferences::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* clear = nullptr;
    // The file this connection has open. If the path later names another file, or none, the connection
    // writes into a file nobody will read again, so a save reconnects instead.
    std::optional<FileId> id;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* statement : {begin, commit, rollback, upsert, remove, clear})
            sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }

    bool fail(Failure& failure, std::string_view doing) const {
        failure.code = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
        failure.systemError = db ? sqlite3_system_errno(db) : 0;
        failure.message = std::string(doing) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // The system's word only where the system refused; otherwise its last error is an old one.
        const int primary = failure.code & 0xff;
        if (failure.systemError != 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR))
            failure.message += " (" + std::string(std::strerror(failure.systemError)) + ")";
        else
            failure.systemError = 0;
        return false;
    }

    bool open(const fs::path& file, int flags, Failure& failure) {
        if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) return fail(failure, "opening");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        // Before the first read, so that read already takes the lock the session keeps.
        if (!exec("PRAGMA locking_mode=EXCLUSIVE", "opening", failure)) return false;
        // SQLite opens a file it may not write read-only without a word; for the game that is no store.
        if (sqlite3_db_readonly(db, "main") == 1) {
            failure.code = SQLITE_READONLY;
            failure.message = "opening: the file may not be written";
            return false;
        }
        return true;
    }

    bool exec(const char* sql, std::string_view doing, Failure& failure) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || fail(failure, doing);
    }

    // The table is checked before the journal changes, so a file found not to be a store is set aside
    // exactly as it was found.
    bool setUp(Failure& failure) {
        return exec(createTableSql, "creating the table", failure) && checkColumns(failure) &&
               exec("PRAGMA journal_mode=WAL", "setting up", failure) &&
               exec("PRAGMA synchronous=NORMAL", "setting up", failure) && prepareWrites(failure);
    }

    bool prepare(const char* sql, sqlite3_stmt*& statement, Failure& failure) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK ||
               fail(failure, "reading");
    }

    bool quickCheck(Failure& failure) {
        Statement check;
        if (!prepare("PRAGMA quick_check", check.handle, failure)) return false;
        std::string verdict;
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(check.handle)) == SQLITE_ROW)
            if (rows++ == 0) verdict = columnText(check.handle, 0);
        if (rc != SQLITE_DONE) return fail(failure, "checking");
        if (rows == 1 && verdict == "ok") return true;
        failure.code = SQLITE_CORRUPT;
        failure.message = "checking: " + verdict;
        return false;
    }

    // A prefs table made by something else may lack the columns or the unique key the saves rely on.
    bool checkColumns(Failure& failure) {
        Statement info;
        if (!prepare("PRAGMA table_info(prefs)", info.handle, failure)) return false;
        std::string names;
        bool key = false, kind = false, value = false, keyIsPrimary = false;
        int columns = 0, primaryColumns = 0;
        int rc;
        while ((rc = sqlite3_step(info.handle)) == SQLITE_ROW) {
            const std::string name = columnText(info.handle, 1);
            const bool primary = sqlite3_column_int(info.handle, 5) != 0;
            names += (columns++ ? ", " : "") + name;
            primaryColumns += primary ? 1 : 0;
            key = key || name == "key";
            kind = kind || name == "kind";
            value = value || name == "value";
            keyIsPrimary = keyIsPrimary || (name == "key" && primary);
        }
        if (rc != SQLITE_DONE) return fail(failure, "reading the table layout");
        if (columns == 3 && key && kind && value && keyIsPrimary && primaryColumns == 1) return true;
        failure.code = SQLITE_CORRUPT;
        failure.message =
            "the prefs table has columns (" + names + ") instead of (key, kind, value) keyed by key";
        return false;
    }

    bool prepareWrites(Failure& failure) {
        return prepare("BEGIN IMMEDIATE", begin, failure) && prepare("COMMIT", commit, failure) &&
               prepare("ROLLBACK", rollback, failure) &&
               prepare("INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)", upsert,
                       failure) &&
               prepare("DELETE FROM prefs WHERE key = ?1", remove, failure) &&
               prepare("DELETE FROM prefs", clear, failure);
    }

    static bool run(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        return rc == SQLITE_DONE;
    }

    bool writeRow(const std::string& key, const Value& value) {
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const int* i = std::get_if<int>(&value)) {
            sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            sqlite3_bind_text(upsert, 2, "float", -1, SQLITE_STATIC);
            sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
        } else {
            const std::string& s = std::get<std::string>(value);
            sqlite3_bind_text(upsert, 2, "string", -1, SQLITE_STATIC);
            sqlite3_bind_text64(upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        return run(upsert);
    }

    bool removeRow(const std::string& key) {
        sqlite3_bind_text64(remove, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        return run(remove);
    }

    void rollbackIfOpen() {
        if (db && !sqlite3_get_autocommit(db)) run(rollback);
    }
};

namespace {
// Shared by every store, so two stores never show the same revision.
std::atomic<std::uint64_t> lastRevision{0};
std::uint64_t nextRevision() {
    return ++lastRevision;
}
} // namespace

Preferences::Preferences(fs::path file, Log* log)
    : file_(std::move(file)), log_(log), mode_(file_.empty() ? Mode::InMemory : Mode::File),
      revision_(nextRevision()) {
}

Preferences::~Preferences() = default;

std::unique_ptr<Preferences> Preferences::inMemory() {
    return std::unique_ptr<Preferences>(new Preferences({}, nullptr));
}

std::unique_ptr<Preferences> Preferences::openFile(const fs::path& file, Log& log, const WallClock& clock) {
    std::unique_ptr<Preferences> prefs(new Preferences(file, &log));
    const auto cannotSave = [&](std::string line, std::string reason) {
        log.error("Preferences: " + line + "; progress of this session will not be saved");
        prefs->values_.clear();
        prefs->unreadable_.clear();
        prefs->stopSaving(std::move(reason));
        return std::move(prefs);
    };
    try {
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            // A path that cannot even be looked at may hide a saved game behind it.
            if (ec == std::errc::permission_denied)
                return cannotSave("no permission to look for " + quoted(file) + " (" + ec.message() + ")",
                                  "access to " + quoted(file) + " is denied");
            // Otherwise it is a first launch; the first save says what is wrong with a path it cannot use.
            prefs->rewriteWhole_ = true;
            return prefs;
        }
        Failure failure;
        if (prefs->loadExisting(failure)) return prefs;
        prefs->db_.reset();

        switch (failure.trouble()) {
        case Trouble::NoPermission:
            return cannotSave("no permission to use " + quoted(file) + " (" + failure.message +
                                  "); the file is left as it is",
                              "access to " + quoted(file) + " is denied");
        case Trouble::HeldByAnotherCopy:
            return cannotSave(quoted(file) + " is held by another copy of the game",
                              "another copy of the game holds " + quoted(file));
        case Trouble::Unusable:
            return cannotSave(quoted(file) + " cannot be opened (" + failure.message +
                                  "); the file is left as it is",
                              quoted(file) + " could not be opened");
        case Trouble::Damaged:
            break;
        }
        const fs::path aside = asidePath(file, clock.now());
        fs::rename(file, aside, ec);
        if (ec)
            return cannotSave(quoted(file) + " could not be read (" + failure.message +
                                  ") nor set aside as " + quoted(aside) + " (" + ec.message() + ")",
                              quoted(file) + " is damaged and stays where it is");
        prefs->values_.clear();
        prefs->unreadable_.clear();
        log.warning("Preferences: " + quoted(file) + " could not be read as the store (" + failure.message +
                    "); set aside as " + quoted(aside) + ", starting with a fresh store");
        prefs->rewriteWhole_ = true;
        return prefs;
    } catch (const std::exception& e) {
        return cannotSave("could not open " + quoted(file) + " (" + e.what() + ")",
                          quoted(file) + " could not be opened");
    }
}

bool Preferences::loadExisting(Failure& failure) {
    auto connection = std::make_unique<Connection>();
    Connection& c = *connection;
    // Without SQLITE_OPEN_CREATE: a file that vanished since the check must not turn into an empty store.
    if (!c.open(file_, SQLITE_OPEN_READWRITE, failure) || !c.quickCheck(failure) || !c.setUp(failure))
        return false;

    Statement select;
    if (!c.prepare("SELECT key, kind, value FROM prefs", select.handle, failure)) return false;
    std::size_t skipped = 0;
    int rc;
    while ((rc = sqlite3_step(select.handle)) == SQLITE_ROW) {
        // A key that is not text cannot be one the game wrote, nor one it can ask for.
        if (sqlite3_column_type(select.handle, 0) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        std::string key = columnText(select.handle, 0);
        const std::string kind = columnText(select.handle, 1);
        if (auto value = readValue(select.handle, kind)) {
            values_.insert_or_assign(std::move(key), std::move(*value));
        } else {
            unreadable_.insert(std::move(key));
            ++skipped;
        }
    }
    if (rc != SQLITE_DONE) return c.fail(failure, "reading the stored values");
    c.id = fileIdOf(file_);
    db_ = std::move(connection);
    if (skipped > 0)
        log_->warning("Preferences: " + std::to_string(skipped) + " stored value(s) in " + quoted(file_) +
                      " do not match their kind and read as absent");
    return true;
}

bool Preferences::connectForWrite(Failure& failure) {
    const fs::path folder = file_.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            failure.message = "cannot create the folder " + quoted(folder) + ": " + ec.message();
            return false;
        }
    }
    auto connection = std::make_unique<Connection>();
    Connection& c = *connection;
    if (!c.open(file_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, failure) || !c.setUp(failure))
        return false;
    c.id = fileIdOf(file_);
    db_ = std::move(connection);
    return true;
}

bool Preferences::writePending(Failure& failure) {
    if (db_) {
        const auto id = fileIdOf(file_);
        if (!id || !db_->id || *id != *db_->id) {
            db_.reset();
            rewriteWhole_ = true;
        }
    }
    if (!db_ && !connectForWrite(failure)) return false;

    Connection& c = *db_;
    bool ok = Connection::run(c.begin);
    if (ok && (rewriteWhole_ || clearPending_)) ok = Connection::run(c.clear);
    if (rewriteWhole_) {
        for (auto it = values_.begin(); ok && it != values_.end(); ++it)
            ok = c.writeRow(it->first, it->second);
    } else {
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
            const auto value = values_.find(*it);
            ok = value != values_.end() ? c.writeRow(*it, value->second) : c.removeRow(*it);
        }
    }
    if (ok) ok = Connection::run(c.commit);
    if (!ok) {
        c.fail(failure, "writing");
        c.rollbackIfOpen();
    }
    return ok;
}

bool Preferences::save() {
    if (pendingChanges() == 0) return true;
    if (mode_ == Mode::CannotSave) return false;
    if (mode_ == Mode::File) {
        Failure failure;
        bool ok = false;
        try {
            ok = writePending(failure);
        } catch (const std::exception& e) {
            failure.message = e.what();
            if (db_) db_->rollbackIfOpen();
        }
        if (!ok) {
            // A first launch that finds the file created and held by a second copy meanwhile: waiting on it
            // every few seconds would stall the frames, and its progress is the one in the file.
            if (failure.trouble() == Trouble::HeldByAnotherCopy) {
                if (log_)
                    log_->error("Preferences: " + quoted(file_) +
                                " is held by another copy of the game; progress of this session will not be "
                                "saved");
                stopSaving("another copy of the game holds " + quoted(file_));
                return false;
            }
            if (log_ && failure.message != reportedFailure_)
                log_->error("Preferences: could not save to " + quoted(file_) + " (" + failure.message +
                            "); " + std::to_string(pendingChanges()) + " change(s) kept for the next save");
            reportedFailure_ = failure.message;
            return false;
        }
        // Whatever the file held beyond values_ is gone after a whole rewrite.
        if (rewriteWhole_) unreadable_.clear();
        rewriteWhole_ = false;
        reportedFailure_.clear();
        savedAnything_ = true;
    }
    pending_.clear();
    clearPending_ = false;
    return true;
}

void Preferences::stopSaving(std::string reason) {
    db_.reset();
    mode_ = Mode::CannotSave;
    cannotSaveReason_ = std::move(reason);
    rewriteWhole_ = false;
}

void Preferences::set(const std::string& key, Value value) {
    const auto found = values_.find(key);
    if (found != values_.end() && sameValue(found->second, value)) return;
    unreadable_.erase(key);
    pending_.insert(key);
    values_.insert_or_assign(key, std::move(value));
    revision_ = nextRevision();
}

void Preferences::setInt(const std::string& key, int value) {
    set(key, value);
}
void Preferences::setFloat(const std::string& key, float value) {
    set(key, value);
}
void Preferences::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

int Preferences::getInt(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    const int* value = found != values_.end() ? std::get_if<int>(&found->second) : nullptr;
    return value ? *value : defaultValue;
}

float Preferences::getFloat(const std::string& key, float defaultValue) const {
    const auto found = values_.find(key);
    const float* value = found != values_.end() ? std::get_if<float>(&found->second) : nullptr;
    return value ? *value : defaultValue;
}

std::string Preferences::getString(const std::string& key, const std::string& defaultValue) const {
    const auto found = values_.find(key);
    const std::string* value = found != values_.end() ? std::get_if<std::string>(&found->second) : nullptr;
    return value ? *value : defaultValue;
}

bool Preferences::hasKey(const std::string& key) const {
    return values_.contains(key);
}

void Preferences::deleteKey(const std::string& key) {
    const bool held = values_.erase(key) > 0;
    const bool unreadable = unreadable_.erase(key) > 0;
    if (held || unreadable) {
        pending_.insert(key);
        revision_ = nextRevision();
    }
}

bool Preferences::writeCopy(const fs::path& to) const {
    if (mode_ == Mode::InMemory) return false;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) {
        if (log_) log_->error("Preferences: will not write a copy over " + quoted(to));
        return false;
    }
    bool ok = false;
    {
        // A store of its own at the new place, told to write everything this one holds.
        Preferences copy(to, nullptr);
        copy.mode_ = Mode::File;
        copy.values_ = values_;
        copy.rewriteWhole_ = true;
        copy.clearPending_ = true;
        ok = copy.save() && copy.savedAnything();
    }
    if (!ok) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(to.string() + suffix, ec);
        if (log_) log_->error("Preferences: could not write a copy of the progress to " + quoted(to));
    }
    return ok;
}

void Preferences::deleteAll() {
    values_.clear();
    unreadable_.clear();
    pending_.clear();
    clearPending_ = true;
    revision_ = nextRevision();
}

} // namespace engine
