/*
 * Extends the board view fixture with live sound and haptics services, silent clips and a merge
 * particle effect, so that tests can read back what the view plays, vibrates and offers. The
 * constructor clears shared state, adds item trees, wires the services inside one lifecycle batch,
 * creates the view and then hands it the clips. A test places items through the model with Place,
 * lets time pass with Seconds and compares the results of Played, Haptics and Offered. Those
 * records are static, so they would carry over into the next test unless cleared.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/BoardViewFixture.h"
#include "board/view/BoardInterstitialOffers.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/haptics/DeviceVibrator.h"
#include "engine/haptics/Haptics.h"
#include "engine/haptics/HapticsVibration.h"
#include "engine/world/ParticleSystem.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/sound/AudioSourcePool.h"
#include "framework/presentation/sound/SFXController.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/presentation/sound/SFXSettings.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"

namespace boardviewtest {

// The board screen with sound and haptics running and the reactions' clips and merge effect.
// Extra trees: 4 of two levels, 5 the merge reward, 9 energy, 10 gems and 11 coins (consumables of
// two levels paying as the cases need).
class BoardViewReactionsFixture : public boardtest::BoardViewFixture {
protected:
    using PT = tolvanne::VFXBoardParticleController::ParticleType;
    using Sounds = std::vector<std::pair<tolvanne::SoundType, float>>;
    // A power of two is exact in binary, so summed frame times carry no rounding error: 32 frames
    // make exactly 0.5 s.
    static constexpr double kDt = 1.0 / 64;

    BoardViewReactionsFixture() {
        tolvanne::SFXController::ResetSharedState();
        tolvanne::BoardInterstitialOffers::ClearForTesting();
        engine::Haptics::ClearCalls();
        engine::DeviceVibrator::Reset();
        design->initialBlockedAreas.clear();
        AddTrees();
        // The components are linked after they are added, as with poolParent and sfxSettings, so
        // the wiring sits inside the batch and is complete when it ends.
        e.BeginLifecycleBatch();
        auto* services = engine::GameObject::Create("SoundAndHaptics");
        auto* settings = e.CreateAsset<tolvanne::SFXSettings>("SFXSettings");
        settings->data.sfxTypeSettings = {{1.0f}, {1.0f}, {1.0f}};
        auto* sources = engine::GameObject::Create("Sources", services->transform())
                            ->AddComponent<tolvanne::AudioSourcePool>();
        // The item and its AudioSource live on one object, and Played later reads the pitch
        // through this item->source link.
        sources->itemTemplate = engine::Template{"Source", [](engine::GameObject& g) {
                                                     auto* item = g.AddComponent<tolvanne::AudioSourceItem>();
                                                     item->source = g.AddComponent<engine::AudioSource>();
                                                 }};
        sources->poolParent = sources->transform();
        auto* sfx = services->AddComponent<tolvanne::SFXController>();
        sfx->sfxSettings = settings;
        sfx->audioSourcePool = sources;
        auto* haptics = services->AddComponent<tolvanne::VibrationsController>();
        haptics->vibration = services->AddComponent<engine::HapticsVibration>();
        auto* save = services->AddComponent<tolvanne::SaveLoadProxy>();
        save->saveClientIDLocal = 32;
        haptics->saveLoadProxy = save;
        e.EndLifecycleBatch();
        // The view has to exist before the proxy, the clips and the effect below can be assigned
        // to it.
        MakeView();
        view->sfxProxy = services->AddComponent<tolvanne::SFXProxy>();
        view->vibrationsProxy->SetMuted(false);
        tolvanne::SaveLoadManager::ResetSharedState();
        view->inactiveTap = inactiveTap;
        view->specialItem = specialItem;
        view->spawn = spawnClip;
        view->popBubble = popBubble;
        view->merge = mergeClip;
        mergeVFX = engine::GameObject::Create("MergeVFX")->AddComponent<engine::ParticleSystem>();
        // The effect starts switched off, so a test that finds it active knows that a merge turned
        // it on.
        mergeVFX->playOnAwake = false;
        mergeVFX->gameObject()->SetActive(false);
        view->mergeVFX = mergeVFX;
        // Drops calls recorded during the setup, because tests compare the whole call list with an
        // exact expectation.
        engine::Haptics::ClearCalls();
    }
    ~BoardViewReactionsFixture() override {
        tolvanne::SFXController::ResetSharedState();
        tolvanne::BoardInterstitialOffers::ClearForTesting();
    }

    void AddTrees() {
        // The lambda captures nothing; its local e is an Entity and hides the fixture's member e.
        const auto consumable = [](std::int32_t tree, std::int32_t level, tolvanne::CurrencyType kind) {
            tolvanne::Entity e = boardtest::Item(tree, level);
            e.IsConsumable = true;
            e.ConsumableRewardType = static_cast<std::int32_t>(kind);
            e.ConsumableRewardAmount = 5;
            return e;
        };
        auto& trees = design->itemTrees;
        trees.push_back(boardtest::Tree(4, {boardtest::Item(4, 0), boardtest::Item(4, 1)}));
        // Trees 5 to 8 have one level and keep the tree numbers from 4 to 11 without a gap.
        for (std::int32_t t = 5; t <= 8; ++t) trees.push_back(boardtest::Tree(t, {boardtest::Item(t, 0)}));
        trees.push_back(boardtest::Tree(9, {consumable(9, 0, tolvanne::CurrencyType::Energy),
                                            consumable(9, 1, tolvanne::CurrencyType::Coins)}));
        trees.push_back(boardtest::Tree(10, {consumable(10, 0, tolvanne::CurrencyType::Gems),
                                             consumable(10, 1, tolvanne::CurrencyType::Energy)}));
        trees.push_back(boardtest::Tree(11, {consumable(11, 0, tolvanne::CurrencyType::Coins),
                                             consumable(11, 1, tolvanne::CurrencyType::Coins)}));
        design->afterMergeRewardItemDefinition = {5, 0};
        design->minLevelToSpawnRewardAfterMerge = 100;  // no reward unless a test asks for one
    }

    // Rounds to the nearest whole frame, so the time run can fall a little short: 0.6 s is 38.4
    // frames, run as 38, or 0.594 s.
    void Seconds(double s) { e.RunFrames(static_cast<int>(s / kDt + 0.5), kDt); }
    // Row by row in a board 7 cells wide: (3, 4) gives 3 + 28 = 31.
    static std::int32_t Index(std::int32_t x, std::int32_t y) { return x + 7 * y; }
    engine::Vector3 PositionOf(std::int32_t x, std::int32_t y) const {
        return Cell(x, y)->transform()->position();
    }
    // The model places the item as the rebuild does (no flight); its view.
    tolvanne::BoardItemView* Place(std::int32_t tree, std::int32_t level, std::int32_t x, std::int32_t y,
                                   bool bubbled = false) {
        board->SpawnItem(tree, level, bubbled, x, y, false, -1, -1);
        return ItemOn(x, y);
    }

    // The (type, pitch) of each playing instance of the clip, in start order.
    Sounds Played(const engine::AudioClipPtr& clip) const {
        Sounds out;
        // A clip that has not played yet gives an empty list. A record without a source reads as
        // pitch 0, which fails a comparison instead of dereferencing null.
        for (const auto& r : tolvanne::SFXController::currentlyPlayingSounds()[clip->GetInstanceID()])
            out.emplace_back(r.type,
                             r.audioSource && r.audioSource->source ? r.audioSource->source->pitch : 0.0f);
        return out;
    }
    static std::vector<std::string> Offered() {
        const auto& o = tolvanne::BoardInterstitialOffers::Offered();
        return {o.begin(), o.end()};
    }
    static tolvanne::VFXBoardParticleController* Particles() {
        return tolvanne::VFXBoardParticleController::instance.get();
    }
    static std::vector<std::string> Haptics() { return engine::Haptics::Calls(); }
    int VisibleViews() const {
        int n = 0;
        // Counts direct children of the pool's parent. A view in flight hangs under the
        // dragged-item parent instead and is left out, so let flights land before counting.
        engine::Transform* layer = itemPool->GetPoolParent();
        for (int i = 0; i < layer->childCount(); ++i)
            if (auto* v = layer->GetChild(i)->GetComponent<tolvanne::BoardItemView>(); v && v->IsVisible())
                ++n;
        return n;
    }

    // These initialisers run before the constructor body, which can therefore assign the clips to
    // the view. Separate clips have their own instance IDs, by which Played tells them apart.
    engine::AudioClipPtr inactiveTap = engine::AudioClip::CreateSilent("inactiveTap", 1);
    engine::AudioClipPtr specialItem = engine::AudioClip::CreateSilent("specialItem", 1);
    engine::AudioClipPtr spawnClip = engine::AudioClip::CreateSilent("spawn", 1);
    engine::AudioClipPtr popBubble = engine::AudioClip::CreateSilent("popBubble", 1);
    engine::AudioClipPtr mergeClip = engine::AudioClip::CreateSilent("merge", 1);
    engine::ParticleSystem* mergeVFX = nullptr;
};

}  // namespace boardviewtest
