/*
 * Tests the SQLite-backed PreferenceStore, then the static PlayerPrefs facade over it. Most tests
 * open a store in their own temporary folder; those on persistence end its scope or open a second
 * store on the same path, so values must come from the database and not from the object. The
 * damage tests put something unusable at the path first, then check the log, the moved data and
 * the fresh store. The facade tests work on process-wide state, the open store and the application
 * settings, which their fixture closes and restores.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/SqliteQuery.h"
#include "engine/TempFolder.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/PreferenceStore.h"
#include "engine/platform/Application.h"

using engine::LogCapture;
using engine::PlayerPrefs;
using engine::PreferenceStore;
using engine::PrefType;
using enginetest::TempFolder;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact for comparisons with earlier content. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces whatever the file held. The stream closes on return, so the bytes can be read back by
// the next statement.
void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Matches on the file name alone but returns full paths, which can be compared with
// lastMovedAsidePath(). The sort is needed because directory iteration has no defined order.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (name.rfind(prefix, 0) == 0) out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(PreferenceStore, IntsFloatsAndStringsRoundTrip) {
    TempFolder tmp;
    PreferenceStore s(tmp / "prefs.db");
    EXPECT_TRUE(s.persistent());
    s.SetInt("i", 42);
    s.SetInt("neg", std::numeric_limits<int>::min());
    s.SetInt("max", std::numeric_limits<int>::max());
    s.SetFloat("f", 0.1f);
    s.SetFloat("big", FLT_MAX);
    s.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    s.SetFloat("negzero", -0.0f);
    s.SetFloat("inf", std::numeric_limits<float>::infinity());
    s.SetString("s", "hello");
    s.SetString("utf8", "h\xC3\xA4ll\xC3\xB6 \xE2\x9C\x93");
    s.SetString("empty", "");
    // The explicit length keeps the bytes after the NUL; built from the literal alone, the string
    // would end at "a".
    s.SetString("nul", std::string("a\0b", 3));

    EXPECT_EQ(s.GetInt("i"), 42);
    EXPECT_EQ(s.GetInt("neg"), std::numeric_limits<int>::min());
    EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(s.GetFloat("f"), 0.1f);
    EXPECT_EQ(s.GetFloat("big"), FLT_MAX);
    EXPECT_EQ(s.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // -0.0f == 0.0f is true, so only the sign bit shows whether the minus was kept.
    EXPECT_TRUE(std::signbit(s.GetFloat("negzero")));
    EXPECT_EQ(s.GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.GetString("s"), "hello");
    EXPECT_EQ(s.GetString("utf8"), "h\xC3\xA4ll\xC3\xB6 \xE2\x9C\x93");
    // The default differs from the stored text, which proves that an empty string counts as a
    // value and not as a missing key.
    EXPECT_EQ(s.GetString("empty", "default"), "");
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_EQ(s.GetString("nul"), std::string("a\0b", 3));
}

TEST(PreferenceStore, NaNReadsBackAsNaN) {
    TempFolder tmp;
    PreferenceStore s(tmp / "prefs.db");
    s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // SQLite turns a NaN bound as a REAL into NULL, so NaN needs care in storage. The default of 5
    // would show up here if the key were taken for missing.
    EXPECT_TRUE(std::isnan(s.GetFloat("nan", 5.0f)));
    EXPECT_EQ(s.TypeOf("nan"), PrefType::Float);
}

TEST(PreferenceStore, MissingKeysReadAsZeroEmptyOrTheDefault) {
    TempFolder tmp;
    PreferenceStore s(tmp / "prefs.db");
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetFloat("missing"), 0.0f);
    EXPECT_EQ(s.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("missing"), "");
    EXPECT_EQ(s.GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(s.HasKey("missing"));
    EXPECT_EQ(s.TypeOf("missing"), PrefType::None);
}

// The engine's rule: a getter of another type returns its default; HasKey sees every type.
TEST(PreferenceStore, GettersOfAnotherTypeReturnTheirDefault) {
    TempFolder tmp;
    PreferenceStore s(tmp / "prefs.db");
    s.SetInt("int", 3);
    s.SetFloat("float", 1.5f);
    s.SetString("string", "12");

    // The expected result of each getter for one key. -1 and "def" are the defaults passed in
    // below and differ from the stored values, so a default cannot be mistaken for a hit. The
    // string "12" would parse as a number, yet GetInt must still return -1: there is no conversion
    // between types.
    struct Row {
        const char* key;
        PrefType type;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Row rows[] = {
        {"int", PrefType::Int, 3, -1.0f, "def"},
        {"float", PrefType::Float, -1, 1.5f, "def"},
        {"string", PrefType::String, -1, -1.0f, "12"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_TRUE(s.HasKey(r.key));
        EXPECT_EQ(s.TypeOf(r.key), r.type);
        EXPECT_EQ(s.GetInt(r.key, -1), r.asInt);
        EXPECT_EQ(s.GetFloat(r.key, -1.0f), r.asFloat);
        EXPECT_EQ(s.GetString(r.key, "def"), r.asString);
    }
}

TEST(PreferenceStore, ASetOfAnotherTypeReplacesTheValueAndType) {
    TempFolder tmp;
    PreferenceStore s(tmp / "prefs.db");
    s.SetInt("k", 5);
    s.SetString("k", "five");
    EXPECT_EQ(s.TypeOf("k"), PrefType::String);
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_EQ(s.GetString("k"), "five");
    s.SetFloat("k", 5.5f);
    EXPECT_EQ(s.GetFloat("k"), 5.5f);
    EXPECT_EQ(s.GetString("k", "none"), "none");
    // A single key remains after three sets of different types, so a set replaces the entry and
    // does not add one per type.
    EXPECT_EQ(s.Keys(), std::vector<std::string>{"k"});
}

TEST(PreferenceStore, KeysAreDataNotSql) {
    TempFolder tmp;
    PreferenceStore s(tmp / "prefs.db");
    // Quotes, a parameter marker, the empty key, an embedded NUL, UTF-8 and a very long key must
    // each work as an ordinary name.
    const std::string keys[] = {
        "'; DROP TABLE prefs; --", "a\"b", "?1", "", std::string("x\0y", 3), "consent_status_\xE2\x9C\x93",
        std::string(5000, 'k')};
    // Each key gets its own number, 1 to 7, so two keys that were confused would read back a wrong
    // value.
    int i = 0;
    for (const std::string& k : keys) s.SetInt(k, ++i);
    i = 0;
    for (const std::string& k : keys) EXPECT_EQ(s.GetInt(k), ++i) << k.substr(0, 20);
    EXPECT_FALSE(s.HasKey("x"));  // the NUL key is not its prefix
    EXPECT_EQ(s.Keys().size(), std::size(keys));
    EXPECT_EQ(s.IntegrityCheck(), "ok");
}

TEST(PreferenceStore, DeleteKeyAndDeleteAll) {
    TempFolder tmp;
    PreferenceStore s(tmp / "prefs.db");
    s.SetInt("a", 1);
    s.SetString("b", "2");
    s.SetFloat("c", 3);
    s.DeleteKey("a");
    // Deleting a key that does not exist is allowed and leaves the others alone.
    s.DeleteKey("never-there");
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("a", 9), 9);
    EXPECT_TRUE(s.HasKey("b"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_FALSE(s.HasKey("c"));
    EXPECT_TRUE(s.Keys().empty());
    // DeleteAll empties the store but leaves it usable, so a later set works without reopening.
    s.SetInt("after", 1);
    EXPECT_EQ(s.GetInt("after"), 1);
}

TEST(PreferenceStore, ValuesPersistAcrossReopen) {
    TempFolder tmp;
    const std::string path = tmp / "sub/folder/prefs.db";  // folders are created
    // 307200 bytes are far more than one database page holds, so the value has to span many pages.
    const std::string big(300 * 1024, 'z');
    {
        // The inner scope destroys this store before the file is opened again below.
        PreferenceStore s(path);
        s.SetInt("first_session_timestamp", 1700000000);
        s.SetFloat("volume", 0.75f);
        s.SetString("LOCAL_SAVE", big);
        s.SetString("gone", "x");
        // The removal has to persist as well, not only the sets.
        s.DeleteKey("gone");
    }
    EXPECT_TRUE(fs::exists(path));
    {
        PreferenceStore s(path);
        EXPECT_EQ(s.GetInt("first_session_timestamp"), 1700000000);
        EXPECT_EQ(s.GetFloat("volume"), 0.75f);
        EXPECT_EQ(s.GetString("LOCAL_SAVE"), big);
        EXPECT_FALSE(s.HasKey("gone"));
        s.Save();
        EXPECT_EQ(s.IntegrityCheck(), "ok");
    }
}

TEST(PreferenceStore, WritesAreVisibleToASecondConnectionAtOnce) {
    TempFolder tmp;
    PreferenceStore writer(tmp / "prefs.db");
    // Both stores are open before the first write. The second read after the change to 2 also
    // shows that the reader does not hold on to the value it saw earlier.
    PreferenceStore reader(tmp / "prefs.db");
    writer.SetInt("k", 1);
    EXPECT_EQ(reader.GetInt("k"), 1);  // committed, no Save needed
    writer.SetInt("k", 2);
    EXPECT_EQ(reader.GetInt("k"), 2);
}

// An empty path is a valid request for a store without a file: it reports itself as not persistent
// but otherwise reads and writes as usual.
TEST(PreferenceStore, InMemoryStoreForAnEmptyPath) {
    PreferenceStore s("");
    EXPECT_FALSE(s.persistent());
    s.SetInt("k", 4);
    EXPECT_EQ(s.GetInt("k"), 4);
}

// ---- Damaged files ----------------------------------------------------------------------

namespace {

// One way to make the path unusable. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores; the function must leave its damage at the given path.
struct DamageCase {
    const char* name;
    void (*damage)(const std::string& path);
};

void Garbage(const std::string& path) {
    WriteAll(path, "this is not a database, just some player text\n");
}

void BadHeader(const std::string& path) {
    // The length of 16 is given so that the NUL ending the SQLite signature is included. The file
    // passes for a database by its signature, but the rest of its header is filler.
    std::string bytes("SQLite format 3\0", 16);
    bytes += std::string(4096 - 16, '\x5A');
    WriteAll(path, bytes);
}

// Builds a real store, then overwrites pages in its middle, so the file still begins like a good
// database and the damage lies deeper.
void DamagedPages(const std::string& path) {
    {
        // The store must be closed before its file is read: when the last connection closes,
        // SQLite moves the write-ahead log into the main file.
        PreferenceStore s(path);
        for (int i = 0; i < 300; ++i) s.SetString("key" + std::to_string(i), std::string(700, 'a' + i % 26));
    }
    std::string bytes = ReadAll(path);
    // 300 values of 700 bytes come to 210000 bytes, well over the 32768 required here. The check
    // keeps the overwrite below inside the file.
    ASSERT_GT(bytes.size(), 8u * 4096u);
    // Offsets 8192 to 24575 are pages three to six at 4096 bytes each; the first two pages stay
    // intact.
    for (size_t i = 2 * 4096; i < 6 * 4096; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    WriteAll(path, bytes);
}

// A folder stands where the file should be. The file inside lets the test see that the folder was
// moved with its contents.
void Directory(const std::string& path) {
    fs::create_directories(path);
    WriteAll(path + "/inside.txt", "kept");
}

}  // namespace

class PreferenceStoreDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(PreferenceStoreDamage, IsLoggedMovedAsideAndReplacedByAFreshStore) {
    TempFolder tmp;
    const std::string path = tmp / "PlayerPrefs.db";
    GetParam().damage(path);
    const bool wasDirectory = fs::is_directory(path);
    // Taken before the store is constructed, since opening moves the damaged file away. A folder
    // has no bytes to read, so its inner file is checked instead.
    const std::string before = wasDirectory ? std::string() : ReadAll(path);

    LogCapture log;
    std::string movedTo;
    {
        PreferenceStore s(path);
        EXPECT_TRUE(s.persistent());
        EXPECT_TRUE(log.contains("[PlayerPrefs]"));
        EXPECT_TRUE(log.contains("moved it aside"));
        // The whole recovery must log one error, not one for each step that failed.
        EXPECT_EQ(log.count(engine::LogType::Error), 1u);
        movedTo = s.lastMovedAsidePath();
        EXPECT_FALSE(movedTo.empty());
        EXPECT_TRUE(log.contains(movedTo));
        EXPECT_TRUE(s.Keys().empty());
        s.SetInt("fresh", 1);
    }
    // The damaged data is kept, untouched, beside the fresh store.
    ASSERT_TRUE(fs::exists(movedTo));
    // The moved data stays in the same folder, under the original name with a ".corrupt-" suffix.
    EXPECT_EQ(FilesStartingWith(tmp.path(), "PlayerPrefs.db.corrupt-").front(), movedTo);
    if (wasDirectory) {
        EXPECT_EQ(ReadAll(movedTo + "/inside.txt"), "kept");
    } else {
        EXPECT_EQ(ReadAll(movedTo), before);
    }
    // Opening once more shows that the replacement is a sound store on disk: it keeps its value
    // and is not moved aside in turn.
    PreferenceStore again(path);
    EXPECT_EQ(again.GetInt("fresh"), 1);
    EXPECT_EQ(again.IntegrityCheck(), "ok");
    EXPECT_TRUE(again.lastMovedAsidePath().empty());
}

// The last argument turns the case name into the test suffix, so a failure reads as ".../Garbage"
// and not as an index.
INSTANTIATE_TEST_SUITE_P(Kinds, PreferenceStoreDamage,
                         testing::Values(DamageCase{"Garbage", Garbage}, DamageCase{"BadHeader", BadHeader},
                                         DamageCase{"DamagedPages", DamagedPages},
                                         DamageCase{"Directory", Directory}),
                         [](const auto& info) { return std::string(info.param.name); });

// SQLite treats a file of zero bytes as a new, empty database, so this must take the normal path,
// without an error or a moved file.
TEST(PreferenceStore, AnEmptyFileIsAnEmptyStoreNotDamage) {
    TempFolder tmp;
    const std::string path = tmp / "prefs.db";
    WriteAll(path, "");
    LogCapture log;
    PreferenceStore s(path);
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(log.count(engine::LogType::Error), 0u);
    EXPECT_TRUE(s.lastMovedAsidePath().empty());
}

// A new store's set-up skips the syncs of its steps and syncs the file once at its end, so by then
// the file alone must hold it all: the mode, the table and the version, none of it left in the log.
TEST(PreferenceStore, ANewStoresFileHoldsItsWholeSetUpWithoutItsLog) {
    TempFolder tmp;
    const std::string path = tmp / "prefs.db";
    PreferenceStore s(path);
    ASSERT_TRUE(s.persistent());
    const std::string copy = tmp / "copy.db";
    // Only the main file is copied, while the store is still open. Closing it first would fold the
    // log into the file and hide anything the set-up had left there.
    WriteAll(copy, ReadAll(path));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto one = [db](const char* sql) { return engine::testing::QueryOne(db, sql); };
    // WAL mode is recorded in the database header, so even a copy without its log reports it.
    EXPECT_EQ(one("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(one("PRAGMA user_version"), "1");
    EXPECT_EQ(one("SELECT count(*) FROM sqlite_master WHERE name = 'prefs'"), "1");
    sqlite3_close(db);
    // And the store works on as before: a value written now survives a reopen.
    s.SetInt("k", 7);
    // The first store is still open here, so this reads the value through a second connection.
    PreferenceStore again(path);
    EXPECT_EQ(again.GetInt("k"), 7);
}

TEST(PreferenceStore, RepeatedDamageKeepsEveryMovedFile) {
    TempFolder tmp;
    const std::string path = tmp / "prefs.db";
    std::vector<std::string> moved;
    for (int i = 0; i < 3; ++i) {
        // The text differs in each round, so the final loop can tell whether a later move
        // overwrote an earlier file.
        WriteAll(path, "garbage " + std::to_string(i));
        // The store goes out of scope at the end of each round, before the next one writes garbage
        // over its file.
        PreferenceStore s(path);
        moved.push_back(s.lastMovedAsidePath());
    }
    EXPECT_EQ(FilesStartingWith(tmp.path(), "prefs.db.corrupt-").size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadAll(moved[i]), "garbage " + std::to_string(i));
}

TEST(PreferenceStore, AFolderThatCannotBeMadeFallsBackToMemory) {
    TempFolder tmp;
    WriteAll(tmp / "file", "a file where a folder should be");
    LogCapture log;
    // "file" is a regular file, so the folder needed for prefs.db cannot be created beneath it.
    PreferenceStore s(tmp / "file/prefs.db");
    EXPECT_FALSE(s.persistent());
    EXPECT_TRUE(log.contains("in-memory"));
    s.SetString("k", "v");
    EXPECT_EQ(s.GetString("k"), "v");
    // The obstacle is left as it was: this failure falls back to memory and moves nothing aside.
    EXPECT_EQ(ReadAll(tmp / "file"), "a file where a folder should be");
}

// ---- The static facade ------------------------------------------------------------------

class PlayerPrefsFacade : public testing::Test {
protected:
    // The settings are saved before ConfigureFolders changes them, so TearDown can hand the next
    // test the original ones.
    void SetUp() override {
        saved_ = engine::Application::settings();
        engine::Application::ConfigureFolders(tmp_.path(), tmp_ / "content");
    }
    void TearDown() override {
        // The store is closed while its folder still exists; tmp_ is destroyed only after TearDown
        // has returned.
        PlayerPrefs::Close();
        engine::Application::settings() = saved_;
    }
    TempFolder tmp_;
    engine::ApplicationSettings saved_;
};

TEST_F(PlayerPrefsFacade, OpensLazilyInThePersistentDataPath) {
    // A store left open by earlier code would defeat the check, so the test starts from a closed
    // one.
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::isOpen());
    // A read is enough to open the store. The key is absent, so the passed default of 1 comes
    // back.
    EXPECT_EQ(PlayerPrefs::GetInt("ZKSDK_FIRST_SESSION", 1), 1);
    EXPECT_TRUE(PlayerPrefs::isOpen());
    PlayerPrefs::SetInt("ZKSDK_FIRST_SESSION", 0);
    EXPECT_EQ(PlayerPrefs::filePath(), tmp_ / "PlayerPrefs.db");
    EXPECT_TRUE(fs::exists(tmp_ / "PlayerPrefs.db"));
}

TEST_F(PlayerPrefsFacade, ReopenKeepsValues) {
    PlayerPrefs::SetString("Core_LastPatchId", "abc");
    PlayerPrefs::SetFloat("music", 0.5f);
    PlayerPrefs::SetInt("consent_status_1", 2);
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    // Nothing reopens the store explicitly: this first call after Close does so and finds the
    // stored values.
    EXPECT_EQ(PlayerPrefs::GetString("Core_LastPatchId"), "abc");
    EXPECT_EQ(PlayerPrefs::GetFloat("music"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("consent_status_1"), 2);
    EXPECT_TRUE(PlayerPrefs::HasKey("music"));
    PlayerPrefs::DeleteKey("music");
    EXPECT_FALSE(PlayerPrefs::HasKey("music"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Core_LastPatchId"));
    EXPECT_EQ(PlayerPrefs::GetString("Core_LastPatchId"), "");
}

TEST_F(PlayerPrefsFacade, OpenPointsAtAnotherFolder) {
    TempFolder other;
    PlayerPrefs::SetInt("here", 1);
    // Open switches the facade at once, although a store in the usual folder is already in use.
    PlayerPrefs::Open(other.path());
    EXPECT_EQ(PlayerPrefs::filePath(), other / "PlayerPrefs.db");
    EXPECT_FALSE(PlayerPrefs::HasKey("here"));
    PlayerPrefs::SetInt("there", 2);
    // Close also drops the folder chosen through Open, so the next call returns to the configured
    // path.
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("here"), 1);  // lazily back at the persistent path
    EXPECT_FALSE(PlayerPrefs::HasKey("there"));
}

TEST_F(PlayerPrefsFacade, NoPersistentPathMeansMemoryOnly) {
    // The path is looked up when a store opens, so one that is already open must be closed before
    // the setting is cleared.
    PlayerPrefs::Close();
    engine::Application::settings().persistentDataPath.clear();
    // The capture has to exist before SetInt, because that call opens the store and logs the
    // message.
    LogCapture log;
    PlayerPrefs::SetInt("k", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
    EXPECT_TRUE(log.contains("No persistent data path"));
    EXPECT_EQ(PlayerPrefs::filePath(), "");
}
