#pragma once
// The game's key-value settings store: int, float and string values by key.
//
// A set or delete is visible at once to every reader in the process; Save()
// makes every change since the previous save durable in one step, so a saved
// state is either wholly on disk or not at all. A key holds one value of one
// type: reading it as another type behaves as if the key were missing.
//
// While a SaveBatch is open (the world opens one around every frame, the
// input layer around every tap), Save() only asks for a commit and the batch
// commits once when it closes: everything one player action changes reaches
// the disk as one transaction, never half of it.
//
// Stores are used from the main thread only.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

enum class SettingType { Int = 0, Float = 1, String = 2 };

// The variant index matches SettingType.
using SettingValue = std::variant<int, float, std::string>;

inline SettingType TypeOf(const SettingValue& value) { return static_cast<SettingType>(value.index()); }

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // True when the key holds a value of any type.
    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::optional<SettingType> TypeOfKey(std::string_view key) const = 0;
    bool HasKeyOfType(std::string_view key, SettingType type) const { return TypeOfKey(key) == type; }

    virtual std::optional<int> TryGetInt(std::string_view key) const = 0;
    virtual std::optional<float> TryGetFloat(std::string_view key) const = 0;
    virtual std::optional<std::string> TryGetString(std::string_view key) const = 0;

    int GetInt(std::string_view key, int fallback = 0) const { return TryGetInt(key).value_or(fallback); }
    float GetFloat(std::string_view key, float fallback = 0.0f) const {
        return TryGetFloat(key).value_or(fallback);
    }
    std::string GetString(std::string_view key, std::string fallback = {}) const {
        auto value = TryGetString(key);
        return value ? std::move(*value) : std::move(fallback);
    }

    // A set replaces whatever the key held, whatever its type.
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Makes the changes since the last successful save durable, at once or, inside
    // a batch, when the outermost batch closes. Returns false (after logging an
    // error) when a commit made now failed; the changes stay staged and the next
    // commit tries again.
    bool Save();
    bool InBatch() const { return batchDepth_ > 0; }

protected:
    // One transaction with every change since the last successful commit.
    virtual bool Commit() = 0;

private:
    friend class SaveBatch;
    int batchDepth_ = 0;
    bool commitWanted_ = false;
};

// Holds back the store's commits while it lives; the outermost batch commits
// once at its end when anything inside asked to save. A null store is allowed.
class SaveBatch {
public:
    explicit SaveBatch(SettingsStore* store);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

private:
    SettingsStore* store_;
};

// The in-memory state every store keeps: the current values, plus what changed
// since the last successful save.
class StagedSettings {
public:
    using Map = std::map<std::string, SettingValue, std::less<>>;

    const SettingValue* Find(std::string_view key) const;
    void Set(std::string_view key, SettingValue value);
    void Erase(std::string_view key);
    void Clear();

    const Map& Values() const { return values_; }
    // Changes since MarkSaved(): when clearAll is set, every older saved key is
    // gone; then each pending entry is a value to write or nullopt to delete.
    bool ClearAllPending() const { return clearAll_; }
    const std::map<std::string, std::optional<SettingValue>, std::less<>>& Pending() const { return pending_; }
    bool HasPendingChanges() const { return clearAll_ || !pending_.empty(); }
    void MarkSaved();
    // Stages the whole current state again, as if writing into an empty file.
    void MarkAllPending();
    // Adds a value read from durable storage unless a staged change overrides it.
    void MergeSaved(std::string key, SettingValue value);

private:
    Map values_;
    std::map<std::string, std::optional<SettingValue>, std::less<>> pending_;
    bool clearAll_ = false;
};

// A store that lives only in memory, with counters for tests. It keeps what a
// save made "durable" apart from the live values, so a test can simulate a
// restart and see only what was saved.
class MemoryStore final : public SettingsStore {
public:
    MemoryStore() = default;
    explicit MemoryStore(Log& log) : log_(&log) {}

    bool HasKey(std::string_view key) const override;
    std::optional<SettingType> TypeOfKey(std::string_view key) const override;
    std::optional<int> TryGetInt(std::string_view key) const override;
    std::optional<float> TryGetFloat(std::string_view key) const override;
    std::optional<std::string> TryGetString(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // While set, Save() fails: it logs an error and keeps the changes staged.
    void SetFailSaves(bool fail) { failSaves_ = fail; }
    // Drops every unsaved change, as a process restart would.
    void SimulateRestart();
    bool HasUnsavedChanges() const { return state_.HasPendingChanges(); }

    std::size_t SetCount() const { return sets_; }
    std::size_t SetCount(std::string_view key) const { return CountFor(setsByKey_, key); }
    std::size_t DeleteCount() const { return deletes_; }
    std::size_t DeleteCount(std::string_view key) const { return CountFor(deletesByKey_, key); }
    std::size_t DeleteAllCount() const { return deleteAlls_; }
    // Successful saves only; failed ones are counted apart.
    std::size_t SaveCount() const { return saves_; }
    std::size_t FailedSaveCount() const { return failedSaves_; }
    void ResetCounters();

protected:
    bool Commit() override;

private:
    using Counts = std::map<std::string, std::size_t, std::less<>>;
    static std::size_t CountFor(const Counts& counts, std::string_view key);
    void CountSet(std::string_view key);

    Log* log_ = nullptr;
    StagedSettings state_;
    StagedSettings::Map saved_;
    bool failSaves_ = false;
    std::size_t sets_ = 0, deletes_ = 0, deleteAlls_ = 0, saves_ = 0, failedSaves_ = 0;
    Counts setsByKey_, deletesByKey_;
};

// The store on disk: an SQLite file `settings.db` in the data folder, one row
// per key (key, type, value), in WAL mode. Each commit is one transaction,
// written to the WAL on the caller's thread and kept by the kernel even if the
// process is killed the next instant. Copying the WAL back into the database
// (the checkpoint, with its fsyncs) runs on a thread of its own, so a save
// does not wait for it; only commits that come faster than it copies, without
// a pause, make one of them copy the WAL itself. The WAL stays around a
// megabyte and never grows past a few, however many commits a session makes.
//
// Nothing here throws or aborts on a bad disk: a folder that cannot be
// written, a full disk, a file locked by someone else or a damaged file are
// logged as errors and the game keeps running from memory, retrying at the
// next save. A file that is not a database at all is renamed aside
// (settings.db.<time>) and a fresh one started.
class SqliteStore final : public SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";

    SqliteStore(std::string dataFolder, Log& log);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool HasKey(std::string_view key) const override;
    std::optional<SettingType> TypeOfKey(std::string_view key) const override;
    std::optional<int> TryGetInt(std::string_view key) const override;
    std::optional<float> TryGetFloat(std::string_view key) const override;
    std::optional<std::string> TryGetString(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    const std::string& FilePath() const { return path_; }
    // True while the file is open and its contents have been read in; false
    // while the store runs from memory only.
    bool IsBackedByFile() const { return db_ != nullptr && loaded_; }
    bool HasUnsavedChanges() const { return state_.HasPendingChanges(); }
    // Checkpoints so far that copied pages into the database (for tests and the
    // benchmark).
    std::size_t CheckpointCount() const;

protected:
    bool Commit() override;

private:
    enum class Outcome { Ok, Failed, Unusable };
    class Checkpointer;

    bool EnsureReady();
    Outcome Open();
    Outcome Load();
    Outcome WritePending();
    void Close();
    void SetAside();
    void LoadReadOnlyCopy();
    Outcome Classify(int code) const;
    void ReportFailure(std::string_view what);
    // ReportFailure writes the first failure of a run of failures as an error
    // line and keeps quiet about the rest until a commit works again, which
    // SaveWorked says once.
    void SaveWorked();

    std::string folder_;
    std::string path_;
    Log& log_;
    StagedSettings state_;
    sqlite3* db_ = nullptr;
    bool loaded_ = false;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool failing_ = false;
    std::unique_ptr<Checkpointer> checkpointer_;
    std::size_t ownCheckpoints_ = 0;  // made by a commit that found the WAL too long
};

}  // namespace engine
