#include "app/script/AdsCommands.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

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
    if (!AdsController::IsRewardedAdAvailable(spot)) {
        engine::Debug::Log("[Host] No rewarded video available at " + placement);
        return;
    }
    AdsController::RemoveAllOnRewardedVideoAdRewardedListeners();
    AdsController::OnRewardedVideoAdRewarded().Add([placement] {
        AdsController::RemoveAllOnRewardedVideoAdRewardedListeners();
        engine::Debug::Log("[Host] Rewarded video paid out at " + placement);
    });
    AdsController::RequestRewardedAd(spot);
}

void SaveAdsState() {
    if (engine::GameObject* go = engine::GameObject::Find("AdsInitializer"))
        if (auto* save = go->GetComponent<SaveLoadProxy>()) {
            save->RequestLocalSave();
            save->RequestCloudSave();
        }
}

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

std::string RunAdsCommand(const ScriptCommand& c) {
    using engine::AdsClient;
    const std::string& a = c.text;
    if (a == "fill") {
        AdsClient::Kind kind;
        AdsClient::KindFromName(c.key, kind);
        AdsClient::SetFill(kind, c.value == "on");
        return {};
    }
    if (a == "close" || a == "reward" || a == "cancel" || a == "click" || a == "fail") {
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
        ConfigurableInterstitial::ShowInterstitialAdIfCan(c.value);
        return {};
    }
    if (a == "timed") {
        if (!AdsController::instance) return "no ads controller in this scene";
        AdsController::SetAdSpotData({0, c.value});
        AdsController::StartTimerRoutine();
        return {};
    }
    if (a == "switch") {
        if (c.key == "interstitial")
            AdsController::SetInterstitialAdsEnabled(c.value == "on");
        else
            AdsController::SetBannerAdsStatus(c.value == "on");
        SaveAdsState();
        return {};
    }
    return "unknown ads action " + a;
}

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
                    button->onClick.Invoke();
                    return {};
                }
        IAPController::RestorePurchases();
        return {};
    }
    const bool done = a == "approve"   ? StoreClient::Approve()
                      : a == "cancel"  ? StoreClient::Cancel()
                      : a == "pending" ? StoreClient::Pend()
                                       : StoreClient::Fail(c.value);
    return done ? std::string() : "no purchase is waiting";
}

nlohmann::json DumpAds() {
    using engine::AdsClient;
    nlohmann::json client;
    const AdsClient::Overlay& overlay = AdsClient::CurrentOverlay();
    client["overlay"] = overlay.shown ? nlohmann::json{{"kind", AdsClient::KindName(overlay.kind)},
                                                       {"placement", overlay.placement},
                                                       {"secondsLeft", overlay.secondsLeft}}
                                      : nlohmann::json();
    client["fill"] = {{"interstitial", AdsClient::Fill(AdsClient::Kind::Interstitial)},
                      {"rewarded", AdsClient::Fill(AdsClient::Kind::Rewarded)},
                      {"banner", AdsClient::Fill(AdsClient::Kind::Banner)}};
    client["bannerShown"] = AdsClient::BannerShown();
    client["cached"] = AdsClient::CachedPlacements();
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
    std::map<std::string, int> caps(AdsController::GetRewardedAdSpotCaps().begin(),
                                    AdsController::GetRewardedAdSpotCaps().end());
    layer["rewardedSpotCaps"] = caps;
    layer["firstRewardTime"] = AdsController::GetFirstRewardTime();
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

nlohmann::json DumpStore() {
    using engine::StoreClient;
    nlohmann::json products = nlohmann::json::array();
    for (const auto& p : StoreClient::Products()) {
        const auto data = StoreClient::GetProduct(p.id);
        products.push_back({{"id", p.id},
                            {"storeId", p.storeId},
                            {"type", static_cast<int>(p.type)},
                            {"price", data ? data->formattedPrice : ""},
                            {"owned", StoreClient::Owns(p.id)}});
    }
    nlohmann::json purchases = nlohmann::json::array();
    for (const auto& t : StoreClient::Purchases())
        purchases.push_back({{"productId", t.productId},
                             {"state", StateName(t.state)},
                             {"restored", t.restored},
                             {"transactionId", t.transactionId},
                             {"receiptVerifies", StoreClient::VerifyReceipt(t.productId, t.receipt)}});
    nlohmann::json requests = nlohmann::json::array();
    for (const auto& r : StoreClient::Requests())
        requests.push_back({{"action", r.action}, {"productId", r.productId}, {"outcome", r.outcome}});
    const auto waiting = StoreClient::Waiting();
    return {{"kind", StoreClient::settings().storeKind},
            {"currency", StoreClient::settings().currency},
            {"initialized", StoreClient::IsInitialized()},
            {"waiting", waiting ? nlohmann::json(*waiting) : nlohmann::json()},
            {"products", products},
            {"purchases", purchases},
            {"requests", requests}};
}

nlohmann::json DumpIap() {
    nlohmann::json records = nlohmann::json::object();
    for (const auto& [id, list] : IAPController::PurchaseRecords()) {
        nlohmann::json times = nlohmann::json::array();
        for (const auto& r : list) times.push_back(r.purchaseTimestamp);
        records[id] = {{"count", IAPController::GetPurchaseCount(id)}, {"timestamps", times}};
    }
    nlohmann::json products = nlohmann::json::array();
    if (IAPController* controller = IAPController::instance.get(); controller && controller->productDB)
        for (const auto& p : controller->productDB->products)
            products.push_back({{"productID", p.productID},
                                {"type", static_cast<int>(p.productType)},
                                {"price", IAPController::GetProductData(p.productID).formattedPrice}});
    nlohmann::json view;
    if (engine::Engine* e = engine::Engine::Current())
        for (IAPRestorePurchasesView* v : e->FindObjectsOfType<IAPRestorePurchasesView>()) {
            view = {{"label", v->buttonLabel ? v->buttonLabel->text() : ""},
                    {"buttonActive", v->buttonActive},
                    {"loading", v->loadingGFX && v->loadingGFX->activeSelf()},
                    {"ended", v->endedGFX && v->endedGFX->activeSelf()}};
            break;
        }
    return {{"controller", static_cast<bool>(IAPController::instance)},
            {"ProductsInitialized", IAPController::ProductsInitialized()},
            {"records", records},
            {"products", products},
            {"restoreView", view}};
}

}  // namespace tolvanne::host
