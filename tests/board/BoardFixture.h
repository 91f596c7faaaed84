/*
 * Sets up an engine with a fake time provider and filled settings assets, on which a test builds a
 * wallet and then a board. MakeWallet leaves its economy proxy in the fixture and MakeBoard hands
 * that proxy to the board, so the wallet has to come first when the board is to use it. Save
 * requests, currency amounts and the time provider are reached through static calls and would
 * outlive a test, which is why the constructor and the destructor both reset them.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/economy/EconomyController.h"
#include "board/economy/EconomyProxy.h"
#include "board/model/GameplayController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/FakeTimeProvider.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/time/UnifiedTime.h"
#include "framework/time/UnifiedTimeController.h"
#include "meta/ItemDiscoveryProxy.h"
#include "support/LiveMetaMap.h"

namespace boardtest {

// Item discovery that remembers what the board asked of it.
class WatchedDiscovery : public tolvanne::ItemDiscoveryProxy {
public:
    std::vector<std::string> calls;
    // Records the call as text, for example "seen 1:0" for tree 1 level 0, and does not pass it on
    // to the base class.
    void SetItemSeen(std::int32_t tree, std::int32_t level) override {
        calls.push_back("seen " + std::to_string(tree) + ":" + std::to_string(level));
    }
    void SetRewardAvailable(std::int32_t tree, std::int32_t level) override {
        calls.push_back("reward " + std::to_string(tree) + ":" + std::to_string(level));
    }
};

// One engine with the unified time at kNow, the settings assets, a wallet and a board model built
// the way the game scene builds them.
class BoardFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1'800'000'000;

    BoardFixture() {
        engine::Debug::SetEchoToStderr(false);
        tolvanne::SaveLoadManager::ResetSharedState();
        tolvanne::EconomyController::ResetStaticState();
        e.clock().setUtcSeconds(kNow);
        timeProvider = engine::GameObject::Create("Time")->AddComponent<frameworktest::FakeTimeProvider>();
        tolvanne::UnifiedTimeController::Initialize(timeProvider);
        design = e.CreateAsset<tolvanne::GameplayConfigurableSettings>("Design");
        FillTrees(*design);
        internal = e.CreateAsset<tolvanne::GameplayInternalSettings>("Internal");
        // Seven columns by nine rows give 63 cells. BoardModelFixture::FillBoard repeats both
        // numbers in its loops, so they have to change together.
        internal->gridWidth = 7;
        internal->gridHeight = 9;
        internal->totalAdditionalStorageCapacity = 6;
        internal->initialAdditonalStorageCapacity = 1;
        tolvanne::GeneralGameplaySettings general;
        general.startingCoins = 100;
        general.startingEnergy = 80;
        general.startingGems = 25;
        general.startingPetTickets = 3;
        // Both copies get the same values, so a test sees the same start amounts whichever of the
        // two is read.
        internal->configData = internal->configDataDefault = general;
        analyticsConfig = e.CreateAsset<tolvanne::DTDAnalyticsConfig>("DTDAnalyticsConfig");
        for (bool* on :
             {&analyticsConfig->configData.custom, &analyticsConfig->configData.currentBalance,
              &analyticsConfig->configData.currencyAccrual, &analyticsConfig->configData.currency_earned,
              &analyticsConfig->configData.cells_unlocked})
            *on = true;
    }
    // The body runs before the members are destroyed, so the time controller lets go of the
    // provider while the engine that holds its component still exists.
    ~BoardFixture() override {
        tolvanne::SaveLoadManager::ResetSharedState();
        tolvanne::EconomyController::ResetStaticState();
        tolvanne::UnifiedTimeController::Initialize(nullptr);
    }

    // Puts the wallet, its save proxy and the economy proxy on one object. The fields are assigned
    // inside the lifecycle batch, so the wiring is complete when the batch ends.
    tolvanne::EconomyController* MakeWallet() {
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Wallet");
        auto* wallet = go->AddComponent<tolvanne::EconomyController>();
        wallet->gameplayInternalSettings = internal;
        wallet->analyticsConfig = analyticsConfig;
        auto* proxy = go->AddComponent<tolvanne::SaveLoadProxy>();
        proxy->saveClientIDLocal = 110;
        proxy->saveClientIDCloud = 111;
        wallet->saveLoadProxy = proxy;
        economyProxy = go->AddComponent<tolvanne::EconomyProxy>();
        e.EndLifecycleBatch();
        return wallet;
    }

    // Copies economyProxy as it is now: null if MakeWallet has not run, otherwise the latest
    // wallet's. Each call also points discovery at the new board's own watcher, so an earlier
    // board's calls can no longer be read through it.
    tolvanne::GameplayController* MakeBoard() {
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Board");
        auto* board = go->AddComponent<tolvanne::GameplayController>();
        board->analyticsConfig = analyticsConfig;
        board->configurableSettings = design;
        board->gameplayConfigurableSettings = design;
        board->settings = internal;
        board->economyProxy = economyProxy;
        discovery = go->AddComponent<WatchedDiscovery>();
        board->itemDiscoveryProxy = discovery;
        auto* proxy = go->AddComponent<tolvanne::SaveLoadProxy>();
        // These ids differ from the wallet's 110 and 111, so the two components do not save under
        // the same id.
        proxy->saveClientIDLocal = 100;
        proxy->saveClientIDCloud = 101;
        board->saveLoader = proxy;
        e.EndLifecycleBatch();
        return board;
    }

    static bool LocalSaveRequested() { return tolvanne::SaveLoadManager::LocalSaveRequested(); }
    static bool CloudSaveRequested() { return tolvanne::SaveLoadManager::CloudSaveRequested(); }
    // Forgets the requests made so far (no manager runs here to take them).
    static void ClearSaveRequests() { tolvanne::SaveLoadManager::ResetSharedState(); }

    // Declared before the engine, so it is built first and destroyed last and is there while the
    // engine starts and shuts down.
    engine::LogCapture log;
    engine::Engine e;
    // The quest count and building levels the board's rules read.
    testsupport::LiveMetaMap metaMap{e};
    frameworktest::FakeTimeProvider* timeProvider = nullptr;
    tolvanne::GameplayConfigurableSettings* design = nullptr;
    tolvanne::GameplayInternalSettings* internal = nullptr;
    tolvanne::DTDAnalyticsConfig* analyticsConfig = nullptr;  // the board's switches on
    tolvanne::EconomyProxy* economyProxy = nullptr;
    WatchedDiscovery* discovery = nullptr;
};

}  // namespace boardtest
