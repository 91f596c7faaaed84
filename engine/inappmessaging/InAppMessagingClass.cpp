/*
 * Answers the static calls of the in-app messaging class from a campaigns file and keeps what
 * happened in one shared state behind a mutex. A trigger is recorded, then checked for
 * initialisation, looked up in the file, and only then checked for suppression. A match that gets
 * through becomes the current card and is sent to the game object as JSON. Host code reads the
 * outcome with Snapshot and ShownCard.
 */
#include "engine/inappmessaging/InAppMessagingClass.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/diag/Debug.h"
#include "engine/native/NativeBridge.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

// The mutex guards the other three fields. It is not recursive, so nothing that runs while it is
// held may call a locking method of this class.
struct Shared {
    std::mutex mutex;
    InAppMessagingClass::Record record;
    std::string file;
    std::optional<InAppMessagingClass::Campaign> card;
};

Shared& S() {
    static Shared s;
    return s;
}

// Caller holds the lock.
std::vector<InAppMessagingClass::Campaign> ReadCampaigns(std::string& error) {
    // The file is read afresh on each call, so edits to it count from the next trigger on.
    const std::string file =
        S().file.empty() ? (Application::dataPath().empty() ? std::string(".") : Application::dataPath()) +
                               "/InAppMessaging/campaigns.json"
                         : S().file;
    std::ifstream in(file);
    // A missing file means no campaigns and is not an error.
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a syntax error gives a discarded value, which the next check turns into
    // the error text.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("campaigns") || !j["campaigns"].is_array()) {
        error = "In-app campaigns file " + file + " is malformed";
        return {};
    }
    std::vector<InAppMessagingClass::Campaign> out;
    for (const auto& c : j["campaigns"]) {
        // An entry without a text trigger is passed over and the rest still load.
        if (!c.is_object() || !c.contains("trigger") || !c["trigger"].is_string()) continue;
        InAppMessagingClass::Campaign campaign;
        campaign.trigger = c["trigger"].get<std::string>();
        campaign.title = c.value("title", "");
        campaign.text = c.value("text", "");
        // Values that are not strings are kept as their JSON text, so 5 becomes "5" and true
        // becomes "true".
        if (c.contains("data") && c["data"].is_object())
            for (const auto& [k, v] : c["data"].items())
                campaign.data[k] = v.is_string() ? v.get<std::string>() : v.dump();
        out.push_back(std::move(campaign));
    }
    return out;
}

// Null unless there is exactly one argument and it is a bool; such a call then falls through to
// the base class.
const bool* Flag(const JavaArgs& args) {
    return args.size() == 1 ? std::get_if<bool>(&args[0]) : nullptr;
}

}  // namespace

JavaValue InAppMessagingClass::GetStatic(const std::string& fieldName) {
    if (fieldName == "ORVANE_GAME_OBJECT") return std::string(GameObjectName);
    return NativeClass::GetStatic(fieldName);
}

JavaValue InAppMessagingClass::CallStatic(const std::string& methodName, const JavaArgs& args) {
    std::lock_guard lock(S().mutex);
    if (methodName == "initialize" && args.empty()) {
        S().record.initialized = true;
        return std::monostate{};
    }
    if (methodName == "setMessagesSuppressed" && Flag(args)) {
        S().record.suppressed = *Flag(args);
        return std::monostate{};
    }
    if (methodName == "setAutomaticDataCollectionEnabled" && Flag(args)) {
        S().record.dataCollection = *Flag(args);
        return std::monostate{};
    }
    if (methodName == "triggerEvent" && args.size() == 1 && std::holds_alternative<std::string>(args[0])) {
        const std::string& name = std::get<std::string>(args[0]);
        // Recorded before the check below, so a trigger refused with an exception still shows up
        // in the record.
        S().record.triggers.push_back(name);
        if (!S().record.initialized) throw JavaException("java.lang.IllegalStateException: not initialized");
        std::string error;
        const auto campaigns = ReadCampaigns(error);
        if (!error.empty()) {
            // Logged for the first error only; the stored text then keeps later triggers from
            // repeating the warning until Reset.
            if (S().record.campaignsError.empty()) Debug::LogWarning(error);
            S().record.campaignsError = error;
        }
        // The loop runs to the end, so the last campaign with this trigger wins. The pointer is
        // good only while campaigns lives.
        const Campaign* match = nullptr;
        for (const auto& c : campaigns)
            if (c.trigger == name) match = &c;
        if (!match) {
            ++S().record.unmatchedTriggers;
            return std::monostate{};
        }
        if (S().record.suppressed) {
            ++S().record.suppressedTriggers;
            return std::monostate{};
        }
        ++S().record.shown;
        // A copy, since campaigns ends with this call; it replaces a card that was not dismissed
        // yet.
        S().card = *match;
        NativeBridge::SendMessage(GameObjectName, "OnMessageReceived", nlohmann::json(match->data).dump());
        return std::monostate{};
    }
    return NativeClass::CallStatic(methodName, args);
}

void InAppMessagingClass::SetCampaignsFile(std::string path) {
    std::lock_guard lock(S().mutex);
    S().file = std::move(path);
}

void InAppMessagingClass::SendMessage(const std::map<std::string, std::string>& data) {
    // Goes straight to the bridge: initialisation and suppression are not checked, and the
    // counters and the card stay as they are.
    NativeBridge::SendMessage(GameObjectName, "OnMessageReceived", nlohmann::json(data).dump());
}

std::optional<InAppMessagingClass::Campaign> InAppMessagingClass::ShownCard() {
    std::lock_guard lock(S().mutex);
    return S().card;
}

bool InAppMessagingClass::DismissCard() {
    std::lock_guard lock(S().mutex);
    return std::exchange(S().card, std::nullopt).has_value();
}

InAppMessagingClass::Record InAppMessagingClass::Snapshot() {
    std::lock_guard lock(S().mutex);
    return S().record;
}

std::vector<InAppMessagingClass::Campaign> InAppMessagingClass::Campaigns(std::string* error) {
    std::lock_guard lock(S().mutex);
    std::string e;
    auto out = ReadCampaigns(e);
    // Written on success too, as an empty text, so an old error does not linger in the caller's
    // string.
    if (error) *error = e;
    return out;
}

void InAppMessagingClass::Reset() {
    std::lock_guard lock(S().mutex);
    S().record = Record{};
    S().file.clear();
    S().card.reset();
}

}  // namespace engine
