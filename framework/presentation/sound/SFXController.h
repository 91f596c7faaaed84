#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/ads/AdsProxy.h"
#include "framework/presentation/sound/AudioSourcePool.h"
#include "framework/presentation/sound/SFXSettings.h"
#include "framework/presentation/sound/SoundInstanceData.h"
#include "framework/presentation/sound/SoundType.h"
#include "framework/save/ISaveLoadingClientLocal.h"
#include "framework/save/SaveLoadProxy.h"

namespace tolvanne {

// All sound of the game: plays clips on pooled sources at the volume of their sound type, keeps
// the volumes as a local save module and silences everything while an ad is on screen.
class SFXController : public engine::Component, public ISaveLoadingClientLocal {
public:
    using Volumes = std::array<SFXTypeSettings, SOUND_TYPE_COUNT>;
    using TypesOn = std::array<bool, SOUND_TYPE_COUNT>;

    struct PersistentData {
        std::vector<SFXTypeSettings> sfxCurrentTypeSettings;
        TOLVANNE_RECORD(PersistentData, sfxCurrentTypeSettings)
    };

    // Editor fields.
    engine::Ref<SFXSettings> sfxSettings;
    engine::Ref<AudioSourcePool> audioSourcePool;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<AdsProxy> adsProxy;

    static engine::Ref<SFXController> instance;
    static Volumes sfxCurrentTypeSettings;
    // Clip key (the clip's instance id) to its playing instances.
    static std::unordered_map<int, std::vector<SoundInstanceData>>& currentlyPlayingSounds();
    // Per sound type: its volume is above 0.
    static engine::Event<TypesOn>& onSoundSettingsLoaded();

    static void PlaySoundEffect(const engine::AudioClipPtr& clip);
    // The instance id (1000000000 to 2147483646); 0 for no clip or no controller.
    static int PlaySound(const engine::AudioClipPtr& clip, SoundType type, float pitchValue, bool isLooping);
    static void StopAllSoundInstances(int clipKey);
    static void StopSoundInstance(int clipKey, int instanceId);
    static void StopAllSounds();
    static void SetVolume(SoundType type, float volume);

    // Muting for ads: the flag and the player's volumes saved away meanwhile (dumps, tests).
    static bool AreSoundsMutedDueToAds() { return _areSoundsMutedDueToAds; }
    static const std::optional<Volumes>& AdsCachedVolumes() { return _adsRuntimeCachedSoundSettings; }

    // ISaveLoadingClientLocal
    void CaptureLocalState(std::string& buffer) override;
    void RecreateLocalState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateLocal() override;
    // Refused for a field of the wrong type or a volume outside 0 to 1.
    std::optional<std::string> RefuseLocalRecord(std::string_view data) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    std::string typeName() const override { return "SFXController"; }

    // The ad events' handlers.
    void OnInterstitialAdOpened();
    void OnInterstitialAdLoadFailed(std::string error);
    void OnInterstitialAdShowSucceeded();
    void OnInterstitialAdShowFailed(std::string error);
    void OnInterstitialAdClosed();
    void OnRewardedVideoOpened();
    void OnRewardedVideoAdRewarded();
    void OnRewardedVideoClosed();
    void OnRewardedVideoAdShowFailed(std::string error);

    // Forgets the shared tables (tests; a fresh start in one process).
    static void ResetSharedState();

private:
    // Sets a type's volume on the table and the playing sources, without a save.
    static void ApplyVolume(SoundType type, float volume);
    static void ReturnSource(const SoundInstanceData& record);
    void MuteSoundsForAds();
    void UnmuteSoundsForAds();
    void ListenForInterstitialEnd(bool on);
    void ListenForRewardedEnd(bool on);
    static void RaiseSettingsLoaded();

    static std::optional<Volumes> _adsRuntimeCachedSoundSettings;
    static bool _areSoundsMutedDueToAds;
    PersistentData persistentData;
    bool listeningInterstitialEnd_ = false;
    bool listeningRewardedEnd_ = false;
    bool listeningOpened_ = false;
};

}  // namespace tolvanne
