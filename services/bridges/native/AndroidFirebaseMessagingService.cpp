/*
 * Receives push tokens and messages from Java and raises them as events. Two paths bring messages
 * in: live ones arrive as JSON through a component on a named game object, and the one that
 * launched the app is read from the intent extras during initialization. Both fill
 * lastMessageData_ with the keys that carry the data prefix and raise the same event. The
 * component must be attached before the token is requested, because the answer comes back through
 * it.
 */
#include "services/bridges/native/AndroidFirebaseMessagingService.h"

#include "engine/native/JavaException.h"
#include "engine/native/JavaObject.h"
#include "services/bridges/native/LogMasking.h"
#include "services/bridges/native/MessageJson.h"
#include "services/json/Json.h"
#include "services/logging/Log.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/NativeProxyUtility.h"

namespace Palvorn::Firebase::Messaging {

using FilteredLogger::Log;

namespace {
constexpr const char* kName = "AndroidFirebaseMessagingService";

// With start position 0, rfind can match nowhere but at the beginning, so the rest of the string
// is not searched.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// A string is returned as it is; anything else is taken as a Java object and asked for its
// toString, with a null object giving empty text.
std::string Text(const engine::JavaValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    const engine::JavaObject object = engine::JavaObject::From(v);
    return object.IsNull() ? std::string() : object.CallString("toString");
}
}  // namespace

void AndroidFirebaseMessagingService::Call(const char* method) {
    // Calls outside the span from InitializeService to DeinitializeService are dropped without a
    // log entry.
    if (!javaClass_) return;
    try {
        javaClass_->CallStatic(method);
    } catch (const engine::JavaException& e) {
        Log::ErrorFormat("{0} {1} failed: {2}", kName, method, e.what());
    }
}

void AndroidFirebaseMessagingService::InitializeService() {
    javaClass_ = std::make_unique<engine::JavaClass>(JavaClassName);
    // Has its own try block so that a failed name lookup does not stop the token request and the
    // reading of the extras.
    try {
        gameObjectName_ = javaClass_->GetStaticString("ORVANE_GAME_OBJECT");
    } catch (const engine::JavaException& e) {
        Log::ErrorFormat("{0} {1} failed: {2}", kName, "Initialize", e.what());
    }
    if (!gameObjectName_.empty()) {
        const std::weak_ptr<AndroidFirebaseMessagingService> self = weak_from_this();
        auto* component =
            Utilities::NativeProxyUtility::GetOrAddNativeProxy<AndroidFirebaseMessagingComponent>(
                gameObjectName_);
        if (component) component->Service = self;
    }
    // Must follow the attachment of the component, which receives the success or failure of this
    // request.
    Call("fetchToken");
    ProcessIntentExtras();
}

void AndroidFirebaseMessagingService::DeinitializeService() {
    if (!gameObjectName_.empty())
        Utilities::NativeProxyUtility::RemoveNativeProxy<AndroidFirebaseMessagingComponent>(gameObjectName_);
    if (javaClass_) javaClass_->Dispose();
    javaClass_.reset();
}

// The first answer settles initialization, and each token raises tokenReceived_. After a failure
// followed by a token, initializationFailed_ has fired once and the token raises tokenReceived_
// alone.
void AndroidFirebaseMessagingService::OnTokenFetchSucceeded(const std::string& token) {
    // The exchange returns the old flag and sets it in one step, so the initialization event fires
    // for the first answer alone.
    if (!std::exchange(tokenAnswered_, true)) initializationSucceeded_();
    pushToken_ = token;
    tokenReceived_(pushToken_);
}

void AndroidFirebaseMessagingService::OnTokenFetchFailed(const std::string& error) {
    Log::WarningFormat("{0} token fetch failed: {1}", kName, error);
    if (!std::exchange(tokenAnswered_, true)) initializationFailed_();
}

void AndroidFirebaseMessagingService::OnMessageReceived(const std::string& messageJson) {
    std::shared_ptr<PropertyTree> message;
    try {
        if (!IsWholeJsonObject(messageJson))
            throw std::runtime_error("the message is not one whole JSON object");
        message = Serialization::Json::GetPropertyTreeFromJson(messageJson);
    } catch (const std::exception& e) {
        Log::ErrorFormat("{0} Error while loading json\n{1}\n{2}", kName, e.what(), "");
        return;
    }
    // Reached after a successful parse, so unreadable JSON leaves the previous message data
    // untouched.
    lastMessageData_.clear();
    // Without a "data" object the pointer is null and the loop is skipped, but the message is
    // still counted and raised with an empty map.
    if (const auto data = message && message->ContainsPropertyTreeKey("data")
                              ? message->GetPropertyTree("data")
                              : nullptr) {
        for (const auto& [key, value] : data->Properties()) {
            const std::string text = value ? value->Value() : std::string();
            Log::InfoFormat("Notification data {0} = {1}", key, MaskedValue(text));
            // Every property is logged with its value masked; those without the prefix are not
            // stored.
            if (StartsWith(key, DataKeyPrefix)) lastMessageData_[key] = text;
        }
    }
    ++messagesRaised_;
    messageReceived_(lastMessageData_);
}

// Reads the extras of the launching intent and raises a message if they carry a message id not
// handled before. With the id "m1", a first call raises the event and records "m1"; a second call
// over the same extras stops at the lookup.
void AndroidFirebaseMessagingService::ProcessIntentExtras() {
    Log::InfoFormat("{0}::ProcessIntentExtras", kName);
    // Cleared at the start, so a launch without extras leaves no data from an earlier message.
    lastMessageData_.clear();
    std::string messageId;
    try {
        const engine::JavaClass player(PlayerClassName);
        const engine::JavaObject activity = engine::JavaObject::From(player.GetStatic("currentActivity"));
        const engine::JavaObject extras = engine::JavaObject::From(activity.Call("getIntentExtras"));
        if (extras.IsNull()) {
            Log::Info("Intent extras null");
            return;
        }
        const engine::JavaValue sizeValue = extras.Call("size");
        const auto* size = std::get_if<std::int32_t>(&sizeValue);
        // A size that does not come back as a 32-bit integer counts as 0 and ends the reading.
        const std::int32_t count = size ? *size : 0;
        Log::InfoFormat("Intent extras size: {0}", count);
        if (count <= 0) return;
        // A Java Set has no access by index, so the keys are copied into an array, and
        // java.lang.reflect.Array reads its elements one by one.
        const engine::JavaValue keys = engine::JavaObject::From(extras.Call("keySet")).Call("toArray");
        const engine::JavaClass array("java.lang.reflect.Array");
        for (std::int32_t i = 0; i < count; ++i) {
            const std::string key = Text(array.CallStatic("get", {keys, i}));
            const std::string value = Text(extras.Call("get", {key}));
            // The id may turn up at any position among the keys, so the decision to raise waits
            // until the loop is done.
            if (key == IntentExtrasMessageID) messageId = value;
            if (StartsWith(key, DataKeyPrefix)) lastMessageData_[key] = value;
            Log::InfoFormat("Intent extras {0} = {1}", key, MaskedValue(value));
        }
    } catch (const engine::JavaException& e) {
        Log::ErrorFormat("{0} reading the launch extras failed: {1}", kName, e.what());
        // A Java exception midway gives up the whole launch message, even if its id was already
        // read.
        return;
    }
    // Extras without a message id did not come from a notification this code handles, so no event
    // is raised.
    if (messageId.empty()) return;
    Log::Info("Intent extras contain message, storing data");
    if (processedNotifications_.count(messageId)) return;
    Log::Info("Intent extras contain new message, sending event");
    ++messagesRaised_;
    messageReceived_(lastMessageData_);
    processedNotifications_.insert(messageId);
}

void AndroidFirebaseMessagingService::ClearMessages() {
    Log::InfoFormat("{0}::ClearNotifications", kName);
    Call("clearNotifications");
}

void AndroidFirebaseMessagingService::ManualRegisterNotification() {
    Log::InfoFormat("{0}::ManualRegisterNotification", kName);
    Call("manualRegisterNotification");
}

// Routes a Java message by its method name to the service. True means the name is known, even if
// the service is gone and nothing was delivered; false leaves the message unclaimed.
bool AndroidFirebaseMessagingComponent::ReceiveNativeMessage(const std::string& methodName,
                                                             const std::string& argument) {
    constexpr const char* kComponent = "AndroidFirebaseMessagingComponent";
    // Locked once at the top, which keeps the service alive until the handler has returned.
    const auto service = Service.lock();
    if (methodName == "OnMessageReceived") {
        Log::InfoFormat("{0} {1}.", kComponent, methodName);
        Log::InfoFormat("Message JSON:\n{0}", MaskedValue(argument));
        if (service) service->OnMessageReceived(argument);
        return true;
    }
    if (methodName == "OnTokenFetchSucceeded") {
        // The token is masked in the log, while the error text of a failed fetch is written in
        // full.
        Log::InfoFormat("{0} {1} '{2}'.", kComponent, methodName, MaskedValue(argument));
        if (service) service->OnTokenFetchSucceeded(argument);
        return true;
    }
    if (methodName == "OnTokenFetchFailed") {
        Log::InfoFormat("{0} {1} '{2}'.", kComponent, methodName, argument);
        if (service) service->OnTokenFetchFailed(argument);
        return true;
    }
    return false;
}

}  // namespace Palvorn::Firebase::Messaging
