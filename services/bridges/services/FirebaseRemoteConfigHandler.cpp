/*
 * Downloads remote key-value settings, applies the one stored under coreDiffKey_ as a
 * configuration patch and reports completion through a callback. Initialize picks when the fetch
 * begins: at once, after the remote configuration comes up, or after the core has started.
 * StartFetch subscribes to both outcomes, and OnSucceeded or OnFailed ends the round through Done.
 * The event handlers capture this, so their subscriptions must be removed before the object goes
 * away.
 */
#include "services/bridges/services/FirebaseRemoteConfigHandler.h"

#include <stdexcept>

#include "services/bridges/native/FirebaseWrapper.h"
#include "services/bridges/services/FirebaseRemoteConfigConfigNode.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/Core.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigTools.h"
#include "services/core/config/ServicesFacadeConfigNode.h"
#include "services/logging/Log.h"

namespace Palvorn::Firebase {

using FilteredLogger::Log;

namespace {
constexpr const char* kEmptyKey =
    "Core remote config key is empty in Firebase Remote Config Config Node. Cannot download remote diff.";

// An exception from the wrapper becomes an error line and a null pointer, so the constructor does
// not throw for it; later code checks both pointers before use.
template <class F>
auto Taken(F make) -> decltype(make()) {
    try {
        return make();
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return nullptr;
    }
}
}  // namespace

FirebaseRemoteConfigHandler::FirebaseRemoteConfigHandler()
    : firebase_(Taken([] { return FirebaseWrapper::Firebase(); })),
      firebaseRemoteConfig_(Taken([] { return FirebaseRemoteConfigWrapper::FirebaseRemoteConfig(); })) {}

FirebaseRemoteConfigHandler::~FirebaseRemoteConfigHandler() {
    UnsubscribeFetchStart();
    UnsubscribeResults();
}

void FirebaseRemoteConfigHandler::Initialize(std::function<void()> configDownloadedCallback) {
    coreConfigPatchingCompletedCallback_ = std::move(configDownloadedCallback);
    const auto config = ServiceLookup::Config();
    const auto node = config ? config->GetDeserializedPropertyTree<FirebaseRemoteConfigConfigNode>(
                                   FirebaseRemoteConfigConfigNode::ConfigKey)
                             : nullptr;
    const auto facade = config ? config->GetDeserializedPropertyTree<ServicesFacadeConfigNode>(
                                     ServicesFacadeConfigNode::ConfigKey)
                               : nullptr;
    const bool waiting = facade && facade->waitForRemoteConfig;
    // Without a node the key falls back to the default member value "CORE_CONFIG_DIFF"; a node
    // that holds an empty key is not corrected and reaches the check below.
    coreDiffKey_ = node ? node->coreDiffKey : FirebaseRemoteConfigConfigNode().coreDiffKey;

    if (coreDiffKey_.empty()) {
        // Raised, not handed to Exceptions: before the core's discovery that would only log, and
        // the core would start as if it had waited. The core's start fails with it.
        if (waiting) {
            coreConfigPatchingCompletedCallback_ = nullptr;
            throw std::runtime_error(kEmptyKey);
        }
        Log::Warning(kEmptyKey);
        Done();
        return;
    }
    // The callback still runs on this path, so the caller is not left waiting for a download that
    // cannot start.
    if (!firebaseRemoteConfig_) {
        Log::Error("Downloading Firebase Remote Config failed.");
        Done();
        return;
    }
    if (waiting) {
        Log::Info("Waiting for config.");
        if (firebase_) firebase_->Initialize();
        // A second start in the same run finds the remote configuration up already.
        if (firebaseRemoteConfig_->IsRemoteConfigInitialized()) {
            StartFetch();
            return;
        }
        // Subscribed before Initialize, so a success raised during that call still reaches
        // StartFetch.
        initializedStart_ =
            firebaseRemoteConfig_->FirebaseRemoteConfigInitializedSuccessful().Add([this] { StartFetch(); });
        firebaseRemoteConfig_->Initialize();
        return;
    }
    // Under a lookup scope (tests) the core is not touched: its first use would start it.
    if (!ServiceLookup::Scoped() && Core::IsInitialized())
        StartFetch();
    else
        coreStart_ = Core::InitializationSucceeded.Add([this] { StartFetch(); });
}

void FirebaseRemoteConfigHandler::StartFetch() {
    // Dropping the start subscriptions first means that a repeated start event does not begin a
    // second fetch.
    UnsubscribeFetchStart();
    if (!firebaseRemoteConfig_) return;
    // Both outcomes are subscribed before the fetch, in case it answers before it returns.
    succeeded_ = firebaseRemoteConfig_->RemoteConfigLoadingSucceeded().Add(
        [this](const RemoteConfigValues& values) { OnSucceeded(values); });
    failed_ = firebaseRemoteConfig_->RemoteConfigLoadingFailed().Add([this] { OnFailed(); });
    Log::Info("Fetching remote config.");
    firebaseRemoteConfig_->FetchRemoteConfig();
}

void FirebaseRemoteConfigHandler::OnSucceeded(const RemoteConfigValues& values) {
    // One fetch gives one patch: with both handlers gone, a later fetch announced on the same
    // events is not applied here.
    UnsubscribeResults();
    const auto it = values.find(coreDiffKey_);
    if (it != values.end()) {
        ApplyPatchFromRemoteConfig(it->second);
        Log::Info("Core Config patched with remote diff from Firebase Remote Config.");
    } else {
        Log::Warning("Cannot apply remote diff from Firebase Remote Config. No Core Config diff with key: " +
                     coreDiffKey_);
    }
    Done();
}

void FirebaseRemoteConfigHandler::OnFailed() {
    UnsubscribeResults();
    Log::Error("Downloading Firebase Remote Config failed.");
    Done();
}

void FirebaseRemoteConfigHandler::ApplyPatchFromRemoteConfig(const std::string& diff) {
    if (diff.empty()) return;
    ConfigTools::ApplyPatch(diff, true);
}

void FirebaseRemoteConfigHandler::Done() {
    // The member is emptied before the call, so a callback runs at most once and may itself call
    // Initialize with a new one without losing it.
    if (auto callback = std::exchange(coreConfigPatchingCompletedCallback_, nullptr)) callback();
}

void FirebaseRemoteConfigHandler::UnsubscribeFetchStart() {
    // The exchange leaves an empty token behind, so a repeated call does not reuse the token of a
    // subscription already removed.
    Core::InitializationSucceeded.Remove(std::exchange(coreStart_, {}));
    if (firebaseRemoteConfig_)
        firebaseRemoteConfig_->FirebaseRemoteConfigInitializedSuccessful().Remove(
            std::exchange(initializedStart_, {}));
}

void FirebaseRemoteConfigHandler::UnsubscribeResults() {
    if (!firebaseRemoteConfig_) return;
    firebaseRemoteConfig_->RemoteConfigLoadingSucceeded().Remove(std::exchange(succeeded_, {}));
    firebaseRemoteConfig_->RemoteConfigLoadingFailed().Remove(std::exchange(failed_, {}));
}

// Ends the round without calling the download callback; only the callback passed here runs.
void FirebaseRemoteConfigHandler::Deinitialize(std::function<void()> callback) {
    UnsubscribeFetchStart();
    UnsubscribeResults();
    if (callback) callback();
}

}  // namespace Palvorn::Firebase
