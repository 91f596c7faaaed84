/*
 * Builds the objects of the ads and purchase layers and wires them together. Install sets the
 * factories that supply the SDK adapters, and GameScene then makes the controllers, each on an
 * object of its own. The ads proxy made in the first block is handed to the state module and the
 * interstitials, and the purchase proxy ends up in the restore button, so the blocks have to stay
 * in this order.
 */
#include "game/scenes/AdsBuild.h"

#include <memory>

#include "board/economy/ExperienceProxy.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsController.h"
#include "framework/ads/AdsProxy.h"
#include "framework/ads/ConfigurableInterstitial.h"
#include "framework/ads/IAPController.h"
#include "framework/ads/IAPProxy.h"
#include "framework/ads/IAPRestorePurchasesView.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/time/UnifiedTime.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"
#include "game/scenes/SceneBuild.h"
#include "meta/MetaMapProxy.h"
#include "sdk/adapters/ZKSDKAdsProvider.h"
#include "sdk/adapters/ZKSDKIAPManager.h"
#include "shop/AdsInitializer.h"
#include "shop/IAPShopConfig.h"

namespace tolvanne {

namespace {

// Components whose editor fields must be in place before they wake: built on an inactive object.
template <class Build>
engine::GameObject* Inactive(const char* name, Build build) {
    // The object is switched off before build adds anything and switched on only after build
    // returns. build runs inside this call, so lambdas passed in may capture the caller's locals
    // by reference.
    auto* go = engine::GameObject::Create(name);
    go->SetActive(false);
    build(go);
    go->SetActive(true);
    return go;
}

void RestoreButton(engine::GameObject* panel, IAPProxy* iap) {
    auto* node = SceneBuild::Node(panel, "IAPRestorePurchases", {0.6f, 0.0f}, {1.0f, 1.0f});
    SceneBuild::Panel(node, engine::Color{0.25f, 0.45f, 0.75f, 1});
    auto* button = node->AddComponent<engine::Button>();
    auto* label = SceneBuild::Label(SceneBuild::Node(node, "Label"), "", 26, engine::Color::white(),
                                    engine::TextAnchor::MiddleCenter);
    // Loading takes the left 12% of the button and Ended the right 12%, so the two markers never
    // overlap.
    auto* loading = SceneBuild::Node(node, "Loading", {0.0f, 0.0f}, {0.12f, 1.0f});
    SceneBuild::Panel(loading, engine::Color{1, 1, 1, 0.6f});
    auto* ended = SceneBuild::Node(node, "Ended", {0.88f, 0.0f}, {1.0f, 1.0f});
    SceneBuild::Panel(ended, engine::Color{0.3f, 0.8f, 0.4f, 1});
    auto* view = node->AddComponent<IAPRestorePurchasesView>();
    view->mainButton = button;
    view->buttonLabel = label;
    view->loadingGFX = loading;
    view->endedGFX = ended;
    view->iapProxy = iap;
    view->localizationProxy = node->AddComponent<LocalizationProxy>();
}

}  // namespace

void AdsBuild::Install() {
    // Every call makes a new adapter, so the ads controller and the interstitials don't share a
    // provider object.
    AdsController::providerFactory = [] { return std::make_shared<ZKSDKAdsProvider>(); };
    ConfigurableInterstitial::providerFactory = [] { return std::make_shared<ZKSDKAdsProvider>(); };
    IAPController::providerFactory = [] { return std::make_unique<ZKSDKIAPManager>(); };
}

void AdsBuild::GameScene(engine::GameObject* developerPanel, UnifiedTime* time) {
    // Filled by the first block, which has finished by the time Inactive returns. The later blocks
    // read it, so none of them may move above it.
    AdsProxy* ads = nullptr;
    Inactive("AdsController", [&](engine::GameObject* go) {
        auto* controller = go->AddComponent<AdsController>();
        controller->config = GameAssets::Ads();
        auto* metaMap = go->AddComponent<MetaMapProxy>();
        // This callback outlives the block, so it holds a Ref of its own instead of a captured
        // local. It gives 0 quests when the Ref is empty.
        controller->metaMapProxy = [metaMap = engine::Ref<MetaMapProxy>(metaMap)] {
            return metaMap ? metaMap->GetTotalQuestCompletedCount() : 0;
        };
        controller->unifiedTime = time;
        ads = go->AddComponent<AdsProxy>();
        ads->prepareInterstitialOnAwake = true;
        ads->prepareNextInterstitialAfterPreviousFinishes = true;
        // The banner status is asked of the shop config at each call, not stored here at build
        // time.
        ads->iapShopConfig = [] { return GameAssets::IAPShop()->GetNoAdsBannerStatus(); };
    });
    Inactive("AdsInitializer", [&](engine::GameObject* go) {
        auto* initializer = go->AddComponent<AdsInitializer>();
        initializer->adsProxy = ads;
        initializer->adsConfig = GameAssets::Ads();
        // The name has to match the save table exactly, or Attach logs an error and returns null.
        // "AdsInitializer" has one row there, so its proxy gets cloud id 151 and priority 20, and
        // no local id is set.
        initializer->saveLoadProxy = GameSaveModules::Attach(go, "AdsInitializer");
    });
    Inactive("ConfigurableInterstitial", [&](engine::GameObject* go) {
        auto* interstitials = go->AddComponent<ConfigurableInterstitial>();
        interstitials->config = GameAssets::AdsInterstitials();
        auto* experience = go->AddComponent<ExperienceProxy>();
        interstitials->experienceProxy = [experience = engine::Ref<ExperienceProxy>(experience)] {
            return experience ? experience->GetLevel() : 0;
        };
        interstitials->adsProxy = ads;
    });
    IAPProxy* iap = nullptr;
    Inactive("IAPController", [&](engine::GameObject* go) {
        auto* controller = go->AddComponent<IAPController>();
        controller->productDB = GameAssets::IAPProducts();
        controller->unifiedTime = time;
        controller->saveLoadProxy = GameSaveModules::Attach(go, "IAPController");
        iap = go->AddComponent<IAPProxy>();
        iap->controller = controller;
    });
    // Comes last because the button needs the purchase proxy from the block above. Without a
    // developer panel the button is left out and the rest is still built.
    if (developerPanel) RestoreButton(developerPanel, iap);
}

}  // namespace tolvanne
