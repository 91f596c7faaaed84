#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Event.h"

namespace tolvanne {

// What the game's remote-configuration provider uses of the publisher's remote-configuration
// service. The framework does not know the publisher's layers: the game hands in an adapter.
class IRemoteConfigServiceAccess {
public:
    virtual ~IRemoteConfigServiceAccess() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize() = 0;
    virtual bool IsRemoteConfigInitialized() const = 0;
    virtual bool IsRemoteConfigLoaded() const = 0;
    // Empty until a fetch succeeded.
    virtual std::map<std::string, std::string> RemoteConfig() const = 0;
    virtual void FetchRemoteConfig() = 0;
    virtual engine::ListenerToken AddRemoteConfigLoadingFailed(std::function<void()> handler) = 0;
    virtual void RemoveRemoteConfigLoadingFailed(engine::ListenerToken token) = 0;
};

// The publisher core's lookups the provider needs; empty functions mean no core.
struct RemoteConfigServices {
    // The core's remote-configuration service, or null.
    static inline std::function<std::shared_ptr<IRemoteConfigServiceAccess>()> find;
    // Sets an analytics user property through the core's analytics service, when there is one.
    static inline std::function<void(const std::string& name, const std::string& value)> setUserProperty;
};

}  // namespace tolvanne
