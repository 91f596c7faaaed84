/*
 * Plays clips on pooled sources and keeps a record of each playing instance under its clip's
 * instance id. PlaySound adds the record, Update counts one-shots down and gives their sources
 * back, and the stop calls do so at once. One static table holds the volume per sound type: new
 * sounds read it, and ApplyVolume also pushes changes to sounds already playing. An opening ad
 * caches that table and sets it to zero, and an end event restores it; saving and the loaded event
 * read the cache meanwhile. The tables are static and outlive a controller, while the scene's pool
 * and save proxy are reached through the current instance.
 */
#include "framework/presentation/sound/SFXController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "framework/save/SaveRecordCheck.h"
#include "framework/utilities/Math.h"

namespace tolvanne {

engine::Ref<SFXController> SFXController::instance;
// The empty braces give each type the record's own default volume, 1.
SFXController::Volumes SFXController::sfxCurrentTypeSettings{};
std::optional<SFXController::Volumes> SFXController::_adsRuntimeCachedSoundSettings;
bool SFXController::_areSoundsMutedDueToAds = false;

// Built on first use, so it is ready even for code that runs before this file's other statics are
// set up.
std::unordered_map<int, std::vector<SoundInstanceData>>& SFXController::currentlyPlayingSounds() {
    static std::unordered_map<int, std::vector<SoundInstanceData>> table;
    return table;
}

engine::Event<SFXController::TypesOn>& SFXController::onSoundSettingsLoaded() {
    static engine::Event<TypesOn> event;
    return event;
}

void SFXController::ResetSharedState() {
    // Stopped first, while the table still knows the sources; clearing it earlier would leave them
    // playing with no record to stop them by.
    StopAllSounds();
    currentlyPlayingSounds().clear();
    onSoundSettingsLoaded().RemoveAll();
    _adsRuntimeCachedSoundSettings.reset();
    _areSoundsMutedDueToAds = false;
    sfxCurrentTypeSettings = {};
}

void SFXController::Awake() {
    // The newest controller wins: an earlier one is destroyed together with its whole game object.
    if (SFXController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
    if (AudioSourcePool* pool = audioSourcePool.get()) pool->Initialize();
    // Full volumes first, then the settings on top. With two entries in the settings, Music and
    // Effect take theirs and MergeEffect stays at 1.
    sfxCurrentTypeSettings = {};
    if (const SFXSettings* settings = sfxSettings.get())
        for (std::size_t i = 0;
             i < sfxCurrentTypeSettings.size() && i < settings->data.sfxTypeSettings.size(); ++i)
            sfxCurrentTypeSettings[i] = settings->data.sfxTypeSettings[i];
}

void SFXController::Start() {
    // A controller that has already been replaced does not join the ad events.
    if (instance.get() != this) return;
    if (AdsProxy* ads = adsProxy.get()) {
        ads->AddOnInterstitialAdOpenedListener(this, &SFXController::OnInterstitialAdOpened);
        ads->AddOnRewardedVideoAdOpenedListener(this, &SFXController::OnRewardedVideoOpened);
        listeningOpened_ = true;
        // The end events are joined even before an ad opens. One that arrives with no mute in
        // force restores nothing and drops its group, which the next opening joins again.
        ListenForInterstitialEnd(true);
        ListenForRewardedEnd(true);
    }
}

void SFXController::OnDestroy() {
    // The flag limits the removal to listeners that Start really added; a replaced controller may
    // have none.
    if (AdsProxy* ads = adsProxy.get(); ads && listeningOpened_) {
        ads->RemoveOnInterstitialAdOpenedListener(this, &SFXController::OnInterstitialAdOpened);
        ads->RemoveOnRewardedVideoAdOpenedListener(this, &SFXController::OnRewardedVideoOpened);
        listeningOpened_ = false;
    }
    ListenForInterstitialEnd(false);
    ListenForRewardedEnd(false);
    // A replaced controller must not clear the reference, which by then points to its successor.
    if (instance.get() == this) instance = nullptr;
}

void SFXController::PlaySoundEffect(const engine::AudioClipPtr& clip) {
    PlaySound(clip, SoundType::Effect, 1, false);
}

int SFXController::PlaySound(const engine::AudioClipPtr& clip, SoundType type, float pitchValue,
                             bool isLooping) {
    SFXController* controller = instance.get();
    const int t = static_cast<int>(type);
    // The type indexes the volume table below, so a value cast from outside the enum is turned
    // away here.
    if (!clip || !controller || t < 0 || t >= SOUND_TYPE_COUNT) return 0;
    AudioSourcePool* pool = controller->audioSourcePool.get();
    if (!pool) return 0;
    AudioSourceItem* item = pool->GetItemFromPool();
    if (!item) return 0;
    pool->EnablePoolItem(item);
    engine::AudioSource* source = item->source.get();
    if (source) {
        // During an ad this reads 0: the sound starts silent, and the restore at the end of the ad
        // raises it through its record.
        source->volume = sfxCurrentTypeSettings[static_cast<std::size_t>(t)].volume;
        source->clip = clip;
        source->pitch = pitchValue;
        source->loop = isLooping;
        source->Play();
    }
    // The range begins far above 0, so a real id cannot be confused with the 0 of a failed call.
    // StopSoundInstance searches for it within one clip's list, so it is used together with the
    // clip key.
    const int id = Math::RandomRange(1000000000, 2147483647);
    auto& list = currentlyPlayingSounds()[clip->GetInstanceID()];
    // Done at a clip's first play, so its first five simultaneous instances need no reallocation.
    if (list.capacity() == 0) list.reserve(5);
    SoundInstanceData record;
    record.id = id;
    record.type = type;
    record.audioSource = item;
    // A looping sound keeps returns false, so Update passes over it and its source stays taken
    // until a stop call.
    if (!isLooping) {
        // The calling frame's time counts, as a routine's first step would take it.
        record.returns = true;
        // The 5 percent margin keeps the source from going back before the clip has ended. A 10
        // second clip started in a 0.5 second frame gets about 10.5 - 0.5 = 10 seconds.
        record.timeLeft = clip->length() * 1.05f - engine::Time::deltaTime();
        record.startFrame = engine::Time::frameCount();
    }
    list.push_back(std::move(record));
    return id;
}

void SFXController::Update() {
    // Only the current controller ticks; a second one still alive would count the shared records
    // down twice per frame.
    if (instance.get() != this) return;
    const float dt = engine::Time::deltaTime();
    const int frame = engine::Time::frameCount();
    for (auto& [key, list] : currentlyPlayingSounds()) {
        for (std::size_t i = 0; i < list.size();) {
            SoundInstanceData& r = list[i];
            // Skips loops, and one-shots started in this same frame, whose delta PlaySound has
            // already subtracted.
            if (!r.returns || r.startFrame == frame) {
                ++i;
                continue;
            }
            // The source goes back in the first update that finds no time left, not in the one
            // that uses it up. With 1 second left and frames of 0.5, two updates count down and
            // the third returns it.
            if (r.timeLeft > 0) {
                r.timeLeft -= dt;
                ++i;
                continue;
            }
            // Copied because r refers into the list and the erase moves the next record into its
            // place. For the same reason i is not advanced.
            const SoundInstanceData done = r;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            ReturnSource(done);
        }
    }
}

// Gives a source back to the pool of the current controller. That path does not stop the sound
// itself, so callers that cut one short stop it first. With no controller or pool left the source
// is only stopped, and an item that is already gone is ignored.
void SFXController::ReturnSource(const SoundInstanceData& record) {
    AudioSourceItem* item = record.audioSource.get();
    if (!item) return;
    if (SFXController* controller = instance.get())
        if (AudioSourcePool* pool = controller->audioSourcePool.get()) {
            pool->PutItemBackToPool(item, true);
            return;
        }
    if (engine::AudioSource* source = item->source.get()) source->Stop();
}

void SFXController::StopAllSoundInstances(int clipKey) {
    auto& table = currentlyPlayingSounds();
    auto it = table.find(clipKey);
    if (it == table.end()) return;
    // Stopped sounds give their sources back to the pool at once.
    std::vector<SoundInstanceData> records;
    // Takes the whole list out of the table before any source goes back, so the table no longer
    // lists an instance whose source may be taken again. The clip's key stays, with an empty list.
    records.swap(it->second);
    it->second.reserve(5);
    for (const SoundInstanceData& r : records) {
        if (AudioSourceItem* item = r.audioSource.get())
            if (engine::AudioSource* source = item->source.get()) source->Stop();
        ReturnSource(r);
    }
}

void SFXController::StopSoundInstance(int clipKey, int instanceId) {
    auto& table = currentlyPlayingSounds();
    auto it = table.find(clipKey);
    if (it == table.end()) return;
    auto& list = it->second;
    for (auto r = list.begin(); r != list.end(); ++r) {
        if (r->id != instanceId) continue;
        // The copy outlives the erase, which invalidates r; the loop therefore returns instead of
        // going on. An id not found in the list changes nothing.
        const SoundInstanceData record = *r;
        list.erase(r);
        if (AudioSourceItem* item = record.audioSource.get())
            if (engine::AudioSource* source = item->source.get()) source->Stop();
        ReturnSource(record);
        return;
    }
}

void SFXController::StopAllSounds() {
    // Collects the keys first, so the stopping does not run inside an iteration over the table.
    std::vector<int> keys;
    for (const auto& [key, list] : currentlyPlayingSounds()) keys.push_back(key);
    for (int key : keys) StopAllSoundInstances(key);
}

// Writes the table for sounds still to come and the sources for those already playing; doing only
// one would leave the two at different volumes. It requests no save, so the ad mute and the loader
// can use it.
void SFXController::ApplyVolume(SoundType type, float volume) {
    const int t = static_cast<int>(type);
    if (t < 0 || t >= SOUND_TYPE_COUNT) return;
    sfxCurrentTypeSettings[static_cast<std::size_t>(t)].volume = volume;
    for (auto& [key, list] : currentlyPlayingSounds())
        for (const SoundInstanceData& r : list)
            if (r.type == type)
                if (AudioSourceItem* item = r.audioSource.get())
                    if (engine::AudioSource* source = item->source.get()) source->volume = volume;
}

// The volume must lie between 0 and 1: it is stored as given, and the loader refuses a whole
// record that holds a value outside that range.
void SFXController::SetVolume(SoundType type, float volume) {
    const int t = static_cast<int>(type);
    if (t < 0 || t >= SOUND_TYPE_COUNT) return;
    ApplyVolume(type, volume);
    // A choice made while an ad mutes is the one restored and saved.
    if (_areSoundsMutedDueToAds && _adsRuntimeCachedSoundSettings)
        (*_adsRuntimeCachedSoundSettings)[static_cast<std::size_t>(t)].volume = volume;
    // With no controller or save proxy the volume still applies, but no save is requested.
    if (SFXController* controller = instance.get())
        if (SaveLoadProxy* proxy = controller->saveLoadProxy.get()) proxy->RequestLocalSave();
}

// Muting goes around SetVolume: the zero volumes are neither saved nor asked to be.
void SFXController::MuteSoundsForAds() {
    // A second opening during a mute must not cache again, or the zeros would replace the player's
    // volumes.
    if (_areSoundsMutedDueToAds) return;
    // Taken before the zeros are written. Volumes of 0.5, 1 and 0.8 go to the cache, the table
    // becomes 0, 0, 0, and the unmute writes the three back.
    _adsRuntimeCachedSoundSettings = sfxCurrentTypeSettings;
    for (int t = 0; t < SOUND_TYPE_COUNT; ++t) ApplyVolume(static_cast<SoundType>(t), 0);
    _areSoundsMutedDueToAds = true;
}

void SFXController::UnmuteSoundsForAds() {
    if (!_areSoundsMutedDueToAds) return;
    if (_adsRuntimeCachedSoundSettings)
        for (int t = 0; t < SOUND_TYPE_COUNT; ++t)
            ApplyVolume(static_cast<SoundType>(t),
                        (*_adsRuntimeCachedSoundSettings)[static_cast<std::size_t>(t)].volume);
    // The cache stays filled after this. SetVolume, CaptureLocalState and RaiseSettingsLoaded
    // therefore test the flag before they read it.
    _areSoundsMutedDueToAds = false;
}

void SFXController::ListenForInterstitialEnd(bool on) {
    AdsProxy* ads = adsProxy.get();
    // A repeated call with the same value does nothing, so the four handlers are neither joined
    // twice nor removed twice.
    if (!ads || on == listeningInterstitialEnd_) return;
    listeningInterstitialEnd_ = on;
    if (on) {
        ads->AddOnInterstitialAdLoadFailedListener(this, &SFXController::OnInterstitialAdLoadFailed);
        ads->AddOnInterstitialAdShowSucceededListener(this, &SFXController::OnInterstitialAdShowSucceeded);
        ads->AddOnInterstitialAdShowFailedListener(this, &SFXController::OnInterstitialAdShowFailed);
        ads->AddOnInterstitialAdClosedListener(this, &SFXController::OnInterstitialAdClosed);
    } else {
        ads->RemoveOnInterstitialAdLoadFailedListener(this, &SFXController::OnInterstitialAdLoadFailed);
        ads->RemoveOnInterstitialAdShowSucceededListener(this, &SFXController::OnInterstitialAdShowSucceeded);
        ads->RemoveOnInterstitialAdShowFailedListener(this, &SFXController::OnInterstitialAdShowFailed);
        ads->RemoveOnInterstitialAdClosedListener(this, &SFXController::OnInterstitialAdClosed);
    }
}

void SFXController::ListenForRewardedEnd(bool on) {
    AdsProxy* ads = adsProxy.get();
    // The flag tells what this controller last did, not what the ads side still holds. After
    // others have cleared the listeners it stays true, and a plain call with true would be
    // ignored.
    if (!ads || on == listeningRewardedEnd_) return;
    listeningRewardedEnd_ = on;
    if (on) {
        ads->AddOnRewardedVideoAdRewardedListener(this, &SFXController::OnRewardedVideoAdRewarded);
        ads->AddOnRewardedVideoAdClosedListener(this, &SFXController::OnRewardedVideoClosed);
        ads->AddOnRewardedVideoAdShowFailedListener(this, &SFXController::OnRewardedVideoAdShowFailed);
    } else {
        ads->RemoveOnRewardedVideoAdRewardedListener(this, &SFXController::OnRewardedVideoAdRewarded);
        ads->RemoveOnRewardedVideoAdClosedListener(this, &SFXController::OnRewardedVideoClosed);
        ads->RemoveOnRewardedVideoAdShowFailedListener(this, &SFXController::OnRewardedVideoAdShowFailed);
    }
}

void SFXController::OnInterstitialAdOpened() {
    engine::Debug::Log("[SFXController] OnInterstitialAdOpened");
    MuteSoundsForAds();
    // Needed at each opening, since the first end event of the previous ad dropped all four
    // listeners.
    ListenForInterstitialEnd(true);
}
void SFXController::OnInterstitialAdLoadFailed(std::string) {
    engine::Debug::Log("[SFXController] OnInterstitialAdLoadFailed");
    UnmuteSoundsForAds();
    ListenForInterstitialEnd(false);
}
void SFXController::OnInterstitialAdShowSucceeded() {
    engine::Debug::Log("[SFXController] OnInterstitialAdShowSucceeded");
    UnmuteSoundsForAds();
    ListenForInterstitialEnd(false);
}
void SFXController::OnInterstitialAdShowFailed(std::string) {
    engine::Debug::Log("[SFXController] OnInterstitialAdShowFailed");
    UnmuteSoundsForAds();
    ListenForInterstitialEnd(false);
}
void SFXController::OnInterstitialAdClosed() {
    engine::Debug::Log("[SFXController] OnInterstitialAdClosed");
    UnmuteSoundsForAds();
    ListenForInterstitialEnd(false);
}
void SFXController::OnRewardedVideoOpened() {
    engine::Debug::Log("[SFXController] OnRewardedVideoOpened");
    MuteSoundsForAds();
    // A feature clears every payout listener just before it asks for its video: join again, or
    // the payout would leave the sound off.
    ListenForRewardedEnd(false);
    ListenForRewardedEnd(true);
}
// A payout ends the mute without waiting for the close, and the close listener goes with it. A
// video closed without a payout is handled by OnRewardedVideoClosed.
void SFXController::OnRewardedVideoAdRewarded() {
    engine::Debug::Log("[SFXController] OnRewardedVideoAdRewarded");
    UnmuteSoundsForAds();
    ListenForRewardedEnd(false);
}
void SFXController::OnRewardedVideoClosed() {
    engine::Debug::Log("[SFXController] OnRewardedVideoClosed");
    UnmuteSoundsForAds();
    ListenForRewardedEnd(false);
}
void SFXController::OnRewardedVideoAdShowFailed(std::string) {
    engine::Debug::Log("[SFXController] OnRewardedVideoAdShowFailed");
    UnmuteSoundsForAds();
    ListenForRewardedEnd(false);
}

void SFXController::CaptureLocalState(std::string& buffer) {
    // While an ad mutes, the player's own volumes are the ones kept.
    const Volumes& volumes = _areSoundsMutedDueToAds && _adsRuntimeCachedSoundSettings
                                 ? *_adsRuntimeCachedSoundSettings
                                 : sfxCurrentTypeSettings;
    // One entry per sound type in enum order; the loader matches them by position.
    persistentData.sfxCurrentTypeSettings.assign(volumes.begin(), volumes.end());
    engine::json::AppendJson(buffer, persistentData);
}

namespace {

// Gives the reason to refuse a record, or nothing when it is acceptable. The shape is checked
// before the values, and entries beyond the known sound types are checked too. A second volume of
// 1.2 is reported as sfxCurrentTypeSettings[1].
std::optional<std::string> SoundRefusal(const engine::json::ReadReport& report,
                                        const SFXController::PersistentData& record) {
    if (auto why = SaveRecordCheck::Shape(report)) return why;
    const auto& volumes = record.sfxCurrentTypeSettings;
    for (std::size_t i = 0; i < volumes.size(); ++i)
        if (!(volumes[i].volume >= 0 && volumes[i].volume <= 1))
            return "the field sfxCurrentTypeSettings[" + std::to_string(i) + "].volume is outside 0 to 1";
    return std::nullopt;
}

}  // namespace

// A trial read into a local record, so the current volumes stay untouched. Empty data is not
// refused, because RecreateLocalState answers it with the defaults.
std::optional<std::string> SFXController::RefuseLocalRecord(std::string_view data) {
    if (data.empty()) return std::nullopt;
    PersistentData record;
    const auto report = engine::json::FromJsonOverwrite(data, record);
    return SoundRefusal(report, record);
}

void SFXController::RecreateLocalState(std::optional<std::string_view> data) {
    if (!data || data->empty()) return RecreateDefaultStateLocal();
    PersistentData record;
    const auto report = engine::json::FromJsonOverwrite(*data, record);
    // The same check as in RefuseLocalRecord, made before anything is applied, so a bad record
    // never changes some of the volumes.
    if (auto why = SoundRefusal(report, record)) {
        engine::Debug::LogWarning("[SFXController] Unreadable sound record: " + *why);
        return RecreateDefaultStateLocal();
    }
    // Tells a missing field from an empty list: the first takes the default path, the second goes
    // on and applies no volume.
    if (!report.has("sfxCurrentTypeSettings")) return RecreateDefaultStateLocal();
    persistentData = record;
    // A short record sets the types it holds; the others keep their defaults.
    for (std::size_t i = 0; i < sfxCurrentTypeSettings.size() && i < record.sfxCurrentTypeSettings.size();
         ++i)
        ApplyVolume(static_cast<SoundType>(i), record.sfxCurrentTypeSettings[i].volume);
    if (_areSoundsMutedDueToAds) {
        // Loaded during an ad: the loaded volumes wait for its end.
        _adsRuntimeCachedSoundSettings = sfxCurrentTypeSettings;
        // Silences again what the loop above has just made audible; the flag stays set, so the end
        // of the ad still restores.
        for (int t = 0; t < SOUND_TYPE_COUNT; ++t) ApplyVolume(static_cast<SoundType>(t), 0);
    }
    // Raised last, because listeners may start sounds in their handler and PlaySound reads the
    // volume table.
    RaiseSettingsLoaded();
}

// Changes no volume. It raises the event with every type on, so listeners that wait for the load,
// such as the ambient sound, still start.
void SFXController::RecreateDefaultStateLocal() {
    TypesOn on;
    on.fill(true);
    onSoundSettingsLoaded().Invoke(on);
}

void SFXController::RaiseSettingsLoaded() {
    // During an ad the table holds zeros and would report every type as off, so the cached volumes
    // are used. Volumes of 0, 0.5 and 1 give off, on, on.
    const Volumes& volumes = _areSoundsMutedDueToAds && _adsRuntimeCachedSoundSettings
                                 ? *_adsRuntimeCachedSoundSettings
                                 : sfxCurrentTypeSettings;
    TypesOn on;
    for (std::size_t i = 0; i < on.size(); ++i) on[i] = volumes[i].volume > 0;
    onSoundSettingsLoaded().Invoke(on);
}

}  // namespace tolvanne
