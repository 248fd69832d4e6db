// The player's saved progress: a key/value store read once into memory and written back to a SQLite file
// in one transaction per save, so a crash, a kill or a full disk never leaves half a save behind. The game
// holds the file for the whole session, so a second copy of the game cannot write over its progress.
#pragma once

#include "engine/Log.h"
#include "engine/WallClock.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine {

class Preferences {
public:
    // Opens the store kept in `file`. A missing file is a first launch: the file (and its folder) appear on
    // the first save that has something to write. A file that opens but is not a store is renamed to
    // "<file>.damaged-YYYYMMDD-HHMMSS" (time from `clock`, "-2", "-3"... if taken) and the game starts
    // fresh. A file that cannot be opened at all (no permission, held by another copy of the game, a
    // failing disk) is left exactly as it is: the game starts fresh and this session cannot save (see
    // canSave), as it cannot when a damaged file will not move aside. Each of those cases says so in one
    // log line. `log` must outlive the store.
    static std::unique_ptr<Preferences> openFile(const std::filesystem::path& file, Log& log,
                                                 const WallClock& clock);
    // Nothing ever reaches disk, by design; save() succeeds and clears the pending changes.
    static std::unique_ptr<Preferences> inMemory();

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A key holding a value of another kind reads as the default, as does a key absent from the store.
    int getInt(const std::string& key, int defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;

    // Setting the value a key already holds is no change, so saving every frame costs nothing.
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // True for a key holding a readable value of any kind.
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes every change since the last successful save in one transaction. On failure it logs one line
    // (not again while the same failure repeats), returns false and keeps the changes pending for the next
    // try. With nothing pending it touches nothing and succeeds. A store that cannot save fails quietly: it
    // said why when it found out.
    bool save();
    // False once it is known that this session's progress cannot reach the file: it could not be opened,
    // or another copy of the game holds it. Saves are then not even tried.
    bool canSave() const { return mode_ != Mode::CannotSave; }
    // Why the store cannot save, for the run's last line; empty while it can.
    const std::string& cannotSaveReason() const { return cannotSaveReason_; }
    // True once a save of this session has written to the file.
    bool savedAnything() const { return savedAnything_; }
    // A number that changes with every change to what the store holds, and that no other store, earlier
    // or later, ever shows: whoever keeps values read from it reads them again only once it differs.
    std::uint64_t revision() const { return revision_; }
    // Keys changed since the last save, plus one for a pending deleteAll.
    std::size_t pendingChanges() const { return pending_.size() + (clearPending_ ? 1 : 0); }
    // Writes what the store holds now, changes not yet saved included, into a new store file at `to`,
    // which must not exist yet; a file left half written is removed. False, with one log line, when it
    // cannot; the in-memory store has nothing on disk to keep and always fails.
    bool writeCopy(const std::filesystem::path& to) const;
    // The file behind the store; empty for the in-memory store.
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    struct Connection;
    struct Failure;

    enum class Mode { InMemory, File, CannotSave };

    Preferences(std::filesystem::path file, Log* log);
    void set(const std::string& key, Value value);
    bool loadExisting(Failure& failure);
    bool connectForWrite(Failure& failure);
    bool writePending(Failure& failure);
    // Gives up on the file for this session; what the game holds stays readable.
    void stopSaving(std::string reason);

    std::filesystem::path file_;
    Log* log_ = nullptr;
    Mode mode_ = Mode::InMemory;
    std::string cannotSaveReason_;
    // The last failure reported, so a save retried every few seconds against a full disk says so once.
    std::string reportedFailure_;
    bool savedAnything_ = false;
    std::unique_ptr<Connection> db_;
    std::unordered_map<std::string, Value> values_;
    // Keys whose stored value does not fit its kind. Their rows stay as they are in the file until the game
    // overwrites or deletes them, so deleteKey must still reach them.
    std::unordered_set<std::string> unreadable_;
    // Keys to write on the next save: present in values_ means store it, absent means delete its row.
    // Ordered so a save writes rows in a stable order.
    std::set<std::string> pending_;
    bool clearPending_ = false;
    std::uint64_t revision_ = 0;
    // The file on disk is not known to hold values_ (first launch, set aside, or replaced under us), so the
    // next save writes the whole store rather than the changes.
    bool rewriteWhole_ = false;
};

} // namespace engine
