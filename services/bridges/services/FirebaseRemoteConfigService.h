#pragma once
#include <memory>

#include "services/bridges/services/IFirebaseRemoteConfigService.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::Firebase {

// Forwards to the remote configuration's platform implementation (from the wrapper); without one
// it has no values and raises nothing.
class FirebaseRemoteConfigService : public CoreService, public virtual IFirebaseRemoteConfigService {
public:
    static std::shared_ptr<IFirebaseRemoteConfig> FirebaseRemoteConfig();

    AtomicEvent<>& FirebaseRemoteConfigInitializedSuccessful() override;
    AtomicEvent<const RemoteConfigValues&>& RemoteConfigLoadingSucceeded() override;
    AtomicEvent<>& RemoteConfigLoadingFailed() override;
    bool IsRemoteConfigInitialized() const override;
    bool IsRemoteConfigLoaded() const override;
    const RemoteConfigValues& RemoteConfig() const override;
    void FetchRemoteConfig() override;

protected:
    void InitializeService() override;
    void DeinitializeService() override;

private:
    AtomicEvent<> noInitialized_, noFailed_;
    AtomicEvent<const RemoteConfigValues&> noSucceeded_;
    RemoteConfigValues noValues_;
};

}  // namespace Palvorn::Firebase
