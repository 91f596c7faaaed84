/*
 * Offers the remote settings as a core service; unlike IFirebaseRemoteConfig it declares no start
 * or stop itself.
 */
#pragma once
#include "services/bridges/services/IFirebaseRemoteConfig.h"
#include "services/core/model/ICoreService.h"

namespace Palvorn::Firebase {

// The remote key-value configuration: fetch, the values and three events.
class IFirebaseRemoteConfigService : public virtual ICoreService {
public:
    virtual AtomicEvent<>& FirebaseRemoteConfigInitializedSuccessful() = 0;
    virtual AtomicEvent<const RemoteConfigValues&>& RemoteConfigLoadingSucceeded() = 0;
    virtual AtomicEvent<>& RemoteConfigLoadingFailed() = 0;
    virtual bool IsRemoteConfigInitialized() const = 0;
    virtual bool IsRemoteConfigLoaded() const = 0;
    // Returned by reference, so an implementation needs a map even when nothing was loaded;
    // FirebaseRemoteConfigService keeps an empty one for that.
    virtual const RemoteConfigValues& RemoteConfig() const = 0;
    virtual void FetchRemoteConfig() = 0;
};

}  // namespace Palvorn::Firebase
