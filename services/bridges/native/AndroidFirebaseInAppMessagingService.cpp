/*
 * Connects in-app messaging in both directions. Outgoing calls go through Call to static Java
 * methods; incoming messages reach a component on a named game object, which passes the JSON to
 * the service. There Parse turns it into a key and value map that the events hand to their
 * listeners. InitializeService puts the component in place before it starts the Java side, and
 * DeinitializeService takes it away again.
 */
#include "services/bridges/native/AndroidFirebaseInAppMessagingService.h"

#include "engine/native/JavaException.h"
#include "services/bridges/native/LogMasking.h"
#include "services/bridges/native/MessageJson.h"
#include "services/json/Json.h"
#include "services/logging/Log.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/NativeProxyUtility.h"

namespace Palvorn::Firebase::InAppMessaging {

using FilteredLogger::Log;

namespace {
constexpr const char* kName = "AndroidFirebaseInAppMessagingService";
}

void AndroidFirebaseInAppMessagingService::Call(const char* method, const engine::JavaArgs& args,
                                                const std::string& shown) {
    // Logged ahead of the null test, so a call dropped for lack of a class still shows in the log.
    // The text comes separately because args holds variants.
    Log::InfoFormat("{0} {1} '{2}'.", kName, method, shown);
    if (!javaClass_) return;
    try {
        javaClass_->CallStatic(method, args);
    } catch (const engine::JavaException& e) {
        Log::ErrorFormat("{0} {1} failed: {2}", kName, method, e.what());
    }
}

void AndroidFirebaseInAppMessagingService::InitializeService() {
    javaClass_ = std::make_unique<engine::JavaClass>(JavaClassName);
    try {
        // The Java class names the game object it sends messages to; with an empty name no
        // component is added.
        gameObjectName_ = javaClass_->GetStaticString("ORVANE_GAME_OBJECT");
        if (!gameObjectName_.empty()) {
            auto* component =
                Utilities::NativeProxyUtility::GetOrAddNativeProxy<AndroidFirebaseInAppMessagingComponent>(
                    gameObjectName_);
            // A weak pointer, so the component does not keep the service alive.
            if (component) component->Service = weak_from_this();
        }
        // Comes after the component is attached, so that a message sent during start has a
        // receiver.
        javaClass_->CallStatic("initialize");
    } catch (const engine::JavaException& e) {
        Log::ErrorFormat("{0} {1} failed: {2}", kName, "Initialize", e.what());
    }
    // Outside the try block, so consent is followed even when the Java setup failed.
    consent_.Start([this](bool granted) { CollectDataAutomatically(granted); });
}

void AndroidFirebaseInAppMessagingService::DeinitializeService() {
    consent_.Stop();
    // The name is kept from initialization; an empty one means that no component was added.
    if (!gameObjectName_.empty())
        Utilities::NativeProxyUtility::RemoveNativeProxy<AndroidFirebaseInAppMessagingComponent>(
            gameObjectName_);
    if (javaClass_) javaClass_->Dispose();
    javaClass_.reset();
}

void AndroidFirebaseInAppMessagingService::TriggerEvent(const std::string& triggerEventName) {
    Call("triggerEvent", {triggerEventName}, triggerEventName);
}
void AndroidFirebaseInAppMessagingService::SuppressMessages(bool value) {
    Call("setMessagesSuppressed", {value}, value ? "True" : "False");
}
void AndroidFirebaseInAppMessagingService::CollectDataAutomatically(bool value) {
    Call("setAutomaticDataCollectionEnabled", {value}, value ? "True" : "False");
}

// Replaces lastMessageData_ with the properties of the JSON object: {"offer":"gold"} leaves one
// entry, offer = gold. Returns false for text that cannot be read, and then no event is raised.
bool AndroidFirebaseInAppMessagingService::Parse(const std::string& messageJson) {
    std::shared_ptr<PropertyTree> data;
    try {
        // Checked before parsing; the throw lands in the catch below, so both kinds of bad input
        // take the same path.
        if (!IsWholeJsonObject(messageJson))
            throw std::runtime_error("the message is not one whole JSON object");
        data = Serialization::Json::GetPropertyTreeFromJson(messageJson);
    } catch (const std::exception& e) {
        Log::WarningFormat("Error while parsing Firebase InApp Messaging custom data. {0}\n{1}\n{2}",
                           "InvalidJsonFormatException", e.what(), "");
        return false;
    }
    // Cleared after the parse succeeded, so a bad message leaves the data of the previous one in
    // place.
    lastMessageData_.clear();
    // No tree counts as a message without data: the result is true and the event carries an empty
    // map.
    if (!data) return true;
    for (const auto& [key, value] : data->Properties()) {
        const std::string text = value ? value->Value() : std::string();
        // The log gets the masked value, while the map keeps the full text.
        Log::InfoFormat("{0} Custom data {1} = {2}", kName, key, MaskedValue(text));
        lastMessageData_[key] = text;
    }
    return true;
}

void AndroidFirebaseInAppMessagingService::OnMessageReceived(const std::string& messageJson) {
    if (!Parse(messageJson)) return;
    ++messagesRaised_;
    messageReceived_(lastMessageData_, std::string());
}

void AndroidFirebaseInAppMessagingService::OnMessageReceivedAfterClicked(const std::string& messageJson) {
    // Raises the other event and leaves messagesRaised_ as it is.
    if (Parse(messageJson)) messageAfterClickReceived_(lastMessageData_, std::string());
}

// The result says whether the method name was recognized, not whether the message was delivered:
// it is true even when the service is gone or the JSON is bad.
bool AndroidFirebaseInAppMessagingComponent::ReceiveNativeMessage(const std::string& methodName,
                                                                  const std::string& argument) {
    if (methodName != "OnMessageReceived") return false;
    Log::InfoFormat("{0} {1}.", "AndroidFirebaseInAppMessagingComponent", methodName);
    Log::InfoFormat("Message JSON:\n{0}", MaskedValue(argument));
    if (auto service = Service.lock()) service->OnMessageReceived(argument);
    return true;
}

}  // namespace Palvorn::Firebase::InAppMessaging
