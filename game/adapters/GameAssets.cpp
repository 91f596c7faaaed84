/*
 * Hands out the current engine's configuration assets, creating each on its first request and
 * finding it again afterwards. All getters end in one template that looks the type up, creates it
 * if absent and runs a fill step; what differs is whether that step calls LoadEditorState, calls
 * Load, or also links another asset. Nothing is cached here, so a different current engine gets
 * assets of its own. The list for remote configuration is built from the same getters, so asking
 * for it also creates and fills whatever is missing.
 */
#include "game/adapters/GameAssets.h"

#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/core/Engine.h"
#include "events/CustomEventPopupConfig.h"
#include "framework/ads/AdsConfig.h"
#include "framework/ads/AdsInterstitialConfig.h"
#include "framework/ads/IAPProductDatabase.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/notifications/LocalNotificationsConfig.h"
#include "framework/presentation/rateus/RateUsConfig.h"
#include "framework/presentation/sound/SFXSettings.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"
#include "framework/services/AssetBundleListConfig.h"
#include "meta/BuildingCustomizationConfig.h"
#include "shell/effects/FloatingTextSettings.h"
#include "shell/orders/TasksDatabase.h"
#include "shell/orders/TasksOverrideConfig.h"
#include "shell/popups/PopupConfig.h"
#include "shell/screens/SettingsScreenSettings.h"
#include "shell/views/BalanceSheetConfig.h"
#include "shop/IAPShopConfig.h"

namespace tolvanne {

namespace {
// The engine's one asset of a type, made and filled from its content file on first use.
template <class T, class Fill>
T* FindOrMake(const char* resource, Fill fill) {
    // An engine must be current before any getter is called, as e is used unchecked.
    engine::Engine* e = engine::Engine::Current();
    // Returns on the first pass: the first asset of the type wins, whatever resource it was made
    // from. This is also why a type can have only one getter with its own content file; a second
    // would receive the first one's asset.
    for (T* asset : e->FindAssetsOfType<T>()) return asset;
    T* asset = e->CreateAsset<T>(resource);
    // Runs only for a newly created asset and reports nothing back. If loading fails, the asset
    // stays in the engine and later calls return it as it is, without another attempt.
    fill(*asset, resource);
    return asset;
}
// A configuration asset: on failure it keeps its built-in defaults.
template <class T>
T* FindOrLoad(const char* resource) {
    // The getters built on this and on FindOrRead differ in the load function only, so choosing
    // between them depends on which one the asset type provides and whether remote values apply to
    // it.
    return FindOrMake<T>(resource, [](T& asset, const char* name) { asset.LoadEditorState(name); });
}
// Editor settings read from their content file (they have no remote value); on failure they keep
// their start values.
template <class T>
T* FindOrRead(const char* resource) {
    return FindOrMake<T>(resource, [](T& asset, const char* name) { asset.Load(name); });
}
}  // namespace

DevToolsConfig* GameAssets::DevTools() {
    return FindOrLoad<DevToolsConfig>(DevToolsConfig::kAssetName);
}

GameplayConfigurableSettings* GameAssets::GameplaySettings() {
    return FindOrLoad<GameplayConfigurableSettings>(GameplayConfigurableSettings::kAssetName);
}

GameplayInternalSettings* GameAssets::GameplayInternal() {
    return FindOrLoad<GameplayInternalSettings>(GameplayInternalSettings::kAssetName);
}

BubbleConfig* GameAssets::Bubbles() {
    return FindOrLoad<BubbleConfig>(BubbleConfig::kAssetName);
}

SFXSettings* GameAssets::SFX() {
    return FindOrRead<SFXSettings>(SFXSettings::kAssetName);
}

VibrationsConfig* GameAssets::Vibrations() {
    return FindOrRead<VibrationsConfig>(VibrationsConfig::kAssetName);
}

FloatingTextSettings* GameAssets::FloatingTexts() {
    return FindOrRead<FloatingTextSettings>(FloatingTextSettings::kAssetName);
}

SettingsScreenSettings* GameAssets::SettingsScreen() {
    return FindOrRead<SettingsScreenSettings>(SettingsScreenSettings::kAssetName);
}

std::vector<BaseScriptableConfig*> GameAssets::ScriptableConfigs() {
    // Braced lists are evaluated left to right, so on a fresh engine DevTools is created first and
    // BuildingCustomization last. The vector holds plain pointers and owns nothing. A new
    // configuration asset has to be added here by hand to be part of the list; the types filled
    // through FindOrRead, such as SFX or IAPProducts, are not in it.
    return {DevTools(),
            DTDAnalytics(),
            AssetBundleList(),
            CustomEventPopups(),
            GameplayInternal(),
            Bubbles(),
            Ads(),
            AdsInterstitials(),
            IAPShop(),
            LocalNotifications(),
            RateUs(),
            TasksOverride(),
            Popups(),
            BuildingCustomization()};
}

BuildingCustomizationConfig* GameAssets::BuildingCustomization() {
    return FindOrLoad<BuildingCustomizationConfig>(BuildingCustomizationConfig::kAssetName);
}

LocalNotificationsConfig* GameAssets::LocalNotifications() {
    return FindOrLoad<LocalNotificationsConfig>(LocalNotificationsConfig::kAssetName);
}

RateUsConfig* GameAssets::RateUs() {
    return FindOrLoad<RateUsConfig>(RateUsConfig::kAssetName);
}

PopupConfig* GameAssets::Popups() {
    return FindOrLoad<PopupConfig>(PopupConfig::kAssetName);
}

DTDAnalyticsConfig* GameAssets::DTDAnalytics() {
    return FindOrLoad<DTDAnalyticsConfig>(DTDAnalyticsConfig::kAssetName);
}

AssetBundleListConfig* GameAssets::AssetBundleList() {
    return FindOrLoad<AssetBundleListConfig>(AssetBundleListConfig::kAssetName);
}

CustomEventPopupConfig* GameAssets::CustomEventPopups() {
    return FindOrLoad<CustomEventPopupConfig>(CustomEventPopupConfig::kAssetName);
}

AdsConfig* GameAssets::Ads() {
    return FindOrLoad<AdsConfig>(AdsConfig::kAssetName);
}

AdsInterstitialConfig* GameAssets::AdsInterstitials() {
    return FindOrLoad<AdsInterstitialConfig>(AdsInterstitialConfig::kAssetName);
}

IAPShopConfig* GameAssets::IAPShop() {
    return FindOrLoad<IAPShopConfig>(IAPShopConfig::kAssetName);
}

// Filled with Load, unlike the shop configuration above, and so not part of ScriptableConfigs.
IAPProductDatabase* GameAssets::IAPProducts() {
    return FindOrRead<IAPProductDatabase>(IAPProductDatabase::kAssetName);
}

// Also reached from the fill step of TasksOverride; both ways lead to the same asset, whichever is
// asked for first.
TasksDatabase* GameAssets::Tasks() {
    return FindOrRead<TasksDatabase>(TasksDatabase::kAssetName);
}

TasksOverrideConfig* GameAssets::TasksOverride() {
    // Calls FindOrMake directly because the overrides need a link to the order pool besides their
    // own content.
    return FindOrMake<TasksOverrideConfig>(TasksOverrideConfig::kAssetName,
                                           [](TasksOverrideConfig& asset, const char* name) {
                                               // Loading comes before the link is set, so nothing
                                               // it does to the asset can replace the link.
                                               asset.LoadEditorState(name);
                                               // Creates the database if it is not there yet: on a
                                               // fresh engine, ScriptableConfigs makes the
                                               // overrides, then the database from here, and only
                                               // then goes on to Popups. The link is set once, when
                                               // the overrides are made, and also when their
                                               // loading failed.
                                               asset.tasksDatabase = Tasks();
                                           });
}

BalanceSheetConfig* GameAssets::BalanceSheet() {
    return FindOrRead<BalanceSheetConfig>(BalanceSheetConfig::kAssetName);
}

}  // namespace tolvanne
