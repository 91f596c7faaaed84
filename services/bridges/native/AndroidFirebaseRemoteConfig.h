/*
 * Keeps the last fetched remote values beside the Java object that supplies them, and exposes both
 * through getters and events. The usual order is Initialize, then FetchRemoteConfig, then an
 * answer through one of the public callbacks, which updates the state before raising its event.
 * The object must be owned by a shared_ptr, because its listener refers back to it through a weak
 * pointer.
 */
#pragma once
#include <memory>

#include "engine/native/JavaObject.h"
#include "services/bridges/services/IFirebaseRemoteConfig.h"

namespace Palvorn::Firebase {

// The remote configuration through the publisher's support class. Its listener's calls are
// handed to the main thread first, so the values, the events and the patch are main-thread only.
class AndroidFirebaseRemoteConfig : public IFirebaseRemoteConfig,
                                    public std::enable_shared_from_this<AndroidFirebaseRemoteConfig> {
public:
    static constexpr const char* FirebaseRemoteConfigJavaClass =
        "com.palvorn.firebase.remoteconfig.FirebaseRemoteConfigWrapper";
    static constexpr const char* ListenerInterfaceName =
        "com.palvorn.firebase.remoteconfig.orvaneproxy.OrvaneProxyListener";
    // Passed unchanged as the only argument of the Java "initialize" call.
    static constexpr std::int64_t MinimumFetchInterval = 3600;

    AtomicEvent<>& FirebaseRemoteConfigInitializedSuccessful() override { return initializedSuccessful_; }
    AtomicEvent<const RemoteConfigValues&>& RemoteConfigLoadingSucceeded() override {
        return loadingSucceeded_;
    }
    AtomicEvent<>& RemoteConfigLoadingFailed() override { return loadingFailed_; }
    bool IsRemoteConfigInitialized() const override { return isRemoteConfigInitialized_; }
    // Loaded means not empty: a fetch that succeeds with zero entries still reads as not loaded.
    bool IsRemoteConfigLoaded() const override { return !remoteConfig_.empty(); }
    bool IsInitialized() const override { return isInitialized_; }
    // A reference to the live map, which the next fetch result clears and refills; copy what must
    // outlast it.
    const RemoteConfigValues& RemoteConfig() const override { return remoteConfig_; }
    void FetchRemoteConfig() override;
    void Initialize() override;
    void Deinitialize() override;

    bool RecentlyInitialized() const { return recentlyInitialized_; }

    // Main thread: the listener's three answers.
    void OnInitializeSucceeded();
    void OnFetchSucceeded();
    void OnFetchFailed();

private:
    void ReportFetchFailed();

    // Null until Initialize obtains the instance, which is what FetchRemoteConfig tests before
    // calling it.
    engine::JavaObject remoteConfigJava_;
    AtomicEvent<> initializedSuccessful_;
    AtomicEvent<const RemoteConfigValues&> loadingSucceeded_;
    AtomicEvent<> loadingFailed_;
    bool isRemoteConfigInitialized_ = false;
    bool isInitialized_ = false;
    RemoteConfigValues remoteConfig_;
    bool recentlyInitialized_ = false;
};

}  // namespace Palvorn::Firebase
