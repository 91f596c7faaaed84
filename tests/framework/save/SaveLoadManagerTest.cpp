/*
 * Drives the save manager frame by frame on a temporary preference store, with a fake back end and
 * fake modules in place of the game's. A typical test sets the fake's stored snapshot and the
 * device's texts, makes a manager and its modules, runs the start-up until the modules are
 * rebuilt, then changes module state and requests saves. A frame turns the requests into captures,
 * which a writer on another thread puts into the store, so reads of the store first wait for that
 * writer. The manager's registrations, requests and snapshots are static; they are reset around
 * each test, and tests that loop over cases reset them again.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/FakeTimeProvider.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveModuleFakes.h"
#include "framework/startup/ConnectionFailurePopup.h"
#include "framework/time/UnifiedTimeController.h"

namespace {

using savetest::FakeModule;
using savetest::FakeProvider;
using tolvanne::SaveLoadManager;
using tolvanne::SaveLoadProxy;

// Fixture with one engine and one preference folder per test. The order to keep is the back end's
// stored snapshot and the device's texts first, then the modules, then StartUp, because the
// rebuild takes its records from what is there by then.
class SaveLoadManagerTest : public ::testing::Test {
protected:
    // The members, the engine among them, already exist when this body runs, so objects can be
    // created here. The store is closed before it is opened on this test's own folder. The popup
    // object is there for the tests that read its visible flag.
    SaveLoadManagerTest() {
        engine::Debug::SetEchoToStderr(false);
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(folder.path());
        SaveLoadManager::ResetSharedState();
        savetest::Journal().clear();
        engine::GameObject::Create("ConnectionFailurePopup")
            ->AddComponent<tolvanne::ConnectionFailurePopup>();
    }
    // This body runs before the members are destroyed, so the statics are reset and the store is
    // closed while the engine and the folder still exist.
    ~SaveLoadManagerTest() override {
        SaveLoadManager::ResetSharedState();
        engine::PlayerPrefs::Close();
    }

    // The back end is attached by hand and has to be in place before BeginLoading. The fixture's
    // provider pointer moves to the newest fake, so a test that makes several managers reaches
    // only the last one's back end through it.
    SaveLoadManager* MakeManager() {
        auto* go = engine::GameObject::Create("SaveLoadManager");
        provider = go->AddComponent<FakeProvider>();
        auto* m = go->AddComponent<SaveLoadManager>();
        m->provider = provider;
        return m;
    }
    // A module object with its proxy (ids for both kinds).
    FakeModule* MakeModule(int localId, int cloudId, int priority, bool loadOnStart = true) {
        // The ids, the priority and the load flag are filled in inside the batch, so the proxy has
        // them when it registers the module. Registration is done by the time this method returns:
        // RegistrationRefusals finds the module in the tables without running a frame.
        engine::Engine::Current()->BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Module");
        auto* m = go->AddComponent<FakeModule>();
        m->localId = localId;
        m->cloudId = cloudId;
        auto* p = go->AddComponent<SaveLoadProxy>();
        p->saveClientIDLocal = localId;
        p->saveClientIDCloud = cloudId;
        p->priority = priority;
        p->loadOnStart = loadOnStart;
        engine::Engine::Current()->EndLifecycleBatch();
        return m;
    }
    // Download, first proxy start and the rebuild five frames later.
    void StartUp(SaveLoadManager* m) {
        // Seven frames cover the first one, in which the proxies start, and the five up to the
        // rebuild. Anything the rebuild should see has to be set before this call.
        m->BeginLoading(0, nullptr, nullptr);
        e.RunFrames(7);
    }

    // Members are destroyed in reverse order: the engine goes first, then the log that captures
    // its messages, and the folder last.
    enginetest::TempFolder folder;
    engine::LogCapture log;
    engine::Engine e;
    // Not owned: the component belongs to the manager's object and must not be used once that
    // object is destroyed.
    FakeProvider* provider = nullptr;
};

// Local and cloud ids are separate tables, so module a may hold id 1 in both. A taken id, zero, a
// negative id and a null client are refused with a log line, and the tables still hold one entry
// each afterwards.
TEST_F(SaveLoadManagerTest, RegistrationRefusals) {
    FakeModule* a = MakeModule(1, 1, 0);
    EXPECT_EQ(SaveLoadManager::LocalModules().size(), 1u);
    EXPECT_FALSE(SaveLoadManager::RegisterLocalSaveLoadingModule(1, 0, true, a));
    EXPECT_TRUE(
        log.contains("[SaveLoader] Trying to register client with ID 1 when it is already registered!"));
    EXPECT_FALSE(SaveLoadManager::RegisterCloudSaveLoadingModule(0, 0, true, a));
    EXPECT_TRUE(log.contains("[SaveLoader] Invalid ID! 0"));
    EXPECT_FALSE(SaveLoadManager::RegisterCloudSaveLoadingModule(-4, 0, true, a));
    EXPECT_TRUE(log.contains("[SaveLoader] Invalid ID! -4"));
    EXPECT_FALSE(SaveLoadManager::RegisterLocalSaveLoadingModule(2, 0, true, nullptr));
    EXPECT_TRUE(log.contains("[SaveLoader] Registering null client!"));
    EXPECT_EQ(SaveLoadManager::LocalModules().size(), 1u);
    EXPECT_EQ(SaveLoadManager::CloudModules().size(), 1u);
}

// Frames of 1/60 s until the game clock has passed the given seconds.
void RunSeconds(engine::Engine& e, double s) {
    e.RunFor(s, 1.0 / 60);
}

// The stored text once the writes of the captures so far have landed.
std::string Stored(const char* key) {
    // Without the wait, a read could return the text from before the latest capture. Don't call
    // this while a WriterGate holds the writer: the wait would not end.
    SaveLoadManager::WaitForStoredSnapshots();
    return engine::PlayerPrefs::GetString(key);
}

// Waits first, so that false means no write was made and not that one is still on its way.
bool IsStored(const char* key) {
    SaveLoadManager::WaitForStoredSnapshots();
    return engine::PlayerPrefs::HasKey(key);
}

// Holds the snapshot writer before each write past the ones let through, and notes the keys it
// writes.
class WriterGate {
public:
    // The hook keeps a pointer to this gate, so the gate must outlive its use by the writer; the
    // destructor sees to that.
    WriterGate() {
        SaveLoadManager::SetBeforeSnapshotWrite([this](const std::string& key) { Arrive(key); });
    }
    // The order matters. Opening first frees a writer blocked in Arrive, or the wait would hang;
    // the hook is removed only after the wait, when the captured writes have gone through it.
    ~WriterGate() {
        Open();
        SaveLoadManager::WaitForStoredSnapshots();
        SaveLoadManager::SetBeforeSnapshotWrite(nullptr);
    }
    // Returns once the writer has come to its n-th write (held there unless let through).
    void WaitUntilHeld(std::size_t n = 1) {
        // Counts arrivals since the gate was made, not finished writes. With n = 2 it returns when
        // the writer comes back for a second write, so the first one is then done.
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return keys_.size() >= n; });
    }
    // The number is a total since the gate was made, not an addition: after LetThrough(1) the
    // first write passes, and the second, whose n is 2, stays held.
    void LetThrough(std::size_t writes) {
        std::lock_guard lock(m_);
        allowed_ = writes;
        cv_.notify_all();
    }
    void Open() { LetThrough(std::numeric_limits<std::size_t>::max()); }
    // Returns a copy taken under the lock, as the writer may add a key at the same moment.
    std::vector<std::string> Keys() {
        std::lock_guard lock(m_);
        return keys_;
    }

private:
    // Runs on the writer's thread. The key is noted before the wait, so the test can see a write
    // that is still held. The wait gives up the lock, which lets LetThrough change the limit. One
    // condition variable serves both sides, hence notify_all.
    void Arrive(const std::string& key) {
        std::unique_lock lock(m_);
        keys_.push_back(key);
        const std::size_t n = keys_.size();
        cv_.notify_all();
        cv_.wait(lock, [&] { return allowed_ >= n; });
    }
    // Guards keys_ and allowed_, which the test's thread and the writer share.
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> keys_;
    // Zero holds the very first write.
    std::size_t allowed_ = 0;
};

// Builds stored text with the manager's own writer. The records keep the given order, and repeated
// ids are passed on as they are, which the duplicate test relies on.
std::string Snapshot(std::int64_t timestamp, std::vector<std::pair<int, std::string>> records) {
    SaveLoadManager::SerializedData d;
    d.timestamp = timestamp;
    for (auto& [id, text] : records) d.moduleSaveData.push_back({id, text});
    std::string out;
    SaveLoadManager::WriteSnapshot(d, out);
    return out;
}

TEST_F(SaveLoadManagerTest, SnapshotTextFormAndDamagedTexts) {
    // A module's data is carried as a JSON string, so JSON inside it is escaped once more: the
    // record {"a":"x\n"} comes out with a backslash before its quotes and a doubled backslash
    // before the n.
    EXPECT_EQ(Snapshot(12, {{3, "{\"a\":\"x\\n\"}"}}),
              R"({"timestamp":12,"moduleSaveData":[{"moduleID":3,"data":"{\"a\":\"x\\n\"}"}]})");
    // Reading is lenient about layout: an unknown field is skipped, a missing timestamp reads as
    // 0, and the fields of a record may come in either order.
    const auto read =
        SaveLoadManager::ReadSnapshot(R"({"extra":1,"moduleSaveData":[{"data":"d","moduleID":4}]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->timestamp, 0);
    ASSERT_EQ(read->moduleSaveData.size(), 1u);
    EXPECT_EQ(read->moduleSaveData[0].moduleID, 4);
    EXPECT_EQ(read->moduleSaveData[0].data, "d");
    // It is strict about damage: no text at all, an array at the top, fields of the wrong type,
    // text that breaks off, and an id of 99999999999, beyond the 2147483647 of a 32-bit int, give
    // no snapshot instead of a partial one.
    for (const char* bad : {"", "[]", "{\"timestamp\":\"x\"}", "{\"moduleSaveData\":{}}",
                            "{\"moduleSaveData\":[{\"moduleID\":1,\"data\":5}]}", "{\"timestamp\":1",
                            "{\"moduleSaveData\":[{\"moduleID\":99999999999}]}"})
        EXPECT_FALSE(SaveLoadManager::ReadSnapshot(bad)) << bad;
}

// The first upload goes out in the frame after its request; the three changes that follow it
// closely share one later upload. The device's copies aren't paced, so a change is on the device
// long before the server gets it.
TEST_F(SaveLoadManagerTest, CloudUploadsArePacedWhileDeviceSnapshotsAreWrittenEachFrame) {
    SaveLoadManager* m = MakeManager();
    FakeModule* mod = MakeModule(1, 2, 0);
    StartUp(m);
    ASSERT_TRUE(SaveLoadManager::InitialSaveLoaded());
    SaveLoadManager::SaveCloud();
    e.RunFrame(1.0 / 60);
    ASSERT_EQ(provider->saves.size(), 1u);
    EXPECT_TRUE(log.contains("Saved to cloud!"));
    for (int i = 0; i < 3; ++i) {
        mod->cloudState = "c" + std::to_string(i + 1);
        mod->localState = "l" + std::to_string(i + 1);
        SaveLoadManager::SaveCloud();
        SaveLoadManager::SaveLocal();
        e.RunFrame(1.0 / 60);
        // Both device snapshots hold this frame's state; the upload waits.
        EXPECT_NE(Stored(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS).find("\"c" + std::to_string(i + 1)),
                  std::string::npos);
        EXPECT_NE(Stored(SaveLoadManager::SAVE_KEY_PREFS).find("\"l" + std::to_string(i + 1)),
                  std::string::npos);
    }
    EXPECT_EQ(provider->saves.size(), 1u);
    EXPECT_TRUE(SaveLoadManager::CloudUploadPending());
    // Three frames of 1/60 s, or 0.05 s, have passed on the game clock since the first upload. The
    // waiting one must go out within the next 4.1 s.
    RunSeconds(e, 4.1);
    ASSERT_EQ(provider->saves.size(), 2u);
    // The upload sends the latest snapshot.
    EXPECT_NE(provider->saves[1].find("\"c3\""), std::string::npos);
    // Nothing was requested since, so the pacing timer alone must not cause a third upload.
    RunSeconds(e, 5);
    EXPECT_EQ(provider->saves.size(), 2u);
}

// Requests made before the rebuild are remembered, not served. A capture at that point would store
// the modules' starting state over the player's records.
TEST_F(SaveLoadManagerTest, RequestsBeforeTheRebuildWaitAndBlockedOrUninitializedProvidersHoldUploads) {
    SaveLoadManager* m = MakeManager();
    FakeModule* mod = MakeModule(1, 2, 0);
    m->BeginLoading(0, nullptr, nullptr);
    SaveLoadManager::SaveLocal();
    SaveLoadManager::SaveCloud();
    e.RunFrame(1.0 / 60);  // the proxy starts here; the rebuild follows five frames later
    EXPECT_FALSE(IsStored(SaveLoadManager::SAVE_KEY_PREFS));
    EXPECT_TRUE(SaveLoadManager::LocalSaveRequested());
    // Switched off before the rebuild, so that the device's copies and the upload can be told
    // apart once the waiting requests are served.
    provider->initialized = false;
    e.RunFrames(6);
    ASSERT_TRUE(SaveLoadManager::InitialSaveLoaded());
    EXPECT_EQ(mod->localState, "default");
    // Served right after the rebuild: the device's copies at once, the upload once the back end can serve.
    EXPECT_TRUE(IsStored(SaveLoadManager::SAVE_KEY_PREFS));
    EXPECT_TRUE(IsStored(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS));
    EXPECT_TRUE(provider->saves.empty());
    provider->initialized = true;
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(provider->saves.size(), 1u);
}

// A local snapshot alone doesn't make a known player: with nothing on the back end and no cloud
// backup, modules take their defaults for both kinds and the stored local record is passed over. A
// module with loadOnStart off isn't touched, so it keeps l0 and c0.
TEST_F(SaveLoadManagerTest, NewPlayerGetsDefaultsEvenWithALocalSnapshot) {
    engine::PlayerPrefs::SetString(SaveLoadManager::SAVE_KEY_PREFS, Snapshot(0, {{1, "stored-local"}}));
    SaveLoadManager* m = MakeManager();
    FakeModule* mod = MakeModule(1, 2, 0);
    FakeModule* skipped = MakeModule(3, 4, 0, false);
    StartUp(m);
    EXPECT_TRUE(SaveLoadManager::NewPlayer());
    EXPECT_EQ(mod->localState, "default");
    EXPECT_EQ(mod->cloudState, "default");
    EXPECT_EQ(skipped->localState, "l0");
    EXPECT_EQ(skipped->cloudState, "c0");
}

struct BackupCase {
    const char* name;
    std::optional<std::string> downloaded;  // none: the backend reports a new player
    // None leaves the backup key out of the store.
    std::optional<std::string> backup;
    std::string expectedCloud;
    // Also decides the local result: a new player's module takes its default, a known player's
    // takes the stored local record.
    bool newPlayer;
    // Null means that the log must not mention the use of the backup.
    const char* logLine;
};

// The backup wins only when it is strictly newer, or when the download is unreadable or absent.
// Backup 200 beats download 100, but at 200 against 200 the download is used.
TEST_F(SaveLoadManagerTest, BackupVersusDownload) {
    const std::string old = Snapshot(100, {{2, "server"}});
    const std::string newer = Snapshot(200, {{2, "backup"}});
    const std::string same = Snapshot(200, {{2, "server"}});
    // A backup without records counts as none: with no download either, the player is still new,
    // whatever the backup's timestamp.
    const std::vector<BackupCase> cases = {
        {"older download", old, newer, "backup", false,
         "[SaveLoader] Using the backup cloud data, bruv, innit!"},
        {"equal timestamps", same, newer, "server", false, nullptr},
        {"no backup", old, std::nullopt, "server", false, nullptr},
        {"damaged download", std::string("{broken"), newer, "backup", false,
         "[SaveLoader] The downloaded cloud snapshot cannot be read"},
        {"damaged backup", old, std::string("nope"), "server", false,
         "[SaveLoader] The snapshot under BACKUP_CLOUD_SAVE cannot be read"},
        {"send never landed", std::nullopt, newer, "backup", false,
         "[SaveLoader] The backend holds no cloud snapshot; rebuilding from the backup cloud data"},
        {"new player without backup", std::nullopt, std::nullopt, "default", true, nullptr},
        {"new player with an empty backup", std::nullopt, Snapshot(5, {}), "default", true, nullptr},
    };
    for (const BackupCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaveLoadManager::ResetSharedState();
        engine::PlayerPrefs::DeleteAll();
        log.clear();
        if (c.backup) engine::PlayerPrefs::SetString(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS, *c.backup);
        engine::PlayerPrefs::SetString(SaveLoadManager::SAVE_KEY_PREFS, Snapshot(0, {{1, "local"}}));
        SaveLoadManager* m = MakeManager();
        provider->stored = c.downloaded;
        FakeModule* mod = MakeModule(1, 2, 0);
        StartUp(m);
        EXPECT_EQ(mod->cloudState, c.expectedCloud);
        EXPECT_EQ(mod->localState, c.newPlayer ? "default" : "local");
        EXPECT_EQ(SaveLoadManager::NewPlayer(), c.newPlayer);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine));
        } else {
            EXPECT_FALSE(log.contains("Using the backup cloud data"));
        }
        // Destroying the manager makes it save once more, so this case leaves texts in the store.
        // The next case therefore starts with cleared statics, store and log.
        engine::Object::Destroy(m->gameObject());
        engine::Object::Destroy(mod->gameObject());
        e.RunFrame(1.0 / 60);
    }
}

// The texts kept aside under SAVE_SET_ASIDE, oldest first.
std::vector<std::string> KeptAside() {
    std::vector<std::string> out;
    // Exceptions are off, so a missing or unreadable list parses to a discarded value. That is no
    // array, and the result is an empty vector.
    const auto kept = nlohmann::json::parse(Stored(SaveLoadManager::SET_ASIDE_KEY_PREFS), nullptr, false);
    if (kept.is_array())
        for (const auto& entry : kept) out.push_back(entry.value("data", std::string()));
    return out;
}

// One start-up with its copies and outcome. The log lines are fragments to be found in the log,
// and keptAside lists the texts in the order they were set aside.
struct FallbackCase {
    const char* name;
    std::optional<std::string> downloaded, backup;
    std::string local;
    const char* expectedLocal;
    const char* expectedCloud;
    std::vector<const char*> logLines;
    std::vector<std::string> keptAside;
};

// The choice between the copies is made per record, not just per snapshot: where the preferred
// copy lacks a module's record or the module refuses it, the other copy is tried. In these cases
// data starting with "bad" is what gets refused.
TEST_F(SaveLoadManagerTest, ARecordMissingOrRefusedInOneCopyComesFromTheOtherAndNothingRefusedIsSaved) {
    // Thirty characters end just before the closing quote of "moduleSaveData": the timestamp part
    // takes 15, the opening quote and the name another 15. What is left is not valid JSON.
    const std::string cutShort = Snapshot(0, {{1, "local"}}).substr(0, 30);
    // A refused record is set aside only if no copy could replace it, so the first two cases keep
    // nothing. When both copies are refused, the download comes first at equal timestamps and is
    // kept first. The module then reads "fallback", while a record that is simply not there gives
    // "absent". A snapshot that can't be read is kept whole.
    const std::vector<FallbackCase> cases = {
        {"refused in the download",
         Snapshot(200, {{2, "bad download"}}),
         Snapshot(200, {{2, "backup"}}),
         Snapshot(0, {{1, "local"}}),
         "local",
         "backup",
         {"[SaveLoader] The cloud record of module 2 (Module) in the downloaded copy is refused: a bad "
          "record",
          "[SaveLoader] The cloud record of module 2 (Module) comes from the backup copy"},
         {}},
        {"refused in the newer backup",
         Snapshot(100, {{2, "server"}}),
         Snapshot(200, {{2, "bad backup"}}),
         Snapshot(0, {{1, "local"}}),
         "local",
         "server",
         {"in the backup copy is refused", "comes from the downloaded copy"},
         {}},
        {"missing from the download",
         Snapshot(200, {{7, "another module"}}),
         Snapshot(150, {{2, "backup"}}),
         Snapshot(0, {{1, "local"}}),
         "local",
         "backup",
         {"comes from the backup copy"},
         {}},
        {"refused in every copy",
         Snapshot(200, {{2, "bad download"}}),
         Snapshot(200, {{2, "bad backup"}}),
         Snapshot(0, {{1, "local"}}),
         "local",
         "fallback",
         {"[SaveLoader] No copy of the cloud record of module 2 (Module) is accepted"},
         {"bad download", "bad backup"}},
        {"local record refused",
         Snapshot(200, {{2, "server"}}),
         std::nullopt,
         Snapshot(0, {{1, "bad local"}}),
         "fallback",
         "server",
         {"The local record of module 1 (Module) in the local snapshot is refused"},
         {"bad local"}},
        {"local snapshot cut short",
         Snapshot(200, {{2, "server"}}),
         Snapshot(200, {{2, "backup"}}),
         cutShort,
         "absent",
         "server",
         {"[SaveLoader] The snapshot under LOCAL_SAVE cannot be read",
          "[SaveLoader] Using the downloaded cloud data (timestamp 200)"},
         {cutShort}},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaveLoadManager::ResetSharedState();
        engine::PlayerPrefs::DeleteAll();
        log.clear();
        if (c.backup) engine::PlayerPrefs::SetString(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS, *c.backup);
        engine::PlayerPrefs::SetString(SaveLoadManager::SAVE_KEY_PREFS, c.local);
        SaveLoadManager* m = MakeManager();
        provider->stored = c.downloaded;
        FakeModule* mod = MakeModule(1, 2, 0);
        StartUp(m);
        EXPECT_EQ(mod->localState, c.expectedLocal);
        EXPECT_EQ(mod->cloudState, c.expectedCloud);
        for (const char* line : c.logLines) EXPECT_TRUE(log.contains(line)) << line;
        EXPECT_EQ(KeptAside(), c.keptAside);
        // The snapshots in memory hold no refused record, and neither do the saves.
        for (const auto* snapshot : {&SaveLoadManager::LocalSnapshot(), &SaveLoadManager::CloudSnapshot()})
            for (const auto& r : snapshot->moduleSaveData)
                EXPECT_EQ(r.data.rfind("bad", 0), std::string::npos);
        // Saves start from the snapshots in memory, so a refused record left there could reach the
        // store again. The modules' present state must be written in its place.
        SaveLoadManager::SaveLocal();
        SaveLoadManager::SaveCloud();
        e.RunFrame(1.0 / 60);
        // The set-aside key is left out of this list on purpose: it is the one place where refused
        // texts are meant to remain.
        for (const char* key :
             {SaveLoadManager::SAVE_KEY_PREFS, SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS}) {
            ASSERT_TRUE(SaveLoadManager::ReadSnapshot(Stored(key))) << key;
            EXPECT_EQ(Stored(key).find("bad"), std::string::npos) << key;
        }
        engine::Object::Destroy(m->gameObject());
        engine::Object::Destroy(mod->gameObject());
        e.RunFrame(1.0 / 60);
    }
}

TEST_F(SaveLoadManagerTest, TextsKeptAsideStayOnceEachAndTheLatestOnesStay) {
    for (int start = 0; start < 20; ++start) {
        // Only the statics are reset here. The store is not emptied, as the set-aside list has to
        // grow from one start to the next.
        SaveLoadManager::ResetSharedState();
        // The same damaged text on two starts in a row is kept once.
        engine::PlayerPrefs::SetString(SaveLoadManager::SAVE_KEY_PREFS,
                                       "{damaged " + std::to_string(start / 2));
        SaveLoadManager* m = MakeManager();
        // A readable server snapshot without records, so that the damaged local text is the only
        // thing to set aside.
        provider->stored = Snapshot(1, {});
        StartUp(m);
        engine::Object::Destroy(m->gameObject());
        e.RunFrame(1.0 / 60);
    }
    // start / 2 gives the numbers 0 to 9, each on two starts in a row. That makes ten different
    // texts, of which the latest eight stay: 0 and 1 have dropped out.
    std::vector<std::string> expected;
    for (int i = 2; i < 10; ++i) expected.push_back("{damaged " + std::to_string(i));
    EXPECT_EQ(KeptAside(), expected);
    const auto kept = nlohmann::json::parse(Stored(SaveLoadManager::SET_ASIDE_KEY_PREFS));
    // An entry names the copy it came from and when it was set aside. This one is a whole
    // snapshot, not one record, so it has no moduleID.
    EXPECT_EQ(kept[0]["source"], "local snapshot");
    EXPECT_TRUE(kept[0]["timestamp"].is_number_integer());
    EXPECT_FALSE(kept[0].contains("moduleID"));
}

// Higher priority goes first, and the local records of all modules come before the cloud ones.
// Modules 2 and 3 share priority 10 and keep the order they registered in; module 1, with 5, comes
// last in both halves.
TEST_F(SaveLoadManagerTest, RebuildOrderFollowsPriorityLocalFirstAndRunsOncePerScene) {
    SaveLoadManager* m = MakeManager();
    provider->stored = Snapshot(1, {{10, "a"}, {11, "b"}, {12, "c"}});
    engine::PlayerPrefs::SetString(SaveLoadManager::SAVE_KEY_PREFS, Snapshot(0, {{1, "x"}, {3, "z"}}));
    MakeModule(1, 10, 5);
    MakeModule(2, 11, 10);
    MakeModule(3, 12, 10);
    StartUp(m);
    EXPECT_EQ(savetest::Journal(),
              (std::vector<std::string>{"L2:absent", "L3:z", "L1:x", "C11:b", "C12:c", "C10:a"}));
    EXPECT_TRUE(log.contains("New scene active, loading data!"));
    // A later proxy start in the same scene, and a module registered after the rebuild.
    savetest::Journal().clear();
    FakeModule* late = MakeModule(4, 13, 50);
    late->cloudState = "late";
    // One frame more than StartUp runs, enough for a second rebuild to show up in the journal.
    // Priority 50 doesn't help the late module, because this scene has had its rebuild.
    e.RunFrames(8);
    EXPECT_TRUE(savetest::Journal().empty());
    // A module that was never loaded is still captured by a save.
    SaveLoadManager::SaveCloud();
    e.RunFrame(1.0 / 60);
    EXPECT_NE(Stored(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS).find(R"({"moduleID":13,"data":"late"})"),
              std::string::npos);
}

// A save must not lose records that no registered module claims, such as those of another scene or
// a newer version of the game.
TEST_F(SaveLoadManagerTest, RecordsOfUnregisteredModulesAreCarriedForward) {
    SaveLoadManager* m = MakeManager();
    // Three records go in and two come out: the first record for id 10 is the one used, its repeat
    // is dropped, and 77 is kept untouched.
    provider->stored = Snapshot(1, {{10, "mine"}, {77, "from a newer version"}, {10, "duplicate"}});
    engine::PlayerPrefs::SetString(SaveLoadManager::SAVE_KEY_PREFS,
                                   Snapshot(0, {{88, "other scene"}, {1, "x"}}));
    FakeModule* mod = MakeModule(1, 10, 0);
    StartUp(m);
    EXPECT_EQ(mod->cloudState, "mine");
    mod->cloudState = "changed";
    SaveLoadManager::SaveCloud();
    SaveLoadManager::SaveLocal();
    e.RunFrame(1.0 / 60);
    const auto cloud = SaveLoadManager::ReadSnapshot(Stored(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS));
    ASSERT_TRUE(cloud);
    // Registered modules are written first, then the carried records, so the module's new state is
    // at index 0 and 77 follows.
    ASSERT_EQ(cloud->moduleSaveData.size(), 2u);
    EXPECT_EQ(cloud->moduleSaveData[0].data, "changed");
    EXPECT_EQ(cloud->moduleSaveData[1].moduleID, 77);
    EXPECT_EQ(cloud->moduleSaveData[1].data, "from a newer version");
    // The upload is the same text as the device's backup, character for character.
    EXPECT_EQ(provider->saves.back(), Stored(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS));
    const auto local = SaveLoadManager::ReadSnapshot(Stored(SaveLoadManager::SAVE_KEY_PREFS));
    ASSERT_TRUE(local);
    ASSERT_EQ(local->moduleSaveData.size(), 2u);
    EXPECT_EQ(local->moduleSaveData[1].moduleID, 88);
    // A destroyed module leaves the table and its record stays as it was.
    engine::Object::Destroy(mod->gameObject());
    e.RunFrame(1.0 / 60);
    // With no cloud module left, this save has only carried records to write. Id 10 keeps
    // "changed", its state at the last capture, and doesn't fall back to "mine".
    SaveLoadManager::SaveCloud();
    e.RunFrame(1.0 / 60);
    EXPECT_TRUE(SaveLoadManager::CloudModules().empty());
    EXPECT_NE(
        Stored(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS).find(R"({"moduleID":10,"data":"changed"})"),
        std::string::npos);
    // The same id may register again once its module is gone.
    EXPECT_EQ(MakeModule(1, 10, 0)->cloudState, "c0");
    // The new module shows c0, since registering after the scene's rebuild loads nothing, but it
    // does take the free place in the table.
    EXPECT_EQ(SaveLoadManager::CloudModules().size(), 1u);
}

// A refused upload isn't dropped: it is requested again by itself, and the popup stays up until an
// attempt succeeds.
TEST_F(SaveLoadManagerTest, FailedSaveShowsThePopupAndIsRequestedAgain) {
    SaveLoadManager* m = MakeManager();
    MakeModule(1, 2, 0);
    StartUp(m);
    provider->failSaves = true;
    SaveLoadManager::SaveCloud();
    e.RunFrame(1.0 / 60);
    // The fake notes refused attempts too, so the size counts attempts, not successes.
    ASSERT_EQ(provider->saves.size(), 1u);
    EXPECT_TRUE(log.contains("save refused"));
    EXPECT_TRUE(tolvanne::ConnectionFailurePopup::visible);
    provider->failSaves = false;
    RunSeconds(e, 4.5);
    EXPECT_EQ(provider->saves.size(), 1u);  // the retry comes 5 s after the failure
    // 4.5 s and 1 s make 5.5 s, past the 5 s mark, so the second attempt has been made without a
    // new request from the test.
    RunSeconds(e, 1);
    ASSERT_EQ(provider->saves.size(), 2u);
    EXPECT_FALSE(tolvanne::ConnectionFailurePopup::visible);
}

TEST_F(SaveLoadManagerTest, FailedDownloadReportsTheElementFailure) {
    SaveLoadManager* m = MakeManager();
    provider->failLoads = true;
    int failures = 0, successes = 0;
    tolvanne::ConnectionError reported{};
    m->BeginLoading(
        4, [&](int) { ++successes; },
        [&](int id, tolvanne::ConnectionError error) {
            EXPECT_EQ(id, 4);
            reported = error;
            ++failures;
        });
    // No frame has run: with the fake, the answer arrives inside BeginLoading.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(reported, tolvanne::ConnectionError::Connectivity);
    EXPECT_TRUE(tolvanne::ConnectionFailurePopup::visible);
    // A second begin after the failure answers once, through its own callbacks.
    provider->failLoads = false;
    m->BeginLoading(
        4, [&](int) { ++successes; }, [&](int, tolvanne::ConnectionError) { ++failures; });
    EXPECT_EQ(successes, 1);
    // Still 1 from the first attempt, so the second one called only its success callback.
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(tolvanne::ConnectionFailurePopup::visible);
}

TEST_F(SaveLoadManagerTest, AccountDeletionClearsThePreferencesAndStopsSaving) {
    SaveLoadManager* m = MakeManager();
    MakeModule(1, 2, 0);
    StartUp(m);
    // A key that has nothing to do with saving, to show that the deletion empties the whole store
    // and not just the save keys.
    engine::PlayerPrefs::SetInt("consent", 1);
    int raised = 0;
    SaveLoadManager::OnAccountDeleted.Add([&] { ++raised; });
    // Both requests are still open when the account goes, and must not be served afterwards.
    SaveLoadManager::SaveLocal();
    SaveLoadManager::SaveCloud();
    SaveLoadManager::DeletePlayerAccount();
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(engine::PlayerPrefs::Keys().empty());
    SaveLoadManager::SaveLocal();
    SaveLoadManager::SaveCloud();
    // Longer than the upload pacing and the 5 s retry, so a delayed upload would have shown by
    // now.
    RunSeconds(e, 6);
    EXPECT_TRUE(provider->saves.empty());
    // A destroyed manager normally saves both kinds. After a deletion it must not, or the store
    // would fill again.
    engine::Object::Destroy(m->gameObject());
    e.RunFrame(1.0 / 60);
    EXPECT_TRUE(engine::PlayerPrefs::Keys().empty());
    // The handler refers to the local variable raised, and the event is static, so it has to be
    // removed before the test returns.
    SaveLoadManager::OnAccountDeleted.RemoveAll();
}

TEST_F(SaveLoadManagerTest, SpendingIsReportedInHundredths) {
    MakeManager();
    // The fraction of a hundredth is cut off, not rounded: 19.999 becomes 1999.9 and is reported
    // as 1999. 1e12 would be 1e14 hundredths, too large for an int, so it is logged and not
    // reported.
    for (double amount : {4.99, 0.0, 19.999, 1e12}) SaveLoadManager::SpendMoney(amount);
    EXPECT_EQ(provider->spent, (std::vector<int>{499, 0, 1999}));
    EXPECT_TRUE(log.contains("[SaveLoader] Spending amount out of range"));
    EXPECT_EQ(SaveLoadManager::GetCloudSaveID(), "SAVE-ID");
}

TEST_F(SaveLoadManagerTest, DestroyedManagerSavesBothKinds) {
    SaveLoadManager* m = MakeManager();
    FakeModule* mod = MakeModule(1, 2, 0);
    StartUp(m);
    // Changed without asking for a save: the teardown has to capture the state by itself.
    mod->localState = "last";
    mod->cloudState = "lastc";
    engine::Object::Destroy(m->gameObject());
    e.RunFrame(1.0 / 60);
    EXPECT_NE(Stored(SaveLoadManager::SAVE_KEY_PREFS).find("last"), std::string::npos);
    EXPECT_NE(Stored(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS).find("lastc"), std::string::npos);
}

TEST_F(SaveLoadManagerTest, TheClosingSaveStampsTheTimeOfTheQuit) {
    // The time's provider is torn down with its scene before the manager's object.
    auto* clock = engine::GameObject::Create("Time")->AddComponent<frameworktest::FakeTimeProvider>();
    // A day in seconds, far more than the one second allowed below, so a stamp that left the
    // offset out would miss the range.
    clock->offset = 86'400;
    tolvanne::UnifiedTimeController::Initialize(clock);
    SaveLoadManager* m = MakeManager();
    FakeModule* mod = MakeModule(1, 2, 0);
    StartUp(m);
    mod->cloudState = "quit";
    mod->localState = "quit-local";
    // Read before the shutdown, because the time's provider is gone after it.
    const std::int64_t quit = tolvanne::UnifiedTimeController::GetCurrentTimestamp();
    e.Shutdown();
    // The controller is static and would otherwise keep a pointer to the destroyed clock.
    tolvanne::UnifiedTimeController::Initialize(nullptr);
    const auto backup = SaveLoadManager::ReadSnapshot(Stored(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS));
    ASSERT_TRUE(backup);
    EXPECT_GE(backup->timestamp, quit);
    // One second of room, in case the clock ticks over between reading the time and the closing
    // save.
    EXPECT_LE(backup->timestamp, quit + 1);
    ASSERT_EQ(backup->moduleSaveData.size(), 1u);
    EXPECT_EQ(backup->moduleSaveData[0].data, "quit");
    EXPECT_NE(Stored(SaveLoadManager::SAVE_KEY_PREFS).find("quit-local"), std::string::npos);
}

// Unlike the rebuild, a direct load goes through the records as the snapshot lists them. Module 1
// has priority 50, yet module 2 comes first because its records do. The unknown id 99 is logged
// and the load goes on to the next record.
TEST_F(SaveLoadManagerTest, DirectLoadsFollowTheSnapshotOrderAndNameUnknownIds) {
    SaveLoadManager* m = MakeManager();
    provider->stored = Snapshot(1, {{11, "b"}, {99, "stray"}, {10, "a"}});
    engine::PlayerPrefs::SetString(SaveLoadManager::SAVE_KEY_PREFS, Snapshot(0, {{2, "y"}, {1, "x"}}));
    MakeModule(1, 10, 50);
    MakeModule(2, 11, 0);
    StartUp(m);
    savetest::Journal().clear();
    SaveLoadManager::LoadLocal();
    SaveLoadManager::LoadCloud();
    EXPECT_EQ(savetest::Journal(), (std::vector<std::string>{"L2:y", "L1:x", "C11:b", "C10:a"}));
    EXPECT_TRUE(log.contains(
        "[SaveLoader] Critical error! Module id from save is not registered in the system. Check ids "
        "asap. 99"));
    // Without a stored local snapshot every local module takes its default.
    engine::PlayerPrefs::DeleteKey(SaveLoadManager::SAVE_KEY_PREFS);
    savetest::Journal().clear();
    // The store is read anew, so the deleted key takes effect at once. With no records to follow,
    // module 1 (priority 50) comes before module 2 (priority 0).
    SaveLoadManager::LoadLocal();
    EXPECT_EQ(savetest::Journal(), (std::vector<std::string>{"L1:default", "L2:default"}));
}

// A request made during the pause is dropped, not postponed: the flags stay unset, and the saves
// happen only because the requests are made again afterwards.
TEST_F(SaveLoadManagerTest, APausedProxyIgnoresItsRequests) {
    SaveLoadManager* m = MakeManager();
    FakeModule* mod = MakeModule(1, 2, 0);
    StartUp(m);
    auto* proxy = mod->GetComponent<SaveLoadProxy>();
    EXPECT_EQ(proxy->GetCloudSaveID(), "SAVE-ID");
    proxy->PauseSaving = true;
    proxy->RequestLocalSave();
    proxy->RequestCloudSave();
    EXPECT_FALSE(SaveLoadManager::LocalSaveRequested());
    EXPECT_FALSE(SaveLoadManager::CloudSaveRequested());
    proxy->PauseSaving = false;
    proxy->RequestLocalSave();
    proxy->RequestCloudSave();
    e.RunFrame(1.0 / 60);
    EXPECT_TRUE(IsStored(SaveLoadManager::SAVE_KEY_PREFS));
    EXPECT_EQ(provider->saves.size(), 1u);
}

}  // namespace

namespace {

// Captures that pile up behind a slow write are merged per key: a newer one replaces the one still
// waiting. The frames never wait for the writer, and the store ends up with the latest state.
TEST_F(SaveLoadManagerTest, ChangesDuringASlowWriteGiveOneMoreWriteOfTheLatestState) {
    SaveLoadManager* m = MakeManager();
    FakeModule* mod = MakeModule(1, 2, 0);
    StartUp(m);
    provider->initialized = false;  // the device's copies only
    int raised = 0;
    const auto told = SaveLoadManager::OnCloudSnapshotStored.Subscribe([&] { ++raised; });
    // The start-up may have written already, so only the difference is compared.
    const std::uint64_t before = SaveLoadManager::SnapshotWrites();
    // Made after the subscription and so destroyed before it: the writer has finished by the time
    // the subscription and the counter go.
    WriterGate gate;
    mod->localState = "l-first";
    SaveLoadManager::SaveLocal();
    e.RunFrame(1.0 / 60);
    gate.WaitUntilHeld();
    // The frames go on while the first write is held; each captures a newer state.
    for (int i = 1; i <= 20; ++i) {
        mod->localState = "l" + std::to_string(i);
        mod->cloudState = "c" + std::to_string(i);
        SaveLoadManager::SaveCloud();
        SaveLoadManager::SaveLocal();
        e.RunFrame(1.0 / 60);
    }
    EXPECT_EQ(raised, 0);
    // The first write lands; the cloud capture is still held: nobody is told of it yet.
    gate.LetThrough(1);
    gate.WaitUntilHeld(2);
    e.RunFrame(1.0 / 60);
    EXPECT_EQ(raised, 0);
    gate.Open();
    SaveLoadManager::WaitForStoredSnapshots();
    // The first key is the held "l-first". The 20 cloud captures and 20 local ones made meanwhile
    // shrink to one write each, so 41 captures lead to 3 writes.
    EXPECT_EQ(gate.Keys(), (std::vector<std::string>{SaveLoadManager::SAVE_KEY_PREFS,
                                                     SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS,
                                                     SaveLoadManager::SAVE_KEY_PREFS}));
    EXPECT_EQ(SaveLoadManager::SnapshotWrites() - before, 3u);
    EXPECT_NE(Stored(SaveLoadManager::SAVE_KEY_PREFS).find("\"l20\""), std::string::npos);
    EXPECT_NE(Stored(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS).find("\"c20\""), std::string::npos);
    // Told once, when the latest cloud capture is in the store.
    EXPECT_EQ(raised, 1);
}

// Leaving the game can't rely on a later frame, so the pause and the quit must not return before
// the newest captures are in the store, even if an older write is still under way.
TEST_F(SaveLoadManagerTest, ThePauseAndTheQuitReturnWithTheLatestStateStored) {
    SaveLoadManager* m = MakeManager();
    FakeModule* mod = MakeModule(1, 2, 0);
    StartUp(m);
    int raised = 0;
    const auto told = SaveLoadManager::OnCloudSnapshotStored.Subscribe([&] { ++raised; });
    // What the store holds at once, without waiting for the writer.
    const auto now = [](const char* key) { return engine::PlayerPrefs::GetString(key); };
    struct Case {
        const char* name;
        bool requested;  // the last change asked for its saves (the quit saves all the same)
        void (*leave)(engine::Engine&);
    };
    // The quit has to come last, as it shuts the engine down. It makes no request, so there the
    // closing save must pick up the change.
    const Case cases[] = {
        {"pause", true, [](engine::Engine& engine) { engine.SetApplicationPaused(true); }},
        {"quit", false, [](engine::Engine& engine) { engine.Shutdown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raised = 0;
        WriterGate gate;
        mod->localState = std::string("l-held-") + c.name;
        SaveLoadManager::SaveLocal();
        e.RunFrame(1.0 / 60);
        // The writer now holds the older "l-held-" text, so the change below can't be part of that
        // write and needs another.
        gate.WaitUntilHeld();
        mod->localState = std::string("l-") + c.name;
        mod->cloudState = std::string("c-") + c.name;
        if (c.requested) {
            SaveLoadManager::SaveLocal();
            SaveLoadManager::SaveCloud();
        }
        // Opened before leaving, because c.leave runs on this thread and waits for the writer;
        // with the gate shut it would not return.
        gate.Open();
        c.leave(e);
        EXPECT_NE(now(SaveLoadManager::SAVE_KEY_PREFS).find("\"l-" + std::string(c.name) + "\""),
                  std::string::npos);
        EXPECT_NE(now(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS).find("\"c-" + std::string(c.name) + "\""),
                  std::string::npos);
        // The notice has already come when the pause or the quit returns, with no further frame.
        EXPECT_EQ(raised, 1);
        e.SetApplicationPaused(false);
    }
}

// One write is in the writer's hands and newer captures are queued behind it when the account is
// deleted. None of them may leave a key behind.
TEST_F(SaveLoadManagerTest, AccountDeletionDropsTheWritesStillWaiting) {
    SaveLoadManager* m = MakeManager();
    FakeModule* mod = MakeModule(1, 2, 0);
    StartUp(m);
    WriterGate gate;
    SaveLoadManager::SaveLocal();
    e.RunFrame(1.0 / 60);
    gate.WaitUntilHeld();
    mod->localState = "after";
    SaveLoadManager::SaveLocal();
    SaveLoadManager::SaveCloud();
    e.RunFrame(1.0 / 60);
    gate.Open();
    SaveLoadManager::DeletePlayerAccount();
    // Without this wait, a write landing after the deletion could slip past the check below.
    SaveLoadManager::WaitForStoredSnapshots();
    EXPECT_TRUE(engine::PlayerPrefs::Keys().empty());
    SaveLoadManager::OnAccountDeleted.RemoveAll();
}

}  // namespace
