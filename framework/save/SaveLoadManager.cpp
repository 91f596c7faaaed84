/*
 * Saves and restores the state of registered modules in two snapshots, one local to the device and
 * one shared with a cloud provider. Requests only set flags; the frame step captures the modules
 * into the shared state, hands frozen copies to a writer that stores them off the frame, and sends
 * the cloud one when the cooldown allows. At start-up the download is compared with the device's
 * backup by timestamp, and a few frames after a scene starts the modules are rebuilt from the
 * chosen snapshot. Saving stays closed from the start of a download until that rebuild ends, so
 * unloaded state cannot replace stored progress.
 */
#include "framework/save/SaveLoadManager.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/backend/BackendClient.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/save/PlayfabManager.h"
#include "framework/save/SaveWriter.h"
#include "framework/startup/ConnectionFailurePopup.h"
#include "framework/time/UnifiedTime.h"
#include "framework/time/UnifiedTimeController.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"

namespace tolvanne {

using engine::Debug;
using engine::PlayerPrefs;

// The manager that Awake ran on last. Static calls reach the provider and the clock through it,
// and it is empty once that manager is destroyed.
engine::Ref<SaveLoadManager> SaveLoadManager::instance;
// Raised last in DeletePlayerAccount, when saving is blocked and the preferences are already
// wiped.
engine::Event<> SaveLoadManager::OnAccountDeleted;
// Raised by DeliverStored from the frame step or a wait for the writer, not from the task given to
// the writer.
engine::Event<> SaveLoadManager::OnCloudSnapshotStored;

namespace {

// The copies of the snapshots, as the log and the kept-aside texts name them.
constexpr const char* kLocalCopy = "local snapshot";
// ChooseRecord tells the copies apart by comparing these pointers, so pass the constants
// themselves and not equal text from elsewhere.
constexpr const char* kDownloadedCopy = "downloaded copy";
constexpr const char* kBackupCopy = "backup copy";

// The manager's state, shared by every instance.
struct SharedState {
    // Used twice: the provider puts the downloaded text in it, and Capture borrows it as scratch
    // for one module at a time. LoadGame closes saving before lending it, so the frame's saves do
    // not overwrite a download.
    std::shared_ptr<std::string> saveDataBuffer = [] {
        auto b = std::make_shared<std::string>();
        b->reserve(1024);
        return b;
    }();
    // Both tables are in registration order until LoadClientModules sorts them by priority; later
    // registrations go to the end. Capture writes records in this order.
    std::vector<SaveLoadManager::LocalClientData> localSaveClientModules;
    std::vector<SaveLoadManager::CloudClientData> cloudSaveClientModules;
    SaveLoadManager::SerializedData localSerializedData;
    SaveLoadManager::SerializedData cloudSerializedData;
    // The cloud snapshot the rebuild did not choose (the backup or the download): its records
    // stand in for the chosen one's that are missing or refused.
    std::optional<SaveLoadManager::SerializedData> otherCloudSerializedData;
    // These two names follow their snapshots: when the backup is chosen they are swapped, so that
    // warnings and kept-aside texts name the right source.
    const char* cloudCopy = kDownloadedCopy;
    const char* otherCloudCopy = kBackupCopy;
    // The latest cloud capture, as the device's copy and the upload are made from it.
    std::shared_ptr<const SaveLoadManager::SerializedData> cloudCaptured;
    // Writes the device's snapshots off the frame; made at the first save.
    std::unique_ptr<SaveWriter> writer;
    // The process that made the writer; a different getpid() shows that this is a forked copy
    // without the thread.
    pid_t writerProcess = 0;
    std::uint64_t cloudWrite = 0;  // the writer's number of the latest cloud capture
    bool cloudStoredOwed = false;  // OnCloudSnapshotStored waits for that write
    // True until a load says otherwise, so a LoadCloud before then gives the modules their
    // defaults.
    bool newPlayer = true;
    bool localSaveRequestMade = false;
    bool cloudSaveRequestMade = false;
    bool cloudUploadPending = false;
    // Starts true so that the first OnSceneStart schedules a rebuild; each change of the active
    // scene sets it again.
    bool shouldLoad = true;
    // The gate for saving: LoadGame closes it and the end of LoadClientModules opens it.
    bool initialSaveLoaded = false;
    // Set by the account deletion. A new LoadGame does not clear it; only ResetSharedState does.
    bool blockSavingOnBuild = false;
    bool closingSaveMade = false;  // at the quit, before the scenes go
    // The lowest float lets the first upload pass the cooldown test at whatever time the game has
    // reached.
    float lastSaveTime = std::numeric_limits<float>::lowest();
    // Counts the sends started, whether or not they succeed.
    int cloudUploads = 0;
    // The timestamp of the last cloud snapshot sent or read at start-up.
    std::int64_t lastSentTimestamp = std::numeric_limits<std::int64_t>::min();
};

// Kept apart from SharedState, so ResetSharedState leaves the list alone; Awake drops the
// references that have gone empty.
std::vector<engine::Ref<SaveLoadManager>>& Managers() {
    static std::vector<engine::Ref<SaveLoadManager>> all;
    return all;
}

// Built at the first call, so it does not depend on the order in which static objects of other
// sources are set up.
SharedState& S() {
    static SharedState state;
    return state;
}

// A process forked from one with a writer has no writer thread of its own (the kill tests fork
// games): the copy is left alone and a new writer is made.
void ForgetWriterOfAnotherProcess(SharedState& s) {
    // release() gives up the pointer without running the destructor, which would have to end a
    // thread this process does not have. The object's memory stays allocated.
    if (s.writer && s.writerProcess != getpid()) static_cast<void>(s.writer.release());
}

// Ends the writer's thread once its writes are made; the next save starts a new one.
void StopWriter(SharedState& s) {
    // Has to come before reset(), which would otherwise destroy a writer inherited through a fork.
    ForgetWriterOfAnotherProcess(s);
    s.writer.reset();
}

// Gives the writer of this process, making one when there is none. Code that must not start a
// thread looks at s.writer instead.
SaveWriter& Writer() {
    SharedState& s = S();
    ForgetWriterOfAnotherProcess(s);
    if (!s.writer) {
        s.writer = std::make_unique<SaveWriter>();
        s.writerProcess = getpid();
    }
    return *s.writer;
}

// Tells the modules waiting for it once the latest cloud capture is in the store.
void DeliverStored() {
    SharedState& s = S();
    // Writer numbers are compared, not keys: with captures numbered 5 and then 7, cloudWrite is 7,
    // so the event waits until Stored() reaches 7 and comes once for both.
    if (!s.cloudStoredOwed || !s.writer || s.writer->Stored() < s.cloudWrite) return;
    // Cleared before the event, so that a listener that saves again can set it anew and have its
    // own write reported.
    s.cloudStoredOwed = false;
    SaveLoadManager::OnCloudSnapshotStored.Invoke();
}

// Queues the snapshot's text for the key; the text is made on the writer's thread.
std::uint64_t WriteOffTheFrame(const char* key,
                               std::shared_ptr<const SaveLoadManager::SerializedData> snapshot) {
    // The task shares ownership of a const snapshot, so the frame may go on changing the live one
    // while the text is made. Callers therefore pass a copy and never the shared state itself.
    return Writer().Submit(key, [snapshot = std::move(snapshot)] {
        std::string text;
        SaveLoadManager::WriteSnapshot(*snapshot, text);
        return text;
    });
}

// A client that is not an engine object cannot be watched and counts as alive for good, so it must
// outlive its entry in the table.
template <class Data>
bool Alive(const Data& d) {
    return !d.tracked || d.owner.get() != nullptr;
}

// Keeps the order of the remaining entries. Run before clients are called, as their raw pointers
// dangle once the owner is gone. The record of a removed module is not lost: Capture then treats
// it as unregistered and carries it forward.
template <class Data>
void PruneDestroyed(std::vector<Data>& table) {
    table.erase(std::remove_if(table.begin(), table.end(), [](const Data& d) { return !Alive(d); }),
                table.end());
}

// One body for both tables; the member pointer selects LocalClient or CloudClient. A null client,
// an ID of zero or below, or an ID in use is logged and gives false, and the table gains no entry.
template <class Data, class Client>
bool Register(std::vector<Data>& table, std::int32_t id, std::int32_t priority, bool loadOnStart,
              Client* client, Client* Data::*member) {
    if (!client) {
        Debug::LogError("[SaveLoader] Registering null client!");
        return false;
    }
    if (id <= 0) {
        Debug::LogError("[SaveLoader] Invalid ID! " + std::to_string(id));
        return false;
    }
    // Before the duplicate test, so that a module recreated with its scene can take over the ID of
    // its destroyed predecessor.
    PruneDestroyed(table);
    const bool taken = std::any_of(table.begin(), table.end(), [id](const Data& d) { return d.ID == id; });
    if (taken) {
        Debug::LogError("[SaveLoader] Trying to register client with ID " + std::to_string(id) +
                        " when it is already registered!");
        return false;
    }
    Data d;
    d.ID = id;
    d.Priority = priority;
    d.LoadOnStart = loadOnStart;
    d.*member = client;
    // The client interface need not derive from Object, so the cast looks at the real type. When
    // it succeeds, the reference to the owner lets Alive notice its destruction.
    if (auto* obj = dynamic_cast<engine::Object*>(client)) {
        d.owner = obj;
        d.tracked = true;
    }
    table.push_back(std::move(d));
    return true;
}

template <class Data>
bool IsRegistered(const std::vector<Data>& table, std::int32_t id) {
    return std::any_of(table.begin(), table.end(), [id](const Data& d) { return d.ID == id; });
}

// Captures every registered module into the snapshot's array, in table order, and carries the
// records of modules this run did not register forward unchanged.
template <class Data, class CaptureFn>
void Capture(SaveLoadManager::SerializedData& snapshot, const std::vector<Data>& table, CaptureFn capture) {
    // Works in three steps: lift out the records without a registered module, refill the array
    // from the table, then append the lifted ones. With records 1, 7, 9 and a table of 9, 1, the
    // result is 9, 1, 7.
    auto& records = snapshot.moduleSaveData;
    std::vector<SaveLoadManager::ModuleSaveData> unknown;
    for (auto& r : records) {
        if (IsRegistered(table, r.moduleID)) continue;
        // Of several unregistered records with one ID the first is kept, the same one that
        // RecordOf would find.
        const bool seen = std::any_of(unknown.begin(), unknown.end(),
                                      [&](const auto& u) { return u.moduleID == r.moduleID; });
        if (!seen) unknown.push_back(std::move(r));
    }
    // Slots are reused, whatever they held: the loop below overwrites both the ID and the data of
    // each one.
    records.resize(table.size());
    std::string& buffer = *S().saveDataBuffer;
    for (size_t i = 0; i < table.size(); ++i) {
        records[i].moduleID = table[i].ID;
        // Each module starts from an empty buffer; one that writes nothing gets an empty record,
        // not its neighbour's text.
        buffer.clear();
        capture(table[i], buffer);
        records[i].data.assign(buffer);
    }
    for (auto& u : unknown) records.push_back(std::move(u));
}

// The first record with the ID wins. The pointer leads into the snapshot and holds only until its
// records are changed, so copy the text before replacing or erasing any.
const std::string* RecordOf(const SaveLoadManager::SerializedData& snapshot, std::int32_t id) {
    for (const auto& r : snapshot.moduleSaveData)
        if (r.moduleID == id) return &r.data;
    return nullptr;
}

// Prefers the current manager's time source and falls back to the static clock, so a text can be
// stamped without a manager.
std::int64_t NowForStamps() {
    SaveLoadManager* m = SaveLoadManager::instance.get();
    return m && m->unifiedTime ? m->unifiedTime->GetCurrentTimestamp()
                               : UnifiedTimeController::GetCurrentTimestamp();
}

// Keeps a stored text that is about to be given up (a snapshot that does not read, a record refused
// in every copy) under its own key before any save can write over it: nothing stored is lost, and
// nothing refused goes back into the snapshots. The latest few are kept, each text once.
void SetAside(std::string_view source, std::optional<std::int32_t> moduleID, std::string_view text) {
    nlohmann::json kept = nlohmann::json::array();
    if (PlayerPrefs::HasKey(SaveLoadManager::SET_ASIDE_KEY_PREFS)) {
        // With exceptions off, damaged text parses to a discarded value; that is not an array, so
        // the list starts afresh.
        kept = nlohmann::json::parse(PlayerPrefs::GetString(SaveLoadManager::SET_ASIDE_KEY_PREFS), nullptr,
                                     false);
        if (!kept.is_array()) kept = nlohmann::json::array();
    }
    // The same text from the same copy ends the call, so a damaged snapshot met at start after
    // start does not push other entries out of the limited list.
    for (const auto& entry : kept)
        if (entry.is_object() && entry.value("data", std::string()) == text &&
            entry.value("source", std::string()) == source)
            return;
    nlohmann::json entry = {{"source", source}, {"timestamp", NowForStamps()}};
    // Present only for a single refused record; an entry without it holds a whole snapshot.
    if (moduleID) entry["moduleID"] = *moduleID;
    entry["data"] = std::string(text);
    // Added at the end, so the trimming takes the oldest entries from the front.
    kept.push_back(std::move(entry));
    while (kept.size() > SaveLoadManager::kSetAsideLimit) kept.erase(kept.begin());
    // Kept texts may be damaged: bytes that are not valid UTF-8 are replaced, where the strict
    // handler would throw.
    PlayerPrefs::SetString(SaveLoadManager::SET_ASIDE_KEY_PREFS,
                           kept.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    Debug::LogWarning(
        "[SaveLoader] Kept " +
        (moduleID ? "the record of module " + std::to_string(*moduleID) + " in the " : std::string("the ")) +
        std::string(source) + " aside under " + SaveLoadManager::SET_ASIDE_KEY_PREFS);
}

// The stored snapshot under the key; empty when the key is missing or its text is damaged (which
// is then kept aside).
std::optional<SaveLoadManager::SerializedData> ReadStored(const char* key, const char* copyName) {
    // A missing key is the normal case of a first start and is not logged. Callers that must tell
    // it from damaged text ask HasKey again.
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    const std::string text = PlayerPrefs::GetString(key);
    auto snapshot = SaveLoadManager::ReadSnapshot(text);
    if (!snapshot) {
        Debug::LogError(std::string("[SaveLoader] The snapshot under ") + key +
                        " cannot be read; it is ignored");
        SetAside(copyName, std::nullopt, text);
    }
    return snapshot;
}

template <class Data>
std::string ModuleName(const Data& d) {
    // The owner's name is added only while the owner is alive, as in "module 12 (Shop)"; otherwise
    // the number stands alone.
    const engine::Object* owner = d.owner.get();
    return "module " + std::to_string(d.ID) + (owner ? " (" + owner->name() + ")" : std::string());
}

// A null text erases the record; other text overwrites the record in place or appends a new one,
// so the order of existing records stays.
void ReplaceRecord(SaveLoadManager::SerializedData& snapshot, std::int32_t id, const std::string* text) {
    auto& records = snapshot.moduleSaveData;
    const auto at =
        std::find_if(records.begin(), records.end(), [id](const auto& r) { return r.moduleID == id; });
    if (!text) {
        if (at != records.end()) records.erase(at);
        return;
    }
    if (at != records.end())
        at->data = *text;
    else
        records.push_back({id, *text});
}

}  // namespace

// ---- text form ----

void SaveLoadManager::WriteSnapshot(const SerializedData& snapshot, std::string& out) {
    // The ordered form keeps keys as inserted, so a snapshot reads
    // {"timestamp":100,"moduleSaveData":[{"moduleID":3,"data":"x"}]}. Module data is stored as a
    // string, whatever format the module uses inside it.
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["timestamp"] = snapshot.timestamp;
    root["moduleSaveData"] = nlohmann::ordered_json::array();
    auto& array = root["moduleSaveData"];
    for (const auto& r : snapshot.moduleSaveData) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::object();
        entry["moduleID"] = r.moduleID;
        entry["data"] = r.data;
        array.push_back(std::move(entry));
    }
    // Compact output. Invalid UTF-8 in a module's data is replaced, so one bad record cannot make
    // the whole save throw.
    out = root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Absent fields keep their defaults, but a field of the wrong type refuses the whole snapshot, so
// callers never get a partly read one. Empty text does not parse and gives nullopt as well.
std::optional<SaveLoadManager::SerializedData> SaveLoadManager::ReadSnapshot(std::string_view text) {
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    SerializedData snapshot;
    if (const auto it = root.find("timestamp"); it != root.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        snapshot.timestamp = it->get<std::int64_t>();
    }
    // A missing or null array means a snapshot without records, which is still valid.
    if (const auto it = root.find("moduleSaveData"); it != root.end() && !it->is_null()) {
        if (!it->is_array()) return std::nullopt;
        snapshot.moduleSaveData.reserve(it->size());
        for (auto& e : *it) {
            if (!e.is_object()) return std::nullopt;
            ModuleSaveData r;
            if (const auto id = e.find("moduleID"); id != e.end()) {
                if (!id->is_number_integer()) return std::nullopt;
                // Read wide and then checked, since a plain cast would fold a large ID onto
                // another module's: 4294967297 would become 1.
                const auto v = id->get<std::int64_t>();
                if (v < std::numeric_limits<std::int32_t>::min() ||
                    v > std::numeric_limits<std::int32_t>::max())
                    return std::nullopt;
                r.moduleID = static_cast<std::int32_t>(v);
            }
            if (const auto data = e.find("data"); data != e.end() && !data->is_null()) {
                if (!data->is_string()) return std::nullopt;
                // The parsed tree is local and dropped at the end, so the string is moved out and
                // not copied.
                r.data = std::move(data->get_ref<std::string&>());
            }
            snapshot.moduleSaveData.push_back(std::move(r));
        }
    }
    return snapshot;
}

// ---- registration and requests ----

bool SaveLoadManager::RegisterLocalSaveLoadingModule(std::int32_t id, std::int32_t priority, bool loadOnStart,
                                                     ISaveLoadingClientLocal* client) {
    // Local and cloud IDs are checked in separate tables, so one module may use the same ID in
    // both.
    return Register(S().localSaveClientModules, id, priority, loadOnStart, client,
                    &LocalClientData::LocalClient);
}

// Registering does not rebuild the module. If the start-up rebuild has already passed, its state
// waits for the next one or for a LoadCloud.
bool SaveLoadManager::RegisterCloudSaveLoadingModule(std::int32_t id, std::int32_t priority, bool loadOnStart,
                                                     ISaveLoadingClientCloud* client) {
    return Register(S().cloudSaveClientModules, id, priority, loadOnStart, client,
                    &CloudClientData::CloudClient);
}

// Only marks the request, so many calls in one frame cost one capture. A request made before the
// first rebuild stays marked and is served when saving opens.
void SaveLoadManager::SaveLocal() {
    S().localSaveRequestMade = true;
}

// Leads to a device copy first and an upload later; the retry after a failed upload comes through
// here too.
void SaveLoadManager::SaveCloud() {
    S().cloudSaveRequestMade = true;
}

// Empty when there is no manager or no provider, so callers must be ready for an empty ID.
std::string SaveLoadManager::GetCloudSaveID() {
    SaveLoadManager* m = instance.get();
    SaveLoadServiceProviderBehaviour* p = m ? m->Provider() : nullptr;
    return p ? p->GetSaveID() : std::string();
}

void SaveLoadManager::SpendMoney(double amount) {
    SaveLoadManager* m = instance.get();
    SaveLoadServiceProviderBehaviour* p = m ? m->Provider() : nullptr;
    if (!p) {
        Debug::LogError("[SaveLoader] No save provider to report spending to");
        return;
    }
    // Through millionths, so that 4.99 (stored as 4.98999…) is 499 and not 498.
    const double micros = std::round(amount * 1e6);
    // Fractions of a cent are cut, not rounded up: 4.999 is 4999000 millionths, then 499.9, then
    // 499.
    const double cents = std::trunc(micros / 1e4);
    const double lo = std::numeric_limits<std::int32_t>::min();
    const double hi = std::numeric_limits<std::int32_t>::max();
    // Tested before the cast, because converting a double that does not fit an int is undefined;
    // isfinite also stops NaN and infinity.
    if (!std::isfinite(cents) || cents < lo || cents > hi) {
        Debug::LogError("[SaveLoader] Spending amount out of range: " + std::to_string(amount));
        return;
    }
    p->RegisterSpendMoney(static_cast<int>(cents));
}

// Saving is blocked first, so the closing save in OnDestroy or at the quit cannot write the old
// state back. The in-memory snapshots are left as they are.
void SaveLoadManager::DeletePlayerAccount() {
    SharedState& s = S();
    s.blockSavingOnBuild = true;
    s.localSaveRequestMade = false;
    s.cloudSaveRequestMade = false;
    s.cloudUploadPending = false;
    // No snapshot written off the frame may bring a key back after the deletion.
    ForgetWriterOfAnotherProcess(s);
    if (s.writer) s.writer->Discard();
    s.cloudStoredOwed = false;
    // The backend's copy goes too: the next start makes a new account.
    if (auto* client = engine::backend::BackendClient::Current(); client && client->IsClientLoggedIn()) {
        // The callbacks only log: the device's data is deleted below without waiting for the
        // answer, and also when the backend refuses.
        client->DeletePlayer([] { Debug::Log("[SaveLoader] The backend deleted the player's data"); },
                             [](const engine::backend::BackendError& e) {
                                 Debug::LogError("[SaveLoader] The backend could not delete the player: " +
                                                 e.GenerateErrorReport());
                             });
    } else {
        Debug::LogWarning("[SaveLoader] Not logged in: the backend's player data was not deleted");
    }
    PlayfabManager::DeleteGuidFile();
    PlayfabManager::ForgetDeviceId();
    // Removes all preferences, the kept-aside texts included, not just the snapshots.
    PlayerPrefs::DeleteAll();
    Debug::Log("[SaveLoader] Player account deleted");
    OnAccountDeleted.Invoke();
}

// ---- views ----

const std::vector<SaveLoadManager::LocalClientData>& SaveLoadManager::LocalModules() {
    // The live table and not a copy: registering, pruning or rebuilding may move its entries, so
    // do not keep iterators or element pointers across those.
    return S().localSaveClientModules;
}
const std::vector<SaveLoadManager::CloudClientData>& SaveLoadManager::CloudModules() {
    return S().cloudSaveClientModules;
}
// The state after the last load or capture. It can be ahead of the stored text until the writer
// has caught up.
const SaveLoadManager::SerializedData& SaveLoadManager::LocalSnapshot() {
    return S().localSerializedData;
}
const SaveLoadManager::SerializedData& SaveLoadManager::CloudSnapshot() {
    return S().cloudSerializedData;
}
// Also false when the backend reported a new player but the device's backup still held records.
bool SaveLoadManager::NewPlayer() {
    return S().newPlayer;
}
bool SaveLoadManager::LocalSaveRequested() {
    return S().localSaveRequestMade;
}
bool SaveLoadManager::CloudSaveRequested() {
    return S().cloudSaveRequestMade;
}
// Falls back to false when the upload is sent, not when it succeeds.
bool SaveLoadManager::CloudUploadPending() {
    return S().cloudUploadPending;
}
bool SaveLoadManager::InitialSaveLoaded() {
    return S().initialSaveLoaded;
}
bool SaveLoadManager::SavingBlocked() {
    return S().blockSavingOnBuild;
}
float SaveLoadManager::LastSaveTime() {
    return S().lastSaveTime;
}
int SaveLoadManager::CloudUploadCount() {
    return S().cloudUploads;
}

// Blocks the caller until the queued writes are made, then raises the stored event at once instead
// of in the next frame.
void SaveLoadManager::WaitForStoredSnapshots() {
    SharedState& s = S();
    ForgetWriterOfAnotherProcess(s);
    if (s.writer) s.writer->Flush();
    DeliverStored();
}

std::uint64_t SaveLoadManager::SnapshotWrites() {
    SharedState& s = S();
    ForgetWriterOfAnotherProcess(s);
    return s.writer ? s.writer->Writes() : 0;
}

// Set on the SaveWriter class, not on one writer, so a hook can be given before the first save
// makes a writer.
void SaveLoadManager::SetBeforeSnapshotWrite(std::function<void(const std::string& key)> hook) {
    SaveWriter::SetBeforeWrite(std::move(hook));
}

// The writer is stopped first: its queued writes are finished, and one inherited through a fork is
// let go before the assignment would destroy it. Listeners of the static events stay subscribed.
void SaveLoadManager::ResetSharedState() {
    StopWriter(S());
    S() = SharedState{};
    instance.reset();
}

// ---- lifecycle ----

void SaveLoadManager::Awake() {
    engine::Engine* e = engine::Engine::Current();
    // A manager an earlier load kept alive is replaced: a reload of the start-up scene must not
    // leave one more manager running each time.
    auto& all = Managers();
    // Suppose manager 1 was kept alive and 2 is in charge: the Awake of 3 destroys 1, moves 2 out
    // of the closing scene and takes over, so at most one earlier manager lingers.
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& m) { return !m; }), all.end());
    if (e)
        for (const auto& m : all)
            if (m.get() != this && m->gameObject()->scene() == e->scenes().dontDestroyOnLoadScene())
                engine::Object::Destroy(m->gameObject());
    // An earlier manager survives the scene change and keeps serving the shared state.
    if (SaveLoadManager* earlier = instance.get();
        earlier && earlier != this && !earlier->gameObject()->destroyPending())
        engine::DontDestroyOnLoad(earlier->gameObject());
    instance = this;
    all.push_back(this);
    // The handler holds a plain this, so the token is kept and OnDestroy must remove the handler
    // with it.
    if (e)
        sceneChangedToken_ = e->scenes().activeSceneChanged.Add(
            [this](engine::Scene from, engine::Scene to) { OnActiveSceneChanged(from, to); });
}

// Runs for replaced managers as well. Stopping the shared writer then does no harm to the
// successor, whose next save makes a new one.
void SaveLoadManager::OnDestroy() {
    if (engine::Engine* e = engine::Engine::Current(); e && sceneChangedToken_)
        e->scenes().activeSceneChanged.Remove(sceneChangedToken_);
    // After the quit's closing save the time may already be gone: nothing more is stamped.
    if (!S().closingSaveMade) SaveOnLeaving();
    // No thread outlives the game (a process that forks after it lacks none).
    StopWriter(S());
    // A replaced manager is destroyed after its successor took over, and must not clear the
    // successor's place.
    if (instance.get() == this) instance.reset();
}

// Saves while the modules still exist. The flag makes the later OnDestroy skip its own save, which
// would find modules already destroyed.
void SaveLoadManager::OnApplicationQuit() {
    if (S().closingSaveMade) return;
    SaveOnLeaving();
    S().closingSaveMade = true;
}

// The system may end a paused game without a word: what was asked for is captured now, and the
// pause waits until the device's snapshots hold it.
void SaveLoadManager::OnApplicationPause(bool paused) {
    // Only the manager in charge reacts, so two live managers do not both do the work. No upload
    // is started here.
    if (!paused || instance.get() != this) return;
    ServeDeviceRequests();
    WaitForStoredSnapshots();
}

// Captures both snapshots even if nobody asked and uploads without regard to the cooldown. The
// cloud capture has to come first, as the upload sends its result. The wait covers the device's
// writes, not the provider's answer.
void SaveLoadManager::SaveOnLeaving() {
    if (SavingOpen()) {
        SaveCloudNow();
        if (Provider() && Provider()->IsInitialized()) UploadCloudNow();
        SaveLocalNow();
    }
    WaitForStoredSnapshots();
}

// Only marks the change; the rebuild is scheduled when OnSceneStart is next called.
void SaveLoadManager::OnActiveSceneChanged(engine::Scene, engine::Scene) {
    S().shouldLoad = true;
}

void SaveLoadManager::LateUpdate() {
    SaveStep();
}

SaveLoadServiceProviderBehaviour* SaveLoadManager::Provider() const {
    return provider.get();
}

std::int64_t SaveLoadManager::CurrentTimestamp() const {
    if (UnifiedTime* t = unifiedTime.get()) return t->GetCurrentTimestamp();
    return UnifiedTimeController::GetCurrentTimestamp();
}

// Before the first rebuild the modules do not yet hold the player's state, and a capture would
// write that over the stored progress.
bool SaveLoadManager::SavingOpen() const {
    return !S().blockSavingOnBuild && S().initialSaveLoaded;
}

void SaveLoadManager::ServeDeviceRequests() {
    SharedState& s = S();
    if (!SavingOpen()) return;
    if (s.cloudSaveRequestMade) {
        // Cleared before the capture, so a request that a module makes while being captured is
        // kept for the next frame.
        s.cloudSaveRequestMade = false;
        SaveCloudNow();
    }
    if (s.localSaveRequestMade) {
        s.localSaveRequestMade = false;
        SaveLocalNow();
    }
}

// Device snapshots are captured in the frame of the request and written off it; only the upload
// waits for its turn.
void SaveLoadManager::SaveStep() {
    SharedState& s = S();
    // Before the gate, so that a finished write is reported even while saving is closed.
    DeliverStored();
    if (!SavingOpen()) return;
    ServeDeviceRequests();
    SaveLoadServiceProviderBehaviour* p = Provider();
    if (s.cloudUploadPending && p && p->IsInitialized()) {
        const float now = engine::Time::time();
        // Captures made during the cooldown replace one another, so the next upload carries only
        // the latest. After an upload at time 100, the next leaves on the first frame past 100
        // plus the cooldown.
        if (now > s.lastSaveTime + CLOUD_SAVE_COOLDOWN_IN_SECONDS) {
            s.lastSaveTime = now;
            UploadCloudNow();
        }
    }
}

// Refreshes the live cloud snapshot and gives its text, but neither stores it nor marks an upload.
void SaveLoadManager::CaptureCloudSnapshot(std::string& out) {
    CaptureCloudState();
    WriteSnapshot(S().cloudSerializedData, out);
}

void SaveLoadManager::CaptureCloudState() {
    SharedState& s = S();
    PruneDestroyed(s.cloudSaveClientModules);
    Capture(s.cloudSerializedData, s.cloudSaveClientModules,
            [](const CloudClientData& m, std::string& buffer) { m.CloudClient->CaptureCloudState(buffer); });
    // Later than anything sent: a device copy made in the second of an upload must win over it
    // when the two are compared at the next start.
    SaveLoadManager* m = instance.get();
    std::int64_t timestamp = m ? m->CurrentTimestamp() : UnifiedTimeController::GetCurrentTimestamp();
    // With 1000 as the last stamp sent, a capture at 1000, or at 990 after the clock went back,
    // gets 1001. OnLoadSuccess prefers the backup only when it is strictly later, so an equal
    // stamp would lose to the download.
    if (s.lastSentTimestamp != std::numeric_limits<std::int64_t>::min() && timestamp <= s.lastSentTimestamp)
        timestamp = s.lastSentTimestamp + 1;
    s.cloudSerializedData.timestamp = timestamp;
}

void SaveLoadManager::SaveCloudNow() {
    SharedState& s = S();
    CaptureCloudState();
    // A frozen copy shared by the writer and the upload: both send the same records under the same
    // stamp, even if the live snapshot is captured again in between.
    s.cloudCaptured = std::make_shared<const SerializedData>(s.cloudSerializedData);
    s.cloudWrite = WriteOffTheFrame(BACKUP_CLOUD_SAVE_KEY_PREFS, s.cloudCaptured);
    s.cloudStoredOwed = true;
    s.cloudUploadPending = true;
}

// Sends the last stored capture and takes no new one. Does nothing without a provider, a pending
// upload or a capture.
void SaveLoadManager::UploadCloudNow() {
    SharedState& s = S();
    SaveLoadServiceProviderBehaviour* p = Provider();
    if (!p || !s.cloudUploadPending || !s.cloudCaptured) return;
    s.cloudUploadPending = false;
    // Noted at the send and not at the answer, so later captures are newer even if the data
    // arrives but the answer is lost.
    s.lastSentTimestamp = s.cloudCaptured->timestamp;
    ++s.cloudUploads;
    std::string text;
    WriteSnapshot(*s.cloudCaptured, text);
    p->TrySave(
        text,
        [] {
            Debug::Log("Saved to cloud!");
            ConnectionFailurePopup::Hide();
        },
        [](const std::string& error, ConnectionError errorType) {
            // The retry is a new request and not a resend: it captures the state of that later
            // moment and waits for the cooldown again. Without a manager there is nothing to run
            // the delay on.
            if (SaveLoadManager* m = instance.get())
                BehaviourExtensions::InvokeDelayed(
                    m, [] { SaveLoadManager::SaveCloud(); }, CLOUD_SAVE_RETRY_IN_SECONDS);
            Debug::LogError(error);
            if (errorType == ConnectionError::Connectivity) ConnectionFailurePopup::Show();
        });
}

// Leaves the snapshot's timestamp as it was, since only the cloud copies are compared by age.
void SaveLoadManager::SaveLocalNow() {
    SharedState& s = S();
    PruneDestroyed(s.localSaveClientModules);
    Capture(s.localSerializedData, s.localSaveClientModules,
            [](const LocalClientData& m, std::string& buffer) { m.LocalClient->CaptureLocalState(buffer); });
    // The writer gets its own copy, because the next capture rewrites the live snapshot in place.
    WriteOffTheFrame(SAVE_KEY_PREFS, std::make_shared<const SerializedData>(s.localSerializedData));
}

// ---- download ----

void SaveLoadManager::BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                                   OnElementLoadingFailure onFailure) {
    struct Tokens {
        engine::ListenerToken success, failure;
    };
    // Each handler must remove both, yet the tokens exist only once Add has returned; the shared
    // holder lets the handlers see them when they run.
    auto tokens = std::make_shared<Tokens>();
    engine::Ref<SaveLoadManager> self(this);
    auto unsubscribe = [self, tokens] {
        if (SaveLoadManager* m = self.get()) {
            m->onDataLoadedSuccess.Remove(tokens->success);
            m->onDataLoadedFailure.Remove(tokens->failure);
        }
    };
    // Whichever outcome comes first unsubscribes both before calling back, so a retry started from
    // the callback does not reach this attempt's listeners.
    tokens->success = onDataLoadedSuccess.Add([=](bool) {
        unsubscribe();
        if (onSuccess) onSuccess(elementID);
    });
    tokens->failure = onDataLoadedFailure.Add([=](std::string error, ConnectionError errorType) {
        unsubscribe();
        Debug::LogError(error);
        if (onFailure) onFailure(elementID, errorType);
    });
    // Last, since LoadGame can fail at once, as it does without a provider, and the listeners must
    // already be in place.
    LoadGame();
}

void SaveLoadManager::LoadGame() {
    // A new start-up (a reload of the start-up scene among them): nothing is saved until the
    // modules have been rebuilt from what this download brings.
    S().initialSaveLoaded = false;
    // A new start-up has its own ending, so the closing save is allowed again.
    S().closingSaveMade = false;
    SaveLoadServiceProviderBehaviour* p = Provider();
    if (!p) {
        OnLoadFailure("[SaveLoader] No save provider", ConnectionError::Internal);
        return;
    }
    // The answer may come after this manager was destroyed; the reference is then empty and the
    // answer is dropped.
    engine::Ref<SaveLoadManager> self(this);
    p->TryLoadStringDataIntoBuffer(
        S().saveDataBuffer,
        [self](bool isNewPlayer) {
            if (SaveLoadManager* m = self.get()) m->OnLoadSuccess(isNewPlayer);
        },
        [self](const std::string& error, ConnectionError errorType) {
            if (SaveLoadManager* m = self.get()) m->OnLoadFailure(error, errorType);
        });
}

// Picks the snapshots but calls no module; LoadClientModules does that later.
void SaveLoadManager::OnLoadSuccess(bool isNewPlayer) {
    SharedState& s = S();
    WaitForStoredSnapshots();  // a reload of the start-up scene reads what the last saves wrote
    // Listeners run before the choice below, so NewPlayer and the snapshot views still give them
    // the earlier values.
    onDataLoadedSuccess.Invoke(isNewPlayer);
    s.newPlayer = isNewPlayer;
    s.otherCloudSerializedData.reset();
    s.cloudCopy = kDownloadedCopy;
    s.otherCloudCopy = kBackupCopy;
    if (auto local = ReadStored(SAVE_KEY_PREFS, kLocalCopy)) {
        s.localSerializedData = std::move(*local);
    } else if (PlayerPrefs::HasKey(SAVE_KEY_PREFS)) {
        Debug::LogWarning(
            "[SaveLoader] The local modules rebuild as without a record; a module that keeps its state in "
            "the cloud snapshot too rebuilds from there");
    }
    // Read for new players too, as it may be the only copy of their progress.
    std::optional<SerializedData> backup = ReadStored(BACKUP_CLOUD_SAVE_KEY_PREFS, kBackupCopy);
    if (!isNewPlayer) {
        std::optional<SerializedData> downloaded = ReadSnapshot(*s.saveDataBuffer);
        if (!downloaded) {
            Debug::LogError("[SaveLoader] The downloaded cloud snapshot cannot be read; it is ignored");
            SetAside(kDownloadedCopy, std::nullopt, *s.saveDataBuffer);
        }
        // An unreadable download counts as stamp 0, so a backup with a later stamp wins. With a
        // backup of 1001 against a download of 1000 the backup is chosen; with 1000 against 1000
        // the download is.
        const std::int64_t downloadedStamp = downloaded ? downloaded->timestamp : 0;
        if (backup && downloadedStamp < backup->timestamp) {
            s.cloudSerializedData = std::move(*backup);
            s.otherCloudSerializedData = std::move(downloaded);
            std::swap(s.cloudCopy, s.otherCloudCopy);
            Debug::Log("[SaveLoader] Using the backup cloud data, bruv, innit!");
        } else {
            // Without a readable download the chosen snapshot is empty, but a backup that was not
            // later still serves as the second source for each record.
            s.cloudSerializedData = downloaded ? std::move(*downloaded) : SerializedData{};
            s.otherCloudSerializedData = std::move(backup);
            Debug::Log("[SaveLoader] Using the downloaded cloud data (timestamp " +
                       std::to_string(s.cloudSerializedData.timestamp) + ")");
        }
    } else if (backup && !backup->moduleSaveData.empty()) {
        // A send that never landed: the device still holds the player's progress.
        s.newPlayer = false;
        // With newPlayer now false, the local modules are rebuilt from their records too and not
        // set to defaults.
        s.cloudSerializedData = std::move(*backup);
        std::swap(s.cloudCopy, s.otherCloudCopy);
        Debug::LogWarning(
            "[SaveLoader] The backend holds no cloud snapshot; rebuilding from the backup cloud data");
    }
    // Makes the next capture later than the snapshot it grew from, even if the device's clock is
    // behind.
    s.lastSentTimestamp = s.cloudSerializedData.timestamp;
    ConnectionFailurePopup::Hide();
}

// The listeners are told first; the popup is shown only for connectivity trouble, and other errors
// take down one that is still up.
void SaveLoadManager::OnLoadFailure(const std::string& error, ConnectionError errorType) {
    onDataLoadedFailure.Invoke(error, errorType);
    if (errorType == ConnectionError::Connectivity)
        ConnectionFailurePopup::Show();
    else
        ConnectionFailurePopup::Hide();
}

// ---- rebuild ----

void SaveLoadManager::OnSceneStart() {
    SharedState& s = S();
    if (!s.shouldLoad) return;
    Debug::Log("New scene active, loading data!");
    // Taken at once, so further calls in the same scene do not schedule a second rebuild.
    s.shouldLoad = false;
    SaveLoadManager* m = instance.get();
    if (!m) {
        Debug::LogError("[SaveLoader] No save manager: the modules are not rebuilt");
        return;
    }
    engine::Ref<SaveLoadManager> current(m);
    // The tables are read only when the delay is over, so modules that register during these
    // frames are still rebuilt.
    BehaviourExtensions::InvokeAfterFrameCount(
        m,
        [current] {
            if (SaveLoadManager* c = current.get()) c->LoadClientModules();
        },
        FRAMES_BEFORE_REBUILD);
}

namespace {

// The record a module is rebuilt from: the first copy that holds one the module accepts. A refused
// record never reaches the snapshot that the saves write: it is replaced by the accepted copy, or,
// when no copy is accepted, kept aside and dropped, and the module gets it for its own fallback.
template <class Data, class Refuse>
std::optional<std::string> ChooseRecord(const Data& module, const char* kind, Refuse refuse,
                                        SaveLoadManager::SerializedData& chosen, const char* chosenName,
                                        const SaveLoadManager::SerializedData* other, const char* otherName) {
    struct Copy {
        const std::string* text;
        const char* name;
    };
    // The chosen snapshot is asked first. Local modules have no second copy, so their other entry
    // has a null text and is skipped.
    const Copy copies[] = {{RecordOf(chosen, module.ID), chosenName},
                           {other ? RecordOf(*other, module.ID) : nullptr, otherName}};
    std::vector<Copy> refused;
    for (const Copy& copy : copies) {
        if (!copy.text) continue;
        if (auto why = refuse(std::string_view(*copy.text))) {
            Debug::LogWarning(std::string("[SaveLoader] The ") + kind + " record of " + ModuleName(module) +
                              " in the " + copy.name + " is refused: " + *why);
            refused.push_back(copy);
            continue;
        }
        // Copied out, because the pointer leads into a snapshot whose records may change while the
        // caller still uses the text.
        std::string text = *copy.text;
        if (copy.name != chosenName) {
            Debug::LogWarning(std::string("[SaveLoader] The ") + kind + " record of " + ModuleName(module) +
                              " comes from the " + copy.name);
            // Say the download's record is refused and the backup's accepted: the backup's text
            // now takes its place in the chosen snapshot, so later captures build on it.
            ReplaceRecord(chosen, module.ID, &text);
        }
        return text;
    }
    // No copy had a record at all, which is not an error: the module is rebuilt with nullopt.
    if (refused.empty()) return std::nullopt;
    Debug::LogError(std::string("[SaveLoader] No copy of the ") + kind + " record of " + ModuleName(module) +
                    " is accepted: the module takes its fallback and the refused record is kept aside");
    // Both this and the copy below must come before ReplaceRecord, since the refused texts are
    // pointers into the record it erases.
    for (const Copy& copy : refused) SetAside(copy.name, module.ID, *copy.text);
    std::string first = *refused.front().text;
    ReplaceRecord(chosen, module.ID, nullptr);
    return first;
}

// The view borrows the string, so the optional must outlive the call it is passed to; a temporary
// would leave it dangling.
std::optional<std::string_view> View(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return std::string_view(*text);
}

}  // namespace

void SaveLoadManager::LoadClientModules() {
    SharedState& s = S();
    PruneDestroyed(s.localSaveClientModules);
    PruneDestroyed(s.cloudSaveClientModules);
    // Higher priority first, and the stable sort keeps registration order among equals: priorities
    // 5, 10, 5 give the 10, then the two 5s as registered.
    auto byPriority = [](const auto& a, const auto& b) { return a.Priority > b.Priority; };
    std::stable_sort(s.localSaveClientModules.begin(), s.localSaveClientModules.end(), byPriority);
    std::stable_sort(s.cloudSaveClientModules.begin(), s.cloudSaveClientModules.end(), byPriority);
    // Copies: a module may register another one while it rebuilds.
    const auto locals = s.localSaveClientModules;
    for (const auto& m : locals) {
        // Tested again for each module, as an earlier one may have destroyed it during its own
        // rebuild.
        if (!m.LoadOnStart || !Alive(m)) continue;
        if (s.newPlayer) {
            m.LocalClient->RecreateDefaultStateLocal();
            continue;
        }
        const std::optional<std::string> record = ChooseRecord(
            m, "local", [&m](std::string_view text) { return m.LocalClient->RefuseLocalRecord(text); },
            s.localSerializedData, kLocalCopy, nullptr, nullptr);
        m.LocalClient->RecreateLocalState(View(record));
    }
    // Copied only after the local loop, so a cloud module registered during that loop is still
    // rebuilt here, after the sorted ones.
    const auto clouds = s.cloudSaveClientModules;
    for (const auto& m : clouds) {
        if (!m.LoadOnStart || !Alive(m)) continue;
        if (s.newPlayer) {
            m.CloudClient->RecreateDefaultStateCloud();
            continue;
        }
        const SerializedData* other = s.otherCloudSerializedData ? &*s.otherCloudSerializedData : nullptr;
        const std::optional<std::string> record = ChooseRecord(
            m, "cloud", [&m](std::string_view text) { return m.CloudClient->RefuseCloudRecord(text); },
            s.cloudSerializedData, s.cloudCopy, other, s.otherCloudCopy);
        m.CloudClient->RecreateCloudState(View(record));
    }
    // Set last, so no capture happens while some modules are still without their state. Requests
    // made during the rebuild are served by the next SaveStep.
    s.initialSaveLoaded = true;
}

namespace {

// Rebuilds straight from a snapshot, in its order; every module to its default instead when asked.
template <class Data, class Recreate, class Default>
void LoadFromSnapshot(std::vector<Data>& table, const SaveLoadManager::SerializedData& current, bool defaults,
                      Recreate recreate, Default toDefault) {
    PruneDestroyed(table);
    const auto modules = table;  // a module may register another one while it rebuilds
    if (defaults) {
        for (const auto& m : modules) toDefault(m);
        return;
    }
    // Copied because modules are handed views into the records, and the live snapshot may be
    // changed while they rebuild.
    const SaveLoadManager::SerializedData snapshot = current;
    // Follows the snapshot's order and asks neither priority, LoadOnStart nor the modules'
    // refusal, unlike LoadClientModules.
    for (const auto& r : snapshot.moduleSaveData) {
        const auto it =
            std::find_if(modules.begin(), modules.end(), [&](const auto& m) { return m.ID == r.moduleID; });
        if (it == modules.end()) {
            Debug::LogError(
                "[SaveLoader] Critical error! Module id from save is not registered in the system. Check ids "
                "asap. " +
                std::to_string(r.moduleID));
            // Skipping loses nothing: the record stays in the live snapshot and Capture carries it
            // forward.
            continue;
        }
        recreate(*it, std::string_view(r.data));
    }
}

}  // namespace

void SaveLoadManager::LoadLocal() {
    // The key decides between records and defaults, so a first save still queued has to reach the
    // store before HasKey is asked. The records themselves come from memory.
    WaitForStoredSnapshots();
    LoadFromSnapshot(
        S().localSaveClientModules, S().localSerializedData, !PlayerPrefs::HasKey(SAVE_KEY_PREFS),
        [](const LocalClientData& m, std::string_view data) { m.LocalClient->RecreateLocalState(data); },
        [](const LocalClientData& m) { m.LocalClient->RecreateDefaultStateLocal(); });
}

// Needs no wait for the writer: newPlayer and the in-memory snapshot decide, not the stored key.
void SaveLoadManager::LoadCloud() {
    LoadFromSnapshot(
        S().cloudSaveClientModules, S().cloudSerializedData, S().newPlayer,
        [](const CloudClientData& m, std::string_view data) { m.CloudClient->RecreateCloudState(data); },
        [](const CloudClientData& m) { m.CloudClient->RecreateDefaultStateCloud(); });
}

}  // namespace tolvanne
