/*
 * Passes the core's start and stop, and callers' fetches, queries and subscriptions, to the
 * implementation the wrapper supplies at that moment. Nothing is cached, so each call asks the
 * wrapper again. When there is none, queries answer from empty members of this class or with
 * false.
 */
#include "services/bridges/services/FirebaseRemoteConfigService.h"

#include "services/bridges/native/FirebaseWrapper.h"
#include "services/logging/Log.h"

namespace Palvorn::Firebase {

// A throwing wrapper is logged on each call, not once, and callers then see the same null as for
// an absent implementation.
std::shared_ptr<IFirebaseRemoteConfig> FirebaseRemoteConfigService::FirebaseRemoteConfig() {
    try {
        return FirebaseRemoteConfigWrapper::FirebaseRemoteConfig();
    } catch (const std::exception& e) {
        FilteredLogger::Log::Error(e.what());
        return nullptr;
    }
}

// The reference outlives the local pointer, so the implementation must be owned elsewhere too. A
// handler added to the fallback event stays there even if an implementation appears later.
AtomicEvent<>& FirebaseRemoteConfigService::FirebaseRemoteConfigInitializedSuccessful() {
    auto r = FirebaseRemoteConfig();
    return r ? r->FirebaseRemoteConfigInitializedSuccessful() : noInitialized_;
}
AtomicEvent<const RemoteConfigValues&>& FirebaseRemoteConfigService::RemoteConfigLoadingSucceeded() {
    auto r = FirebaseRemoteConfig();
    return r ? r->RemoteConfigLoadingSucceeded() : noSucceeded_;
}
AtomicEvent<>& FirebaseRemoteConfigService::RemoteConfigLoadingFailed() {
    auto r = FirebaseRemoteConfig();
    return r ? r->RemoteConfigLoadingFailed() : noFailed_;
}
bool FirebaseRemoteConfigService::IsRemoteConfigInitialized() const {
    auto r = FirebaseRemoteConfig();
    return r && r->IsRemoteConfigInitialized();
}
bool FirebaseRemoteConfigService::IsRemoteConfigLoaded() const {
    auto r = FirebaseRemoteConfig();
    return r && r->IsRemoteConfigLoaded();
}
const RemoteConfigValues& FirebaseRemoteConfigService::RemoteConfig() const {
    auto r = FirebaseRemoteConfig();
    return r ? r->RemoteConfig() : noValues_;
}
void FirebaseRemoteConfigService::FetchRemoteConfig() {
    if (auto r = FirebaseRemoteConfig()) r->FetchRemoteConfig();
}
void FirebaseRemoteConfigService::InitializeService() {
    if (auto r = FirebaseRemoteConfig()) r->Initialize();
}
void FirebaseRemoteConfigService::DeinitializeService() {
    if (auto r = FirebaseRemoteConfig()) r->Deinitialize();
}

}  // namespace Palvorn::Firebase
