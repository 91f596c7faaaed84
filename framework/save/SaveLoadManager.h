#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/save/ISaveLoadingClientLocal.h"
#include "framework/save/SaveLoadServiceProviderBehaviour.h"
#include "framework/startup/ConnectionError.h"
#include "framework/startup/ILoadingSequenceElement.h"

namespace tolvanne {

class UnifiedTime;

// Keeps two snapshots of every save module's record: the local one in the preference store and
// the cloud one in the backend (mirrored on the device). At start-up it is a loading element that
// downloads the cloud snapshot; when the game scene starts it rebuilds the modules, local ones
// first, each kind by descending priority. A module whose record is missing from the chosen cloud
// snapshot, or refused by the module, is rebuilt from the other copy (the backup or the download);
// what no copy can give is kept aside, never written over with a default. Save requests capture the
// modules at the end of the frame they were made in; the device's snapshots are written from that capture
// on a writer thread (the latest capture wins over one still waiting), and the pause, the quit and the
// manager's end wait for them. The upload to the backend follows at most once every 4 s of game time. The
// state is shared by every manager; the editor fields belong to each one.
class SaveLoadManager : public engine::Component, public ILoadingSequenceElement {
public:
    static constexpr const char* SAVE_KEY_PREFS = "LOCAL_SAVE";
    static constexpr const char* BACKUP_CLOUD_SAVE_KEY_PREFS = "BACKUP_CLOUD_SAVE";
    // Stored texts given up at start-up (a snapshot that does not read, a record refused in every
    // copy), kept here before a save writes over them: a JSON array, oldest first, of
    // {"source","timestamp","moduleID" (for a record),"data"}, at most kSetAsideLimit of them.
    static constexpr const char* SET_ASIDE_KEY_PREFS = "SAVE_SET_ASIDE";
    static constexpr std::size_t kSetAsideLimit = 8;
    static constexpr float CLOUD_SAVE_COOLDOWN_IN_SECONDS = 4.0f;
    static constexpr float CLOUD_SAVE_RETRY_IN_SECONDS = 5.0f;
    static constexpr int FRAMES_BEFORE_REBUILD = 5;

    struct LocalClientData {
        std::int32_t ID = 0;
        std::int32_t Priority = 0;
        bool LoadOnStart = true;
        ISaveLoadingClientLocal* LocalClient = nullptr;
        engine::Ref<engine::Object> owner;  // the module's component, when it is one
        bool tracked = false;
    };
    struct CloudClientData {
        std::int32_t ID = 0;
        std::int32_t Priority = 0;
        bool LoadOnStart = true;
        ISaveLoadingClientCloud* CloudClient = nullptr;
        engine::Ref<engine::Object> owner;
        bool tracked = false;
    };
    struct ModuleSaveData {
        std::int32_t moduleID = 0;
        std::string data;
    };
    struct SerializedData {
        std::int64_t timestamp = 0;
        std::vector<ModuleSaveData> moduleSaveData;
    };

    static engine::Ref<SaveLoadManager> instance;

    // Editor fields.
    engine::Ref<SaveLoadServiceProviderBehaviour> provider;
    engine::Ref<UnifiedTime> unifiedTime;

    // Outcome of a cloud download, on this manager.
    engine::Event<bool> onDataLoadedSuccess;
    engine::Event<std::string, ConnectionError> onDataLoadedFailure;
    // Raised after the player's account was deleted.
    static engine::Event<> OnAccountDeleted;
    // Raised on the main thread once the device's copy of the latest cloud capture is written:
    // what the cloud modules gave at that capture is kept from then on, whatever comes.
    static engine::Event<> OnCloudSnapshotStored;

    // Registration: refused (false, with a log line) for an absent module, an id of 0 or less, or
    // an id the kind already holds. A module whose component was destroyed leaves the table.
    static bool RegisterLocalSaveLoadingModule(std::int32_t id, std::int32_t priority, bool loadOnStart,
                                               ISaveLoadingClientLocal* client);
    static bool RegisterCloudSaveLoadingModule(std::int32_t id, std::int32_t priority, bool loadOnStart,
                                               ISaveLoadingClientCloud* client);

    // Save requests; any number in a frame give one save.
    static void SaveLocal();
    static void SaveCloud();
    // Called by every proxy's start: the first one after an active-scene change rebuilds the
    // modules a few frames later.
    static void OnSceneStart();
    static std::string GetCloudSaveID();
    // Reports real-money spending to the backend in hundredths (4.99 is 499).
    static void SpendMoney(double amount);
    // Blocks all saving, deletes the device id, every preference and the backend's player data.
    static void DeletePlayerAccount();
    // Rebuild straight from the current snapshots, in snapshot order.
    static void LoadLocal();
    static void LoadCloud();

    // ILoadingSequenceElement
    bool IsEssentialForGame() const override { return true; }
    void BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                      OnElementLoadingFailure onFailure) override;

    // Read-only views of the shared state (dumps and tests).
    static const std::vector<LocalClientData>& LocalModules();
    static const std::vector<CloudClientData>& CloudModules();
    static const SerializedData& LocalSnapshot();
    static const SerializedData& CloudSnapshot();
    static bool NewPlayer();
    static bool LocalSaveRequested();
    static bool CloudSaveRequested();
    // A cloud snapshot written on the device waits for its upload.
    static bool CloudUploadPending();
    static bool InitialSaveLoaded();
    static bool SavingBlocked();
    static float LastSaveTime();
    static int CloudUploadCount();

    // Snapshot text form: compact JSON {"timestamp":…,"moduleSaveData":[{"moduleID":…,"data":"…"}]}.
    static void WriteSnapshot(const SerializedData& snapshot, std::string& out);
    // Captures every cloud module into the cloud snapshot, stamps it and writes its text (the
    // device copy and the upload are made from it).
    static void CaptureCloudSnapshot(std::string& out);
    // Empty for text that cannot be read as a snapshot.
    static std::optional<SerializedData> ReadSnapshot(std::string_view text);

    // Returns once the device's snapshots hold every capture made so far (a dump reads them as a
    // stopped game would find them), and raises OnCloudSnapshotStored when it is owed.
    static void WaitForStoredSnapshots();
    // Snapshot texts the writer has put in the store in this run (captures that a newer one
    // replaced before its turn are not written).
    static std::uint64_t SnapshotWrites();
    // Tests: called on the writer's thread before each snapshot's write, with its key.
    static void SetBeforeSnapshotWrite(std::function<void(const std::string& key)> hook);

    // Forgets the shared state (tests and a fresh start in one process); the writes waiting land
    // first.
    static void ResetSharedState();

    void Awake() override;
    void LateUpdate() override;
    // The closing save, made once by the first manager told of the quit: the unified time's
    // provider and the modules still live here, while the scenes' teardown that follows may have
    // removed them before a manager's OnDestroy.
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void LoadGame();
    void OnLoadSuccess(bool isNewPlayer);
    void OnLoadFailure(const std::string& error, ConnectionError errorType);
    void OnActiveSceneChanged(engine::Scene from, engine::Scene to);
    void SaveStep();
    void ServeDeviceRequests();
    static void CaptureCloudState();
    bool SavingOpen() const;
    void SaveCloudNow();
    void UploadCloudNow();
    void SaveLocalNow();
    // Both device snapshots and the upload, as the game leaves; returns once they are stored.
    void SaveOnLeaving();
    void LoadClientModules();
    SaveLoadServiceProviderBehaviour* Provider() const;
    std::int64_t CurrentTimestamp() const;

    engine::ListenerToken sceneChangedToken_;
};

}  // namespace tolvanne
