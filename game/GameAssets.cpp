#include "game/GameAssets.h"

#include "engine/core/Engine.h"
#include "framework/remoteconfig/devtools/DevToolsConfig.h"
#include "framework/services/haptics/VibrationsConfig.h"
#include "framework/services/sound/SFXSettings.h"

namespace tolvanne {

namespace {
template <class T>
T* FindOrLoad(const char* resource) {
    engine::Engine* e = engine::Engine::Current();
    for (T* asset : e->FindAssetsOfType<T>()) return asset;
    T* asset = e->CreateAsset<T>(resource);
    asset->LoadEditorState(resource);  // on failure the asset keeps its built-in defaults
    return asset;
}
}  // namespace

DevToolsConfig* GameAssets::DevTools() {
    return FindOrLoad<DevToolsConfig>(DevToolsConfig::kAssetName);
}

SFXSettings* GameAssets::SFX() {
    engine::Engine* e = engine::Engine::Current();
    for (SFXSettings* asset : e->FindAssetsOfType<SFXSettings>()) return asset;
    SFXSettings* asset = e->CreateAsset<SFXSettings>(SFXSettings::kAssetName);
    asset->Load();
    return asset;
}

VibrationsConfig* GameAssets::Vibrations() {
    engine::Engine* e = engine::Engine::Current();
    for (VibrationsConfig* asset : e->FindAssetsOfType<VibrationsConfig>()) return asset;
    VibrationsConfig* asset = e->CreateAsset<VibrationsConfig>(VibrationsConfig::kAssetName);
    asset->Load();
    return asset;
}

std::vector<BaseScriptableConfig*> GameAssets::ScriptableConfigs() {
    return {DevTools()};
}

}  // namespace tolvanne
