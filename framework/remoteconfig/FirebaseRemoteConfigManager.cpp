/*
 * Fetches the remote configuration through a service looked up at run time and serves its values
 * by key. Initialize starts FetchRoutine, which waits for the Playfab login, requests a fetch in
 * each polling pass and finally copies the service's map into configData. GetValueForKey answers
 * from that copy, and only once initialized is set, so callers must wait for onSuccess. The
 * service's failure event reaches OnLoadingFailed, which raises fetchFailed_ to end the polling
 * early. Separately, Awake settles the first-session timestamp that GetRetentionDay counts from.
 */
#include "framework/remoteconfig/FirebaseRemoteConfigManager.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "framework/save/PlayfabManager.h"
#include "framework/time/UnifiedTime.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

using engine::Debug;

// PanicLoad copies these into a std::map, which sorts them and merges duplicates, so the order
// here does not reach configData. Lookups are exact and case-sensitive.
const std::vector<std::string> FirebaseRemoteConfigManager::PanicKeys = {"AdsConfig",
                                                                         "AdsInterstitialConfig",
                                                                         "AssetBundleSettings",
                                                                         "BubbleConfig",
                                                                         "BuildingCustomization",
                                                                         "CustomEventPopupConfig",
                                                                         "DailyChallenge",
                                                                         "DailyGoodiesConfig",
                                                                         "DevToolsConfig",
                                                                         "FlashSaleConfig",
                                                                         "GeneralGameplaySettings",
                                                                         "GiftLadderConfig",
                                                                         "IAPConfig",
                                                                         "LeaderboardConfig",
                                                                         "LocalNotificationsConfig",
                                                                         "LuckyWheelConfig",
                                                                         "MergeFeverConfig",
                                                                         "OfferSaleConfig",
                                                                         "PiggyBankConfig",
                                                                         "PopupConfig",
                                                                         "RateUsConfig",
                                                                         "RVBadgeConfig",
                                                                         "SaleOffersConfig",
                                                                         "TamagotchiConfig",
                                                                         "test_bv_tv",
                                                                         "TESTER_GUI_ON"};

namespace {

// Standard Base64 with padding; text that is not Base64 gives empty.
std::string DecodeBase64(const std::string& text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    // The low "bits" bits of buffer are still waiting to be written; at most 12 matter at once, so
    // older bits need no masking. For "TWE=": T (19) and W (22) give 1238 with 12 bits, 1238 >> 4
    // is 77, 'M'; E (4) makes 10 bits, and the next byte is 97, 'a'. The '=' then stops the loop
    // and the 2 spare bits are dropped.
    int bits = 0, buffer = 0;
    for (char c : text) {
        if (c == '=') break;
        const int v = value(c);
        // One foreign character, even a line break, discards the bytes decoded so far.
        if (v < 0) return {};
        buffer = (buffer << 6) | v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// Saturates instead of wrapping: 2147483648 becomes 2147483647, not a negative number.
std::int32_t ToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

const char* Flag(bool b) {
    return b ? "True" : "False";
}

}  // namespace

// initialized is tested first, so a provider that already has values still reports Initialized
// while a later fetch is running.
FirebaseRemoteConfigManager::State FirebaseRemoteConfigManager::state() const {
    if (initialized) return State::Initialized;
    return fetching_ ? State::Fetching : State::NotInitialized;
}

void FirebaseRemoteConfigManager::Awake() {
    // The timestamp may arrive after this component is gone, so the callback holds a Ref and
    // checks it rather than capturing the bare pointer.
    engine::Ref<FirebaseRemoteConfigManager> self(this);
    UnifiedTimeController::GetCurrentTimestampAsync([self](std::int64_t now) {
        FirebaseRemoteConfigManager* m = self.get();
        if (!m) return;
        m->currentTimeStampInt = ToInt32(now);
        if (engine::PlayerPrefs::HasKey(FIRST_SESSION_TIMESTAMP_KEY)) {
            m->firstSessionTimestampInt = engine::PlayerPrefs::GetInt(FIRST_SESSION_TIMESTAMP_KEY);
        } else {
            // With no stored key this counts as the first session. The value is written once and
            // read back on later runs; it must be set before GetRetentionDay is called below.
            m->firstSessionTimestampInt = m->currentTimeStampInt;
            engine::PlayerPrefs::SetInt(FIRST_SESSION_TIMESTAMP_KEY, m->firstSessionTimestampInt);
        }
        if (!engine::Resources::LoadText(BUILD_FILE_NAME)) Debug::LogError("Couldn't load build info file!");
        if (RemoteConfigServices::setUserProperty) {
            RemoteConfigServices::setUserProperty("is_spender", "false");
            RemoteConfigServices::setUserProperty("retention_day", std::to_string(m->GetRetentionDay()));
        }
    });
}

std::optional<FirebaseRemoteConfigManager::Summary> FirebaseRemoteConfigManager::LastGone;

FirebaseRemoteConfigManager::Summary FirebaseRemoteConfigManager::Summarize() const {
    Summary s;
    s.state = state();
    s.fetchCounter = fetchCounter;
    s.fetchRequests = fetchRequests;
    if (configData)
        for (const auto& [key, value] : *configData) s.keys.push_back(key);
    return s;
}

// Dropping the listener keeps the service from holding a handler for a dead component. The summary
// is copied into a static because the members go with this object.
void FirebaseRemoteConfigManager::OnDestroy() {
    Unsubscribe();
    LastGone = Summarize();
}

void FirebaseRemoteConfigManager::Initialize(std::function<void()> onSuccess,
                                             std::function<void()> onFailure) {
    StartRoutine(FetchRoutine(std::move(onSuccess), std::move(onFailure)));
}

engine::Routine FirebaseRemoteConfigManager::FetchRoutine(std::function<void()> onSuccess,
                                                          std::function<void()> onFailure) {
    // fetching_ also tells OnLoadingFailed that a routine is waiting. fetchFailed_ is cleared so
    // that a failure from an earlier run cannot end this one.
    fetching_ = true;
    fetchFailed_ = false;
    service_ = RemoteConfigServices::find ? RemoteConfigServices::find() : nullptr;
    // Comes before the null check, so even a missing service is reported no earlier than the next
    // frame, not from within the caller's Initialize.
    co_await engine::Wait::NextFrame{};
    if (!service_) {
        Debug::LogError("[FirebaseRC::Core] Critical! Couldn't find FirebaseRemoteConfigService!");
        fetching_ = false;
        if (onFailure) onFailure();
        co_return;
    }
    if (!service_->IsInitialized()) service_->Initialize();
    Debug::Log("[FirebaseRC::Playfab] Initalizing playfab...");
    // Passes of this wait do not use up fetchCounter; the try limit covers only the fetch loop
    // below.
    while (!PlayfabManager::Initialized()) {
        Debug::LogWarning("[FirebaseRC::Playfab] Playfab not initalized...");
        co_await engine::Wait::Realtime(FETCH_TRY_INTERVAL);
    }
    Debug::Log("[FirebaseRC::Playfab] Playfab done!");
    Debug::Log("[FirebaseRC] Trying to fetch config...");
    bool unavailable = false;
    // If the service is already loaded the loop is skipped: no request is made and no listener is
    // added.
    while (!(service_->IsRemoteConfigInitialized() && service_->IsRemoteConfigLoaded())) {
        Debug::LogWarning(std::string("[FirebaseRC::Core] Inited: ") +
                          Flag(service_->IsRemoteConfigInitialized()) + "," +
                          "Loaded: " + Flag(service_->IsRemoteConfigLoaded()) + "...");
        // From 30, the first pass leaves 29 and the thirtieth leaves 0, so a first run makes at
        // most 30 requests with 29 waits between them.
        --fetchCounter;
        // Subscribed before the request, so a failure raised during FetchRemoteConfig itself is
        // caught. The token check keeps repeated passes from adding a second handler.
        if (!failedToken_)
            failedToken_ = service_->AddRemoteConfigLoadingFailed(
                [self = engine::Ref<FirebaseRemoteConfigManager>(this)] {
                    if (FirebaseRemoteConfigManager* m = self.get()) m->OnLoadingFailed();
                });
        ++fetchRequests;
        service_->FetchRemoteConfig();
        // The last request is not waited for. The counter stays at 0, so another Initialize takes
        // it to -1 and uses the branch below, which ends in success instead of failure.
        if (fetchCounter == 0) {
            Debug::LogError("[FirebaseRC::Core] Fetch try ({}) limit exceeded!");
            fetching_ = false;
            if (onFailure) onFailure();
            co_return;
        }
        if (fetchCounter < 0) {
            // Nothing awaited: whatever the service holds now is taken.
            unavailable = !(service_->IsRemoteConfigInitialized() && service_->IsRemoteConfigLoaded());
            break;
        }
        co_await engine::Wait::Realtime(FETCH_TRY_INTERVAL);
        // Read only after the wait, since the handler sets it while the routine is suspended or
        // during the request.
        if (fetchFailed_) {
            // Another try would fail the same way (a malformed source, no network): go on with
            // what the service holds.
            unavailable = !(service_->IsRemoteConfigInitialized() && service_->IsRemoteConfigLoaded());
            break;
        }
    }
    // Taken even when unavailable is set. The map may then be empty; lookups find nothing, yet the
    // start-up still continues through onSuccess.
    configData = service_->RemoteConfig();
    if (unavailable)
        Debug::LogError("[FirebaseRC::Core] Remote values are unavailable: the edited configuration is used");
    else
        Debug::Log("[FirebaseRC::Core] Fetched!");
    initialized = true;
    // A later run that finds the service not loaded goes to -2, makes one request and takes the
    // current values without waiting.
    fetchCounter = -1;
    fetching_ = false;
    // Called last, when initialized and configData are set, because the callback may read values
    // at once, as RemoteConfigController::Apply does.
    if (onSuccess) onSuccess();
}

void FirebaseRemoteConfigManager::OnLoadingFailed() {
    // Reloading the loading scene would fetch again and fail again, every two seconds for ever.
    Unsubscribe();
    if (fetching_) {
        Debug::LogError("[FirebaseRC] Refetch failed. Starting with the values held so far");
        fetchFailed_ = true;
    } else {
        Debug::LogError("[FirebaseRC] Refetch failed. The values taken stay");
    }
}

// Clearing the token makes a second call harmless and lets FetchRoutine subscribe again on its
// next pass.
void FirebaseRemoteConfigManager::Unsubscribe() {
    if (service_ && failedToken_) service_->RemoveRemoteConfigLoadingFailed(failedToken_);
    failedToken_ = {};
}

std::optional<std::string> FirebaseRemoteConfigManager::GetValueForKey(const std::string& key) {
    if (!initialized || !configData) {
        Debug::LogError("[FirebaseRC] Trying to access firebase config manager before it is initialized!");
        return std::nullopt;
    }
    // all_of is true for an empty range, so this catches both "" and "  ". The unsigned char
    // parameter matters because isspace is undefined for negative values. A key with outer spaces
    // passes and is looked up untrimmed.
    if (std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isspace(c); })) {
        Debug::LogWarning("[FirebaseRC] Trying to get a value for empty key! Returning null.");
        return std::nullopt;
    }
    const auto it = configData->find(key);
    if (it == configData->end()) {
        Debug::Log("[FirebaseRC] Config value for key " + key + " not found!");
        return std::nullopt;
    }
    Debug::Log("[FirebaseRC] Config value for key " + key + " is " + it->second);
    return it->second;
}

// Uses the assigned time source when there is one, else the global clock. firstSessionTimestampInt
// is 0 until the callback in Awake has run, so earlier calls count from 0.
std::int32_t FirebaseRemoteConfigManager::GetRetentionDay() const {
    const std::int64_t now =
        time ? time->GetCurrentTimestamp() : UnifiedTimeController::GetCurrentTimestamp();
    return UnifiedTimeController::GetDaysDiff(firstSessionTimestampInt, now);
}

// Touches neither the service nor the fetch counters. It replaces configData whole, so values
// fetched before are lost, and keys outside PanicKeys are then reported as not found.
void FirebaseRemoteConfigManager::PanicLoad(std::function<void()> onSuccess) {
    Debug::LogError("[FirebaseRC::Panic] Panic load!");
    std::map<std::string, std::string> stored;
    for (const auto& key : PanicKeys) stored[key] = "";
    configData = stored;
    Debug::LogError("[FirebaseRC::Panic] Panic load: after decoding!");
    std::map<std::string, std::string> decoded;
    for (const auto& [key, value] : stored)
        decoded[key] = value.empty() ? std::string() : DecodeBase64(value);
    configData = std::move(decoded);
    initialized = true;
    if (onSuccess) onSuccess();
}

}  // namespace tolvanne
