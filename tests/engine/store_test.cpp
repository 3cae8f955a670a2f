/*
 * Checks that settings set in memory reach storage on Save and come back after a restart, and what
 * happens when storage fails. The shared tests run once for the memory store and once for the
 * SQLite store, through small wrappers whose Restart discards what was not saved. Further tests
 * cover the counters of the memory store, the SQLite store under damaged, locked, full and
 * read-only storage, and the choice and creation of the data folder. Work that would disturb the
 * test process, or needs it killed, runs in a forked child that reports back as text.
 */
#include "engine/store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/files.h"
#include "engine/log.h"
#include "support/error_lines.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A private folder that lives as long as the object. Declare it before any store that uses it, so
// the store closes before the folder is removed.
struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so it needs the string's own writable
        // buffer; the returned name is then copied into path.
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may have taken away write permission, and entries cannot be removed from a folder
        // without it, so it is given back first. The error code overloads keep this destructor
        // from throwing.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (fs::path(path) / name).string(); }
    std::string path;
};

// Runs `body` in a forked child (for things a test must not do to its own
// process: drop privileges, shrink resource limits) and returns what it
// reported: an empty string means every check in the child held. With `thenKill` the
// child ends by SIGKILL once it has reported, as a game killed mid-session: no
// destructor, no close of what it opened.
std::string RunInChild(const std::function<std::string()>& body, bool thenKill = false) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    // The child works on a copy of this process's memory. What the body changes in captured
    // variables never reaches the parent; only the text sent through the pipe and files on disk
    // do.
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Objects local to the body are destroyed when it returns, before the report is written
        // and before any kill. A body that wants something left open has to allocate it and not
        // delete it.
        std::string result = body();
        if (write(fds[1], result.data(), result.size()) < 0) _exit(2);
        if (thenKill) kill(getpid(), SIGKILL);
        // _exit skips the exit handlers and static destructors inherited from the test program,
        // which must run only in the parent.
        _exit(0);
    }
    // The parent has to close its own copy of the write end, or the read loop would never see the
    // end of the data and would hang.
    close(fds[1]);
    std::string report;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waiting comes after reading: a child whose report filled the pipe would block in write, and
    // a parent already waiting for it would never empty the pipe.
    waitpid(pid, &status, 0);
    // An abnormal end is added to the report, so a child that crashed before writing anything does
    // not pass as one whose checks held. With thenKill an ordinary exit counts as the failure.
    if (thenKill) {
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) report += " [child was not killed]";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report += " [child did not exit cleanly]";
    }
    return report;
}

// ---- behaviour every store shares ------------------------------------------

// Each kind of store under the same checks; Restart() drops the process-side
// state so only what was saved survives.
struct MemoryKind {
    MemoryKind() : store(std::make_unique<MemoryStore>(log)) {}
    SettingsStore& Store() { return *store; }
    void Restart() { store->SimulateRestart(); }
    // Declared before the store, because members are built in declaration order and the store's
    // constructor is given the log.
    Log log;
    std::unique_ptr<MemoryStore> store;
};

struct SqliteKind {
    SqliteKind() : store(std::make_unique<SqliteStore>(folder.path, log)) {}
    SettingsStore& Store() { return *store; }
    void Restart() {
        // The old store is destroyed before the new one is built. Assigning directly would open
        // the second on the same folder while the first was still open.
        store.reset();
        store = std::make_unique<SqliteStore>(folder.path, log);
    }
    // Order matters here: folder and log must exist before the store, and destruction in reverse
    // closes the store before the folder is deleted.
    TempFolder folder;
    Log log;
    std::unique_ptr<SqliteStore> store;
};

// The fixture is a template over the kind of store, so the tests have to reach its members through
// this->, as names from a dependent base are not looked up otherwise.
template <class Kind>
class StoreTest : public ::testing::Test {
protected:
    Kind kind;
    SettingsStore& store() { return kind.Store(); }
};

using StoreKinds = ::testing::Types<MemoryKind, SqliteKind>;
TYPED_TEST_SUITE(StoreTest, StoreKinds);

TYPED_TEST(StoreTest, EachTypeSurvivesSaveAndRestart) {
    // Mostly values at the edges of their types, where a detour through text or a narrower type
    // would show. The s suffix on "string.nul" keeps all three characters; a plain C string would
    // end at the first one.
    const std::map<std::string, SettingValue> values = {
        {"int.zero", 0},
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"float.fraction", 0.1f},
        {"float.negative", -12345.678f},
        {"float.tiny", std::numeric_limits<float>::denorm_min()},
        {"float.infinite", std::numeric_limits<float>::infinity()},
        {"string.empty", ""s},
        {"string.unicode", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF \xF0\x9F\x94\x91"s},
        {"string.nul", "a\0b"s},
        {"string.long", std::string(128, 'x')},
        {"", "empty key"s},
    };
    for (const auto& [key, value] : values) {
        // The visitor chooses the setter from the type held in the variant, and if constexpr
        // compiles only the matching call for each type. The key is copied into the capture
        // because a structured binding cannot be captured directly before C++20.
        std::visit(
            [&, k = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) this->store().SetInt(k, v);
                if constexpr (std::is_same_v<T, float>) this->store().SetFloat(k, v);
                if constexpr (std::is_same_v<T, std::string>) this->store().SetString(k, v);
            },
            value);
    }
    ASSERT_TRUE(this->store().Save());
    this->kind.Restart();
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        // The type is checked along with the presence, so a number that came back as text fails
        // here and not in the value comparison.
        ASSERT_TRUE(this->store().HasKeyOfType(key, TypeOf(value)));
        if (auto i = std::get_if<int>(&value)) {
            EXPECT_EQ(this->store().TryGetInt(key), *i);
        } else if (auto f = std::get_if<float>(&value)) {
            // The comparison is exact on purpose: a float must come back as the same value, not
            // merely a close one.
            EXPECT_EQ(this->store().TryGetFloat(key), *f);
        } else {
            EXPECT_EQ(this->store().TryGetString(key), std::get<std::string>(value));
        }
    }
    EXPECT_FALSE(this->kind.log.Contains("ERROR"));
}

TYPED_TEST(StoreTest, NanSurvivesRestart) {
    // NaN is not equal to itself, so it cannot go through the table of values above and needs
    // isnan.
    this->store().SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(this->store().Save());
    this->kind.Restart();
    ASSERT_TRUE(this->store().TryGetFloat("f").has_value());
    EXPECT_TRUE(std::isnan(*this->store().TryGetFloat("f")));
}

TYPED_TEST(StoreTest, KeyOfAnotherTypeReadsAsMissing) {
    auto& s = this->store();
    s.SetInt("k", 7);
    EXPECT_TRUE(s.HasKey("k"));
    EXPECT_TRUE(s.HasKeyOfType("k", SettingType::Int));
    EXPECT_FALSE(s.HasKeyOfType("k", SettingType::String));
    // TryGet tells a missing value by nullopt, while Get returns the caller's fallback. For both,
    // an int read as a float counts as missing; 7 is not converted.
    EXPECT_EQ(s.TryGetFloat("k"), std::nullopt);
    EXPECT_EQ(s.GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("k", "fallback"), "fallback");

    // A set of another type replaces the value and its type, also on disk.
    s.SetString("k", "seven");
    ASSERT_TRUE(s.Save());
    this->kind.Restart();
    EXPECT_EQ(this->store().TypeOfKey("k"), SettingType::String);
    // The int 7 must be gone from disk too, not hidden behind the string, so the fallback comes
    // back.
    EXPECT_EQ(this->store().GetInt("k", -1), -1);
    EXPECT_EQ(this->store().GetString("k"), "seven");
    EXPECT_EQ(this->store().TypeOfKey("never"), std::nullopt);
}

TYPED_TEST(StoreTest, DeletesTakeEffectAtOnceAndPersistOnSave) {
    auto& s = this->store();
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    s.SetInt("c", 3);
    // Saving first puts all three keys into storage, so the deletes below have something to remove
    // there as well as in memory.
    ASSERT_TRUE(s.Save());

    s.DeleteKey("a");
    EXPECT_FALSE(s.HasKey("a"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("b"));
    // Sets after a delete-all in the same save must survive it.
    s.SetInt("d", 4);
    // Deleting a key that was never set is no error, and the save after it still succeeds.
    s.DeleteKey("never-existed");
    ASSERT_TRUE(s.Save());

    this->kind.Restart();
    for (const char* gone : {"a", "b", "c"}) EXPECT_FALSE(this->store().HasKey(gone)) << gone;
    EXPECT_EQ(this->store().GetInt("d"), 4);
}

TYPED_TEST(StoreTest, OnlySavedChangesSurviveRestart) {
    auto& s = this->store();
    s.SetInt("saved", 1);
    ASSERT_TRUE(s.Save());
    s.SetInt("saved", 2);
    s.SetInt("unsaved", 3);
    // An overwrite, a new key and a delete-all are all pending now. They show at once in this
    // session, but the restart must bring back the saved 1 as if none had happened.
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("saved"));

    this->kind.Restart();
    EXPECT_EQ(this->store().GetInt("saved"), 1);
    EXPECT_FALSE(this->store().HasKey("unsaved"));
}

// ---- MemoryStore ----------------------------------------------------------

TEST(MemoryStoreTest, CountsSetsDeletesAndSaves) {
    MemoryStore store;
    store.SetInt("EventInfo", 1);
    store.SetString("EventInfo", "x");
    store.SetFloat("Volume", 0.5f);
    store.DeleteKey("Volume");
    store.DeleteAll();
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.Save());

    // The three sets are two of EventInfo and one of Volume. Counts go by call and not by key or
    // type, so the second EventInfo counts although it replaces the first.
    EXPECT_EQ(store.SetCount(), 3u);
    EXPECT_EQ(store.SetCount("EventInfo"), 2u);
    EXPECT_EQ(store.SetCount("Other"), 0u);
    EXPECT_EQ(store.DeleteCount("Volume"), 1u);
    EXPECT_EQ(store.DeleteAllCount(), 1u);
    // The second save had nothing new to write and is counted all the same.
    EXPECT_EQ(store.SaveCount(), 2u);
    store.ResetCounters();
    EXPECT_EQ(store.SetCount("EventInfo"), 0u);
}

TEST(MemoryStoreTest, FailingSavesLogAndKeepChangesForTheNextSave) {
    testsupport::ExpectErrorLine("settings store: save failed (simulated");
    Log log;
    MemoryStore store(log);
    store.SetInt("k", 1);
    store.SetFailSaves(true);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(log.CountContaining("ERROR"), 1u);
    // The failed save changes nothing in memory: the value stays readable and still counts as
    // unsaved.
    EXPECT_EQ(store.GetInt("k"), 1);
    EXPECT_TRUE(store.HasUnsavedChanges());

    store.SetFailSaves(false);
    EXPECT_TRUE(store.Save());
    // The key was not set again before the successful save, so finding it after the restart shows
    // that the failed save kept it pending.
    store.SimulateRestart();
    EXPECT_EQ(store.GetInt("k"), 1);
    EXPECT_EQ(store.SaveCount(), 1u);
    // Successful and failed saves have separate counters, so the first attempt does not appear in
    // SaveCount.
    EXPECT_EQ(store.FailedSaveCount(), 1u);
}

// ---- SqliteStore: durability and bad disks ---------------------------------

// Saves are held back while a batch is open and the outermost batch commits once;
// a batch in which nothing asked to save commits nothing.
TYPED_TEST(StoreTest, BatchCommitsOnceWhenTheOutermostEnds) {
    {
        SaveBatch outer(&this->store());
        this->store().SetInt("a", 1);
        // Inside a batch Save returns true although nothing is committed yet, so its result says
        // nothing about the disk here.
        EXPECT_TRUE(this->store().Save());
        {
            SaveBatch inner(&this->store());
            this->store().SetString("b", "two");
            this->store().Save();
        }
        // "a" was set, with a save asked for, and is deleted later in the same batch. The single
        // commit writes the state at the end of the batch, so the key must be missing after the
        // restart.
        this->store().DeleteKey("a");
        this->store().SetInt("c", 3);
        this->store().Save();
        // A restart now would find nothing: the batch has not committed.
        EXPECT_EQ(this->store().GetInt("c"), 3);
    }
    {
        SaveBatch unsaved(&this->store());
        this->store().SetInt("d", 4);  // set, never saved
    }
    this->kind.Restart();
    EXPECT_FALSE(this->store().HasKey("a"));
    EXPECT_EQ(this->store().GetString("b"), "two");
    EXPECT_EQ(this->store().GetInt("c"), 3);
    EXPECT_FALSE(this->store().HasKey("d"));
}

TEST(MemoryStoreTest, BatchHoldsEverySaveUntilItsEnd) {
    MemoryStore store;
    {
        SaveBatch batch(&store);
        for (int i = 0; i < 3; ++i) {
            store.SetInt("k", i);
            store.Save();
        }
        EXPECT_EQ(store.SaveCount(), 0u);
    }
    // Three requests inside the batch became one save at its end.
    EXPECT_EQ(store.SaveCount(), 1u);
    SaveBatch none(nullptr);  // a world without a store
}

// Commits never wait for a checkpoint: those run on the store's own thread, and
// what they copy into the database is what a reopened store reads. A few hundred
// commits are enough to have the thread copy them; the store itself does not.
TEST(SqliteStoreTest, CheckpointsRunBesideTheCommits) {
    TempFolder folder;
    Log log;
    {
        // The inner scope closes this store before the next one opens the same folder.
        SqliteStore store(folder.path, log);
        for (int i = 0; i < 400; ++i) {
            // Each round writes 3000 letters followed by the round number, so commits carry some
            // weight and the last value can be recognised by its tail.
            store.SetString("big", std::string(3000, static_cast<char>('a' + i % 26)) + std::to_string(i));
            ASSERT_TRUE(store.Save());
        }
        // Checkpoints happen on another thread, so the test polls for the first one, for up to 500
        // waits of 10 ms, about five seconds. It stops as soon as one has been counted.
        for (int wait = 0; wait < 500 && store.CheckpointCount() == 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_GT(store.CheckpointCount(), 0u);
    }
    SqliteStore reopened(folder.path, log);
    // Cutting off the 3000 letters leaves the round number. The last of 400 rounds is 399, so an
    // older value would be noticed.
    EXPECT_EQ(reopened.GetString("big").substr(3000), "399");
    EXPECT_FALSE(log.Contains("ERROR"));
}

// A session of many commits, as fast as they come, keeps the write-ahead log to a few
// megabytes; a process killed after them leaves no more than that to read back at the
// next start, with every commit in it.
TEST(SqliteStoreTest, TheLogStaysSmallHoweverManyCommits) {
    TempFolder folder;
    // SQLite keeps the write-ahead log beside the database, under the same name with "-wal" added.
    const std::string wal = folder.File(std::string(SqliteStore::kFileName) + "-wal");
    constexpr std::uintmax_t kMostLogBytes = 4'000'000;
    const std::string report = RunInChild([&]() -> std::string {
        Log log;
        // A store on the stack would be closed as the body returns, ahead of the kill, and closing
        // the last connection normally copies the log into the database and removes it.
        auto* store = new SqliteStore(folder.path, log);  // never closed: the kill comes first
        std::uintmax_t largest = 0;
        for (int i = 0; i < 4000; ++i) {
            store->SetString("EventInfo", std::string(128, static_cast<char>('a' + i % 26)));
            store->SetInt("count", i);
            if (!store->Save()) return "save " + std::to_string(i) + " failed";
            std::error_code ec;
            // The size is sampled every 50 commits, 80 times in all. On an error file_size returns
            // the largest possible value, so a log that cannot be found fails the limit instead of
            // passing as small.
            if (i % 50 == 0) largest = std::max(largest, fs::file_size(wal, ec));
        }
        if (largest > kMostLogBytes) return "the log grew to " + std::to_string(largest) + " bytes";
        return "";
    }, true);
    EXPECT_EQ(report, "");
    std::error_code ec;
    // This also shows that the kill left a log behind, since a missing file would give the largest
    // value and fail.
    EXPECT_LE(fs::file_size(wal, ec), kMostLogBytes);
    Log log;
    SqliteStore reopened(folder.path, log);
    // Rounds count from 0, so 3999 is the last of the 4000 commits. Nothing closed the file, so
    // whatever was still in the log has to be recovered on opening.
    EXPECT_EQ(reopened.GetInt("count"), 3999);
    EXPECT_FALSE(log.Contains("ERROR"));
}

// A row whose type code this store does not know reads as missing, and the error line
// names its key, so that whoever looks at the log knows which setting fell back.
TEST(SqliteStoreTest, ARowOfAnUnknownTypeIsReportedByItsKey) {
    testsupport::ExpectErrorLine("the row of \"Odd\" has the unknown type code 7");
    TempFolder folder;
    Log log;
    {
        SqliteStore store(folder.path, log);
        store.SetInt("Kept", 3);
        ASSERT_TRUE(store.Save());
        // A second connection writes the odd row straight into the table, since the store's own
        // setters can only write types it knows.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(store.FilePath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "INSERT INTO settings(key, type, value) VALUES('Odd', 7, 'x')", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    SqliteStore reopened(folder.path, log);
    EXPECT_FALSE(reopened.HasKey("Odd"));
    EXPECT_EQ(reopened.GetInt("Kept"), 3);
    // One bad row gives one error line, and the good row beside it is still read.
    EXPECT_EQ(log.CountContaining("ERROR"), 1u);
}

TEST(SqliteStoreTest, FileThatIsNoDatabaseIsSetAsideAndReplaced) {
    testsupport::ExpectErrorLine("settings store: the settings file is damaged");
    testsupport::ExpectErrorLine("was not a usable database; moved it to");
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> spoil;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::string& path) {
             std::ofstream out(path, std::ios::binary);
             // The fixed seed makes the same 8192 bytes in every run, so a failure can be
             // repeated.
             std::mt19937 random(7);
             for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(random()));
         }},
        {"another program's database",
         [](const std::string& path) {
             // This file is a valid SQLite database with a table of the expected name but other
             // columns. Opening without an error is therefore not enough to accept a file.
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE settings(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File(SqliteStore::kFileName);
        c.spoil(path);
        // Taken before the store sees the file, so the copy set aside can be matched against it by
        // size.
        const auto spoiledSize = fs::file_size(path);
        {
            Log log;
            SqliteStore store(folder.path, log);
            EXPECT_TRUE(log.Contains("ERROR"));
            EXPECT_TRUE(log.Contains("moved it to"));
            // The store does not fall back to memory here: it starts a new file in the same place
            // and saves to it.
            EXPECT_TRUE(store.IsBackedByFile());
            store.SetString("name", "fresh");
            EXPECT_TRUE(store.Save());
        }
        int asideCount = 0;
        for (const auto& entry : fs::directory_iterator(folder.path)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 tests for a prefix. The final dot leaves out a plain
            // settings.db, and the second condition keeps a log file moved along with the database
            // from being counted as another copy.
            if (name.rfind("settings.db.", 0) == 0 && name.find("-wal") == std::string::npos) {
                ++asideCount;
                EXPECT_EQ(entry.file_size(), spoiledSize);
            }
        }
        EXPECT_EQ(asideCount, 1);
        Log log;
        SqliteStore reopened(folder.path, log);
        EXPECT_EQ(reopened.GetString("name"), "fresh");
        // The replacement is an ordinary database, so opening it again reports nothing; the damage
        // is dealt with once.
        EXPECT_FALSE(log.Contains("ERROR"));
    }
}

TEST(SqliteStoreTest, ReadOnlyFolderKeepsRunningFromMemory) {
    TempFolder folder;
    {
        Log log;
        SqliteStore store(folder.path, log);
        store.SetInt("before", 5);
        ASSERT_TRUE(store.Save());
    }
    // Root ignores permission bits, so the child gives up root first.
    fs::permissions(folder.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const std::string report = RunInChild([&]() -> std::string {
        if (geteuid() == 0) {
            // The group goes first, because after setuid the process no longer has the right to
            // change it.
            if (setgid(65534) != 0 || setuid(65534) != 0) return "cannot drop root";
            // A private temporary folder above ours would hide the file itself.
            if (access(folder.File(SqliteStore::kFileName).c_str(), R_OK) != 0) return "skip";
        } else {
            // The owner still has write permission from the call above, so a child that was never
            // root takes it away itself. A child that dropped root is already held back by the
            // permissions for others.
            chmod(folder.path.c_str(), 0555);
        }
        Log log;
        SqliteStore store(folder.path, log);
        std::string failures;
        if (!log.Contains("ERROR")) failures += "no error on open; ";
        if (store.GetInt("before") != 5) failures += "saved value unreadable; ";
        store.SetInt("after", 6);
        if (store.Save()) failures += "save claimed success; ";
        if (store.GetInt("after") != 6) failures += "set value lost; ";
        // A second attempt must fail as well: the first failure may not mark the change as saved,
        // and the next check finds it still pending.
        if (store.Save()) failures += "second save claimed success; ";
        if (!store.HasUnsavedChanges()) failures += "change dropped; ";
        return failures;
    });
    // The child cannot skip the test itself, so it sends a word the parent recognises.
    if (report == "skip") GTEST_SKIP() << "the temporary folder is not reachable without root";
    EXPECT_EQ(report, "");
}

TEST(SqliteStoreTest, FullDiskFailsTheSaveUntilSpaceReturns) {
    TempFolder folder;
    const std::string report = RunInChild([&]() -> std::string {
        Log log;
        SqliteStore store(folder.path, log);
        store.SetInt("small", 1);
        if (!store.Save()) return "first save failed";
        // The file size limit stands in for a full disk: writes past it fail
        // with EFBIG instead of raising a signal.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit small = limit;
        // Only the soft limit is lowered. An unprivileged process may raise it again up to the
        // hard limit, which the retry depends on.
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        // 64 values of 4096 bytes are 256 KiB, four times the limit of 64 KiB, so this save cannot
        // fit.
        for (int i = 0; i < 64; ++i) store.SetString("big" + std::to_string(i), std::string(4096, 'x'));
        std::string failures;
        if (store.Save()) failures += "oversized save claimed success; ";
        if (!log.Contains("ERROR")) failures += "no error line; ";
        if (store.GetString("big3").size() != 4096) failures += "value lost from memory; ";
        setrlimit(RLIMIT_FSIZE, &limit);
        // No value is set again before the retry, so it can only succeed in full if the failed
        // save kept all 64 pending.
        if (!store.Save()) failures += "retry after space returned failed; ";
        return failures;
    });
    EXPECT_EQ(report, "");
    Log log;
    SqliteStore reopened(folder.path, log);
    // The child's store was destroyed when the body returned, so this reads what reached the disk.
    // The last of the big values is there, and so is the small one from before the failure.
    EXPECT_EQ(reopened.GetString("big63").size(), 4096u);
    EXPECT_EQ(reopened.GetInt("small"), 1);
}

TEST(SqliteStoreTest, LockedFileFailsTheSaveAndALaterSaveRetries) {
    testsupport::ExpectErrorLine("settings store: save failed, changes kept in memory");
    TempFolder folder;
    Log log;
    SqliteStore store(folder.path, log);
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Save());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.FilePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, so the store's
    // commits are turned away until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A run of failing saves is one error line, and its end one line more.
    for (int i = 2; i <= 4; ++i) {
        store.SetInt("k", i);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(log.CountContaining("ERROR"), 1u);
    EXPECT_EQ(store.GetInt("k"), 4);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The first save commits the pending 4 and logs the recovery. The second has to stay silent,
    // which leaves two lines in all: one error and one recovery.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("saving works again"));
    // A log of its own keeps the reopening apart from the lines counted above.
    Log reopenLog;
    SqliteStore reopened(folder.path, reopenLog);
    EXPECT_EQ(reopened.GetInt("k"), 4);
}

TEST(SqliteStoreTest, FolderThatCannotBeCreatedStillWorksInMemory) {
    testsupport::ExpectErrorLine("data folder: cannot create");
    testsupport::ExpectErrorLine("settings store: save failed, changes kept in memory");
    TempFolder folder;
    // A plain file stands where the parent folder should be. This stops the creation for root too,
    // whom permission bits would not hold back.
    std::ofstream(folder.File("plain-file")) << "x";
    Log log;
    SqliteStore store(folder.File("plain-file") + "/data", log);
    EXPECT_TRUE(log.Contains("ERROR"));
    EXPECT_FALSE(store.IsBackedByFile());
    store.SetString("k", "v");
    EXPECT_EQ(store.GetString("k"), "v");
    // Sets and reads work without a file, but Save has to report that nothing was stored.
    EXPECT_FALSE(store.Save());
}

// ---- data folder ----------------------------------------------------------

TEST(DataFolderTest, ResolvesFromFlagThenXdgThenHome) {
    struct Case {
        std::optional<std::string> flag;
        std::map<std::string, std::string> env;
        std::string expected;
    };
    // The flag is used as it stands, while "escape-room" is added to the paths from the
    // environment. A blank flag or variable counts as not given, so the search goes on to the next
    // source.
    const Case cases[] = {
        {"/flag/dir", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/flag/dir"},
        {std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/u"}}, "/xdg/escape-room"},
        {"", {{"XDG_DATA_HOME", "/xdg"}}, "/xdg/escape-room"},
        {std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/share/escape-room"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {std::nullopt, {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/u"}}, "/home/u/.local/share/escape-room"},
    };
    for (const auto& c : cases) {
        // The lookup is passed in as a function, so the cases neither read nor change the real
        // environment. Absent names give nullopt, which keeps them apart from names that are set
        // but blank.
        auto env = [&](const std::string& name) -> std::optional<std::string> {
            auto it = c.env.find(name);
            if (it == c.env.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(ResolveDataFolder(c.flag, env), c.expected);
    }
}

TEST(DataFolderTest, EnsureFolderCreatesParentsAndRefusesAFileInTheWay) {
    testsupport::ExpectErrorLine("data folder: cannot create");
    TempFolder folder;
    Log log;
    const std::string nested = folder.File("a/b/c");
    EXPECT_TRUE(EnsureFolder(nested, log));
    EXPECT_TRUE(fs::is_directory(nested));
    // A folder that already exists counts as success, so the call can be repeated at every start.
    EXPECT_TRUE(EnsureFolder(nested, log));
    std::ofstream(folder.File("file")) << "x";
    EXPECT_FALSE(EnsureFolder(folder.File("file"), log));
    // Only the refused call logs an error; creating the folder and finding it again log none.
    EXPECT_EQ(log.CountContaining("ERROR"), 1u);
}

}  // namespace
}  // namespace engine
