/*
 * Reports what the platform bridges recorded next to what the game's services hold, so that the
 * two sides can be compared. Each function takes a snapshot from an engine class and then asks
 * Core for the matching service where there is one to ask; a missing service gives null and does
 * not stop the dump. Remote config goes further: it parses the stored patch and the fetched patch
 * and uses LiveLeaves to look up their paths in the live configuration.
 */
#include "app/dumps/BridgesDump.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script/AnalyticsCommands.h"
#include "engine/analytics/AnalyticsClass.h"
#include "engine/crash/CrashlyticsClass.h"
#include "engine/gameservices/PlayGamesPlatform.h"
#include "engine/inappmessaging/InAppMessagingClass.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/platform/Application.h"
#include "engine/push/PushMessagingClass.h"
#include "engine/remoteconfig/RemoteConfigClass.h"
#include "services/bridges/native/AndroidFirebaseInAppMessagingService.h"
#include "services/bridges/native/AndroidFirebaseMessagingService.h"
#include "services/bridges/native/AndroidGameServicesService.h"
#include "services/bridges/native/LogMasking.h"
#include "services/bridges/services/FirebaseRemoteConfigConfigNode.h"
#include "services/bridges/services/GameServicesController.h"
#include "services/bridges/services/IFirebaseRemoteConfigService.h"
#include "services/bridges/services/IFirebaseService.h"
#include "services/core/Core.h"
#include "services/core/config/Config.h"
#include "services/core/config/ConfigTools.h"
#include "services/core/model/IRemoteConfigHandler.h"
#include "services/json/Json.h"
#include "services/properties/PropertyTree.h"
#include "services/utilities/ReflectionUtility.h"

namespace tolvanne::host {
namespace {

using namespace Palvorn;

// Each leaf path of a patch with the live configuration's value there.
void LiveLeaves(const PropertyTree& patch, const PropertyTree& live, const std::string& prefix,
                nlohmann::json& out) {
    // The patch supplies the paths and the live tree supplies the values. A patch with "price"
    // inside "shop" gives the key "shop/price", holding whatever the live configuration has there.
    // The patch's own value is not written.
    for (const auto& [key, value] : patch.Properties()) {
        const std::string path = prefix + key;
        const auto current = live.GetProperty(path);
        // Null marks a path that the live configuration does not have, which is how a patch that
        // was not applied can show up.
        out[path] = current ? nlohmann::json(current->Value()) : nlohmann::json(nullptr);
        (void)value;
    }
    // The slash is added here, so the prefix is either empty or ends with one. A null subtree is
    // skipped.
    for (const auto& [key, tree] : patch.PropertyTrees())
        if (tree) LiveLeaves(*tree, live, prefix + key + "/", out);
}

}  // namespace

// The records come from the engine class, while the app instance id comes from the service and is
// null without it. Consent is null until it has been set, which is not the same as a refusal.
nlohmann::json DumpAnalytics() {
    const auto st = engine::AnalyticsClass::Snapshot();
    const auto service = Core::GetService<Firebase::IFirebaseService>();
    return {{"recent", st.recent},
            {"written", st.written},
            {"dropped", st.dropped},
            {"consent", st.consent ? nlohmann::json(*st.consent) : nlohmann::json(nullptr)},
            {"userId", st.userId},
            {"userProperties", st.userProperties},
            {"appInstanceId", service ? nlohmann::json(service->AppInstanceId()) : nlohmann::json(nullptr)},
            {"custom", DumpCustomAnalytics()},
            {"trees", DumpEventTrees()}};
}

nlohmann::json DumpRemoteConfig() {
    const auto record = engine::RemoteConfigClass::Snapshot();
    std::string error;
    // A problem with reading the values is returned through this string, and both go into the
    // output, so an empty value list can be told from a failed read.
    const auto values = engine::RemoteConfigClass::CurrentValues(&error);
    // "values" is the current set read just above, while "served" is the set held in the snapshot,
    // so the two may differ.
    nlohmann::json out = {{"values", values},
                          {"valuesError", error},
                          {"valuesFile", record.valuesFile},
                          {"served", record.values},
                          {"initialized", record.initialized},
                          {"fetches", record.fetches},
                          {"succeeded", record.succeeded},
                          {"failed", record.failed},
                          {"held", record.held},
                          {"brokenReads", record.brokenReads}};
    const auto handler = Core::RemoteConfigHandler();
    // The handler is reported by its type name. Null can mean that there is no handler or that
    // reflection does not know its type.
    const Utilities::Type* handlerType =
        handler ? Utilities::ReflectionUtility::GetTypeOf(*handler) : nullptr;
    out["handler"] = handlerType ? nlohmann::json(handlerType->FullName()) : nlohmann::json(nullptr);
    const std::string storedId = engine::PlayerPrefs::GetString(ConfigTools::LastPatchIdKey);
    out["storedPatchId"] = storedId;
    // The stored patch's leaves as the live configuration has them (replayed at start).
    nlohmann::json stored = nullptr;
    // Both are needed: the id names the patch file, and the configuration is dereferenced below
    // for the lookups.
    if (!storedId.empty() && Core::Config()) {
        std::ifstream in(std::filesystem::path(engine::Application::persistentDataPath()) /
                         ConfigTools::PatchFilename(storedId));
        std::stringstream text;
        text << in.rdbuf();
        // Parsing may throw on malformed text. A file that could not be opened leaves the stream
        // false, so the parser is not called and the result stays null.
        try {
            if (const auto patch = in ? Serialization::Json::GetPropertyTreeFromJson(text.str()) : nullptr) {
                // Set to an object before the walk, so a readable patch without leaves gives an
                // empty object and an unreadable one gives null.
                stored = nlohmann::json::object();
                LiveLeaves(*patch, *Core::Config(), "", stored);
            }
        } catch (const std::exception&) {
            // Drops leaves already collected when the failure came partway, so a partial list is
            // not taken for the whole patch.
            stored = nullptr;
        }
    }
    out["storedPatchLive"] = stored;
    if (const auto service = Core::GetService<Firebase::IFirebaseRemoteConfigService>()) {
        out["service"] = {{"initialized", service->IsRemoteConfigInitialized()},
                          {"loaded", service->IsRemoteConfigLoaded()},
                          {"values", service->RemoteConfig()}};
        // The patch the service holds, with the live configuration's values at its leaves.
        const auto config = Core::Config();
        // The node names the remote value that carries the patch, through coreDiffKey. It needs
        // the configuration, so without one it is null too.
        const auto node = config
                              ? config->GetDeserializedPropertyTree<Firebase::FirebaseRemoteConfigConfigNode>(
                                    Firebase::FirebaseRemoteConfigConfigNode::ConfigKey)
                              : nullptr;
        // Without a node there is no key to search for, and the end iterator stands for "no patch"
        // in the check below.
        const auto it =
            node ? service->RemoteConfig().find(node->coreDiffKey) : service->RemoteConfig().end();
        // An empty object means that there was no patch text or that it had no leaves; null means
        // that handling the patch threw.
        nlohmann::json live = nlohmann::json::object();
        if (config && it != service->RemoteConfig().end() && !it->second.empty()) {
            try {
                if (const auto patch = Serialization::Json::GetPropertyTreeFromJson(it->second))
                    LiveLeaves(*patch, *config, "", live);
            } catch (const std::exception&) {
                live = nullptr;
            }
        }
        // Written just when the service exists. Without it "service" is null and this key is
        // absent.
        out["patchLive"] = live;
    } else {
        out["service"] = nullptr;
    }
    return out;
}

// The counters come from the engine class and are filled in first, so they are present even when
// the service is missing and the function returns early.
nlohmann::json DumpPush() {
    const auto r = engine::PushMessagingClass::Snapshot();
    nlohmann::json out = {{"tokenFetches", r.tokenFetches},
                          {"tokenFailures", r.tokenFailures},
                          {"cleared", r.cleared},
                          {"manualRegistrations", r.manualRegistrations},
                          {"messagesSent", r.messagesSent}};
    const auto service = Core::GetService<Firebase::Messaging::AndroidFirebaseMessagingService>();
    if (!service) {
        out["service"] = nullptr;
        return out;
    }
    // The token is masked, so "tokenIsDevices" does the comparison here, on the full strings. The
    // check for an empty token keeps two unset tokens from counting as a match. Processed
    // notifications are given as a count.
    out["service"] = {{"token", Firebase::MaskedValue(service->PushToken())},
                      {"tokenIsDevices", !service->PushToken().empty() &&
                                             service->PushToken() == engine::PushMessagingClass::Token()},
                      {"lastMessageData", service->LastMessageData()},
                      {"processedNotifications", service->ProcessedNotifications().size()},
                      {"messagesRaised", service->MessagesRaised()},
                      {"receiver", service->GameObjectName()}};
    return out;
}

nlohmann::json DumpInApp() {
    const auto r = engine::InAppMessagingClass::Snapshot();
    // The card is null when none is shown. It is asked for separately from the snapshot, which
    // holds the counts and the trigger records.
    const auto card = engine::InAppMessagingClass::ShownCard();
    // An unset data collection choice is written as null, so it stays distinct from false.
    nlohmann::json out = {
        {"initialized", r.initialized},
        {"suppressed", r.suppressed},
        {"dataCollection", r.dataCollection ? nlohmann::json(*r.dataCollection) : nlohmann::json(nullptr)},
        {"triggers", r.triggers},
        {"shown", r.shown},
        {"suppressedTriggers", r.suppressedTriggers},
        {"unmatchedTriggers", r.unmatchedTriggers},
        {"campaignsError", r.campaignsError},
        {"card",
         card ? nlohmann::json{{"trigger", card->trigger}, {"title", card->title}, {"text", card->text}}
              : nlohmann::json(nullptr)}};
    const auto service = Core::GetService<Firebase::InAppMessaging::AndroidFirebaseInAppMessagingService>();
    // The service's last message data can be set against the card and the trigger records above to
    // see whether a message got through.
    out["service"] = service ? nlohmann::json{{"lastMessageData", service->LastMessageData()},
                                              {"messagesRaised", service->MessagesRaised()}}
                             : nlohmann::json(nullptr);
    return out;
}

// Reads the engine class alone, with no service lookup, so this dump has no null part for a
// missing service.
nlohmann::json DumpCrash() {
    const auto r = engine::CrashlyticsClass::Snapshot();
    return {{"collectionEnabled", r.collectionEnabled},
            {"keys", r.keys},
            {"messages", r.messages},
            {"userId", r.userId},
            {"reports", r.reports},
            {"withheld", r.withheld}};
}

// The platform and the controller are reported as plain present or absent flags, while the sign-in
// counters come from the snapshot and do not depend on either.
nlohmann::json DumpGameServices() {
    const auto r = engine::PlayGamesPlatform::Snapshot();
    const engine::PlayGamesPlatform* platform = engine::PlayGamesPlatform::Instance();
    nlohmann::json out = {{"platform", platform != nullptr},
                          {"overlayShown", engine::PlayGamesPlatform::OverlayShown()},
                          {"automaticSignIns", r.automaticSignIns},
                          {"manualSignIns", r.manualSignIns},
                          {"accessRequests", r.accessRequests},
                          {"controller", GameServices::GameServicesController::Instance() != nullptr},
                          {"userLoggedIn", GameServices::GameServicesController::IsUserLoggedIn()}};
    const auto service = Core::GetService<GameServices::AndroidGameServicesService>();
    // The service's own login flag stands beside the controller's "userLoggedIn", so a
    // disagreement between the two is visible.
    out["service"] = service ? nlohmann::json{{"loggedIn", service->IsLoggedIn()},
                                              {"displayName", service->DisplayName()},
                                              {"playerId", service->PlayerID()},
                                              {"successes", service->Successes()},
                                              {"failures", service->Failures()}}
                             : nlohmann::json(nullptr);
    return out;
}

}  // namespace tolvanne::host
