/*
 * Forwards the framework's remote-config calls to a service object it shares ownership of, turning
 * listener tokens from one library's type into the other's. Install fills two hooks with lookups
 * that run at each call, so a service registered after Install is still found.
 */
#include "game/adapters/RemoteConfigServiceAdapter.h"

#include "services/bridges/services/IFirebaseRemoteConfigService.h"
#include "services/bridges/services/IFirebaseService.h"
#include "services/core/Core.h"

namespace tolvanne {

using Palvorn::Core;
using Palvorn::Firebase::IFirebaseRemoteConfigService;
using Palvorn::Firebase::IFirebaseService;

RemoteConfigServiceAdapter::RemoteConfigServiceAdapter(std::shared_ptr<IFirebaseRemoteConfigService> service)
    : service_(std::move(service)) {}

bool RemoteConfigServiceAdapter::IsInitialized() const {
    return service_->IsInitialized();
}
void RemoteConfigServiceAdapter::Initialize() {
    service_->Initialize();
}
bool RemoteConfigServiceAdapter::IsRemoteConfigInitialized() const {
    return service_->IsRemoteConfigInitialized();
}
bool RemoteConfigServiceAdapter::IsRemoteConfigLoaded() const {
    return service_->IsRemoteConfigLoaded();
}
std::map<std::string, std::string> RemoteConfigServiceAdapter::RemoteConfig() const {
    return service_->RemoteConfig();
}
void RemoteConfigServiceAdapter::FetchRemoteConfig() {
    service_->FetchRemoteConfig();
}
engine::ListenerToken RemoteConfigServiceAdapter::AddRemoteConfigLoadingFailed(
    std::function<void()> handler) {
    // Only the id crosses between the two token types. RemoveRemoteConfigLoadingFailed rebuilds
    // the service's token from it, so the id must reach the caller unchanged or the handler can't
    // be taken off again.
    return engine::ListenerToken{service_->RemoteConfigLoadingFailed().Add(std::move(handler)).id};
}
void RemoteConfigServiceAdapter::RemoveRemoteConfigLoadingFailed(engine::ListenerToken token) {
    service_->RemoteConfigLoadingFailed().Remove(Palvorn::EventToken{token.id});
}

void RemoteConfigServiceAdapter::Install() {
    RemoteConfigServices::find = []() -> std::shared_ptr<IRemoteConfigServiceAccess> {
        auto service = Core::GetService<IFirebaseRemoteConfigService>();
        // The constructor doesn't check its argument and each method dereferences it, so an
        // adapter is made only round a service that was found.
        if (!service) return nullptr;
        return std::make_shared<RemoteConfigServiceAdapter>(std::move(service));
    };
    RemoteConfigServices::setUserProperty = [](const std::string& name, const std::string& value) {
        // With no service registered, the property is dropped, neither queued nor reported.
        if (auto analytics = Core::GetService<IFirebaseService>())
            analytics->SetUserPropertyString(name, value);
    };
}

}  // namespace tolvanne
