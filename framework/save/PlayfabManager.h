#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/backend/BackendClient.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/startup/ILoadingSequenceElement.h"
#include "framework/time/IUnifiedTimeProvider.h"

namespace tolvanne {

class IGameCenterPlayer;

using OnLoginCompleted = std::function<void(bool succeeded)>;

// The game's connection to its cloud backend: the first essential start-up element logs the
// device in with a device id kept in a file (creating the account on first use), provides the
// unified time and corrects it by the server time, refreshed on every resume. Repeated login
// failures show the connection-failure popup.
class PlayfabManager : public engine::Component, public ILoadingSequenceElement, public IUnifiedTimeProvider {
public:
    static constexpr const char* SAVE_KEY = "SAVE";
    static constexpr const char* EDITOR_ID_KEY = "PLAYFAB_EDITOR_KEY";
    static constexpr const char* idFileName = "id.pfid";

    static engine::Ref<PlayfabManager> instance;
    // The backend player id of the last successful login; empty before.
    static std::string PlayfabPlayerId;

    // Editor fields.
    int maxConnectionFailsToShowPopup = 3;
    // The game-center player the other-platform logins consult; the scene's wrapper when unset.
    IGameCenterPlayer* gameCenter = nullptr;
    // The event-tree channel; the channel's statics when unset.
    engine::Ref<AnalyticsProxy> analyticsProxy;

    int currentConnectionFails = 0;
    bool IsConnected = false;
    std::int64_t serverTimestamp = 0;
    std::int64_t serverTimeOffset = 0;

    engine::Event<bool> onLoginCompleted;
    engine::Event<std::int64_t> onServerTimeAcquired;

    // A manager exists and is logged in.
    static bool Initialized();
    // The id of the device-id file, created on first use (see the source for damaged files).
    static std::string DeviceUniqueIdentifier();
    static std::string DeviceIdFilePath();
    static void DeleteGuidFile();

    // ILoadingSequenceElement
    bool IsEssentialForGame() const override { return true; }
    void BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                      OnElementLoadingFailure onFailure) override;

    // IUnifiedTimeProvider
    engine::ListenerToken AddOnServerTimeAcquired(std::function<void(std::int64_t)> listener) override;
    void RemoveOnServerTimeAcquired(engine::ListenerToken listener) override;
    std::int64_t GetCurrentTimestamp() override;
    std::int64_t GetServerTimestamp() override { return serverTimestamp; }
    void UpdateServerTime() override;

    engine::ListenerToken AddOnLoginCompleted(OnLoginCompleted listener) {
        return onLoginCompleted.Add(std::move(listener));
    }
    void RemoveOnLoginCompleted(engine::ListenerToken token) { onLoginCompleted.Remove(token); }

    // Other-platform variants; this platform's start-up uses the Android device login.
    void LoginToPlayFab();
    void LoginWithAppleGameCenter();
    void LoginWithIosDevice();
    void LinkAppleGameCenter();
    static void UnlinkAppleGameCenterAccount();
    void LoginInEditor();
    static std::string DeviceUniqueIdentifierIos() { return "not an iOS device"; }
    static std::string DeviceUniqueIdentifierMac() { return "not an Mac device"; }
    static std::string DeviceUniqueIdentifierAndroid();
    static std::string DeviceUniqueIdentifierEditor();
    static std::string DeviceUniqueIdentifierUnknown();
    static std::string GetEditorGUID();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Forgets the device id read in this run (tests; account deletion does it too).
    static void ForgetDeviceId();

private:
    void LoginWithAndroidDevice();
    void OnLoginSuccess(const engine::backend::LoginResult& result);
    void OnLoginFailure(const engine::backend::BackendError& error);
    // Both analytics channels get the player id; the universal parameters are read at sending.
    void RegisterAnalytics();
    IGameCenterPlayer* GameCenter() const;
    static void LogBackendError(const engine::backend::BackendError& error);

    std::shared_ptr<engine::backend::LoginResult> linkPending_;  // an iOS device login waiting for linking
};

}  // namespace tolvanne
