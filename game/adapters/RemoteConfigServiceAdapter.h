#pragma once
#include <memory>

#include "framework/remoteconfig/IRemoteConfigServiceAccess.h"

namespace Palvorn::Firebase {
class IFirebaseRemoteConfigService;
}

namespace tolvanne {

// The publisher's remote-configuration service as the framework's provider sees it.
class RemoteConfigServiceAdapter : public IRemoteConfigServiceAccess {
public:
    explicit RemoteConfigServiceAdapter(
        std::shared_ptr<Palvorn::Firebase::IFirebaseRemoteConfigService> service);

    bool IsInitialized() const override;
    void Initialize() override;
    bool IsRemoteConfigInitialized() const override;
    bool IsRemoteConfigLoaded() const override;
    std::map<std::string, std::string> RemoteConfig() const override;
    void FetchRemoteConfig() override;
    engine::ListenerToken AddRemoteConfigLoadingFailed(std::function<void()> handler) override;
    void RemoveRemoteConfigLoadingFailed(engine::ListenerToken token) override;

    // Hands the publisher core's lookups to the framework's provider.
    static void Install();

private:
    std::shared_ptr<Palvorn::Firebase::IFirebaseRemoteConfigService> service_;
};

}  // namespace tolvanne
