#pragma once
#include <functional>
#include <memory>
#include <string>

#include "services/bridges/services/IFirebase.h"
#include "services/bridges/services/IFirebaseRemoteConfig.h"
#include "services/core/model/IRemoteConfigHandler.h"

namespace Palvorn::Firebase {

// Fetches the remote values once the core is up (or, when the core waits for them, before it
// discovers its services) and applies the configuration patch that one of them carries.
class FirebaseRemoteConfigHandler : public IRemoteConfigHandler {
public:
    FirebaseRemoteConfigHandler();
    ~FirebaseRemoteConfigHandler() override;
    bool IsAwaitable() const override { return true; }
    void Initialize(std::function<void()> configDownloadedCallback) override;
    void Deinitialize(std::function<void()> callback) override;
    // A non-empty text is applied as a permanent patch; an empty one is ignored.
    static void ApplyPatchFromRemoteConfig(const std::string& diff);

    const std::string& coreDiffKey() const { return coreDiffKey_; }

private:
    void StartFetch();
    void OnSucceeded(const RemoteConfigValues& values);
    void OnFailed();
    void UnsubscribeFetchStart();
    void UnsubscribeResults();
    void Done();

    std::string coreDiffKey_;
    std::function<void()> coreConfigPatchingCompletedCallback_;
    std::shared_ptr<IFirebase> firebase_;
    std::shared_ptr<IFirebaseRemoteConfig> firebaseRemoteConfig_;
    EventToken coreStart_, initializedStart_, succeeded_, failed_;
};

}  // namespace Palvorn::Firebase
