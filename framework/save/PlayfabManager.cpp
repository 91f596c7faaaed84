/*
 * Logs the device in to the backend and spreads the outcome through the connected flag, the player
 * id, the server-time offset and the login event. Each login route ends in OnLoginSuccess or
 * OnLoginFailure, and both fire onLoginCompleted, the event BeginLoading waits on. The Game Center
 * route falls back to the iOS device login, which passes through account linking before it counts
 * as complete. Backend answers may come after the manager is gone, so their handlers hold a Ref
 * and test it before use. The static instance and the cached device id are shared by the whole
 * program.
 */
#include "framework/save/PlayfabManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/FileReplace.h"
#include "engine/io/NrbfStringRecord.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/Guid.h"
#include "framework/startup/AppleGameKitWrapper.h"
#include "framework/startup/ConnectionFailurePopup.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

namespace fs = std::filesystem;
using engine::Debug;
using engine::backend::BackendClient;
using engine::backend::BackendError;
using engine::backend::BackendErrorCode;
using engine::backend::LoginResult;

engine::Ref<PlayfabManager> PlayfabManager::instance;
std::string PlayfabManager::PlayfabPlayerId;

namespace {

// The id read or made in this run, for the file it belongs to: a file that cannot be written
// still gives one stable id for the whole run.
struct CachedId {
    std::string path;
    std::string id;
};
// Matched by path, so after a change of data folder the next lookup goes to the file there instead
// of returning the id of the old place.
CachedId cachedId;

BackendClient* Client() {
    return BackendClient::Current();
}

// Lets a missing client take the same failure handlers as an error the backend itself reports.
BackendError NoBackend() {
    BackendError e;
    e.error = static_cast<int>(BackendErrorCode::ConnectionError);
    e.errorMessage = "No backend is configured";
    return e;
}

// Finds the first free name, so that earlier damaged files are kept: with id.pfid.damaged and
// id.pfid.damaged-1 present it returns id.pfid.damaged-2. A failed existence check counts as free
// and ends the search.
std::string AsideName(const std::string& path) {
    std::error_code ec;
    std::string aside = path + ".damaged";
    for (int i = 1; fs::exists(aside, ec); ++i) aside = path + ".damaged-" + std::to_string(i);
    return aside;
}

}  // namespace

bool PlayfabManager::Initialized() {
    PlayfabManager* m = instance.get();
    return m && m->IsConnected;
}

// With an empty data folder this is the bare file name, relative to the working directory, which
// is why DeviceUniqueIdentifier tests the folder itself before it reads or writes.
std::string PlayfabManager::DeviceIdFilePath() {
    return engine::Application::persistentDataPath() + idFileName;
}

// Clears the memory only. A file on disk stays, and the next lookup reads its id again; an id that
// was never written is gone, and the next lookup makes a new one.
void PlayfabManager::ForgetDeviceId() {
    cachedId = {};
}

// Tries the cached id, then the file, and only then makes a new id. The order matters because the
// id decides which account the device logs in to: a new id means another account.
std::string PlayfabManager::DeviceUniqueIdentifier() {
    const std::string persistent = engine::Application::persistentDataPath();
    const std::string path = DeviceIdFilePath();
    if (cachedId.path == path && !cachedId.id.empty()) return cachedId.id;
    if (persistent.empty()) {
        // No data folder: nothing is written to an unintended place.
        Debug::LogWarning(
            "[PlayfabManager] No data folder is configured; the device id holds for this run only");
        // Cached even without a folder, under the path as it stands, so later calls in this run
        // get the same id.
        cachedId = {path, engine::NewGuid()};
        return cachedId.id;
    }
    std::error_code ec;
    if (fs::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The file counts only if it opened, parsed as a string record and holds a non-empty
        // string. An empty id could not be used anyway: the cache test above takes it for no id at
        // all.
        if (auto id = engine::NrbfStringRecord::Read(bytes.str()); in && id && !id->empty()) {
            // The id is the login secret: the line names the place only.
            Debug::Log("Found playfab id on disk at path: " + persistent);
            cachedId = {path, *id};
            return *id;
        }
        // Never delete it: an id that a later tool can still recover stays beside the new one.
        const std::string aside = AsideName(path);
        // Has to come before the write further down, which puts the new id at this same path.
        fs::rename(path, aside, ec);
        Debug::LogError(
            "[PlayfabManager] The device id file " + path + " holds no id" +
            (ec ? " and could not be moved aside (" + ec.message() + ")" : "; moved to " + aside) +
            ". A new id is created");
    }
    const std::string id = engine::NewGuid();
    std::string error;
    // A failed write is logged but does not stop the login; the new id is still returned.
    if (!engine::WriteFileReplacing(path, engine::NrbfStringRecord::Write(id), &error))
        Debug::LogError("[PlayfabManager] The device id file could not be written (" + error +
                        "); the new id holds for this run only");
    Debug::Log("Playfab id not found on disk. File path: " + persistent);
    // Done whether or not the write succeeded. Without it, a device that cannot write the file
    // would get a different id from each call.
    cachedId = {path, id};
    return id;
}

// The cached id is dropped even when the removal fails; the next lookup then reads the file that
// is still there.
void PlayfabManager::DeleteGuidFile() {
    const std::string path = DeviceIdFilePath();
    std::error_code ec;
    if (fs::exists(path, ec)) {
        fs::remove(path, ec);
        if (ec)
            Debug::LogError("[PlayfabManager] Deleting GUID file failed with exception\n " + ec.message());
    }
    if (cachedId.path == path) cachedId = {};
}

// The newest manager wins: an earlier one is destroyed with its whole game object, so other
// components on that object go too.
void PlayfabManager::Awake() {
    if (PlayfabManager* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
}

// The test matters when a manager has been replaced: the old one's OnDestroy can run after the new
// one's Awake, and must not clear the reference to the new one.
void PlayfabManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

// Waits for one login result and reports it to the loading sequence. The listener is added before
// the login starts, because without a backend the login fails inside the call itself and the event
// would fire with nobody listening.
void PlayfabManager::BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                                  OnElementLoadingFailure onFailure) {
    // Shared because the listener needs its own token, which Add returns only once the listener
    // has been built; a token captured by value would be a copy from before the assignment.
    auto token = std::make_shared<engine::ListenerToken>();
    *token = onLoginCompleted.Add([this, token, elementID, onSuccess, onFailure](bool succeeded) {
        // Removed before the callbacks run, so a later login, even one started from a callback,
        // does not report this element a second time.
        onLoginCompleted.Remove(*token);
        if (succeeded) {
            if (onSuccess) onSuccess(elementID);
        } else if (onFailure) {
            // The event carries only a bool, so the cause is not known here; it is in the log
            // written by OnLoginFailure.
            onFailure(elementID, ConnectionError::Undefined);
        }
    });
    // Makes Initialized() answer false until this attempt succeeds, also when an earlier login had
    // worked.
    IsConnected = false;
    LoginWithAndroidDevice();
}

// The same login without loading callbacks; the result is to be had through onLoginCompleted.
void PlayfabManager::LoginToPlayFab() {
    IsConnected = false;
    LoginWithAndroidDevice();
}

void PlayfabManager::LoginWithAndroidDevice() {
    BackendClient* client = Client();
    if (!client) return OnLoginFailure(NoBackend());
    engine::Ref<PlayfabManager> self(this);
    client->LoginWithAndroidDeviceID(
        engine::SystemInfo::deviceModel(), DeviceUniqueIdentifier(), true,
        engine::SystemInfo::operatingSystem(),
        [self](const LoginResult& r) {
            if (self) self->OnLoginSuccess(r);
        },
        [self](const BackendError& e) {
            if (self) self->OnLoginFailure(e);
        });
}

// The flag, the player id and the time provider are set before the event fires, so login listeners
// can rely on all three. The server time is only requested here: a listener may still see the
// earlier offset, which is 0 on a first login.
void PlayfabManager::OnLoginSuccess(const LoginResult& result) {
    IsConnected = true;
    UpdateServerTime();
    PlayfabPlayerId = result.playFabId;
    Debug::Log("[PlayfabManager]: Player is logged into PlayFab with id" + PlayfabPlayerId);
    Debug::Log("<color=green>[Set DTD ID]</color> " + PlayfabPlayerId);
    UnifiedTimeController::Initialize(this);
    onLoginCompleted.Invoke(true);
    ConnectionFailurePopup::Hide();
    // Only failures in a row count towards the popup: two failures, a success and two more leave
    // the count at 2, below the default limit of 3.
    currentConnectionFails = 0;
}

void PlayfabManager::LogBackendError(const BackendError& error) {
    Debug::LogError(error.ErrorName());
    Debug::LogError(error.errorMessage);
    Debug::LogError("error.HttpCode " + std::to_string(error.httpCode));
}

// Counts the failure and reports it to the login listeners. It does not retry; another attempt has
// to be started from outside.
void PlayfabManager::OnLoginFailure(const BackendError& error) {
    IsConnected = false;
    LogBackendError(error);
    Debug::LogError(error.GenerateErrorReport());
    ++currentConnectionFails;
    // With the default limit of 3 the first two failures pass without the popup; the third and
    // each one after it ask for it again until a login succeeds.
    if (currentConnectionFails >= maxConnectionFailsToShowPopup) ConnectionFailurePopup::Show();
    onLoginCompleted.Invoke(false);
}

engine::ListenerToken PlayfabManager::AddOnServerTimeAcquired(std::function<void(std::int64_t)> listener) {
    return onServerTimeAcquired.Add(std::move(listener));
}

void PlayfabManager::RemoveOnServerTimeAcquired(engine::ListenerToken listener) {
    onServerTimeAcquired.Remove(listener);
}

// The device clock corrected by the last known offset. If the device reads 1000 when the server's
// 1060 arrives, the offset is 60, and at device time 1010 this returns 1070. Before the first
// answer the offset is 0 and the plain device time comes back.
std::int64_t PlayfabManager::GetCurrentTimestamp() {
    return UnifiedTimeController::GetSystemTimestamp() + serverTimeOffset;
}

// A failure is only logged: the earlier timestamp and offset stay in use, and the time listeners
// are not called.
void PlayfabManager::UpdateServerTime() {
    BackendClient* client = Client();
    engine::Ref<PlayfabManager> self(this);
    auto onError = [](const BackendError& e) {
        LogBackendError(e);
        Debug::LogError("[Playfab] Failed to get server time.\n" + e.GenerateErrorReport());
    };
    if (!client) return onError(NoBackend());
    client->GetTime(
        [self](const engine::backend::ServerTimeResult& r) {
            if (!self) return;
            self->serverTimestamp = r.unixSeconds;
            // A device clock that runs ahead of the server gives a negative offset, which
            // GetCurrentTimestamp adds just the same.
            const std::int64_t device = UnifiedTimeController::GetSystemTimestamp();
            // The offset first: listeners reading the time inside the event get the new one.
            self->serverTimeOffset = self->serverTimestamp - device;
            self->onServerTimeAcquired.Invoke(self->serverTimestamp);
        },
        onError);
}

// Acts on resume only. The device clock may have been changed while the game was paused, and the
// stored offset would then give a wrong time. A manager that has been replaced or is not logged in
// does not ask.
void PlayfabManager::OnApplicationPause(bool paused) {
    if (!paused && Initialized() && instance.get() == this) UpdateServerTime();
}

// The result can be null, so callers test it before they ask for the player.
IGameCenterPlayer* PlayfabManager::GameCenter() const {
    return gameCenter ? gameCenter : static_cast<IGameCenterPlayer*>(AppleGameKitWrapper::Instance());
}

// Without an authenticated player, or when this login fails, the iOS device login takes over. Such
// a failure does not raise the connection-failure count; only a missing client or a failed device
// login does.
void PlayfabManager::LoginWithAppleGameCenter() {
    IGameCenterPlayer* center = GameCenter();
    if (!center || !center->IsPlayerAuthenticated()) {
        Debug::Log(
            "[PlayfabManager]: Apple Game Center login failed because player is not authenticated "
            "(proceeding with device login)");
        return LoginWithIosDevice();
    }
    BackendClient* client = Client();
    if (!client) return OnLoginFailure(NoBackend());
    engine::Ref<PlayfabManager> self(this);
    client->LoginWithCustomID(
        center->PlayerId(), false,
        [self](const LoginResult& r) {
            if (!self) return;
            Debug::Log("[PlayfabManager]: Apple Game Center login succeed");
            self->OnLoginSuccess(r);
        },
        [self](const BackendError& e) {
            if (!self) return;
            Debug::LogWarning(
                "[PlayfabManager]: Apple Game Center login failed (proceeding with device login):\n"
                "Error code: " +
                e.ErrorName() + "\nError message: " + e.errorMessage);
            self->LoginWithIosDevice();
        });
}

// Success here does not yet complete the login: the result waits in linkPending_, and
// LinkAppleGameCenter passes it on to OnLoginSuccess. Until then IsConnected is not set and no
// listener is told.
void PlayfabManager::LoginWithIosDevice() {
    BackendClient* client = Client();
    if (!client) return OnLoginFailure(NoBackend());
    engine::Ref<PlayfabManager> self(this);
    client->LoginWithIOSDeviceID(
        engine::SystemInfo::deviceModel(), DeviceUniqueIdentifier(), true,
        engine::SystemInfo::operatingSystem(),
        [self](const LoginResult& r) {
            if (!self) return;
            Debug::Log(
                "[PlayfabManager]: iOS device login succeed (proceeding to Apple Game Center account "
                "linking)");
            // The player id is known now; the login completes once linking has been tried.
            self->PlayfabPlayerId = r.playFabId;
            // A copy, because linking may answer after this handler has returned.
            auto pending = std::make_shared<LoginResult>(r);
            self->linkPending_ = pending;
            self->LinkAppleGameCenter();
        },
        [self](const BackendError& e) {
            if (!self) return;
            Debug::LogError("[PlayfabManager]: iOS device login failed:\nError code: " + e.ErrorName() +
                            "\nError message: " + e.errorMessage);
            self->OnLoginFailure(e);
        });
}

// Linking is optional to the login: success, failure, an unauthenticated player and a missing
// client all run complete(), so the waiting login goes through in each case.
void PlayfabManager::LinkAppleGameCenter() {
    auto complete = [self = engine::Ref<PlayfabManager>(this)] {
        if (!self) return;
        LoginResult r = self->linkPending_ ? *self->linkPending_ : LoginResult{PlayfabPlayerId, false};
        // Cleared before OnLoginSuccess, whose listeners may start a new login; clearing
        // afterwards could throw away that login's waiting result.
        self->linkPending_.reset();
        self->OnLoginSuccess(r);
    };
    IGameCenterPlayer* center = GameCenter();
    if (!center || !center->IsPlayerAuthenticated()) {
        Debug::Log("[PlayfabManager]: Apple Game Center linking failed because player is not authenticated");
        return complete();
    }
    BackendClient* client = Client();
    if (!client) return complete();
    client->LinkCustomID(
        center->PlayerId(), false,
        [complete] {
            Debug::Log("[PlayfabManager]: Apple Game Center account linking succeed");
            complete();
        },
        [complete](const BackendError& e) {
            Debug::LogWarning("[PlayfabManager]: Apple Game Center account linking failed:\nError code: " +
                              e.ErrorName() + "\nError message: " + e.errorMessage);
            complete();
        });
}

// Works without a manager too, through the wrapper; a manager's gameCenter field goes first when
// set. The outcome is only logged, and the login state stays as it is.
void PlayfabManager::UnlinkAppleGameCenterAccount() {
    PlayfabManager* m = instance.get();
    IGameCenterPlayer* center =
        m ? m->GameCenter() : static_cast<IGameCenterPlayer*>(AppleGameKitWrapper::Instance());
    if (!center || !center->IsPlayerAuthenticated()) {
        Debug::Log(
            "[PlayfabManager] Unlinking Apple Game Center account failed cause user was not authenticated");
        return;
    }
    BackendClient* client = Client();
    auto failed = [](const BackendError& e) {
        Debug::LogWarning("[PlayfabManager] Unlinking Apple Game Center account failed:\nError code: " +
                          e.ErrorName() + "\nError message: " + e.errorMessage);
    };
    if (!client) return failed(NoBackend());
    client->UnlinkCustomID(
        center->PlayerId(),
        [] { Debug::Log("[PlayfabManager] Unlinking Apple Game Center account succeed"); }, failed);
}

// Uses the id from the device-id file as a custom id, and ends in the same two handlers as the
// device login, with no linking step.
void PlayfabManager::LoginInEditor() {
    IsConnected = false;
    BackendClient* client = Client();
    if (!client) return OnLoginFailure(NoBackend());
    engine::Ref<PlayfabManager> self(this);
    client->LoginWithCustomID(
        DeviceUniqueIdentifier(), true,
        [self](const LoginResult& r) {
            if (self) self->OnLoginSuccess(r);
        },
        [self](const BackendError& e) {
            if (self) self->OnLoginFailure(e);
        });
}

// The engine's own identifier, independent of the id kept in the device-id file.
std::string PlayfabManager::DeviceUniqueIdentifierAndroid() {
    return engine::SystemInfo::deviceUniqueIdentifier();
}
// The suffix sets it apart from the plain identifier of the same machine: "abc" becomes
// "abc-editor".
std::string PlayfabManager::DeviceUniqueIdentifierEditor() {
    return engine::SystemInfo::deviceUniqueIdentifier() + "-editor";
}
std::string PlayfabManager::DeviceUniqueIdentifierUnknown() {
    return engine::SystemInfo::deviceUniqueIdentifier() + "-unknown";
}

// Made on the first call and kept in the player preferences, so later calls and runs return the
// same id while the preference exists.
std::string PlayfabManager::GetEditorGUID() {
    if (!engine::PlayerPrefs::HasKey(EDITOR_ID_KEY))
        engine::PlayerPrefs::SetString(EDITOR_ID_KEY, engine::NewGuid());
    return engine::PlayerPrefs::GetString(EDITOR_ID_KEY);
}

}  // namespace tolvanne
