/*
 * Drives the sound controller through its static calls, its proxy, its save methods and the ad
 * events it listens to, and checks the playing records, source volumes and pool count that result.
 * A played clip takes a source from the pool and is listed under the clip's instance ID until it
 * is stopped or its time is over. Volumes are kept per sound type in a static table, so the
 * fixture resets shared state around each test. Ad events come from a fake provider that the tests
 * fire by hand.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/Button.h"
#include "framework/ads/AdsController.h"
#include "framework/ads/AdsProxy.h"
#include "framework/ads/FakeAdsProvider.h"
#include "framework/presentation/sound/AmbientSFXController.h"
#include "framework/presentation/sound/AudioSourcePool.h"
#include "framework/presentation/sound/PlayOnClickButtonSFX.h"
#include "framework/presentation/sound/SFXController.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/ui/IMainCanvas.h"

using namespace tolvanne;

namespace {

// The main canvas as the ambient sound reads it: the side that shows, set by the test.
class FakeCanvas : public IMainCanvas {
public:
    bool currentlyOnBoard = true;

    bool CurrentlyOnBoard() const override { return currentlyOnBoard; }
    engine::Event<>& ToMetaButtonClicked() override { return toMetaButtonClicked_; }
    std::string typeName() const override { return "FakeCanvas"; }

private:
    engine::Event<> toMetaButtonClicked_;
};

class SoundEffectsTest : public ::testing::Test {
protected:
    // Shared state is reset first, then the provider factory is set before the ads controller is
    // added, so the ads layer gets the fake. After a first frame the save state is reset once
    // more, and only then does the fixture begin to record load events.
    SoundEffectsTest() {
        engine::Debug::SetEchoToStderr(false);
        SaveLoadManager::ResetSharedState();
        SFXController::ResetSharedState();
        AdsController::ResetSharedState();
        AdsController::providerFactory = [] {
            auto made = std::make_shared<adstest::FakeAdsProvider>();
            // The shared pointer returned below owns the fake. This raw one is only good for as
            // long as the ads layer keeps it.
            provider = made.get();
            return made;
        };
        engine::GameObject::Create("AdsController")->AddComponent<AdsController>();
        auto* settings = e.CreateAsset<SFXSettings>("SFXSettings");
        // The position is the sound type: Music 0.8, Effect 1.0, MergeEffect 0.6. The volumes
        // expected in the tests go back to these numbers.
        settings->data.sfxTypeSettings = {{0.8f}, {1.0f}, {0.6f}};
        auto* go = engine::GameObject::Create("SFXController");
        pool = engine::GameObject::Create("Sources", go->transform())->AddComponent<AudioSourcePool>();
        pool->itemTemplate = engine::Template{"Source", [](engine::GameObject& g) {
                                                  auto* item = g.AddComponent<AudioSourceItem>();
                                                  item->source = g.AddComponent<engine::AudioSource>();
                                              }};
        pool->poolParent = pool->transform();
        // Two sources on purpose: a third sound at the same time has to make the pool grow.
        pool->setInitialPoolSize(2);
        ads = engine::GameObject::Create("Ads")->AddComponent<AdsProxy>();
        // The components are added and wired inside one lifecycle batch, so their references are
        // in place when it ends. Assigning them after the end would be too late for anything that
        // reads them on starting.
        e.BeginLifecycleBatch();
        sfx = go->AddComponent<SFXController>();
        sfx->sfxSettings = settings;
        sfx->audioSourcePool = pool;
        sfx->adsProxy = ads;
        auto* save = go->AddComponent<SaveLoadProxy>();
        save->saveClientIDLocal = 31;
        sfx->saveLoadProxy = save;
        proxy = go->AddComponent<SFXProxy>();
        e.EndLifecycleBatch();
        e.RunFrame(kDt);
        SaveLoadManager::ResetSharedState();  // forget the proxy's start, keep the tables clean
        // Subscribed after the first frame, so received holds only the loads a test triggers
        // itself. The token is kept in a member for the length of the test.
        loaded = SFXController::onSoundSettingsLoaded().Add(
            [this](SFXController::TypesOn on) { received.push_back(on); });
    }
    ~SoundEffectsTest() override {
        SFXController::ResetSharedState();
        AdsController::ResetSharedState();
    }

    static constexpr double kDt = 1.0 / 64;
    void Seconds(double s) { e.RunFrames(static_cast<int>(s / kDt + 0.5), kDt); }
    // A clip that was never played reads as an empty list. The reference is to the live list,
    // which shrinks when a sound stops, so take what you need from a record before stopping it.
    const std::vector<SoundInstanceData>& Playing(const engine::AudioClipPtr& clip) {
        return SFXController::currentlyPlayingSounds()[clip->GetInstanceID()];
    }
    // The source stays with its pooled item, so the pointer can still be read after the record has
    // gone.
    static engine::AudioSource* Source(const SoundInstanceData& r) { return r.audioSource->source.get(); }
    // Reads the static table in use now, not the settings asset. During an ad it shows the muted
    // 0.
    float Volume(SoundType t) const {
        return SFXController::sfxCurrentTypeSettings[static_cast<int>(t)].volume;
    }

    engine::Engine e;
    AudioSourcePool* pool = nullptr;
    AdsProxy* ads = nullptr;
    // Static because the provider factory and the ad table below use lambdas without a capture,
    // which can reach only static members.
    static inline adstest::FakeAdsProvider* provider = nullptr;
    SFXController* sfx = nullptr;
    SFXProxy* proxy = nullptr;
    engine::ListenerToken loaded;
    std::vector<SFXController::TypesOn> received;
    // Their lengths of 2 s and 1 s are what the waits in the tests are measured against.
    engine::AudioClipPtr two = engine::AudioClip::CreateSilent("Two", 2);
    engine::AudioClipPtr loop = engine::AudioClip::CreateSilent("Loop", 1);
    engine::LogCapture log;
};

TEST_F(SoundEffectsTest, OneShotsTakePooledSourcesWithTheirOwnIdsAndGiveThemBackAfterTheClipAndAFifth) {
    EXPECT_EQ(Volume(SoundType::Music), 0.8f);  // the editor defaults
    const int first = SFXController::PlaySound(two, SoundType::Effect, 1.5f, false);
    const int second = SFXController::PlaySound(two, SoundType::Effect, 1, false);
    const int third = SFXController::PlaySound(two, SoundType::MergeEffect, 1, false);  // the pool grows
    EXPECT_NE(first, second);
    for (int id : {first, second, third}) {
        // Ids start at one billion and stay below the largest 32-bit int, so they are always
        // positive and never equal the 0 that a null clip returns.
        EXPECT_GE(id, 1000000000);
        EXPECT_LT(id, 2147483647);
    }
    ASSERT_EQ(Playing(two).size(), 3u);
    // Count gives the idle sources. Both initial ones and the one added for the third sound are in
    // use, so it is 0 here and 3 once all have come back.
    EXPECT_EQ(pool->Count(), 0u);
    const engine::AudioSource* s = Source(Playing(two)[0]);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->pitch, 1.5f);
    EXPECT_FALSE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, 1.0f);
    EXPECT_FLOAT_EQ(Source(Playing(two)[2])->volume, 0.6f);
    // 131 frames, or about 2.047 s: the 2 s clip is over, yet its source is still held. Six more
    // frames, at about 2.141 s, and all three are back. The first sound is held as long as the
    // others although its pitch is 1.5.
    Seconds(2.05);
    EXPECT_EQ(Playing(two).size(), 3u);
    Seconds(0.1);
    EXPECT_TRUE(Playing(two).empty());
    EXPECT_EQ(pool->Count(), 3u);
    EXPECT_EQ(SFXController::PlaySound(nullptr, SoundType::Effect, 1, false), 0);
}

TEST_F(SoundEffectsTest, LoopsPlayUntilStoppedAndStoppedSourcesGoBackToThePool) {
    const int a = SFXController::PlaySound(loop, SoundType::Music, 1, true);
    SFXController::PlaySound(loop, SoundType::Music, 1, true);
    SFXController::PlaySound(two, SoundType::Effect, 1, false);
    // Five times the length of the looping clip, so a loop given back like a one-shot would be
    // gone by now.
    Seconds(5);
    ASSERT_EQ(Playing(loop).size(), 2u);
    EXPECT_TRUE(Source(Playing(loop)[0])->isPlaying());
    EXPECT_TRUE(Source(Playing(loop)[0])->loop);
    // The two loops hold the initial sources, and the one that returned was added for the
    // one-shot.
    EXPECT_EQ(pool->Count(), 1u);  // the one-shot came back

    SFXController::StopSoundInstance(loop->GetInstanceID(), 12345);  // unknown id: nothing
    SFXController::StopAllSoundInstances(999999);                    // unknown key: nothing
    EXPECT_EQ(Playing(loop).size(), 2u);
    // Taken before the stop, because stopping removes the record it is reached through.
    engine::AudioSource* stopped = Source(Playing(loop)[0]);
    SFXController::StopSoundInstance(loop->GetInstanceID(), a);
    EXPECT_FALSE(stopped->isPlaying());
    EXPECT_EQ(Playing(loop).size(), 1u);
    EXPECT_EQ(pool->Count(), 2u);
    SFXController::PlaySound(two, SoundType::Effect, 1, false);
    // One of the two idle sources was just taken, so stopping the remaining loop and the one-shot
    // together must bring the count to all three.
    SFXController::StopAllSounds();
    EXPECT_TRUE(Playing(loop).empty());
    EXPECT_TRUE(Playing(two).empty());
    EXPECT_EQ(pool->Count(), 3u);
    Seconds(3);  // no countdown of a stopped one-shot gives its source back twice
    EXPECT_EQ(pool->Count(), 3u);
    EXPECT_FALSE(log.contains("duplicate"));
}

TEST_F(SoundEffectsTest, SetVolumeChangesThePlayingInstancesOfItsTypeAndAsksForALocalSave) {
    SFXController::PlaySound(loop, SoundType::Music, 1, true);
    SFXController::PlaySound(two, SoundType::Effect, 1, false);
    SFXController::PlaySound(two, SoundType::Effect, 1, false);
    // Holds because the fixture reset the save state after its first frame; playing sounds alone
    // must not ask for a save.
    EXPECT_FALSE(SaveLoadManager::LocalSaveRequested());
    proxy->SetVolume(SoundType::Effect, 0.3f);
    EXPECT_TRUE(SaveLoadManager::LocalSaveRequested());
    for (const auto& r : Playing(two)) EXPECT_FLOAT_EQ(Source(r)->volume, 0.3f);
    // Music keeps its 0.8: a change of one type must not reach sources that play another.
    EXPECT_FLOAT_EQ(Source(Playing(loop)[0])->volume, 0.8f);
    EXPECT_FLOAT_EQ(Volume(SoundType::Effect), 0.3f);
    Seconds(2.2);
    EXPECT_TRUE(Playing(two).empty());
    std::string record;
    sfx->CaptureLocalState(record);
    // The new volume outlives the sounds it was set on: the one-shots are back in the pool and the
    // record still has 0.3 in the second place, that of Effect.
    EXPECT_EQ(record, R"({"sfxCurrentTypeSettings":[{"volume":0.8},{"volume":0.3},{"volume":0.6}]})");
}

// One row for each way an ad can end. The flag chooses which opening event goes before it,
// interstitial or rewarded video. The end is a plain function pointer, so its lambda cannot
// capture and goes through the static provider.
struct AdEvents {
    const char* name;
    bool interstitial;
    void (*end)();
    const char* message;
};

// Every row runs the same course: open, check the mute, capture a record, end, check the volume,
// end again. One music loop plays through all of them, so each row also depends on the one before
// having restored 0.8.
TEST_F(SoundEffectsTest, EveryAdEndUnmutesOnceAndTheMutedVolumesAreNeverSaved) {
    auto& ev = *provider;
    const std::vector<AdEvents> ends = {
        {"load failed", true, [] { provider->loadFailed.Invoke("x"); },
         "[SFXController] OnInterstitialAdLoadFailed"},
        {"show succeeded", true, [] { provider->shown.Invoke(); },
         "[SFXController] OnInterstitialAdShowSucceeded"},
        {"show failed", true, [] { provider->showFailed.Invoke("x"); },
         "[SFXController] OnInterstitialAdShowFailed"},
        {"closed", true, [] { provider->iClosed.Invoke(); }, "[SFXController] OnInterstitialAdClosed"},
        {"rewarded", false, [] { provider->rewarded.Invoke(); }, "[SFXController] OnRewardedVideoAdRewarded"},
        {"video closed", false, [] { provider->closed.Invoke(); }, "[SFXController] OnRewardedVideoClosed"},
        {"video failed", false, [] { provider->rvFailed.Invoke("x"); },
         "[SFXController] OnRewardedVideoAdShowFailed"},
    };
    SFXController::PlaySound(loop, SoundType::Music, 1, true);
    engine::AudioSource* music = Source(Playing(loop)[0]);
    for (const AdEvents& end : ends) {
        SCOPED_TRACE(end.name);
        // Clears the save request and the log, so the checks at the bottom of the loop speak for
        // this row only and a message from an earlier row cannot satisfy them.
        SaveLoadManager::ResetSharedState();
        log.clear();
        if (end.interstitial)
            ev.iOpened.Invoke();
        else
            ev.opened.Invoke();
        EXPECT_TRUE(log.contains(end.interstitial ? "[SFXController] OnInterstitialAdOpened"
                                                  : "[SFXController] OnRewardedVideoOpened"));
        EXPECT_TRUE(SFXController::AreSoundsMutedDueToAds());
        // The playing source is silenced as well as the table, so a sound that started before the
        // ad goes quiet too.
        EXPECT_FLOAT_EQ(music->volume, 0);
        for (int t = 0; t < SOUND_TYPE_COUNT; ++t) EXPECT_FLOAT_EQ(Volume(static_cast<SoundType>(t)), 0);
        // A snapshot taken now keeps the player's volumes.
        std::string record;
        sfx->CaptureLocalState(record);
        EXPECT_EQ(record, R"({"sfxCurrentTypeSettings":[{"volume":0.8},{"volume":1.0},{"volume":0.6}]})");
        end.end();
        EXPECT_TRUE(log.contains(end.message));
        EXPECT_FALSE(SFXController::AreSoundsMutedDueToAds());
        EXPECT_FLOAT_EQ(music->volume, 0.8f);
        end.end();  // a repeated end changes nothing
        EXPECT_FLOAT_EQ(music->volume, 0.8f);
        // Muting and unmuting change the volumes, but unlike a change by the player they must not
        // ask for a save.
        EXPECT_FALSE(SaveLoadManager::LocalSaveRequested());
    }
    // The player's own change during an ad is what comes back and what is kept.
    ev.opened.Invoke();
    // Set while the ad is open. On closing, the volume must be 0.5: neither the muted 0 nor the
    // 0.8 from before the ad.
    proxy->SetVolume(SoundType::Music, 0.5f);
    ev.closed.Invoke();
    EXPECT_FLOAT_EQ(Volume(SoundType::Music), 0.5f);
    // Gone with the controller: the events reach only the ads layer's own watching flag.
    engine::Object::Destroy(sfx->gameObject());
    // The listeners are counted after a frame, so that the destruction has taken effect.
    e.RunFrame(kDt);
    EXPECT_EQ(ev.iOpened.count(), 1u);
    EXPECT_EQ(ev.iClosed.count(), 1u);
    EXPECT_TRUE(ev.opened.empty());
    EXPECT_TRUE(ev.loadFailed.empty());
}

TEST_F(SoundEffectsTest, LoadingRaisesWhichTypesAreOnAndANewPlayerKeepsTheDefaults) {
    // A missing record and an empty one both count as a new player. Each still raises the loaded
    // event, so listeners are told even when there was nothing to read.
    sfx->RecreateLocalState(std::nullopt);
    sfx->RecreateLocalState(std::string_view{});
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], (SFXController::TypesOn{true, true, true}));
    EXPECT_EQ(Volume(SoundType::Music), 0.8f);

    sfx->RecreateLocalState(R"({"sfxCurrentTypeSettings":[{"volume":0.0},{"volume":0.5},{"volume":1.0}]})");
    ASSERT_EQ(received.size(), 3u);
    // A type is on when its volume is above 0: the 0.0 for Music gives false, while 0.5 and 1.0
    // give true.
    EXPECT_EQ(received[2], (SFXController::TypesOn{false, true, true}));
    EXPECT_EQ(Volume(SoundType::Effect), 0.5f);

    // Unreadable or without the table: the default state, with a warning for the broken one.
    sfx->RecreateLocalState(R"({"other":1})");
    sfx->RecreateLocalState("{broken");
    ASSERT_EQ(received.size(), 5u);
    // Music was off after the record before these two, so its true here shows that the defaults
    // really replaced the old volumes.
    EXPECT_EQ(received[4], (SFXController::TypesOn{true, true, true}));
    EXPECT_TRUE(log.contains("[SFXController] Unreadable sound record"));
}

TEST_F(SoundEffectsTest, AmbientMusicStartsOnceOnLoadAndTheCityComesAndGoesWithTheMetaMap) {
    auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<FakeCanvas>();
    auto* toMeta = engine::GameObject::Create("ToMeta")->AddComponent<engine::Button>();
    auto* toBoard = engine::GameObject::Create("ToBoard")->AddComponent<engine::Button>();
    auto city = engine::AudioClip::CreateSilent("City", 3);
    // Wired in one batch like the fixture's own components. No load has been raised yet, so
    // nothing plays until the test triggers one.
    e.BeginLifecycleBatch();
    auto* ambient = engine::GameObject::Create("Ambient")->AddComponent<AmbientSFXController>();
    ambient->canvasController = canvas;
    ambient->sfxProxy = proxy;
    ambient->toMetaButton = toMeta;
    ambient->toBoardButton = toBoard;
    ambient->music = loop;
    ambient->cityBackground = city;
    e.EndLifecycleBatch();

    sfx->RecreateLocalState(R"({"sfxCurrentTypeSettings":[{"volume":0.0},{"volume":1.0},{"volume":1.0}]})");
    sfx->RecreateLocalState(std::nullopt);  // a second load starts nothing more
    // Two loads and one music instance: the ambient sound must remember that it has started, or
    // every load would add another loop.
    ASSERT_EQ(Playing(loop).size(), 1u);
    EXPECT_TRUE(Source(Playing(loop)[0])->loop);
    EXPECT_FLOAT_EQ(Source(Playing(loop)[0])->volume, 0);  // muted music still starts
    EXPECT_TRUE(Playing(city).empty());                    // on the board

    // Each click is made while the canvas still reports the side being left. It says board here
    // and the meta map for the click back, so the canvas flag is changed only between the two
    // clicks.
    toMeta->onClick.Invoke();  // leaving the board
    EXPECT_EQ(Playing(city).size(), 1u);
    canvas->currentlyOnBoard = false;
    toBoard->onClick.Invoke();  // back to the board: the city stops
    EXPECT_TRUE(Playing(city).empty());
    EXPECT_EQ(Playing(loop).size(), 1u);
}

TEST_F(SoundEffectsTest, TheMetaMapAtStartAddsTheCityAndClickButtonsPlayTheirClip) {
    auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<FakeCanvas>();
    // Set before the load, which is when the city clip is decided on; with the meta map showing,
    // no click is needed to start it.
    canvas->currentlyOnBoard = false;
    auto city = engine::AudioClip::CreateSilent("City", 3);
    auto click = engine::AudioClip::CreateSilent("Click", 0.1f);
    auto* a = engine::GameObject::Create("A")->AddComponent<engine::Button>();
    auto* b = engine::GameObject::Create("B")->AddComponent<engine::Button>();
    e.BeginLifecycleBatch();
    auto* ambient = engine::GameObject::Create("Ambient")->AddComponent<AmbientSFXController>();
    ambient->canvasController = canvas;
    ambient->sfxProxy = proxy;
    // No map or board button is assigned in this test, so the ambient controller has to manage
    // without them.
    ambient->music = loop;
    ambient->cityBackground = city;
    auto* clicks = engine::GameObject::Create("Clicks")->AddComponent<PlayOnClickButtonSFX>();
    // The null entry between the two buttons must be skipped without losing the button behind it.
    clicks->buttons = {a, nullptr, b};
    clicks->sfxProxy = proxy;
    clicks->clip = click;
    e.EndLifecycleBatch();
    // Loading the default state starts the ambient sounds just as loading a record does.
    sfx->RecreateDefaultStateLocal();
    EXPECT_EQ(Playing(city).size(), 1u);
    a->onClick.Invoke();
    b->onClick.Invoke();
    // Each click is its own instance. No frame runs between the clicks and the check, so neither
    // 0.1 s clip has been given back yet.
    EXPECT_EQ(Playing(click).size(), 2u);
    EXPECT_EQ(Playing(click)[0].type, SoundType::Effect);
}

// A feature clears every payout listener before it asks for its video; the payout still brings
// the sound back.
TEST_F(SoundEffectsTest, APayoutUnmutesAfterAFeatureClearedThePayoutListeners) {
    // Two rounds, because the listeners are cleared again after the first payout, and the second
    // payout must still bring the sound back.
    for (int video = 0; video < 2; ++video) {
        AdsController::RemoveAllOnRewardedVideoAdRewardedListeners();
        provider->opened.Invoke();
        EXPECT_TRUE(SFXController::AreSoundsMutedDueToAds());
        provider->rewarded.Invoke();
        EXPECT_FALSE(SFXController::AreSoundsMutedDueToAds());
        // The volume itself has to be back at 0.8, not just the muted flag cleared.
        EXPECT_FLOAT_EQ(Volume(SoundType::Music), 0.8f);
    }
}

}  // namespace
