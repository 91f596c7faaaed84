#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/native/NativeObject.h"

namespace engine {

// "com.brevant.sdk.firebaseinappmessaging.NativeFirebaseInAppMessaging": static field
// "ORVANE_GAME_OBJECT"; initialize(), triggerEvent(name), setMessagesSuppressed(bool),
// setAutomaticDataCollectionEnabled(bool). Campaigns come from a content file (trigger name →
// title, text, custom data); a triggered campaign, unless messages are suppressed, shows a card
// the player dismisses and sends "OnMessageReceived" with the campaign's custom data.
class InAppMessagingClass : public NativeClass {
public:
    static constexpr const char* ClassName =
        "com.brevant.sdk.firebaseinappmessaging.NativeFirebaseInAppMessaging";
    static constexpr const char* GameObjectName = "NativeFirebaseInAppMessaging";

    struct Campaign {
        std::string trigger, title, text;
        std::map<std::string, std::string> data;
    };

    InAppMessagingClass() : NativeClass(ClassName) {}
    JavaValue CallStatic(const std::string& methodName, const JavaArgs& args) override;
    JavaValue GetStatic(const std::string& fieldName) override;

    // The content file's campaigns (content's InAppMessaging/campaigns.json unless replaced).
    static void SetCampaignsFile(std::string path);
    // Sends a message with this custom data as if a campaign's card had been clicked through.
    static void SendMessage(const std::map<std::string, std::string>& data);
    // Main thread: the card shown, if any; dismissing closes it (false when none is shown).
    static std::optional<Campaign> ShownCard();
    static bool DismissCard();

    struct Record {
        bool initialized = false;
        bool suppressed = false;
        std::optional<bool> dataCollection;
        std::vector<std::string> triggers;  // every trigger asked for
        int shown = 0, suppressedTriggers = 0, unmatchedTriggers = 0;
        std::string campaignsError;
    };
    static Record Snapshot();
    static std::vector<Campaign> Campaigns(std::string* error = nullptr);
    static void Reset();
};

}  // namespace engine
