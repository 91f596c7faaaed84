/*
 * Gives scripts the ads and store commands and three JSON dumps of the ads and purchase state.
 * RegisterAdsCommands ties the parts together: a parse function checks a line and fills a
 * ScriptCommand, with the action in text, a kind in key and the name, reason or on/off in value,
 * and the matching run function later acts on it, relying on those checks. A run function returns
 * an empty string on success and otherwise a text for the host to report. The state itself sits
 * behind static calls and scene instances, so nothing is kept here between commands.
 */
#include "app/script/AdsCommands.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "engine/ads/AdsClient.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/store/StoreClient.h"
#include "engine/ui/Button.h"
#include "framework/ads/AdsController.h"
#include "framework/ads/ConfigurableInterstitial.h"
#include "framework/ads/IAPController.h"
#include "framework/ads/IAPRestorePurchasesView.h"
#include "framework/save/SaveLoadProxy.h"

namespace tolvanne::host {

namespace {

// What a feature does for a rewarded video: clears the payout listeners, adds its own and asks.
void ShowRewardedLikeAFeature(const std::string& placement) {
    const AdSpotData spot{0, placement};
    // Checked before the listeners are touched, so a placement without a video leaves them as they
    // were. It is only logged, and the script command still counts as done.
    if (!AdsController::IsRewardedAdAvailable(spot)) {
        engine::Debug::Log("[Host] No rewarded video available at " + placement);
        return;
    }
    // A video that was cancelled never ran its payout listener. Without this call that old
    // listener would still be there and would log its own placement at the next payout.
    AdsController::RemoveAllOnRewardedVideoAdRewardedListeners();
    // The placement is captured by value because the payout comes later, when the reference passed
    // in may no longer be valid.
    AdsController::OnRewardedVideoAdRewarded().Add([placement] {
        AdsController::RemoveAllOnRewardedVideoAdRewardedListeners();
        engine::Debug::Log("[Host] Rewarded video paid out at " + placement);
    });
    AdsController::RequestRewardedAd(spot);
}

// Does nothing when the scene has no object of that name or the object has no SaveLoadProxy; a
// switch is then set without a save being requested here.
void SaveAdsState() {
    if (engine::GameObject* go = engine::GameObject::Find("AdsInitializer"))
        if (auto* save = go->GetComponent<SaveLoadProxy>()) {
            save->RequestLocalSave();
            save->RequestCloudSave();
        }
}

// A state added to the enum needs a case here, or the purchases in the store dump show an empty
// text for it.
const char* StateName(engine::StoreClient::PurchaseState s) {
    switch (s) {
        case engine::StoreClient::PurchaseState::Succeeded:
            return "Succeeded";
        case engine::StoreClient::PurchaseState::Failed:
            return "Failed";
        case engine::StoreClient::PurchaseState::Pending:
            return "Pending";
    }
    return "";
}

}  // namespace

// The fill action and the player's answers go straight to the ads client and need no controller.
// The rewarded and timed actions first check for AdsController and interstitial for
// ConfigurableInterstitial, so a scene without them gives a message instead of a call.
std::string RunAdsCommand(const ScriptCommand& c) {
    using engine::AdsClient;
    const std::string& a = c.text;
    if (a == "fill") {
        // Starts unset and relies on KindFromName to fill it; ParseAds lets through only
        // interstitial, rewarded and banner.
        AdsClient::Kind kind;
        AdsClient::KindFromName(c.key, kind);
        AdsClient::SetFill(kind, c.value == "on");
        return {};
    }
    if (a == "close" || a == "reward" || a == "cancel" || a == "click" || a == "fail") {
        // One client call is made. The last branch can only be "fail", because the condition
        // around it admits no other action; a bare "ads fail" arrives with the default reason that
        // ParseAds put into value.
        const bool done = a == "close"    ? AdsClient::Close()
                          : a == "reward" ? AdsClient::Reward()
                          : a == "cancel" ? AdsClient::Cancel()
                          : a == "click"  ? AdsClient::Click()
                                          : AdsClient::Fail(c.value);
        return done ? std::string() : "no ad is shown";
    }
    if (a == "rewarded") {
        if (!AdsController::instance) return "no ads controller in this scene";
        ShowRewardedLikeAFeature(c.value);
        return {};
    }
    if (a == "interstitial") {
        if (!ConfigurableInterstitial::instance) return "no configurable interstitial in this scene";
        // The empty result only says that the request was made. Whether an ad came up shows in the
        // overlay of "dump ads".
        ConfigurableInterstitial::ShowInterstitialAdIfCan(c.value);
        return {};
    }
    if (a == "timed") {
        if (!AdsController::instance) return "no ads controller in this scene";
        // The placement is set before the timer starts, so the routine never begins with the spot
        // of an earlier command.
        AdsController::SetAdSpotData({0, c.value});
        AdsController::StartTimerRoutine();
        return {};
    }
    if (a == "switch") {
        // ParseAds accepts only interstitial and banner here, so the else branch means banner.
        if (c.key == "interstitial")
            AdsController::SetInterstitialAdsEnabled(c.value == "on");
        else
            AdsController::SetBannerAdsStatus(c.value == "on");
        // Comes after the setter, so the save is requested with the new switch value already in
        // place.
        SaveAdsState();
        return {};
    }
    // Reached only by an action that ParseAds accepts but that has no branch above, so a new
    // action has to be added in both functions.
    return "unknown ads action " + a;
}

// There is no message for an unknown action here: whatever is not buy, restore, approve, cancel or
// pending ends in StoreClient::Fail. A new action therefore needs its own branch as well as a
// place in ParseStore.
std::string RunStoreCommand(const ScriptCommand& c) {
    using engine::StoreClient;
    const std::string& a = c.text;
    if (a == "buy") {
        if (!IAPController::instance) return "no purchase controller in this scene";
        IAPController::Purchase(c.value);
        return {};
    }
    if (a == "restore") {
        if (!IAPController::instance) return "no purchase controller in this scene";
        // The player's way: the restore button, where the scene has one.
        if (engine::Engine* e = engine::Engine::Current())
            for (IAPRestorePurchasesView* view : e->FindObjectsOfType<IAPRestorePurchasesView>())
                if (engine::Button* button = view->mainButton.get()) {
                    // Runs the click listeners directly, with no check here that the button is
                    // visible or enabled. The return keeps the call further down from asking for a
                    // second restore.
                    button->onClick.Invoke();
                    return {};
                }
        // Reached when there is no current engine, no restore view, or no view that has a button.
        IAPController::RestorePurchases();
        return {};
    }
    const bool done = a == "approve"   ? StoreClient::Approve()
                      : a == "cancel"  ? StoreClient::Cancel()
                      : a == "pending" ? StoreClient::Pend()
                                       : StoreClient::Fail(c.value);
    return done ? std::string() : "no purchase is waiting";
}

// The client part and the first fields of the layer come from static calls and are filled in any
// scene. The fields that need a live AdsController are left out without one, and "configurable" is
// then null if its own instance is missing too.
nlohmann::json DumpAds() {
    using engine::AdsClient;
    nlohmann::json client;
    const AdsClient::Overlay& overlay = AdsClient::CurrentOverlay();
    // A default-constructed json is null, so a script reads null when no ad is up. Both branches
    // are written as json because the conditional operator needs a common type.
    client["overlay"] = overlay.shown ? nlohmann::json{{"kind", AdsClient::KindName(overlay.kind)},
                                                       {"placement", overlay.placement},
                                                       {"secondsLeft", overlay.secondsLeft}}
                                      : nlohmann::json();
    // The JSON library turns a braced list into an object when each element is a pair that starts
    // with a string, so this gives {"interstitial":true,...} and not an array of arrays.
    client["fill"] = {{"interstitial", AdsClient::Fill(AdsClient::Kind::Interstitial)},
                      {"rewarded", AdsClient::Fill(AdsClient::Kind::Rewarded)},
                      {"banner", AdsClient::Fill(AdsClient::Kind::Banner)}};
    client["bannerShown"] = AdsClient::BannerShown();
    client["cached"] = AdsClient::CachedPlacements();
    // Made an array explicitly, because a plain json without elements would be dumped as null
    // instead of []. The other lists in the dumps start the same way.
    nlohmann::json requests = nlohmann::json::array();
    for (const auto& r : AdsClient::Requests())
        requests.push_back(
            {{"kind", r.kind}, {"action", r.action}, {"placement", r.placement}, {"outcome", r.outcome}});
    client["requests"] = requests;

    nlohmann::json layer;
    layer["controller"] = static_cast<bool>(AdsController::instance);
    layer["interstitialAdsEnabled"] = AdsController::GetInterstitialAdsStatus();
    layer["bannerAdsEnabled"] = AdsController::GetBannerAdsStatus();
    layer["rewardedGlobalCap"] = AdsController::GetRewardedAdGlobalCap();
    // Copied into an ordered map, so the names come out sorted whatever order the controller's
    // container keeps.
    std::map<std::string, int> caps(AdsController::GetRewardedAdSpotCaps().begin(),
                                    AdsController::GetRewardedAdSpotCaps().end());
    layer["rewardedSpotCaps"] = caps;
    layer["firstRewardTime"] = AdsController::GetFirstRewardTime();
    // These values belong to the instance. Without a controller the five keys are absent, which a
    // script can tell apart from a zero or false.
    if (AdsController* controller = AdsController::instance.get()) {
        layer["interstitialTimeLeft"] = controller->InterstitialTimeLeft();
        layer["countdownRunning"] = controller->CountdownRunning();
        layer["interstitialShownTimestamp"] = controller->InterstitialShownTimestamp();
        layer["wasWatchingInterstitial"] = controller->WasWatchingInterstitial();
        layer["interstitialSpot"] = controller->InterstitialSpotData().placementName;
    }

    nlohmann::json configurable;
    if (ConfigurableInterstitial* ci = ConfigurableInterstitial::instance.get()) {
        configurable["interstitialTime"] = ci->InterstitialTime();
        configurable["currAdName"] = ci->CurrAdName();
        configurable["invokeCountToActive"] =
            std::map<std::string, int>(ci->InvokeCounts().begin(), ci->InvokeCounts().end());
        configurable["invokeTime"] =
            std::map<std::string, std::int64_t>(ci->InvokeTimes().begin(), ci->InvokeTimes().end());
    }
    return {{"client", client}, {"layer", layer}, {"configurable", configurable}};
}

// Products come from the store's catalogue and are joined with their price and ownership by id,
// while purchases, unconfirmed transactions and requests are copied from the client's own lists in
// their order.
nlohmann::json DumpStore() {
    using engine::StoreClient;
    nlohmann::json products = nlohmann::json::array();
    for (const auto& p : StoreClient::Products()) {
        // The lookup can come back empty. The product is still listed then, with an empty price.
        const auto data = StoreClient::GetProduct(p.id);
        products.push_back({{"id", p.id},
                            {"storeId", p.storeId},
                            {"type", static_cast<int>(p.type)},
                            {"price", data ? data->formattedPrice : ""},
                            {"owned", StoreClient::Owns(p.id)}});
    }
    // Each receipt is checked again while the dump is made, against the product id of its own
    // transaction. Only the outcome is written, not the receipt.
    nlohmann::json purchases = nlohmann::json::array();
    for (const auto& t : StoreClient::Purchases())
        purchases.push_back({{"productId", t.productId},
                             {"state", StateName(t.state)},
                             {"restored", t.restored},
                             {"transactionId", t.transactionId},
                             {"receiptVerifies", StoreClient::VerifyReceipt(t.productId, t.receipt)}});
    nlohmann::json unconfirmed = nlohmann::json::array();
    for (const auto& t : StoreClient::Unconfirmed())
        unconfirmed.push_back({{"productId", t.productId},
                               {"transactionId", t.transactionId},
                               {"receiptVerifies", StoreClient::VerifyReceipt(t.productId, t.receipt)}});
    nlohmann::json requests = nlohmann::json::array();
    for (const auto& r : StoreClient::Requests())
        requests.push_back({{"action", r.action}, {"productId", r.productId}, {"outcome", r.outcome}});
    // Dereferenced only when it holds a value; otherwise "waiting" is null, the state in which
    // approve and the other answers report that no purchase is waiting.
    const auto waiting = StoreClient::Waiting();
    return {{"kind", StoreClient::settings().storeKind},
            {"currency", StoreClient::settings().currency},
            {"initialized", StoreClient::IsInitialized()},
            {"waiting", waiting ? nlohmann::json(*waiting) : nlohmann::json()},
            {"products", products},
            {"purchases", purchases},
            {"unconfirmed", unconfirmed},
            {"receiptKey", StoreClient::KeySource()},
            {"requests", requests}};
}

// Records, open confirmations and the queue come from static calls and are dumped even when the
// scene has no controller. The product list is then [], and the restore view is looked up
// separately through the engine.
nlohmann::json DumpIap() {
    nlohmann::json records = nlohmann::json::object();
    for (const auto& [id, list] : IAPController::PurchaseRecords()) {
        // The two arrays run in parallel: the entry at index 1 in both belongs to the second
        // record of that product.
        nlohmann::json times = nlohmann::json::array(), transactions = nlohmann::json::array();
        for (const auto& r : list) {
            times.push_back(r.purchaseTimestamp);
            transactions.push_back(r.transactionID);
        }
        // The count is asked from the controller and not taken from list.size(), so the dump would
        // show it if the two ever differed.
        records[id] = {{"count", IAPController::GetPurchaseCount(id)},
                       {"timestamps", times},
                       {"transactions", transactions}};
    }
    nlohmann::json products = nlohmann::json::array();
    // The tests run from left to right, so productDB is read only on an existing controller. If
    // either is missing, the list stays empty.
    if (IAPController* controller = IAPController::instance.get(); controller && controller->productDB)
        for (const auto& p : controller->productDB->products)
            products.push_back({{"productID", p.productID},
                                {"type", static_cast<int>(p.productType)},
                                {"price", IAPController::GetProductData(p.productID).formattedPrice}});
    // Stays null when there is no engine or no restore view in the scene.
    nlohmann::json view;
    if (engine::Engine* e = engine::Engine::Current())
        for (IAPRestorePurchasesView* v : e->FindObjectsOfType<IAPRestorePurchasesView>()) {
            // A view may lack its label or either graphic: a missing label gives an empty text and
            // a missing graphic counts as inactive.
            view = {{"label", v->buttonLabel ? v->buttonLabel->text() : ""},
                    {"buttonActive", v->buttonActive},
                    {"loading", v->loadingGFX && v->loadingGFX->activeSelf()},
                    {"ended", v->endedGFX && v->endedGFX->activeSelf()}};
            // Only the first view found is described. "store restore" takes the first one that has
            // a button, so with several views the two need not be the same.
            break;
        }
    return {{"controller", static_cast<bool>(IAPController::instance)},
            {"ProductsInitialized", IAPController::ProductsInitialized()},
            {"records", records},
            {"awaitingConfirmation", IAPController::AwaitingConfirmation()},
            {"queued", IAPController::QueuedPurchases()},
            {"products", products},
            {"restoreView", view}};
}

namespace {

// ads fill KIND on|off; ads close|reward|cancel|click; ads fail [REASON]; ads rewarded|interstitial|
// timed NAME; ads switch interstitial|banner on|off.
bool ParseAds(const ScriptLine& in, ScriptCommand& c) {
    // The command word itself is w[0], so the sizes below include it: "ads fill banner off" has
    // four words and gives text "fill", key "banner" and value "off".
    const auto& w = in.words();
    if (w.size() < 2) {
        in.Fail("expected fill, close, reward, cancel, fail, click, rewarded, interstitial, timed or switch");
        return false;
    }
    c.text = w[1];
    const std::string& a = w[1];
    if (a == "fill") {
        // The size is tested first, so w[2] and w[3] are read only when they exist.
        if (w.size() != 4 || (w[2] != "interstitial" && w[2] != "rewarded" && w[2] != "banner") ||
            (w[3] != "on" && w[3] != "off")) {
            in.Fail("expected ads fill interstitial|rewarded|banner on|off");
            return false;
        }
        c.key = w[2];
        c.value = w[3];
    } else if (a == "close" || a == "reward" || a == "cancel" || a == "click") {
        // Extra words are an error and are not ignored: "ads close now" has three words and is
        // refused.
        if (w.size() != 2) {
            in.Fail("expected ads " + a);
            return false;
        }
    } else if (a == "fail") {
        // The reason is optional and may have several words: "ads fail no network" passes on "no
        // network", while "ads fail" alone passes on the default text.
        c.value = w.size() > 2 ? in.Rest(2) : "the ad failed";
    } else if (a == "rewarded" || a == "interstitial" || a == "timed") {
        // The name has to be a single word; with four words the line is refused instead of being
        // cut after the first part of the name.
        if (w.size() != 3) {
            in.Fail("expected ads " + a + " NAME");
            return false;
        }
        c.value = w[2];
    } else if (a == "switch") {
        // Narrower than fill: there is no switch for rewarded ads, so "ads switch rewarded off" is
        // refused.
        if (w.size() != 4 || (w[2] != "interstitial" && w[2] != "banner") ||
            (w[3] != "on" && w[3] != "off")) {
            in.Fail("expected ads switch interstitial|banner on|off");
            return false;
        }
        c.key = w[2];
        c.value = w[3];
    } else {
        in.Fail("unknown ads action '" + a + "'");
        return false;
    }
    return true;
}

// store buy ID; store approve|cancel|pending|restore; store fail REASON.
bool ParseStore(const ScriptLine& in, ScriptCommand& c) {
    const auto& w = in.words();
    if (w.size() < 2) {
        in.Fail("expected buy, approve, cancel, pending, fail or restore");
        return false;
    }
    c.text = w[1];
    const std::string& a = w[1];
    if (a == "buy") {
        if (w.size() != 3) {
            in.Fail("expected store buy ID");
            return false;
        }
        c.value = w[2];
    } else if (a == "fail") {
        // Here the reason is required, unlike in "ads fail": "store fail" has two words and is
        // refused, while "store fail card declined" passes on "card declined".
        if (w.size() < 3) {
            in.Fail("expected store fail REASON");
            return false;
        }
        c.value = in.Rest(2);
    } else if (a == "approve" || a == "cancel" || a == "pending" || a == "restore") {
        if (w.size() != 2) {
            in.Fail("expected store " + a);
            return false;
        }
    } else {
        // Unknown actions have to stop here, because RunStoreCommand would treat them as a failed
        // purchase.
        in.Fail("unknown store action '" + a + "'");
        return false;
    }
    return true;
}

}  // namespace

void RegisterAdsCommands(ScriptRegistry& registry) {
    // What went wrong is only reported: the player's answers may come without an ad or a purchase.
    registry.Add(
        {"ads",
         {R"md(| `ads fill interstitial\|rewarded\|banner on\|off` | the ads client has ads of that kind or not (a show without fill fails) |)md",
          R"md(| `ads close`, `ads reward`, `ads cancel`, `ads click`, `ads fail [REASON]` | what the player does on the shown ad: closes it (a video: cancelled), watches it to the end (a video pays out), clicks it, or the ad fails; one frame |)md",
          R"md(| `ads rewarded PLACEMENT` | what a feature does for a rewarded video: when `IsRewardedAdAvailable`, clears the payout listeners, adds its own (logs "[Host] Rewarded video paid out at PLACEMENT") and `RequestRewardedAd`; one frame |)md",
          R"md(| `ads interstitial NAME` | `ConfigurableInterstitial.ShowInterstitialAdIfCan(NAME)`; one frame |)md",
          R"md(| `ads timed PLACEMENT` | what the orders view does: `SetAdSpotData` and `StartTimerRoutine`; one frame |)md",
          R"md(| `ads switch interstitial\|banner on\|off` | the ads layer's switch (saved with the ads state); one frame |)md"},
         ParseAds,
         [](ScriptHost& host, const ScriptCommand& c) {
             // As an argument, the action is complete before ReportAndFrame starts, so a frame run
             // there already sees its effect.
             host.ReportAndFrame(c, RunAdsCommand(c));
             return true;
         },
         nullptr});
    registry.Add(
        {"store",
         {R"md(| `store buy ID` | `IAPController.Purchase(ID)`: the store's purchase then waits for the answer; one frame |)md",
          R"md(| `store approve`, `store cancel`, `store pending`, `store fail REASON` | the player's answer to the waiting purchase (pending keeps it waiting); one frame |)md",
          R"md(| `store restore` | a click on the developer panel's restore button (`IAPController.RestorePurchases` without one, as in a player's build); one frame |)md"},
         ParseStore,
         [](ScriptHost& host, const ScriptCommand& c) {
             // A result such as "no purchase is waiting" does not end the script. Returning false
             // would make HeadlessHost::Run stop and the headless process exit with 1.
             host.ReportAndFrame(c, RunStoreCommand(c));
             return true;
         },
         nullptr});
    // The help text spells out the JSON by hand, so a key added to or renamed in DumpAds has to be
    // changed here as well. The same goes for the two dumps below.
    registry.AddDump(
        "dump ads", "ads", [](ScriptHost&) { return DumpAds(); },
        {R"md(| `dump ads` | `{"ads":{"client":{"overlay":{"kind","placement","secondsLeft"}\|null,"fill":{"interstitial","rewarded","banner"},"bannerShown","cached":[placements, "" for any],"requests":[{"kind","action","placement","outcome"}]},"layer":{"controller","interstitialAdsEnabled","bannerAdsEnabled","rewardedGlobalCap","rewardedSpotCaps":{name: left},"firstRewardTime" (the cap window's start),"interstitialTimeLeft","countdownRunning","interstitialShownTimestamp","wasWatchingInterstitial","interstitialSpot"},"configurable":{"interstitialTime","currAdName","invokeCountToActive":{...},"invokeTime":{...}}}}`: the ads client, the ads layer and the configurable interstitials |)md"});
    registry.AddDump(
        "dump store", "store", [](ScriptHost&) { return DumpStore(); },
        {R"md(| `dump store` | `{"store":{"kind","currency","initialized","waiting","products":[{"id","storeId","type","price","owned"}],"purchases":[{"productId","state","restored","transactionId","receiptVerifies"}],"unconfirmed":[{"productId","transactionId","receiptVerifies"}],"receiptKey","requests":[{"action","productId","outcome"}]}}`: `owned` only through a purchase whose receipt verifies; `unconfirmed` the approved transactions the game has not confirmed yet (each product initialization delivers them again, a `deliver` request each; a confirmation is a `finish` request); `receiptKey` where the key in use came from (`setting`, `data folder`, `this run`, empty before one was needed) |)md"});
    registry.AddDump(
        "dump iap", "iap", [](ScriptHost&) { return DumpIap(); },
        {R"md(| `dump iap` | `{"iap":{"controller","ProductsInitialized","records":{id:{"count","timestamps","transactions"}},"awaitingConfirmation":[transaction ids],"queued","products":[{"productID","type","price"}],"restoreView":{"label","buttonActive","loading","ended"}}}`: `transactions` the store's id of each record (empty for records of before the ids), `awaitingConfirmation` the grants of this run the store has not been told of (told once a stored cloud save holds them), `queued` the purchases heard before the record was read |)md"});
}

}  // namespace tolvanne::host
