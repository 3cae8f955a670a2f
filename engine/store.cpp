#include "engine/store.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

// ---- SettingsStore, SaveBatch ----------------------------------------------

bool SettingsStore::Save() {
    // Inside a batch the request is only noted, so true here means deferred and not yet written.
    if (batchDepth_ > 0) {
        commitWanted_ = true;
        return true;
    }
    return Commit();
}

SaveBatch::SaveBatch(SettingsStore* store) : store_(store) {
    if (store_ != nullptr) ++store_->batchDepth_;
}

// Batches nest by depth: with two open, the inner one brings the depth from 2 to 1 and returns,
// and the outer one reaches 0 and commits once, however many saves were asked for. Without a Save
// in between nothing is committed.
SaveBatch::~SaveBatch() {
    if (store_ == nullptr || --store_->batchDepth_ > 0 || !store_->commitWanted_) return;
    store_->commitWanted_ = false;
    store_->Commit();
}

// ---- StagedSettings -------------------------------------------------------

const SettingValue* StagedSettings::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// The value goes into both maps: values_ answers reads and pending_ is what the next commit
// writes. Setting a key twice before a commit therefore writes only the last value. The first half
// copies and the second moves, so their order matters.
void StagedSettings::Set(std::string_view key, SettingValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    auto p = pending_.find(key);
    if (p == pending_.end()) {
        pending_.emplace(std::string(key), std::move(value));
    } else {
        p->second = std::move(value);
    }
}

void StagedSettings::Erase(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Staged even when the key is unknown here: while the store runs from
    // memory the file may still hold it.
    auto p = pending_.find(key);
    // An empty optional in pending_ means delete this key at the next commit, which differs from
    // having no entry, meaning nothing to do.
    if (p == pending_.end()) {
        pending_.emplace(std::string(key), std::nullopt);
    } else {
        p->second.reset();
    }
}

// Earlier staged changes can go because clearAll_ makes the commit wipe the storage first. Set a,
// Clear, Set b leaves only b pending, and the commit erases everything and then writes b.
void StagedSettings::Clear() {
    values_.clear();
    pending_.clear();
    clearAll_ = true;
}

void StagedSettings::MarkSaved() {
    pending_.clear();
    clearAll_ = false;
}

// Stages a complete rewrite: the commit wipes the storage and writes each value known in memory.
// Pending deletions need no entry, since the wipe covers them.
void StagedSettings::MarkAllPending() {
    pending_.clear();
    for (const auto& [key, value] : values_) pending_.emplace(key, value);
    clearAll_ = true;
}

// Brings in a value read from storage without staging it. Unsaved changes win: a pending set or
// deletion of the key blocks it, and after Clear nothing stored may come back.
void StagedSettings::MergeSaved(std::string key, SettingValue value) {
    if (clearAll_ || pending_.find(key) != pending_.end()) return;
    values_.insert_or_assign(std::move(key), std::move(value));
}

// ---- MemoryStore ----------------------------------------------------------

namespace {

// The type must match exactly, with no conversion: a key holding the int 3 gives nullopt when read
// as a float, just as a missing key does.
template <class T>
std::optional<T> ValueAs(const SettingValue* value) {
    if (value == nullptr) return std::nullopt;
    if (const T* typed = std::get_if<T>(value)) return *typed;
    return std::nullopt;
}

std::optional<SettingType> TypeAt(const SettingValue* value) {
    if (value == nullptr) return std::nullopt;
    return TypeOf(*value);
}

}  // namespace

bool MemoryStore::HasKey(std::string_view key) const { return state_.Find(key) != nullptr; }
std::optional<SettingType> MemoryStore::TypeOfKey(std::string_view key) const { return TypeAt(state_.Find(key)); }
std::optional<int> MemoryStore::TryGetInt(std::string_view key) const { return ValueAs<int>(state_.Find(key)); }
std::optional<float> MemoryStore::TryGetFloat(std::string_view key) const {
    return ValueAs<float>(state_.Find(key));
}
std::optional<std::string> MemoryStore::TryGetString(std::string_view key) const {
    return ValueAs<std::string>(state_.Find(key));
}

// Counts calls and not changes, so setting a key to the value it already has still adds one.
void MemoryStore::CountSet(std::string_view key) {
    ++sets_;
    auto it = setsByKey_.find(key);
    if (it == setsByKey_.end()) {
        setsByKey_.emplace(std::string(key), 1);
    } else {
        ++it->second;
    }
}

void MemoryStore::SetInt(std::string_view key, int value) {
    CountSet(key);
    state_.Set(key, value);
}

void MemoryStore::SetFloat(std::string_view key, float value) {
    CountSet(key);
    state_.Set(key, value);
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    CountSet(key);
    state_.Set(key, std::string(value));
}

void MemoryStore::DeleteKey(std::string_view key) {
    ++deletes_;
    auto it = deletesByKey_.find(key);
    if (it == deletesByKey_.end()) {
        deletesByKey_.emplace(std::string(key), 1);
    } else {
        ++it->second;
    }
    state_.Erase(key);
}

void MemoryStore::DeleteAll() {
    ++deleteAlls_;
    state_.Clear();
}

// Unlike SqliteStore, this counts a save even when nothing is pending. A simulated failure returns
// before the staged changes are touched, so a later commit still applies them.
bool MemoryStore::Commit() {
    if (failSaves_) {
        ++failedSaves_;
        if (log_ != nullptr) log_->Error("settings store: save failed (simulated)");
        return false;
    }
    // The wipe comes before the pending entries, as in SqliteStore::WritePending; the other way
    // round it would remove values set after the Clear.
    if (state_.ClearAllPending()) saved_.clear();
    for (const auto& [key, value] : state_.Pending()) {
        if (value) {
            saved_.insert_or_assign(key, *value);
        } else if (auto it = saved_.find(key); it != saved_.end()) {
            saved_.erase(it);
        }
    }
    state_.MarkSaved();
    ++saves_;
    return true;
}

// Rebuilds the state from what was committed, so unsaved changes are lost as they would be when a
// process ends. Starting from a new StagedSettings matters, because leftover pending entries would
// block MergeSaved. The counters carry on.
void MemoryStore::SimulateRestart() {
    state_ = StagedSettings();
    for (const auto& [key, value] : saved_) state_.MergeSaved(key, value);
}

void MemoryStore::ResetCounters() {
    sets_ = deletes_ = deleteAlls_ = saves_ = failedSaves_ = 0;
    setsByKey_.clear();
    deletesByKey_.clear();
}

std::size_t MemoryStore::CountFor(const Counts& counts, std::string_view key) {
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

// ---- SqliteStore ----------------------------------------------------------

namespace {

// SQLite integers have 64 bits, so a stored 3000000000 becomes INT_MAX here instead of wrapping to
// a negative number.
int ClampToInt(sqlite3_int64 value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Reads one (key, type, value) row; nullopt for a row of an unknown type.
std::optional<SettingValue> ReadValue(sqlite3_stmt* stmt, int typeColumn, int valueColumn) {
    switch (sqlite3_column_int(stmt, typeColumn)) {
        case static_cast<int>(SettingType::Int):
            return SettingValue(ClampToInt(sqlite3_column_int64(stmt, valueColumn)));
        case static_cast<int>(SettingType::Float):
            // SQLite stores NaN as NULL.
            if (sqlite3_column_type(stmt, valueColumn) == SQLITE_NULL) {
                return SettingValue(std::numeric_limits<float>::quiet_NaN());
            }
            return SettingValue(static_cast<float>(sqlite3_column_double(stmt, valueColumn)));
        case static_cast<int>(SettingType::String): {
            // The text is fetched before its size because that call may convert the column, and
            // the byte count has to describe the converted text. Building the string from the size
            // keeps embedded zero bytes.
            const auto* text = sqlite3_column_text(stmt, valueColumn);
            const int size = sqlite3_column_bytes(stmt, valueColumn);
            if (text == nullptr) return SettingValue(std::string());
            return SettingValue(std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)));
        }
        default:
            return std::nullopt;
    }
}

// Takes the pointer by reference and nulls it, so Close can run again, or after a half-finished
// Open, without finalizing a statement twice.
void Finalize(sqlite3_stmt*& stmt) {
    if (stmt != nullptr) sqlite3_finalize(stmt);
    stmt = nullptr;
}

// Runs a statement that returns no rows we care about, and resets it for reuse.
int StepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    // Resetting ends the statement's run so it can be used again. Clearing the bindings drops
    // pointers into the staged strings, which are bound without a copy and do not outlive
    // MarkSaved.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
}

std::string TimeSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &parts);
    return buffer;
}

// Escapes a file path for use inside an SQLite "file:" URI.
std::string PathToUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        // In a URI a question mark would start the query, a hash the fragment and a percent sign
        // an escape. The byte is written as two hex digits: a hash is 0x23, giving 2 and 3, so it
        // becomes %23.
        if (c == '%' || c == '?' || c == '#') {
            static const char* digits = "0123456789ABCDEF";
            uri += '%';
            uri += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += digits[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    return uri;
}

// The WAL's size is kept down in three ways. Once it holds kCheckpointPages pages
// (about 1 MB), the checkpointer thread copies them into the database, and the next
// commit after a complete copy starts the WAL over from its beginning. Should commits
// come so thick that the thread never finishes a copy between two of them (a copy with
// its fsyncs takes milliseconds), the commit that finds kOwnCheckpointPages pages in
// the WAL copies them itself, a rare stall in exchange for a bound. And the file
// itself is cut back to kJournalSizeLimit bytes whenever the WAL starts over, so one
// burst does not leave a large file behind for good.
constexpr int kCheckpointPages = 256;
constexpr int kOwnCheckpointPages = 640;
constexpr int kJournalSizeLimit = 1 << 20;

// The one-column answer of a "PRAGMA journal_mode" into a std::string.
int ReadMode(void* out, int columns, char** values, char**) {
    if (columns > 0 && values[0] != nullptr) *static_cast<std::string*>(out) = values[0];
    return 0;
}

// A passive checkpoint: its result code, and whether it copied frames into the database.
int PassiveCheckpoint(sqlite3* db, bool& copiedAny) {
    int logFrames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    copiedAny = rc == SQLITE_OK && copied > 0;
    return rc;
}

bool CheckpointCopied(sqlite3* db) {
    bool copied = false;
    PassiveCheckpoint(db, copied);
    return copied;
}

// A commit that finds the log past kOwnCheckpointPages copies it itself, waiting out a
// copy of the checkpointer thread's that is under way, in steps of this long, at most
// this many.
constexpr auto kOwnCheckpointRetry = std::chrono::milliseconds(1);
constexpr int kOwnCheckpointTries = 100;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

}  // namespace

// The checkpoints on a connection and thread of their own. A passive checkpoint
// never takes the write lock, so commits on the main thread go on meanwhile; a
// process killed during one leaves the WAL intact and SQLite redoes it. The
// connection is put in WAL mode before its first checkpoint: a connection that has
// not yet read the file does not know it has a WAL, and its checkpoint would copy
// nothing.
class SqliteStore::Checkpointer {
public:
    explicit Checkpointer(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
    // The flag is set under the mutex so the worker cannot miss it between testing its condition
    // and going to sleep. The join waits for a checkpoint already under way.
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Only raises a flag, so the caller does not wait for the checkpoint. Requests made before the
    // worker picks the flag up merge into one.
    void Request() {
        {
            std::lock_guard lock(mutex_);
            wanted_ = true;
        }
        wake_.notify_one();
    }
    std::size_t Count() const { return count_.load(); }

private:
    void Run() {
        sqlite3* db = nullptr;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || wanted_; });
                if (stopping_) break;
                wanted_ = false;
            }
            if (db == nullptr && !OpenInWalMode(db)) continue;  // the next request tries again
            if (CheckpointCopied(db)) ++count_;
        }
        if (db != nullptr) sqlite3_close_v2(db);
    }

    bool OpenInWalMode(sqlite3*& db) const {
        std::string mode;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_exec(db, "PRAGMA journal_mode=WAL", ReadMode, &mode, nullptr);
        }
        if (mode == "wal") return true;
        sqlite3_close_v2(db);
        db = nullptr;
        return false;
    }

    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stopping_ = false;
    std::atomic<std::size_t> count_{0};
    // Must stay the last member: members are initialized in declaration order, and Run uses the
    // mutex, the condition variable and the flags as soon as the thread starts.
    std::thread thread_;
};

SqliteStore::SqliteStore(std::string dataFolder, Log& log)
    : folder_(std::move(dataFolder)), path_((std::filesystem::path(folder_) / kFileName).string()), log_(log) {
    if (!EnsureReady()) {
        // Keep what the file holds readable even when it cannot be written.
        LoadReadOnlyCopy();
    }
}

SqliteStore::~SqliteStore() { Close(); }

std::size_t SqliteStore::CheckpointCount() const {
    return ownCheckpoints_ + (checkpointer_ ? checkpointer_->Count() : 0);
}

bool SqliteStore::HasKey(std::string_view key) const { return state_.Find(key) != nullptr; }
std::optional<SettingType> SqliteStore::TypeOfKey(std::string_view key) const { return TypeAt(state_.Find(key)); }
std::optional<int> SqliteStore::TryGetInt(std::string_view key) const { return ValueAs<int>(state_.Find(key)); }
std::optional<float> SqliteStore::TryGetFloat(std::string_view key) const {
    return ValueAs<float>(state_.Find(key));
}
std::optional<std::string> SqliteStore::TryGetString(std::string_view key) const {
    return ValueAs<std::string>(state_.Find(key));
}
void SqliteStore::SetInt(std::string_view key, int value) { state_.Set(key, value); }
void SqliteStore::SetFloat(std::string_view key, float value) { state_.Set(key, value); }
void SqliteStore::SetString(std::string_view key, std::string_view value) { state_.Set(key, std::string(value)); }
void SqliteStore::DeleteKey(std::string_view key) { state_.Erase(key); }
void SqliteStore::DeleteAll() { state_.Clear(); }

SqliteStore::Outcome SqliteStore::Classify(int code) const {
    // The low byte is the primary code, and Open turns extended codes on: SQLITE_CORRUPT_VTAB is
    // 267, and 267 & 0xFF is 11, SQLITE_CORRUPT. Only Unusable gets the file moved aside; a busy
    // file or a full disk counts as Failed and leaves it in place.
    switch (code & 0xFF) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW:
            return Outcome::Ok;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Outcome::Unusable;
        default:
            return Outcome::Failed;
    }
}

// Logs only the first failure of a run, so a store that fails at each save does not fill the log;
// SaveWorked ends the run. Call it before Close, since the SQLite message is read from the open
// connection.
void SqliteStore::ReportFailure(std::string_view what) {
    if (failing_) return;
    failing_ = true;
    std::string line = "settings store: ";
    line += what;
    line += " (";
    line += path_;
    if (db_ != nullptr) {
        line += ": ";
        line += sqlite3_errmsg(db_);
    }
    line += ")";
    log_.Error(line);
}

// A null db_ means not open, so each commit with changes tries again after an earlier failure. A
// damaged file is moved aside and opening is retried once, with the second result final.
bool SqliteStore::EnsureReady() {
    if (db_ != nullptr) return true;
    Outcome outcome = Open();
    if (outcome == Outcome::Unusable) {
        SetAside();
        // The fresh file holds nothing: everything we know has to be written.
        state_.MarkAllPending();
        outcome = Open();
    }
    return outcome == Outcome::Ok;
}

SqliteStore::Outcome SqliteStore::Open() {
    if (!EnsureFolder(folder_, log_)) return Outcome::Failed;

    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        ReportFailure("cannot open the settings file; keeping settings in memory");
        Close();
        return Outcome::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Short: a save on the main thread must not stall a frame for long when
    // something else holds the file; the next save retries.
    sqlite3_busy_timeout(db_, 100);

    auto fail = [&](int code, std::string_view what) {
        Outcome outcome = Classify(code);
        ReportFailure(outcome == Outcome::Unusable ? "the settings file is damaged" : what);
        Close();
        return outcome;
    };

    // WAL with synchronous=NORMAL: a commit is complete once its frames are in
    // the WAL file, which the kernel keeps even if this process is killed the
    // next instant. Only a power cut or kernel crash could drop the last
    // commits (never half of one), and skipping the per-commit fsync is what
    // keeps a save well under a millisecond.
    char* message = nullptr;
    std::string mode;
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", ReadMode, &mode, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) return fail(rc, "cannot use the settings file");
    if (mode != "wal") {
        log_.Warning("settings store: WAL journal unavailable, using " + mode + " journal (" + path_ + ")");
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(kJournalSizeLimit);
        rc = sqlite3_exec(db_, limit.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot prepare the settings file");

    struct Statement {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Statement statements[] = {
        {&upsert_,
         "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&erase_, "DELETE FROM settings WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM settings"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& statement : statements) {
        rc = sqlite3_prepare_v3(db_, statement.sql, -1, SQLITE_PREPARE_PERSISTENT, statement.slot, nullptr);
        if (rc != SQLITE_OK) {
            // A plain SQL error here means the file is some other database
            // whose "settings" table has another shape.
            if ((rc & 0xFF) == SQLITE_ERROR) rc = SQLITE_NOTADB;
            return fail(rc, "cannot prepare the settings file");
        }
    }

    Outcome outcome = Load();
    if (outcome != Outcome::Ok) {
        Outcome result = outcome;
        ReportFailure(result == Outcome::Unusable ? "the settings file is damaged"
                                                  : "cannot read the settings file; keeping settings in memory");
        Close();
        return result;
    }
    // Our own WAL hook replaces SQLite's automatic checkpoint, which would run
    // inside a commit on this thread and stall it for milliseconds.
    checkpointer_ = std::make_unique<Checkpointer>(path_);
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3* db, const char*, int pages) {
            auto* store = static_cast<SqliteStore*>(self);
            if (pages >= kOwnCheckpointPages) {
                bool copied = false;
                for (int tries = 0; tries < kOwnCheckpointTries && PassiveCheckpoint(db, copied) == SQLITE_BUSY;
                     ++tries) {
                    std::this_thread::sleep_for(kOwnCheckpointRetry);
                }
                if (copied) ++store->ownCheckpoints_;
            } else if (pages >= kCheckpointPages && store->checkpointer_) {
                store->checkpointer_->Request();
            }
            return SQLITE_OK;
        },
        this);
    return Outcome::Ok;
}

SqliteStore::Outcome SqliteStore::Load() {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &select, nullptr);
    if (rc != SQLITE_OK) return Classify(rc);
    std::vector<std::pair<std::string, SettingValue>> rows;
    std::vector<std::string> unreadable;  // one line each, naming the key
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* key = sqlite3_column_text(select, 0);
        std::string name = key == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(key),
                                                                       static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        auto value = ReadValue(select, 1, 2);
        if (key == nullptr || !value) {
            unreadable.push_back("settings store: the row of \"" + EscapedForLog(name) + "\" has the unknown type code " +
                                 std::to_string(sqlite3_column_int64(select, 1)) + "; the key reads as missing (" +
                                 path_ + ")");
            continue;
        }
        rows.emplace_back(std::move(name), std::move(*value));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return Classify(rc);
    // Merge only once the whole table read cleanly, so a failed read leaves
    // the in-memory state as it was.
    for (auto& [key, value] : rows) state_.MergeSaved(std::move(key), std::move(value));
    for (const std::string& line : unreadable) log_.Error(line);
    loaded_ = true;
    return Outcome::Ok;
}

// Merged values are not staged, and db_ stays null, so the next commit with changes tries the
// normal open again.
void SqliteStore::LoadReadOnlyCopy() {
    // Opening read-write failed (a read-only folder, a locked file). An
    // immutable read-only view still gets at what was saved before.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) return;
    sqlite3* db = nullptr;
    const std::string uri = PathToUri(path_) + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &select, nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                const auto* key = sqlite3_column_text(select, 0);
                auto value = ReadValue(select, 1, 2);
                if (key == nullptr || !value) continue;
                state_.MergeSaved(reinterpret_cast<const char*>(key), std::move(*value));
            }
        }
        sqlite3_finalize(select);
    }
    // Reached after a failed open as well, because SQLite may still have allocated a handle.
    sqlite3_close_v2(db);
}

// Writes the staged changes in one transaction, so the file gets all of them or none. BEGIN
// IMMEDIATE takes the write lock up front, which makes a file locked by another writer show at the
// first step.
SqliteStore::Outcome SqliteStore::WritePending() {
    int rc = StepOnce(begin_);
    auto bail = [&](int code) {
        Outcome outcome = Classify(code);
        // A step that did not finish must not look like success to Commit, whatever its code maps
        // to.
        if (outcome == Outcome::Ok) outcome = Outcome::Failed;
        // SQLite rolls back by itself on some errors, and after a failed BEGIN there is no
        // transaction. Autocommit is on in both cases, and a ROLLBACK would then be an error.
        if (!sqlite3_get_autocommit(db_)) StepOnce(rollback_);
        return outcome;
    };
    if (rc != SQLITE_DONE) return bail(rc);
    if (state_.ClearAllPending()) {
        rc = StepOnce(eraseAll_);
        if (rc != SQLITE_DONE) return bail(rc);
    }
    for (const auto& [key, value] : state_.Pending()) {
        sqlite3_stmt* stmt = value ? upsert_ : erase_;
        // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because the
        // pending map is not changed until the statement has run and StepOnce has cleared its
        // bindings.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            // The number of the SettingType goes into the file and ReadValue switches on it, so
            // renumbering the enum would misread existing files.
            sqlite3_bind_int(stmt, 2, static_cast<int>(TypeOf(*value)));
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, int>) {
                        sqlite3_bind_int(stmt, 3, v);
                    } else if constexpr (std::is_same_v<T, float>) {
                        sqlite3_bind_double(stmt, 3, static_cast<double>(v));
                    } else {
                        sqlite3_bind_text(stmt, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
                    }
                },
                *value);
        }
        rc = StepOnce(stmt);
        if (rc != SQLITE_DONE) return bail(rc);
    }
    rc = StepOnce(commit_);
    if (rc != SQLITE_DONE) return bail(rc);
    // Only after COMMIT has succeeded; any earlier return leaves the changes staged for the next
    // try.
    state_.MarkSaved();
    return Outcome::Ok;
}

void SqliteStore::SaveWorked() {
    if (!failing_) return;
    failing_ = false;
    log_.Info("settings store: saving works again (" + path_ + ")");
}

// With nothing staged this succeeds without touching the file. Damage found while writing gets one
// repair: a fresh file and one full rewrite from memory. Any other failure keeps the changes
// staged and returns false.
bool SqliteStore::Commit() {
    if (!state_.HasPendingChanges()) return true;
    if (!EnsureReady()) {
        ReportFailure("save failed, changes kept in memory");
        return false;
    }
    Outcome outcome = WritePending();
    if (outcome == Outcome::Ok) {
        SaveWorked();
        return true;
    }
    if (outcome == Outcome::Unusable) {
        ReportFailure("the settings file is damaged");
        Close();
        SetAside();
        // Needed here because EnsureReady stages everything only when its own Open finds the
        // damage. This file was already moved aside, so the new one would otherwise receive just
        // the latest changes.
        state_.MarkAllPending();
        if (EnsureReady() && WritePending() == Outcome::Ok) {
            SaveWorked();
            return true;
        }
    }
    ReportFailure("save failed, changes kept in memory");
    return false;
}

void SqliteStore::Close() {
    // Before the connection goes: the last connection to close checkpoints itself.
    checkpointer_.reset();
    // Statements go before their connection, since sqlite3_close_v2 keeps a connection alive while
    // any of its statements remain.
    for (sqlite3_stmt** stmt : {&upsert_, &erase_, &eraseAll_, &begin_, &commit_, &rollback_}) Finalize(*stmt);
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
    loaded_ = false;
}

void SqliteStore::SetAside() {
    Close();
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string base = path_ + "." + TimeSuffix();
    std::string target = base;
    // Two moves within the same second would share a name, so this tries the base name, then
    // base-1, base-2 and on up to base-999.
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
    // If the move fails the damaged file stays where it is, and the next open meets it again.
    fs::rename(path_, target, ec);
    if (ec) {
        log_.Error("settings store: cannot move the damaged settings file aside (" + path_ + ": " + ec.message() +
                   ")");
        return;
    }
    // The journal files belonged to the damaged file and mean nothing to a new one.
    std::error_code ignored;
    // SQLite finds a WAL by the database's name plus -wal, so moving both under matching names
    // keeps the commits still in the WAL with the old file. The -shm file is only an index that
    // can be rebuilt from the WAL, so it is deleted.
    if (fs::exists(path_ + "-wal", ignored)) fs::rename(path_ + "-wal", target + "-wal", ignored);
    fs::remove(path_ + "-shm", ignored);
    log_.Error("settings store: " + path_ + " was not a usable database; moved it to " + target +
               " and started a fresh one");
}

}  // namespace engine
