/*
 * Declares the messaging service and the component that receives its messages. The service owns
 * the Java class, the consent follower and the last parsed message; the component holds a weak
 * link back. The service must be owned by a shared_ptr, or that link is empty and messages go
 * nowhere.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/native/JavaClass.h"
#include "engine/native/NativeMessageReceiver.h"
#include "services/bridges/services/AnalyticsConsentFollower.h"
#include "services/bridges/services/IFirebaseInAppMessagingService.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::Firebase::InAppMessaging {

// In-app messaging through the publisher's support class; data collection follows the player's
// analytics consent.
class AndroidFirebaseInAppMessagingService
    : public CoreService,
      public virtual IFirebaseInAppMessagingService,
      public std::enable_shared_from_this<AndroidFirebaseInAppMessagingService> {
public:
    static constexpr const char* JavaClassName =
        "com.brevant.sdk.firebaseinappmessaging.NativeFirebaseInAppMessaging";

    AtomicEvent<const MessageData&, const std::string&>& MessageReceived() override {
        return messageReceived_;
    }
    AtomicEvent<const MessageData&, const std::string&>& MessageAfterClickReceived() override {
        return messageAfterClickReceived_;
    }
    void TriggerEvent(const std::string& triggerEventName) override;
    void SuppressMessages(bool value) override;
    void CollectDataAutomatically(bool value) override;
    // Refers to the live map, which the next readable message overwrites; copy it to keep the
    // contents.
    const MessageData& LastMessageData() const { return lastMessageData_; }
    const std::string& GameObjectName() const { return gameObjectName_; }
    bool FollowsConsent() const { return consent_.Following(); }
    // Counts the messages raised through OnMessageReceived; those after a click are not included.
    int MessagesRaised() const { return messagesRaised_; }

    // The receiving component's calls, on the main thread.
    void OnMessageReceived(const std::string& messageJson);
    void OnMessageReceivedAfterClicked(const std::string& messageJson);

protected:
    void InitializeService() override;
    void DeinitializeService() override;

private:
    bool Parse(const std::string& messageJson);
    // The last argument is the text shown in the log for this call.
    void Call(const char* method, const engine::JavaArgs& args, const std::string& shown);

    // Null before InitializeService and after DeinitializeService, and Call then sends nothing.
    std::unique_ptr<engine::JavaClass> javaClass_;
    // Filled from a static Java field at start and used again at shutdown to remove the component.
    std::string gameObjectName_;
    AtomicEvent<const MessageData&, const std::string&> messageReceived_, messageAfterClickReceived_;
    MessageData lastMessageData_;
    AnalyticsConsentFollower consent_;
    int messagesRaised_ = 0;
};

// Sits on the game object that Java addresses by name and passes the message on to the service, if
// it still exists.
class AndroidFirebaseInAppMessagingComponent : public engine::NativeMessageReceiver {
public:
    std::weak_ptr<AndroidFirebaseInAppMessagingService> Service;
    bool ReceiveNativeMessage(const std::string& methodName, const std::string& argument) override;
};

}  // namespace Palvorn::Firebase::InAppMessaging
