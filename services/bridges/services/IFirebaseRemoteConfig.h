/*
 * Defines how the platform's remote settings are started, fetched and read. Results are announced
 * through events, so a caller subscribes before it starts a fetch.
 */
#pragma once
#include <map>
#include <string>

#include "services/base/AtomicEvent.h"

namespace Palvorn::Firebase {

using RemoteConfigValues = std::map<std::string, std::string>;

// The remote key-value configuration platform's implementation contract.
class IFirebaseRemoteConfig {
public:
    virtual ~IFirebaseRemoteConfig() = default;
    virtual AtomicEvent<>& FirebaseRemoteConfigInitializedSuccessful() = 0;
    virtual AtomicEvent<const RemoteConfigValues&>& RemoteConfigLoadingSucceeded() = 0;
    // Carries no reason, so a listener learns only that loading failed.
    virtual AtomicEvent<>& RemoteConfigLoadingFailed() = 0;
    virtual bool IsRemoteConfigInitialized() const = 0;
    virtual bool IsRemoteConfigLoaded() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual const RemoteConfigValues& RemoteConfig() const = 0;
    virtual void FetchRemoteConfig() = 0;
    virtual void Initialize() = 0;
    virtual void Deinitialize() = 0;
};

}  // namespace Palvorn::Firebase
