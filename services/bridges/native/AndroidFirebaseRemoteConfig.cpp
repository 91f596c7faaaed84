/*
 * Drives the Java remote-config object and turns its answers into C++ state and events. Initialize
 * obtains the Java instance, registers a listener and starts it. The listener maps each Java
 * callback name to a member function and posts that call to the main thread. A successful fetch is
 * only a signal: the entries are then read one by one from Java, and either the whole set is
 * announced or the map is emptied.
 */
#include "services/bridges/native/AndroidFirebaseRemoteConfig.h"

#include "engine/native/JavaClass.h"
#include "engine/native/JavaException.h"
#include "engine/native/JavaProxy.h"
#include "services/core/host/ThreadUtility.h"
#include "services/logging/Log.h"

namespace Palvorn::Firebase {

using FilteredLogger::Log;

namespace {

constexpr const char* kName = "AndroidFirebaseRemoteConfig";

// Holds its owner weakly, so the listener handed to Java does not keep the C++ object alive.
class RemoteConfigListener : public engine::JavaProxy {
public:
    explicit RemoteConfigListener(std::weak_ptr<AndroidFirebaseRemoteConfig> owner)
        : engine::JavaProxy(AndroidFirebaseRemoteConfig::ListenerInterfaceName), owner_(std::move(owner)) {}
    engine::JavaValue Invoke(const std::string& methodName, const engine::JavaArgs& args) override {
        void (AndroidFirebaseRemoteConfig::*handler)() = nullptr;
        if (methodName == "InitializeSucceeded")
            handler = &AndroidFirebaseRemoteConfig::OnInitializeSucceeded;
        else if (methodName == "FetchSucceeded")
            handler = &AndroidFirebaseRemoteConfig::OnFetchSucceeded;
        else if (methodName == "FetchFailed")
            handler = &AndroidFirebaseRemoteConfig::OnFetchFailed;
        // Both an unknown name and a known name with arguments are refused: "FetchSucceeded" with
        // one argument throws just as "Other" does.
        if (!handler || !args.empty())
            throw engine::JavaException("java.lang.NoSuchMethodError: " + InterfaceName() + "." + methodName);
        // The weak pointer is locked when the task runs, not when it is posted, so an answer that
        // arrives after the owner is destroyed is dropped.
        Utilities::ThreadUtility::ExecuteOnMainThread([owner = owner_, handler] {
            if (auto self = owner.lock()) ((*self).*handler)();
        });
        return std::monostate{};
    }

private:
    std::weak_ptr<AndroidFirebaseRemoteConfig> owner_;
};

// Accepts a string value only; anything else throws, which makes OnFetchSucceeded abandon the
// whole read.
std::string Text(const engine::JavaValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    throw engine::JavaException("java.lang.ClassCastException: not a text");
}

}  // namespace

void AndroidFirebaseRemoteConfig::Initialize() {
    // The flag is set by the success answer and not by this method, so a call made before that
    // answer goes through all the steps again.
    if (isInitialized_) return;
    try {
        engine::JavaClass javaClass(FirebaseRemoteConfigJavaClass);
        remoteConfigJava_ = engine::JavaObject::From(javaClass.CallStatic("getInstance"));
        // The listener is registered before "initialize" is called, so that an early answer finds
        // it. weak_from_this needs this object to be owned by a shared_ptr; otherwise the
        // listener's pointer is empty and its answers go nowhere.
        remoteConfigJava_.Call(
            "setOrvaneProxyListener",
            {std::shared_ptr<engine::JavaProxy>(std::make_shared<RemoteConfigListener>(weak_from_this()))});
        remoteConfigJava_.Call("initialize", {MinimumFetchInterval});
    } catch (const engine::JavaException& e) {
        Log::ErrorFormat("{0} {1} failed: {2}", kName, "Initialize", e.what());
    }
    // Gives the next failed read one silent pass. It is set after a caught Java error as well.
    recentlyInitialized_ = true;
}

void AndroidFirebaseRemoteConfig::OnInitializeSucceeded() {
    // Both flags are set before the event, so its handlers already see the initialised state.
    isRemoteConfigInitialized_ = true;
    isInitialized_ = true;
    Log::InfoFormat("{0} {1}.", kName, "OnFirebaseRemoteConfigInitializedSuccessful");
    initializedSuccessful_();
}

void AndroidFirebaseRemoteConfig::FetchRemoteConfig() {
    Log::InfoFormat("{0} {1}.", kName, "FetchRemoteConfig");
    // Before initialisation there is no support instance: nothing to ask.
    if (remoteConfigJava_.IsNull()) return;
    try {
        remoteConfigJava_.Call("fetch");
    } catch (const engine::JavaException& e) {
        Log::ErrorFormat("{0} {1} failed: {2}", kName, "FetchRemoteConfig", e.what());
    }
}

void AndroidFirebaseRemoteConfig::OnFetchSucceeded() {
    Log::InfoFormat("{0} {1}.", kName, "OnFetchSucceeded");
    Log::InfoFormat("{0} {1}.", kName, "GetRemoteConfigData");
    try {
        const engine::JavaObject entries =
            engine::JavaObject::From(remoteConfigJava_.Call("getConfigEntries"));
        const engine::JavaValue size = entries.Call("size");
        const auto* count = std::get_if<std::int32_t>(&size);
        if (!count) throw engine::JavaException("java.lang.ClassCastException: size is not an int");
        remoteConfig_.clear();
        for (std::int32_t i = 0; i < *count; ++i) {
            const engine::JavaObject entry = engine::JavaObject::From(entries.Call("get", {i}));
            // A key that occurs twice keeps its last value. If the second of three entries has a
            // non-text value, the first is already stored, and the handler below removes it again.
            remoteConfig_[Text(entry.Call("key"))] = Text(entry.Call("value"));
        }
    } catch (const engine::JavaException& e) {
        Log::WarningFormat("Firebase Remote Config was reinitialized while fetching. Error: {0}", e.what());
        // Leaves no partial set behind, so IsRemoteConfigLoaded turns false after a failed read.
        remoteConfig_.clear();
        // Right after a re-initialisation a later fetch result follows; otherwise only the
        // failure is reported.
        if (recentlyInitialized_) {
            // The pass is used up here: after Initialize, a first failed read returns without an
            // event, and a second one raises the failure event.
            recentlyInitialized_ = false;
            return;
        }
        ReportFetchFailed();
        return;
    }
    recentlyInitialized_ = false;
    Log::InfoFormat("{0} {1}.", kName, "OnFirebaseRemoteConfigFetchedSuccessful");
    loadingSucceeded_(remoteConfig_);
}

// Unlike a failed read, this leaves the earlier values and the recently-initialised flag
// untouched.
void AndroidFirebaseRemoteConfig::OnFetchFailed() {
    Log::InfoFormat("{0} {1}.", kName, "OnFetchFailed");
    ReportFetchFailed();
}

void AndroidFirebaseRemoteConfig::ReportFetchFailed() {
    Log::InfoFormat("{0} {1}.", kName, "OnFirebaseRemoteConfigFetchFailed");
    loadingFailed_();
}

// The fetched values are not cleared, so RemoteConfig and IsRemoteConfigLoaded go on answering
// from the last read.
void AndroidFirebaseRemoteConfig::Deinitialize() {
    isRemoteConfigInitialized_ = false;
    isInitialized_ = false;
    recentlyInitialized_ = false;
    remoteConfigJava_.Dispose();
}

}  // namespace Palvorn::Firebase
