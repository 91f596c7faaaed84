/*
 * Hands out the current engine's configuration assets, making each on its first request. Every
 * getter goes through one of two templates, which return an asset of the wanted type if the engine
 * has one and otherwise create and fill it. No pointer is cached here, so the answer follows
 * whichever engine is current. Gathering the list for remote configuration uses the same getters,
 * and so creates whatever is still missing.
 */
#include "game/GameAssets.h"

#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/core/Engine.h"
#include "events/CustomEventPopupConfig.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"
#include "framework/services/AssetBundleListConfig.h"
#include "framework/services/haptics/VibrationsConfig.h"
#include "framework/services/sound/SFXSettings.h"

namespace tolvanne {

namespace {
// The type alone decides whether an asset is found; resource matters only when one is made.
template <class T>
T* FindOrLoad(const char* resource) {
    // An engine must be current before any getter is called.
    engine::Engine* e = engine::Engine::Current();
    // Returns on the first pass, so this means "the first one, if any".
    for (T* asset : e->FindAssetsOfType<T>()) return asset;
    T* asset = e->CreateAsset<T>(resource);
    // The result is not looked at, and a failed load is not tried again, since later calls find
    // the asset just created.
    asset->LoadEditorState(resource);  // on failure the asset keeps its built-in defaults
    return asset;
}
// Editor settings read from their content file (they have no remote value).
template <class T>
T* FindOrRead(const char* resource) {
    // Same lookup as FindOrLoad; only the call that fills the new asset differs.
    engine::Engine* e = engine::Engine::Current();
    for (T* asset : e->FindAssetsOfType<T>()) return asset;
    T* asset = e->CreateAsset<T>(resource);
    asset->Load(resource);  // on failure the asset keeps its start values
    return asset;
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

std::vector<BaseScriptableConfig*> GameAssets::ScriptableConfigs() {
    // A braced list is evaluated left to right, so missing assets are created in this order.
    return {DevTools(),          DTDAnalytics(),     AssetBundleList(),
            CustomEventPopups(), GameplayInternal(), Bubbles()};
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

}  // namespace tolvanne
