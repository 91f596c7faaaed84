/*
 * Forwards analytics calls to static methods of a Java class and takes the app instance id back
 * through a listener. Initialize creates the class, asks for the id and starts following the
 * player's consent, at once or when the core is ready. Calls made before Initialize or after
 * Deinitialize are logged and dropped, and Java exceptions from forwarded calls end in the log.
 * Deinitialize undoes the steps, so Initialize can run again.
 */
#include "services/bridges/native/AndroidFirebase.h"

#include "engine/io/PlayerPrefs.h"
#include "engine/native/JavaException.h"
#include "engine/native/JavaProxy.h"
#include "services/bridges/services/IFirebaseService.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/Core.h"
#include "services/core/host/ThreadUtility.h"
#include "services/logging/Log.h"

namespace Palvorn::Firebase {

using FilteredLogger::Log;

namespace {

// Answers of the support class; they may come from any thread and are handed to the main thread.
class AnalyticsListener : public engine::JavaProxy {
public:
    AnalyticsListener() : engine::JavaProxy(AndroidFirebase::ListenerInterfaceName) {}
    engine::JavaValue Invoke(const std::string& methodName, const engine::JavaArgs& args) override {
        if (methodName == "AppInstanceIdReceived" && args.size() == 1 &&
            std::holds_alternative<std::string>(args[0])) {
            // The id is copied into the lambda, since args belongs to the Java call and may be
            // gone by the time the main thread runs it.
            Utilities::ThreadUtility::ExecuteOnMainThread([id = std::get<std::string>(args[0])] {
                if (auto service = ServiceLookup::Get<IFirebaseService>()) service->SetAppInstanceId(id);
            });
            return std::monostate{};
        }
        throw engine::JavaException("java.lang.NoSuchMethodError: " + InterfaceName() + "." + methodName);
    }
};

}  // namespace

AndroidFirebase::~AndroidFirebase() {
    // The waiting handler captures this, so it must not stay in the event after the object is
    // destroyed.
    Core::InitializationSucceeded.Remove(coreSubscription_);
}

void AndroidFirebase::CallStatic(const char* method, const engine::JavaArgs& args) {
    // The pointer is null outside the span from Initialize to Deinitialize, which makes it the
    // test for usable calls.
    if (!javaClass_) {
        Log::WarningFormat("{0} {1} called before initialization; ignored.", "AndroidFirebase", method);
        return;
    }
    try {
        javaClass_->CallStatic(method, args);
    } catch (const engine::JavaException& e) {
        Log::ErrorFormat("{0} {1} failed: {2}", "AndroidFirebase", method, e.what());
    }
}

void AndroidFirebase::Initialize() {
    if (isInitialized_) return;
    javaClass_ = std::make_unique<engine::JavaClass>(FirebaseAnalyticsJavaClass);
    try {
        instance_ = engine::JavaObject::From(javaClass_->CallStatic("getInstance"));
        // The listener goes in before the id is requested, so that the answer has a receiver.
        instance_.Call("setOrvaneProxyListener",
                       {std::shared_ptr<engine::JavaProxy>(std::make_shared<AnalyticsListener>())});
        instance_.Call("getAppInstanceId");
    } catch (const engine::JavaException& e) {
        // A failure here is logged and setup goes on: the class pointer is already set, so static
        // calls can still be tried.
        Log::ErrorFormat("{0} {1} failed: {2}", "AndroidFirebase", "Initialize", e.what());
    }
    // Under a lookup scope (tests) the core is not touched: its first use would start it.
    if (ServiceLookup::Scoped() || Core::IsInitialized()) {
        ApplyConsent();
    } else if (!coreSubscription_) {
        // Waits for the core once: the handler removes its own subscription, clears the token and
        // then applies consent. The cleared token also lets a later Initialize subscribe again.
        coreSubscription_ = Core::InitializationSucceeded.Add([this] {
            Core::InitializationSucceeded.Remove(coreSubscription_);
            coreSubscription_ = {};
            ApplyConsent();
        });
    }
    isInitialized_ = true;
}

void AndroidFirebase::ApplyConsent() {
    // The callback holds a bare this, so Deinitialize stops the follower before it releases the
    // Java class.
    consent_.Start([this](bool granted) { SetConsent(granted); });
}

void AndroidFirebase::Deinitialize() {
    consent_.Stop();
    // Ends a wait that is still open; otherwise a core start after this point would begin
    // following consent on a closed object.
    Core::InitializationSucceeded.Remove(coreSubscription_);
    coreSubscription_ = {};
    isInitialized_ = false;
    instance_.Dispose();
    if (javaClass_) javaClass_->Dispose();
    javaClass_.reset();
}

void AndroidFirebase::LogEvent(const std::string& eventName) {
    CallStatic("logEvent", {eventName});
}

// Sorts each parameter by its held type. For example, level = int32 3, ref = monostate and count =
// uint32 7 give values {level: 3} and nulls [ref], with count absent.
engine::JavaBundle AndroidFirebase::ToBundle(const EventParameters& parameters) {
    engine::JavaBundle bundle;
    for (const auto& [key, value] : parameters) {
        // The key is captured through an initializer because C++17 does not allow a lambda to
        // capture a structured binding directly.
        std::visit(
            [&, &key = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>)
                    bundle.nulls.push_back(key);
                else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, bool> ||
                                   std::is_same_v<V, std::int32_t> || std::is_same_v<V, std::int64_t> ||
                                   std::is_same_v<V, float> || std::is_same_v<V, double>)
                    bundle.values[key] = v;
                // Unsigned integers and dates have no bundle kind: left out.
            },
            value);
    }
    return bundle;
}

void AndroidFirebase::LogEvent(const std::string& eventName, const EventParameters& parameters) {
    CallStatic("logEvent", {eventName, ToBundle(parameters)});
}

void AndroidFirebase::LogEventOnce(const std::string& eventName) {
    const std::string key = TrackedEventKey(eventName);
    // The mark lives in PlayerPrefs, so an event counted in an earlier run of the game is skipped
    // too.
    if (engine::PlayerPrefs::GetInt(key, 0) != 0) return;
    // Marked before sending, so that the event is sent at most once.
    engine::PlayerPrefs::SetInt(key, 1);
    LogEvent(eventName);
}

void AndroidFirebase::SetConsent(bool hasConsent) {
    CallStatic("setConsent", {hasConsent});
}
void AndroidFirebase::SetUserId(const std::string& userID) {
    CallStatic("setUserId", {userID});
}
void AndroidFirebase::SetUserPropertyString(const std::string& name, const std::string& propertyString) {
    CallStatic("setUserProperty", {name, propertyString});
}

}  // namespace Palvorn::Firebase
