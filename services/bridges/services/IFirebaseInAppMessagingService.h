/*
 * Commands go out by event name or flag, and message data comes back through two events with the
 * same signature.
 */
#pragma once
#include <map>
#include <string>

#include "services/base/AtomicEvent.h"
#include "services/core/model/ICoreService.h"

namespace Palvorn::Firebase::InAppMessaging {

using MessageData = std::map<std::string, std::string>;

// In-app messages: campaigns triggered by name; a shown message's custom data.
class IFirebaseInAppMessagingService : public virtual ICoreService {
public:
    // Both events pass the map and the text by const reference; a handler that needs them after it
    // returns should copy them.
    virtual AtomicEvent<const MessageData&, const std::string&>& MessageReceived() = 0;
    virtual AtomicEvent<const MessageData&, const std::string&>& MessageAfterClickReceived() = 0;
    virtual void TriggerEvent(const std::string& triggerEventName) = 0;
    virtual void SuppressMessages(bool value) = 0;
    virtual void CollectDataAutomatically(bool value) = 0;
};

}  // namespace Palvorn::Firebase::InAppMessaging
