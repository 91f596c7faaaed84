#pragma once
#include <map>
#include <string>

#include "services/base/AtomicEvent.h"
#include "services/core/model/ICoreService.h"

namespace Palvorn::Firebase::Messaging {

using MessageData = std::map<std::string, std::string>;

// Push messaging: the install's token and the data of notifications and foreground messages.
class IFirebaseMessagingService : public virtual ICoreService {
public:
    virtual AtomicEvent<const MessageData&>& MessageReceived() = 0;
    virtual AtomicEvent<const std::string&>& TokenReceived() = 0;
    virtual const MessageData& LastMessageData() const = 0;
    virtual void ClearMessages() = 0;
    virtual const std::string& PushToken() const = 0;
    virtual void FetchMessages() = 0;
    virtual void ManualRegisterNotification() = 0;
};

}  // namespace Palvorn::Firebase::Messaging
