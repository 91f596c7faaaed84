/*
 * Holds the state of push messaging between a Java support class and the game: the latest message,
 * the push token, the events that announce them and the handle to the Java class. Control enters
 * from two sides. Game code calls the interface methods, while the receiver component at the end
 * of the header takes native messages by method name and holds the service weakly. The message and
 * token callbacks are public so that such a receiver can reach them, and they belong on the main
 * thread.
 */
#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/native/JavaClass.h"
#include "engine/native/NativeMessageReceiver.h"
#include "services/bridges/services/IFirebaseMessagingService.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::Firebase::Messaging {

// Push messaging through the publisher's support class; its answers come as messages to a named
// object. A notification that opened the app is reported once per run.
class AndroidFirebaseMessagingService : public CoreService,
                                        public virtual IFirebaseMessagingService,
                                        public std::enable_shared_from_this<AndroidFirebaseMessagingService> {
public:
    static constexpr const char* IntentExtrasMessageID = "google.message_id";
    static constexpr const char* JavaClassName =
        "com.brevant.plugins.firebase.messaging.BVFirebaseMessagingService";
    static constexpr const char* PlayerClassName = "com.orvane.player.OrvanePlayer";
    static constexpr const char* DataKeyPrefix = "brevant.";

    AtomicEvent<const MessageData&>& MessageReceived() override { return messageReceived_; }
    AtomicEvent<const std::string&>& TokenReceived() override { return tokenReceived_; }
    AtomicEvent<>& InitializationSucceeded() { return initializationSucceeded_; }
    AtomicEvent<>& InitializationFailed() { return initializationFailed_; }
    // Returns a reference to the member, so a caller that needs this message for later should copy
    // it.
    const MessageData& LastMessageData() const override { return lastMessageData_; }
    void ClearMessages() override;
    const std::string& PushToken() const override { return pushToken_; }
    // Runs the launch-extras processing again instead of using a separate path, so the record of
    // processed notifications matters here too.
    void FetchMessages() override { ProcessIntentExtras(); }
    void ManualRegisterNotification() override;

    // The receiving component's calls, on the main thread.
    void OnMessageReceived(const std::string& messageJson);
    void OnTokenFetchSucceeded(const std::string& token);
    void OnTokenFetchFailed(const std::string& error);

    const std::string& GameObjectName() const { return gameObjectName_; }
    const std::set<std::string>& ProcessedNotifications() const { return processedNotifications_; }
    int MessagesRaised() const { return messagesRaised_; }

protected:
    void InitializeService() override;
    void DeinitializeService() override;

private:
    void ProcessIntentExtras();
    void Call(const char* method);

    // A set holds an id once however often it is inserted, which suits the once-per-run rule for
    // notifications.
    std::set<std::string> processedNotifications_;
    // Owned by the service alone, and null until something assigns it.
    std::unique_ptr<engine::JavaClass> javaClass_;
    std::string gameObjectName_;
    AtomicEvent<> initializationSucceeded_, initializationFailed_;
    AtomicEvent<const MessageData&> messageReceived_;
    AtomicEvent<const std::string&> tokenReceived_;
    MessageData lastMessageData_;
    std::string pushToken_;
    bool tokenAnswered_ = false;
    int messagesRaised_ = 0;
};

// Takes the support class's messages on its named object.
class AndroidFirebaseMessagingComponent : public engine::NativeMessageReceiver {
public:
    // Weak, so the component does not prolong the service's life; lock it and test the result
    // before each use.
    std::weak_ptr<AndroidFirebaseMessagingService> Service;
    bool ReceiveNativeMessage(const std::string& methodName, const std::string& argument) override;
};

}  // namespace Palvorn::Firebase::Messaging
