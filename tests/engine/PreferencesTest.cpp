// The store holds all of a player's progress, so these tests look at what actually lands in the file:
// saves that survive a restart, changes that must not leak out early, and damaged files set aside whole.
#include "engine/Preferences.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary, so no byte is translated. A file that cannot be opened gives an
// empty string rather than a failure, so a missing file only shows up when the result is compared
// with the bytes a test expects.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The explicit length lets NUL bytes through, and the stream
// closes on return, so the bytes are in place before a store or readBytes opens the path.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Talks to the file with SQLite directly, the way another tool (or an older build) would.
void runSql(const fs::path& file, const std::string& sql) {
    // ASSERT_EQ needs a function that returns void, and it leaves only this helper: after a failed
    // open the calling test is marked failed but still runs on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs every statement in the string, so callers can pass a CREATE TABLE and its
    // INSERTs together. On failure SQLite allocates the message, which has to go back through
    // sqlite3_free; on success the pointer stays null, which sqlite3_free accepts.
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << "\n" << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// One row as it lies in the file: the key, the kind column and the SQLite type of the value, but
// not the value itself. Rows with coins = 1 and coins = 2 compare equal, so tests that care about
// the amount also reopen the store.
struct RawRow {
    std::string key, kind, type;
    bool operator==(const RawRow&) const = default;
};

// Lets gtest print the rows of a failed comparison in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const RawRow& row) {
    return out << "(" << row.key << ", " << row.kind << ", " << row.type << ")";
}

// Reads the table past the store, opening read-only so that a missing file is not created by the
// check itself. Any failure to open or prepare is recorded as a test failure and gives an empty
// list. Rows come back in byte order of the key, whatever order they were inserted in.
std::vector<RawRow> rawRows(const fs::path& file) {
    std::vector<RawRow> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    // The query is prepared only if the open succeeded. In either case of failure select stays
    // null, which sqlite3_finalize accepts, and db can still be asked for its message and closed.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT CAST(key AS TEXT), kind, typeof(value) FROM prefs ORDER BY 1", -1,
                           &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            // The text SQLite returns is only valid until the next step, so it is copied at once.
            // An SQL NULL comes back as a null pointer and is turned into an empty string, because
            // std::string must not be built from null.
            auto text = [&](int column) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(select, column));
                return std::string(t ? t : "");
            };
            rows.push_back({text(0), text(1), text(2)});
        }
    } else {
        ADD_FAILURE() << "cannot read " << file << ": " << sqlite3_errmsg(db);
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

TEST(PreferencesInMemory, MissingKeysReadAsTheGivenDefault) {
    const auto prefs = Preferences::inMemory();
    EXPECT_FALSE(prefs->hasKey("coins"));
    EXPECT_EQ(prefs->getInt("coins"), 0);
    EXPECT_EQ(prefs->getInt("coins", 25), 25);
    EXPECT_EQ(prefs->getFloat("speed"), 0.0f);
    EXPECT_EQ(prefs->getFloat("speed", 1.5f), 1.5f);
    EXPECT_EQ(prefs->getString("name"), "");
    EXPECT_EQ(prefs->getString("name", "Farmer"), "Farmer");
}

TEST(PreferencesInMemory, AValueReadsBackOnlyAsItsOwnKind) {
    // One way of storing a value under "key", with what each of the three getters must then
    // return. The string case stores "7" to show that digits are not converted: getInt still gives
    // its default of -1.
    struct Case {
        const char* kind;
        std::function<void(Preferences&)> store;
        int asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults of -1, -1.0 and "default" mark a read that found nothing of its kind.
    const Case cases[] = {
        {"int", [](Preferences& p) { p.setInt("key", 7); }, 7, -1.0f, "default"},
        {"float", [](Preferences& p) { p.setFloat("key", 2.5f); }, -1, 2.5f, "default"},
        {"string", [](Preferences& p) { p.setString("key", "7"); }, -1, -1.0f, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // All cases use the same key, so each needs a store of its own to keep an earlier value
        // from answering for it.
        const auto prefs = Preferences::inMemory();
        c.store(*prefs);
        EXPECT_TRUE(prefs->hasKey("key"));
        EXPECT_EQ(prefs->getInt("key", -1), c.asInt);
        EXPECT_EQ(prefs->getFloat("key", -1.0f), c.asFloat);
        EXPECT_EQ(prefs->getString("key", "default"), c.asString);
    }
}

// A key holds one value of one kind. Once the string is stored, the int must be gone rather than
// kept beside it, so getInt falls back to -1 instead of 3.
TEST(PreferencesInMemory, StoringAnotherKindReplacesTheValue) {
    const auto prefs = Preferences::inMemory();
    prefs->setInt("level", 3);
    prefs->setString("level", "three");
    EXPECT_EQ(prefs->getInt("level", -1), -1);
    EXPECT_EQ(prefs->getString("level"), "three");
}

TEST(PreferencesInMemory, SaveSucceedsAndKeepsTheValues) {
    const auto prefs = Preferences::inMemory();
    EXPECT_TRUE(prefs->file().empty());
    prefs->setInt("coins", 10);
    prefs->setString("name", "Farmer");
    // Being in memory does not exempt a store from counting: two new keys are two pending changes,
    // and save clears the count although there is no file to write to.
    EXPECT_EQ(prefs->pendingChanges(), 2u);
    EXPECT_TRUE(prefs->save());
    EXPECT_EQ(prefs->pendingChanges(), 0u);
    EXPECT_EQ(prefs->getInt("coins"), 10);
    EXPECT_EQ(prefs->getString("name"), "Farmer");
}

TEST(PreferencesInMemory, PendingChangesCountKeysThatReallyChanged) {
    const auto prefs = Preferences::inMemory();
    prefs->setInt("coins", 1);
    prefs->setInt("coins", 2);
    prefs->setFloat("speed", std::numeric_limits<float>::quiet_NaN());
    // Pending changes are counted by key, not by call: the two stores to "coins" count once and
    // "speed" once, which makes 2 out of three calls.
    EXPECT_EQ(prefs->pendingChanges(), 2u);
    prefs->save();

    // The game re-stores unchanged values all the time; they must not turn into disk work.
    prefs->setInt("coins", 2);
    // NaN compares unequal to itself, so a plain == check would take this for a new value and have
    // the file written again at every save. The store has to recognise NaN over NaN as unchanged.
    prefs->setFloat("speed", std::numeric_limits<float>::quiet_NaN());
    prefs->deleteKey("never-stored");
    EXPECT_EQ(prefs->pendingChanges(), 0u);

    prefs->setFloat("speed", 0.5f);
    prefs->deleteKey("coins");
    EXPECT_EQ(prefs->pendingChanges(), 2u);
    // deleteAll takes the place of what was pending before it: the new speed and the delete of
    // coins, 2 changes until now, become a single one.
    prefs->deleteAll();
    EXPECT_EQ(prefs->pendingChanges(), 1u);
    EXPECT_FALSE(prefs->hasKey("speed"));
}

// Readers keep what they read while the revision stands: every real change must move it, and a
// fresh store must never show a revision an earlier one had, or a reader would keep stale values.
TEST(PreferencesInMemory, TheRevisionMovesWithEveryRealChangeAndOnlyThen) {
    const auto prefs = Preferences::inMemory();
    std::uint64_t seen = prefs->revision();
    // Tells whether the revision differs from the one at the previous call and makes the current
    // one the new baseline. std::exchange hands back the old value while storing the new, so
    // several changes between two calls still give just one true.
    const auto moved = [&] {
        const std::uint64_t now = prefs->revision();
        return std::exchange(seen, now) != now;
    };
    prefs->setInt("coins", 1);
    EXPECT_TRUE(moved());
    prefs->setInt("coins", 1);
    prefs->setFloat("speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(moved());
    prefs->setFloat("speed", std::numeric_limits<float>::quiet_NaN());
    prefs->deleteKey("never-stored");
    prefs->save();
    EXPECT_FALSE(moved()) << "storing what is there, deleting nothing and saving change no value";
    prefs->setString("coins", "1");
    EXPECT_TRUE(moved()) << "the same digits as another kind are another value";
    prefs->deleteKey("coins");
    EXPECT_TRUE(moved());
    prefs->deleteAll();
    EXPECT_TRUE(moved());

    // The first store is still alive here, so the two revisions are compared side by side. Since a
    // new store does not start at 0 either, a reader that begins with 0 as its last seen revision
    // will load its values the first time.
    const auto later = Preferences::inMemory();
    EXPECT_NE(later->revision(), prefs->revision());
    EXPECT_NE(later->revision(), 0u);
}

// Gives each test a folder of its own, a path for the store, a log and a clock. The log collects
// the lines of every store opened through open() during a test, so the line counts in the tests
// cover all of those sessions together.
class PreferencesFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart, and the counter does
        // the same for tests within one process. Parameterised test names contain a slash, which
        // would otherwise turn the name into nested folders.
        static int counter = 0;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-'); // parameterised cases
        folder = fs::temp_directory_path() / ("farmstead-prefs-" + std::to_string(::getpid()) + "-" +
                                              std::to_string(++counter) + "-" + name);
        // Process ids get reused, so a run that was killed before its clean-up may have left a
        // folder of the same name.
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "prefs.sqlite3";
    }
    void TearDown() override {
        std::error_code ec;
        // Clean-up cannot list or empty a folder whose permissions a test took away, so they are
        // restored first. The error code overloads keep a failed step from throwing and stopping
        // the ones after it.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove(folder, ec); // in case a test left a plain file where the folder was
        fs::remove_all(folder, ec);
    }

    // The store holds its file while it is alive, and a second one opened on the same path is told
    // that another copy has it. Tests therefore close a store, by leaving a block or with reset(),
    // before they reopen the file.
    std::unique_ptr<Preferences> open() { return Preferences::openFile(file, log, clock); }

    // Swaps the folder for a plain file: no save can get through, even for root.
    void blockFolder() {
        // This deletes the database along with the folder, even under a store that is still open.
        fs::remove_all(folder);
        writeBytes(folder, "not a folder");
    }
    // Only the plain file goes; the folder is not put back, so the next save has to create it
    // again.
    void unblockFolder() { fs::remove(folder); }

    fs::path folder;
    fs::path file;
    RecordingLog log;
    // A fixed time makes the name of a set-aside file predictable: 2026-03-14 09:30:05 gives the
    // suffix ".damaged-20260314-093005" that the tests look for.
    ManualClock clock{DateTime::fromCivil(2026, 3, 14, 9, 30, 5)};
};

TEST_F(PreferencesFileTest, ValuesSurviveReopenAfterSave) {
    // The length is given because a string built from the bare literal would stop at the NUL: 6
    // characters, the NUL and 5 more make 12.
    const std::string withNul("before\0after", 12);
    // Longer than the largest page SQLite can use (65536 bytes), so the value is certain to span
    // several pages.
    const std::string large(100000, 'w');
    {
        const auto prefs = open();
        EXPECT_EQ(prefs->file(), file);
        prefs->setInt("max", INT_MAX);
        prefs->setInt("min", INT_MIN);
        prefs->setFloat("tenth", 0.1f);
        prefs->setFloat("negativeZero", -0.0f);
        prefs->setFloat("huge", FLT_MAX);
        prefs->setFloat("tiny", FLT_TRUE_MIN);
        prefs->setFloat("infinite", std::numeric_limits<float>::infinity());
        prefs->setString("empty", "");
        prefs->setString("quotes", "it's \"ripe\"; DROP TABLE prefs;");
        prefs->setString("unicode", "Schäfer 🐑 农场");
        prefs->setString("nul", withNul);
        prefs->setString("large", large);
        prefs->setString("", "empty key");
        prefs->setString("key with spaces\nand a newline", "x");
        ASSERT_TRUE(prefs->save());
        EXPECT_EQ(prefs->pendingChanges(), 0u);
    }
    const auto prefs = open();
    EXPECT_EQ(prefs->getInt("max"), INT_MAX);
    EXPECT_EQ(prefs->getInt("min"), INT_MIN);
    EXPECT_EQ(prefs->getFloat("tenth"), 0.1f);
    // -0.0f == 0.0f is true, so an ordinary comparison could not tell whether the sign survived.
    // The positive default makes a missing key fail as well.
    EXPECT_TRUE(std::signbit(prefs->getFloat("negativeZero", 1.0f)));
    EXPECT_EQ(prefs->getFloat("huge"), FLT_MAX);
    EXPECT_EQ(prefs->getFloat("tiny"), FLT_TRUE_MIN);
    EXPECT_EQ(prefs->getFloat("infinite"), std::numeric_limits<float>::infinity());
    // A stored empty string is not the same as no value: the key must exist, and the getter must
    // return "" rather than the default.
    EXPECT_TRUE(prefs->hasKey("empty"));
    EXPECT_EQ(prefs->getString("empty", "default"), "");
    EXPECT_EQ(prefs->getString("quotes"), "it's \"ripe\"; DROP TABLE prefs;");
    EXPECT_EQ(prefs->getString("unicode"), "Schäfer 🐑 农场");
    EXPECT_EQ(prefs->getString("nul"), withNul);
    EXPECT_EQ(prefs->getString("large"), large);
    EXPECT_EQ(prefs->getString(""), "empty key");
    EXPECT_EQ(prefs->getString("key with spaces\nand a newline"), "x");
    // Loading a file must not count as changing it, or the first save after each start would write
    // everything again.
    EXPECT_EQ(prefs->pendingChanges(), 0u);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PreferencesFileTest, EachKindIsStoredAsItsOwnSqliteType) {
    {
        const auto prefs = open();
        prefs->setInt("coins", 5);
        prefs->setFloat("speed", 1.25f);
        prefs->setString("name", "Farmer");
        ASSERT_TRUE(prefs->save());
    }
    // The rows are listed by key, so "name" comes before "speed" although it was stored last.
    EXPECT_EQ(rawRows(file),
              (std::vector<RawRow>{
                  {"coins", "int", "integer"}, {"name", "string", "text"}, {"speed", "float", "real"}}));
}

TEST_F(PreferencesFileTest, UnsavedChangesNeverReachTheFile) {
    {
        const auto prefs = open();
        prefs->setInt("coins", 1);
        ASSERT_TRUE(prefs->save());
        prefs->setInt("coins", 2);
        prefs->setString("name", "Farmer");
        prefs->deleteAll();
        // Stored after deleteAll, so neither the delete nor what follows it may show up in the
        // file: the reopened store must hold just the saved coins = 1.
        prefs->setInt("late", 3);
        // Closing without a save: the platform saves on pause and quit, the store itself never does.
    }
    const auto prefs = open();
    EXPECT_EQ(prefs->getInt("coins"), 1);
    EXPECT_FALSE(prefs->hasKey("name"));
    EXPECT_FALSE(prefs->hasKey("late"));
}

TEST_F(PreferencesFileTest, DeletesReachTheFileOnSave) {
    {
        const auto prefs = open();
        prefs->setInt("a", 1);
        prefs->setInt("b", 2);
        prefs->setInt("c", 3);
        ASSERT_TRUE(prefs->save());
        prefs->deleteKey("a");
        prefs->deleteKey("b");
        prefs->setInt("b", 20); // a set after a delete in the same batch wins
        ASSERT_TRUE(prefs->save());
    }
    {
        const auto prefs = open();
        EXPECT_FALSE(prefs->hasKey("a"));
        EXPECT_EQ(prefs->getInt("b"), 20);
        EXPECT_EQ(prefs->getInt("c"), 3);
        // The delete and the new key go out in the same save. The file must lose "b" and "c" and
        // still keep "d", which was set afterwards.
        prefs->deleteAll();
        prefs->setInt("d", 4);
        ASSERT_TRUE(prefs->save());
    }
    EXPECT_EQ(rawRows(file), (std::vector<RawRow>{{"d", "int", "integer"}}));
    {
        const auto prefs = open();
        EXPECT_FALSE(prefs->hasKey("b"));
        EXPECT_FALSE(prefs->hasKey("c"));
        EXPECT_EQ(prefs->getInt("d"), 4);
        prefs->deleteAll();
        ASSERT_TRUE(prefs->save());
    }
    // An emptied store still has its prefs table: if the table were gone, rawRows would record a
    // failure instead of quietly returning no rows.
    EXPECT_TRUE(rawRows(file).empty());
}

TEST_F(PreferencesFileTest, AFirstLaunchCreatesFolderAndFileOnlyWhenThereIsSomethingToSave) {
    // Two levels below the folder SetUp made, so opening has to cope with missing parents, and the
    // first real save has to create both.
    file = folder / "player" / "data" / "prefs.sqlite3";
    {
        const auto prefs = open();
        EXPECT_FALSE(prefs->hasKey("coins"));
        EXPECT_TRUE(prefs->save());
        EXPECT_FALSE(fs::exists(folder / "player"));
        prefs->setInt("coins", 9);
        ASSERT_TRUE(prefs->save());
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_EQ(open()->getInt("coins"), 9);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PreferencesFileTest, ACopyHoldsWhatTheStoreHoldsAndNeverReplacesAFile) {
    const fs::path copy = folder / "prefs.sqlite3.copy";
    {
        const auto prefs = open();
        prefs->setInt("currentMoney", 4321);
        ASSERT_TRUE(prefs->save());
        prefs->setString("note", "not saved yet");
        // The copy is taken from what the store holds in memory, unsaved note included. It does
        // not count as a save: the note stays pending for the store's own file.
        ASSERT_TRUE(prefs->writeCopy(copy));
        EXPECT_EQ(prefs->pendingChanges(), 1u) << "the store's own changes stay pending";
        writeBytes(folder / "taken", "someone's file");
        EXPECT_FALSE(prefs->writeCopy(folder / "taken"));
        EXPECT_EQ(readBytes(folder / "taken"), "someone's file");
        EXPECT_FALSE(Preferences::inMemory()->writeCopy(folder / "memory")) << "nothing on disk to keep";
        EXPECT_FALSE(fs::exists(folder / "memory"));
    }
    const auto kept = Preferences::openFile(copy, log, clock);
    EXPECT_EQ(kept->getInt("currentMoney"), 4321);
    EXPECT_EQ(kept->getString("note"), "not saved yet");
}

TEST_F(PreferencesFileTest, SavingWithNothingChangedTouchesNoDisk) {
    const auto prefs = open();
    prefs->setInt("coins", 1);
    ASSERT_TRUE(prefs->save());
    // From here on any attempt to write would fail, so a save that returns true shows that nothing
    // was tried.
    blockFolder();
    EXPECT_TRUE(prefs->save());
    prefs->setInt("coins", 1);
    EXPECT_TRUE(prefs->save());
    EXPECT_TRUE(log.lines.empty());
    // The disk really was out of reach: a real change cannot be saved.
    prefs->setInt("coins", 2);
    EXPECT_FALSE(prefs->save());
}

TEST_F(PreferencesFileTest, AFailedSaveKeepsTheChangesForTheNextTry) {
    auto prefs = open();
    prefs->setInt("coins", 1);
    prefs->setInt("gems", 1);
    ASSERT_TRUE(prefs->save());

    prefs->setInt("coins", 50);
    prefs->setString("name", "Farmer");
    // The third pending change: a new coins value, a new name and a delete. Later checks make sure
    // that the delete, too, outlasts the failed save.
    prefs->deleteKey("gems");
    blockFolder();
    EXPECT_FALSE(prefs->save());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_TRUE(log.contains(file.string()));
    EXPECT_EQ(prefs->pendingChanges(), 3u);
    // Failing to save does not roll back the game: readers go on seeing the new value.
    EXPECT_EQ(prefs->getInt("coins"), 50);

    // Tried again every few seconds, the same failure is not reported again.
    EXPECT_FALSE(prefs->save());
    EXPECT_EQ(log.lines.size(), 1u);

    // The folder does not exist at this point, so the retry has to make both the folder and a new
    // database, not just add to an old one.
    unblockFolder();
    EXPECT_TRUE(prefs->save());
    EXPECT_EQ(prefs->pendingChanges(), 0u);
    // A failure of this sort may pass, so the store goes on trying. A file held by another copy is
    // different and ends saving for the session.
    EXPECT_TRUE(prefs->canSave());
    prefs.reset();
    const auto reopened = open();
    EXPECT_EQ(reopened->getInt("coins"), 50);
    EXPECT_EQ(reopened->getString("name"), "Farmer");
    EXPECT_FALSE(reopened->hasKey("gems"));
}

// The file refuses one row halfway through the batch: none of the batch may land, and the changes stay
// pending, so once the refused row is dropped the rest of them go through.
TEST_F(PreferencesFileTest, ASaveThatFailsMidwayLeavesThePreviousSaveIntact) {
    {
        const auto prefs = open();
        prefs->setInt("coins", 1);
        ASSERT_TRUE(prefs->save());
    }
    // The trigger is stored in the database, so it also applies to the sessions opened later.
    // RAISE(ABORT) undoes only the refused statement and leaves earlier ones of the transaction
    // standing, so it is up to the store to roll back the coins it had already written.
    runSql(file, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    {
        const auto prefs = open();
        prefs->setInt("coins", 2); // written before the refused row
        prefs->setInt("poison", 3);
        EXPECT_FALSE(prefs->save());
        EXPECT_TRUE(log.contains("refused"));
        EXPECT_EQ(prefs->pendingChanges(), 2u);
    }
    EXPECT_EQ(rawRows(file), (std::vector<RawRow>{{"coins", "int", "integer"}}));
    // The row list would look the same for coins = 1 and coins = 2, so reading the value is what
    // proves that the old save is still there.
    EXPECT_EQ(open()->getInt("coins"), 1);
    {
        const auto prefs = open();
        prefs->setInt("coins", 2);
        prefs->setInt("poison", 3);
        EXPECT_FALSE(prefs->save());
        // The trigger fires on inserts only, so a delete of the refused key gets through and the
        // pending coins = 2 can land with it.
        prefs->deleteKey("poison");
        EXPECT_TRUE(prefs->save());
    }
    const auto reopened = open();
    EXPECT_EQ(reopened->getInt("coins"), 2);
    EXPECT_FALSE(reopened->hasKey("poison"));
}

// A player or a cleaning tool deleting the file under a running game must not make every later save vanish
// into the deleted file: the next save writes the whole store to the path again.
TEST_F(PreferencesFileTest, AFileRemovedUnderAnOpenStoreGetsTheWholeStoreBack) {
    auto prefs = open();
    prefs->setInt("coins", 1);
    prefs->setString("name", "Farmer");
    ASSERT_TRUE(prefs->save());
    fs::remove(file);
    // The one change since the last save. If just the pending keys were written to the new file,
    // coins and name would be missing after the reopen.
    prefs->setInt("gems", 2);
    ASSERT_TRUE(prefs->save());
    prefs.reset();

    const auto reopened = open();
    EXPECT_EQ(reopened->getInt("coins"), 1);
    EXPECT_EQ(reopened->getString("name"), "Farmer");
    EXPECT_EQ(reopened->getInt("gems"), 2);
}

// Half of one store written over another would be worse than either, so the running game's whole state wins.
TEST_F(PreferencesFileTest, AFileSwappedUnderAnOpenStoreIsOverwrittenWithTheWholeStore) {
    // Kept in the same folder so that the rename stays within one file system and simply takes
    // over the path.
    const fs::path other = folder / "backup.sqlite3";
    {
        const auto backup = Preferences::openFile(other, log, clock);
        backup->setInt("coins", 999);
        backup->setInt("stale", 1);
        ASSERT_TRUE(backup->save());
    }
    auto prefs = open();
    prefs->setInt("coins", 1);
    ASSERT_TRUE(prefs->save());
    // The path now leads to another valid database while the store still has the old one open, so
    // checking that a file exists would not be enough to notice.
    fs::rename(other, file);
    prefs->setInt("gems", 2);
    ASSERT_TRUE(prefs->save());
    prefs.reset();

    const auto reopened = open();
    EXPECT_EQ(reopened->getInt("coins"), 1);
    EXPECT_EQ(reopened->getInt("gems"), 2);
    // Only the backup ever had this key. Finding it here would mean the two stores had been merged
    // instead of one replacing the other.
    EXPECT_FALSE(reopened->hasKey("stale"));
}

TEST_F(PreferencesFileTest, AnEmptyFileIsAFirstLaunchNotDamage) {
    // SQLite takes a file of zero length for a new, empty database, so there is no progress in it
    // to rescue and no reason to warn.
    writeBytes(file, "");
    {
        const auto prefs = open();
        EXPECT_TRUE(log.lines.empty());
        prefs->setInt("coins", 3);
        ASSERT_TRUE(prefs->save());
    }
    EXPECT_EQ(open()->getInt("coins"), 3);
    EXPECT_FALSE(fs::exists(file.string() + ".damaged-20260314-093005"));
}

// The seed is fixed and the standard prescribes the numbers mt19937 produces, so each call returns
// the same 8192 bytes. Tests can write one result and compare the file with another.
std::string garbageBytes() {
    std::mt19937 random(20260314);
    std::string bytes(8192, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

// A real store spread over many pages, written by the store itself.
std::string bigStore(const fs::path& file) {
    // A log and clock of its own keep this preparation out of the fixture's log, whose lines the
    // tests count.
    RecordingLog quiet;
    const ManualClock clock;
    {
        const auto prefs = Preferences::openFile(file, quiet, clock);
        // 400 values of 200 characters come to 80,000 bytes before keys and overhead. The letter
        // changes from row to row and starts over after 26, so row 26 is filled with 'a' again.
        for (int i = 0; i < 400; ++i)
            prefs->setString("upgradekeyField" + std::to_string(i), std::string(200, char('a' + i % 26)));
        prefs->setInt("coins", 1000);
        prefs->save();
    }
    return readBytes(file);
}

// Cut off halfway, as a crash of the device or a bad copy would leave it.
std::string truncatedStore(const fs::path& file) {
    const std::string whole = bigStore(file);
    // The first half includes the database header, so the file still looks like SQLite at its
    // start and the damage lies in the pages that are missing.
    const std::string bytes = whole.substr(0, whole.size() / 2);
    writeBytes(file, bytes);
    return bytes;
}

// The values themselves still read, but the index that keeps keys unique is garbage, so the next save
// would go wrong. Only an integrity check finds this.
std::string storeWithDamagedKeyIndex(const fs::path& file) {
    std::string bytes = bigStore(file);
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Asks SQLite where the key index starts instead of assuming a page number, so the damage hits
    // the right place whatever page size or layout the store uses.
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                       "WHERE type = 'index' AND tbl_name = 'prefs'",
                       -1, &query, nullptr);
    EXPECT_EQ(sqlite3_step(query), SQLITE_ROW) << sqlite3_errmsg(db);
    const auto page = static_cast<std::size_t>(sqlite3_column_int(query, 0));
    const auto pageSize = static_cast<std::size_t>(sqlite3_column_int(query, 1));
    sqlite3_finalize(query);
    sqlite3_close(db);
    // Page 1 holds the header and the schema. Overwriting it would make the file unreadable as a
    // whole, which is not the damage wanted here.
    EXPECT_GT(page, 1u);
    // Pages are numbered from 1, so with pages of 4096 bytes page 3 starts at byte 8192. Replacing
    // exactly one page keeps the file's length; the 8192 random bytes are enough for pages up to
    // that size.
    bytes.replace((page - 1) * pageSize, pageSize, garbageBytes().substr(0, pageSize));
    writeBytes(file, bytes);
    return bytes;
}

// runSql has closed its connection by the time the bytes are read, so they are the finished file.
std::string storeMadeBy(const fs::path& file, const std::string& sql) {
    runSql(file, sql);
    return readBytes(file);
}

TEST_F(PreferencesFileTest, ADamagedFileIsSetAsideWithTheTimeAndTheGameStartsFresh) {
    struct Case {
        const char* what;
        std::function<std::string(const fs::path&)> make; // writes the damaged file, returns its bytes
    };
    const Case cases[] = {
        {"random bytes",
         [](const fs::path& f) {
             writeBytes(f, garbageBytes());
             return garbageBytes();
         }},
        {"truncated store", truncatedStore},
        {"store with a damaged key index", storeWithDamagedKeyIndex},
        {"prefs table with other columns",
         [](const fs::path& f) {
             return storeMadeBy(f, "CREATE TABLE prefs(name TEXT, amount INTEGER);"
                                   "INSERT INTO prefs VALUES('coins', 1000);");
         }},
        {"prefs table without a unique key",
         [](const fs::path& f) {
             return storeMadeBy(f, "CREATE TABLE prefs(key TEXT, kind TEXT, value);"
                                   "INSERT INTO prefs VALUES('coins', 'int', 1000);");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock stands still, so every case sets its file aside under the same name. Without a
        // fresh folder the second case would find that name taken and end up with a numbered one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        log.lines.clear();
        const std::string damaged = c.make(file);
        const fs::path aside = file.string() + ".damaged-20260314-093005";

        auto prefs = open();
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.contains("'" + file.string() + "'")) << log.lines[0].text;
        EXPECT_TRUE(log.contains("'" + aside.string() + "'")) << log.lines[0].text;
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readBytes(aside), damaged);
        // Opening moves the damaged file away but does not write a new one; that waits until there
        // is something to save.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(prefs->file(), file);
        EXPECT_FALSE(prefs->hasKey("coins"));
        EXPECT_EQ(prefs->pendingChanges(), 0u);

        prefs->setInt("coins", 5);
        ASSERT_TRUE(prefs->save());
        prefs.reset();
        EXPECT_EQ(open()->getInt("coins"), 5);
        // Opening the file that replaced the damaged one must not warn again, so the count stays
        // at the single line from before.
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST_F(PreferencesFileTest, ASetAsideNeverOverwritesAnEarlierOne) {
    const std::string base = file.string() + ".damaged-20260314-093005";
    writeBytes(base, "first");
    writeBytes(base + "-2", "second");
    writeBytes(file, garbageBytes());
    // Opening alone does the setting aside, so the store can be dropped at once. The plain name
    // and "-2" are both taken, which leads to "-3".
    open();
    EXPECT_EQ(readBytes(base), "first");
    EXPECT_EQ(readBytes(base + "-2"), "second");
    EXPECT_EQ(readBytes(base + "-3"), garbageBytes());
    EXPECT_TRUE(log.contains(base + "-3"));
}

TEST_F(PreferencesFileTest, StoredValuesOfTheWrongTypeReadAsAbsentAndStayUntilReplaced) {
    // The value column has no declared type, so SQLite keeps each literal as written: '12' stays
    // text and 3 stays an integer. The two int bounds are overstepped by exactly one, and 1e300 is
    // far beyond what a float can hold. The last four rows are valid and must load, floatWhole
    // included, although its 3 is an integer.
    runSql(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL "
                 "CHECK (kind IN ('int','float','string')), value);"
                 "INSERT INTO prefs VALUES"
                 "('intAsText', 'int', '12'),"
                 "('intAsReal', 'int', 1.5),"
                 "('intTooLarge', 'int', 2147483648),"
                 "('intTooSmall', 'int', -2147483649),"
                 "('intNull', 'int', NULL),"
                 "('floatAsText', 'float', '2.5'),"
                 "('floatTooLarge', 'float', 1e300),"
                 "('stringAsBlob', 'string', x'414243'),"
                 "('stringAsInteger', 'string', 42),"
                 "(x'626c6f624b6579', 'int', 1),"
                 "('intMax', 'int', 2147483647),"
                 "('intMin', 'int', -2147483648),"
                 "('floatWhole', 'float', 3),"
                 "('name', 'string', 'Farmer');");
    const std::vector<RawRow> before = rawRows(file);

    auto prefs = open();
    for (const char* key : {"intAsText", "intAsReal", "intTooLarge", "intTooSmall", "intNull", "floatAsText",
                            "floatTooLarge", "stringAsBlob", "stringAsInteger", "blobKey"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(prefs->hasKey(key));
        EXPECT_EQ(prefs->getInt(key, -1), -1);
        EXPECT_EQ(prefs->getFloat(key, -1.0f), -1.0f);
        EXPECT_EQ(prefs->getString(key, "default"), "default");
    }
    EXPECT_EQ(prefs->getInt("intMax"), INT_MAX);
    EXPECT_EQ(prefs->getInt("intMin"), INT_MIN);
    EXPECT_EQ(prefs->getFloat("floatWhole"), 3.0f);
    EXPECT_EQ(prefs->getString("name"), "Farmer");
    // Ten rows cannot be used, yet the player's log gets one warning for the whole file, not one
    // for each row.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Warning);
    EXPECT_FALSE(fs::exists(file.string() + ".damaged-20260314-093005"));

    // Saving something else leaves those rows exactly as they were.
    prefs->setInt("coins", 1);
    ASSERT_TRUE(prefs->save());
    prefs.reset();
    std::vector<RawRow> expected = before;
    expected.push_back({"coins", "int", "integer"});
    // Sorts by bytes, the same order rawRows asks SQLite for; "coins" therefore lands between the
    // keys starting with "b" and those starting with "f".
    std::sort(expected.begin(), expected.end(),
              [](const RawRow& a, const RawRow& b) { return a.key < b.key; });
    EXPECT_EQ(rawRows(file), expected);

    // Until the game deletes or overwrites them.
    prefs = open();
    // hasKey is false for this key, but there is a row behind it. The delete must still be passed
    // on to the file rather than dropped as a delete of nothing.
    prefs->deleteKey("intAsText");
    prefs->setInt("intAsReal", 7);
    ASSERT_TRUE(prefs->save());
    prefs.reset();
    const std::vector<RawRow> after = rawRows(file);
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const RawRow& r) { return r.key == "intAsText"; }),
              0);
    EXPECT_NE(std::find(after.begin(), after.end(), RawRow{"intAsReal", "int", "integer"}), after.end());
    EXPECT_NE(std::find(after.begin(), after.end(), RawRow{"stringAsBlob", "string", "blob"}), after.end());
    EXPECT_EQ(open()->getInt("intAsReal"), 7);
}

// A store the game cannot use, and what becomes of it: only a file that opens and is not a store is set
// aside; any other stays exactly as it is, and the session says once that it will not be saved.
struct OpenTrouble {
    // Also becomes the last part of the gtest name, so it may hold only letters, digits and
    // underscores. The test compares it with "HeldByAnotherCopy" to know when to keep a second
    // store open.
    const char* name;
    // Puts the trouble in place; `file` already holds a real store with coins = 777.
    std::function<void(const fs::path& folder, const fs::path& file)> make;
    bool withoutRootRights; // root would get through the file's mode
    bool damaged;           // set aside, and the fresh store saves
    // A piece of the expected message, enough to tell one trouble from another without fixing the
    // whole wording.
    const char* said;       // in the one log line
};

// gtest picks this up when it prints a parameter; otherwise it would show the bytes of the struct.
void PrintTo(const OpenTrouble& trouble, std::ostream* out) {
    *out << trouble.name;
}

class PreferencesTroubleTest : public PreferencesFileTest,
                               public ::testing::WithParamInterface<OpenTrouble> {};

// Opens the store, plays a little and tries to save twice, and tells what it saw.
std::string openAndSave(const fs::path& file, const ManualClock& clock) {
    RecordingLog seen;
    const auto prefs = Preferences::openFile(file, seen, clock);
    const bool fresh = !prefs->hasKey("coins");
    prefs->setInt("coins", 5);
    const bool saved = prefs->save();
    // A different value, so that the second save has a real change to write. Storing 5 again after
    // a successful save would leave nothing to do, and the result would prove nothing.
    prefs->setInt("coins", 6);
    const bool savedAgain = prefs->save();
    std::string report = std::string(fresh ? "fresh" : "loaded") + (saved ? " saved" : " not-saved") +
                         (savedAgain ? " saved" : " not-saved") +
                         (prefs->canSave() ? " can-save" : " cannot-save") +
                         "\nreason: " + prefs->cannotSaveReason() + "\n";
    for (const auto& line : seen.lines) report += "log: " + line.text + "\n";
    return report;
}

// Counts each place where the text occurs, not only at the start of a line, so "log: " must not
// appear inside a message or the reason.
int countLines(const std::string& text, const std::string& prefix) {
    int count = 0;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) ++count;
    return count;
}

TEST_P(PreferencesTroubleTest, OnlyADamagedFileIsSetAsideAndEveryOtherTroubleIsSaidOnce) {
    const OpenTrouble& trouble = GetParam();
    {
        const auto prefs = open();
        prefs->setInt("coins", 777);
        ASSERT_TRUE(prefs->save());
    }
    // Taken after the store is closed and before the trouble is made, as the state that an
    // unusable but undamaged file must still have at the end.
    const std::string stored = readBytes(file);
    trouble.make(folder, file);
    // Read only for damage, since other troubles may leave a file that cannot be read at this
    // point.
    const std::string damagedBytes = trouble.damaged ? readBytes(file) : "";

    std::unique_ptr<Preferences> holder;
    // The holder has to stay open throughout openAndSave and is released before the checks, which
    // open the file themselves.
    if (std::string(trouble.name) == "HeldByAnotherCopy") holder = open();
    const std::string report =
        trouble.withoutRootRights
            ? farmstead::testing::withoutRootRights([&] { return openAndSave(file, clock); })
            : openAndSave(file, clock);
    holder.reset();
    // The folder comes first, because without access to it the file inside cannot be reached.
    // These rights are needed to read the bytes and reopen the store below.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    std::error_code ec;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);

    // Two saves were tried, but the trouble may be mentioned only once.
    EXPECT_EQ(countLines(report, "log: "), 1) << report;
    EXPECT_NE(report.find(trouble.said), std::string::npos) << report;
    EXPECT_NE(report.find("fresh"), std::string::npos) << report;
    const fs::path aside = file.string() + ".damaged-20260314-093005";
    if (trouble.damaged) {
        EXPECT_NE(report.find("fresh saved saved can-save"), std::string::npos) << report;
        EXPECT_EQ(readBytes(aside), damagedBytes);
        // 6 comes from the second save, so the fresh store went on saving after its first success.
        EXPECT_EQ(open()->getInt("coins"), 6);
    } else {
        EXPECT_NE(report.find("fresh not-saved not-saved cannot-save"), std::string::npos) << report;
        EXPECT_NE(report.find("progress of this session will not be saved"), std::string::npos) << report;
        EXPECT_EQ(report.find("reason: \n"), std::string::npos) << "the run's last line needs the reason";
        EXPECT_FALSE(fs::exists(aside));
        EXPECT_TRUE(fs::exists(file));
        // One case puts a folder at this path, which has no bytes to compare and no store to
        // reopen; there it is enough that it still exists.
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(readBytes(file), stored) << "left exactly as it was";
            EXPECT_EQ(open()->getInt("coins"), 777);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Troubles, PreferencesTroubleTest,
    ::testing::Values(
        OpenTrouble{"FileWithoutReadPermission",
                    [](const fs::path&, const fs::path& file) { fs::permissions(file, fs::perms::none); },
                    true, false, "no permission to use"},
        OpenTrouble{"FileWithoutWritePermission",
                    [](const fs::path&, const fs::path& file) {
                        // Replaces the whole mode instead of removing single bits, so the file can
                        // be read by everybody and written by nobody, except root.
                        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read |
                                                  fs::perms::others_read);
                    },
                    true, false, "no permission to use"},
        OpenTrouble{"FolderWithoutPermission",
                    [](const fs::path& folder, const fs::path&) { fs::permissions(folder, fs::perms::none); },
                    true, false, "no permission to look for"},
        OpenTrouble{"HeldByAnotherCopy", [](const fs::path&, const fs::path&) {}, false, false,
                    "is held by another copy of the game"},
        OpenTrouble{"FolderInPlaceOfTheFile",
                    [](const fs::path&, const fs::path& file) {
                        fs::remove(file);
                        fs::create_directory(file);
                    },
                    false, false, "cannot be opened"},
        OpenTrouble{"DamagedFile",
                    [](const fs::path&, const fs::path& file) { writeBytes(file, garbageBytes()); }, false,
                    true, "set aside as"}),
    [](const ::testing::TestParamInfo<OpenTrouble>& info) { return std::string(info.param.name); });

// The first launch of two copies at once: the one that saves second finds the file held, says so once and
// stops trying, rather than waiting on the lock at every save.
TEST_F(PreferencesFileTest, AFirstLaunchBeatenToTheFileByAnotherCopyStopsSaving) {
    // Both stores open while there is no file yet, so neither can notice the other at that time.
    // The clash first appears when the second one saves.
    const auto second = open();
    const auto first = open();
    first->setInt("coins", 1);
    ASSERT_TRUE(first->save());
    second->setInt("coins", 2);
    EXPECT_FALSE(second->save());
    EXPECT_FALSE(second->canSave());
    second->setInt("coins", 3);
    EXPECT_FALSE(second->save());
    // Both failed saves together leave one line, unlike a count that grows with every try.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.contains("held by another copy of the game"));
    EXPECT_EQ(second->getInt("coins"), 3) << "the game plays on with what it holds";
}

// A save that cannot get through, as through a link to a folder that is gone, is reported and never
// counted as a save.
TEST_F(PreferencesFileTest, ASaveThatCannotBeWrittenIsNeverCountedAsSaved) {
    // The link itself exists but its target does not, and the folder it points into was never
    // made. Opening finds nothing to load, and the trouble comes out only when a save tries to
    // create the file.
    fs::create_symlink(folder / "gone" / "prefs.sqlite3", file);
    const auto prefs = open();
    EXPECT_TRUE(prefs->canSave()) << "nothing is known to be wrong before a save";
    prefs->setInt("coins", 1);
    EXPECT_FALSE(prefs->save());
    // Pending work and a save attempt do not make this true; a write that went through would.
    EXPECT_FALSE(prefs->savedAnything());
    EXPECT_TRUE(log.contains("could not save"));
}

} // namespace
} // namespace engine
