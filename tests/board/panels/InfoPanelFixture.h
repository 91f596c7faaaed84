/*
 * Builds a board screen with a working item info panel in memory, for tests to derive from. The
 * constructor adds item trees, then configs, then the ads layer and last the panel, because each
 * later step points at objects made earlier. A test selects an item, reads the shown buttons and
 * texts back as plain strings, and presses buttons through their click events. Ads, quest count,
 * shop and popup state are static and outlive a fixture, so they are reset on both construction
 * and destruction.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/economy/BoostersController.h"
#include "board/economy/BoostersProxy.h"
#include "board/model/BubbleConfig.h"
#include "board/panels/BoardItemInfoPanelView.h"
#include "board/view/BoardViewReactionsFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsConfig.h"
#include "framework/ads/AdsController.h"
#include "framework/ads/AdsProxy.h"
#include "framework/ads/FakeAdsProvider.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/ui/CustomButton.h"
#include "meta/MetaMapController.h"
#include "shell/feedback/TreeViewPopupProxy.h"
#include "shop/IAPShopProxy.h"

namespace boardviewtest {

// The board screen with the item info panel wired as the game scene wires it, the ads layer over a
// fake provider (its three placements with caps, 5 completed quests against minimums of 2), the
// analytics channels watched and the English terms of the content. Trees as the content names
// them: 1 and 2 plain with prefixes and sell prices, 9 energy, 12 reward chests, 13 timed chests
// (five levels), 14 a one-charge spawner of 1, 18 a booster with a sell price, 22 baskets, 23 crates.
class InfoPanelFixture : public BoardViewReactionsFixture {
protected:
    using Panel = tolvanne::BoardItemInfoPanelView;
    using State = Panel::PanelState;

    // An unlockTime of 0 gives a chest that is already open. The single tree chance, with a single
    // item chance inside, leaves nothing to draw between, so what it spawns does not depend on
    // luck.
    static tolvanne::Entity Chest(std::int32_t tree, std::int32_t level, std::int32_t unlockTime) {
        tolvanne::Entity e = boardtest::Item(tree, level);
        e.IsMergeable = tree == 13;
        e.IsSpawner = true;
        e.LimitedSpawn = true;
        e.LimitedSpawnUses = 2;
        e.SpawnCost = 0;
        e.IsLocked = unlockTime > 0;
        e.UnlockTime = unlockTime;
        // Both counts are equal, so the chest starts full.
        e.AvailableItemsToSpawn = e.MaxAvailableItemsToSpawn = 2;
        tolvanne::SpawnerTreeChance chance;
        chance.treeID = 1;
        chance.probability = 100;
        chance.itemChances = {{0, 100.f, tolvanne::SlotState::Unlocked}};
        e.spawnerTreeChances = {chance};
        return e;
    }
    // Starts as an open chest and swaps the tree chances for one item chance. The state decides
    // the kind: Unlocked makes a basket, as in tree 22, and Immovable a crate, as in tree 23.
    static tolvanne::Entity Basket(std::int32_t tree, std::int32_t level, tolvanne::SlotState state) {
        tolvanne::Entity e = Chest(tree, level, 0);
        e.spawnerTreeChances.clear();
        e.spawnerItemChances = {{{1, 0}, 1.f, state}};
        return e;
    }

    InfoPanelFixture() {
        tolvanne::MetaMapController::SetTotalCompletedQuests(5);
        tolvanne::IAPShopProxy::ClearForTesting();
        tolvanne::TreeViewPopupProxy::ClearForTesting();
        AddPanelTrees();
        // Loops over addresses so that the assignment reaches the config's own flags and not
        // copies of them.
        for (bool* on :
             {&analyticsConfig->configData.ads, &analyticsConfig->configData.bubble_unlock,
              &analyticsConfig->configData.currency_balance, &analyticsConfig->configData.currency_spent,
              &analyticsConfig->configData.virtualCurrencyPayment})
            *on = true;
        bubbles = e.CreateAsset<tolvanne::BubbleConfig>("Bubbles");
        tolvanne::BubbleData data;
        data.bubbleTimerInSeconds = 60;
        // AddPanelTrees prices tree 1's bubbles at 10 * (NodeID + 1), so NodeID 1 costs 20 and
        // meets this limit exactly, while a NodeID of 2 would cost 30 and pass it.
        data.maxCostOfBubbleInDiamondsToActivateRV = 20;
        // The default gets the same values, so a return to it changes nothing for a test.
        bubbles->configData = bubbles->configDataDefault = data;
        board->bubbleConfig = bubbles;
        // Has to run before MakePanel, which copies the adsProxy pointer made here into the panel.
        MakeAds();
        MakePanel();
        Frames(1);
    }
    // Puts the static state back, with the quest count at 0, so that the next test does not
    // inherit five completed quests or this fixture's ads setup.
    ~InfoPanelFixture() override {
        tolvanne::AdsController::ResetSharedState();
        tolvanne::MetaMapController::SetTotalCompletedQuests(0);
        tolvanne::IAPShopProxy::ClearForTesting();
        tolvanne::TreeViewPopupProxy::ClearForTesting();
    }

    void AddPanelTrees() {
        auto& trees = design->itemTrees;
        // Uses the tree id as an index, so each tree must sit at the position of its id. The
        // returned reference would dangle if the list grew, which is why the calls come after the
        // pushes below.
        const auto named = [&](std::int32_t id) -> tolvanne::ItemTree& {
            tolvanne::ItemTree& tree = trees[static_cast<std::size_t>(id)];
            tree.treeName = "items/ITEM_TREE_" + std::to_string(id);
            tree.treeLocalizationPrefix = "items/ITEM_" + std::to_string(id) + "_";
            return tree;
        };
        // Relies on the base fixture having filled positions 0 to 11, so that tree 12 lands at
        // index 12. Trees not set up further below, such as 15 or 19, are fillers that keep the
        // later positions right.
        for (std::int32_t t = 12; t <= 23; ++t) trees.push_back(boardtest::Tree(t, {boardtest::Item(t, 0)}));
        trees[12].itemSettings = {Chest(12, 0, 90), Chest(12, 1, 300)};
        trees[13].itemSettings = {Chest(13, 0, 300), Chest(13, 1, 900), Chest(13, 2, 1800),
                                  Chest(13, 3, 3600), Chest(13, 4, 5400)};
        tolvanne::Entity spawner = boardtest::Spawner(14, 0, {1});
        // With a single charge, one spawn empties it, which brings a test to the recharging state
        // quickly.
        spawner.AvailableItemsToSpawn = spawner.MaxAvailableItemsToSpawn = 1;
        spawner.SpawnerRechargeTimeSingle = 600;
        spawner.SpawnerRechargeTime = 300;
        // Level 1 keeps the helper's own charges and recharge times; only level 0 has the special
        // ones.
        trees[14].itemSettings = {spawner, boardtest::Spawner(14, 1, {1})};
        trees[18].itemSettings = {boardtest::Item(18, 0), boardtest::Item(18, 1)};
        trees[22].itemSettings = {Basket(22, 0, tolvanne::SlotState::Unlocked),
                                  Basket(22, 1, tolvanne::SlotState::Unlocked)};
        trees[23].itemSettings = {Basket(23, 0, tolvanne::SlotState::Immovable)};
        for (std::int32_t t : {1, 2, 9, 12, 13, 14, 18, 22, 23}) named(t);
        trees[14].spawnTreesDescription = "items/SPAWNS_14";
        // Taken by reference, as the prices are written into the tree itself. NodeID 0 sells for 3
        // and NodeID 1 for 4.
        for (auto& item : trees[1].itemSettings) {
            item.sellPrice = 3 + item.NodeID;
            item.bubbleRemovePrice = 10 * (item.NodeID + 1);
        }
        // Only level 0 gets a price here; level 1 keeps what the item helper gave it.
        trees[18].itemSettings[0].sellPrice = 7;
        trees[23].itemSettings[0].sellPrice = 4;
    }

    void MakeAds() {
        // Clears what an earlier test may have left before the new factory is installed.
        tolvanne::AdsController::ResetSharedState();
        // The lambda captures this and writes to a member, so it may run only while the fixture is
        // alive.
        tolvanne::AdsController::providerFactory = [this] {
            auto made = std::make_shared<tolvanne::adstest::FakeAdsProvider>();
            // Keeps a plain pointer for the tests while ownership goes out with the shared
            // pointer. It is valid only as long as the receiver holds the provider.
            provider = made.get();
            return made;
        };
        adsConfig = e.CreateAsset<tolvanne::AdsConfig>("AdsConfig");
        tolvanne::AdsData data;
        // The names must match the spot data given to the panel in MakePanel, as they are what
        // ties a button to its limits.
        data.rewardedAdSpotSettings = {
            {"bubblePop", true, 2, 5}, {"chestUnlock", true, 2, 5}, {"itemInfoSpeedUp", true, 2, 5}};
        data.RV_GLOBAL_CAP = 20;
        data.RV_RESET_INT_QUEUE = false;
        data.RV_RESET_TIME_IN_SECONDS = 3600;
        adsConfig->configData = adsConfig->configDataDefault = data;
        adsConfig->initialized = true;
        // Called by hand after the data is filled in, so anything it derives from configData sees
        // the three placements.
        adsConfig->OnEnable();
        auto* go = engine::GameObject::Create("Ads");
        go->SetActive(false);
        auto* controller = go->AddComponent<tolvanne::AdsController>();
        controller->config = adsConfig;
        adsProxy = go->AddComponent<tolvanne::AdsProxy>();
        // Activated only after the controller has its config, so whatever it does on becoming
        // active finds the settings in place.
        go->SetActive(true);
        tolvanne::AdsController::ResetRewardedCaps();
    }

    // Makes a button without any text; MakePanel adds labels as direct children where they are
    // needed, and Buttons() depends on that nesting.
    static tolvanne::CustomButton* Button(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name, parent->transform());
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Image>();
        return go->AddComponent<tolvanne::CustomButton>();
    }
    static engine::Text* Label(engine::GameObject* parent, const char* name) {
        auto* go = engine::GameObject::Create(name, parent->transform());
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<engine::Text>();
    }

    void MakePanel() {
        // The batch spans all the wiring, so the panel's lifecycle calls come at its end, when
        // every reference is set, and not halfway through.
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("InfoPanel", canvasRect);
        go->AddComponent<engine::RectTransform>();
        boostersObject = engine::GameObject::Create("Boosters");
        auto* boosters = boostersObject->AddComponent<tolvanne::BoostersController>();
        // The two lists each hold one entry, which makes tree 18 the LevelUp booster.
        boosters->boosterTreeIds = {18};
        boosters->boosterTypes = {tolvanne::BoosterType::LevelUp};
        boosters->configurableSettings = design;
        auto* boostersProxy = boostersObject->AddComponent<tolvanne::BoostersProxy>();
        boostersProxy->controller = boosters;

        panel = go->AddComponent<Panel>();
        panel->analyticsConfig = analyticsConfig;
        panel->gameplayConfigurableSettings = design;
        panel->bubbleConfig = bubbles;
        panel->treeViewPopupProxy = go->AddComponent<tolvanne::TreeViewPopupProxy>();
        panel->mainCanvasGroup = go->AddComponent<engine::CanvasGroup>();
        panel->controller = board;
        panel->viewController = view;
        panel->itemTitle = Label(go, "Title");
        panel->itemDescription = Label(go, "Description");
        panel->forAdButton = Button(go, "ForAd");
        panel->forDiamondsButton = Button(go, "ForDiamonds");
        panel->sellButton = Button(go, "Sell");
        panel->undoButton = Button(go, "Undo");
        panel->unlockButton = Button(go, "Unlock");
        panel->customButtonInfo = Button(go, "Info");
        auto* action = engine::GameObject::Create("Action", go->transform());
        action->AddComponent<engine::RectTransform>();
        panel->actionDescription = action;
        panel->actionDescriptionLabel = Label(action, "Label");
        panel->unlockButtonLabel = Label(panel->unlockButton->gameObject(), "Label");
        panel->sellCostLabel = Label(panel->sellButton->gameObject(), "Cost");
        panel->forDiamondsCostLabel = Label(panel->forDiamondsButton->gameObject(), "Cost");
        // Shares its parent with the cost label, so Buttons() joins the two when both are shown: a
        // cost of 20 would read "gems:20 Free".
        panel->freeLabel = Label(panel->forDiamondsButton->gameObject(), "Free");
        panel->freeLabel->setText("Free");
        auto* icon = engine::GameObject::Create("Gem", panel->forDiamondsButton->transform());
        icon->AddComponent<engine::RectTransform>();
        panel->diamondIcon = icon->AddComponent<engine::Image>();
        panel->adsProxy = adsProxy;
        panel->analyticsProxy = go->AddComponent<tolvanne::AnalyticsProxy>();
        // Borrowed from the view the base fixture built, so panel and view report to the same
        // proxies.
        panel->localizationProxy = view->localizationProxy;
        panel->sfxProxy = view->sfxProxy;
        panel->economyProxy = economyProxy;
        panel->iapShopProxy = go->AddComponent<tolvanne::IAPShopProxy>();
        panel->floatingTextProxy = view->floatingTextProxy;
        panel->boostersProxy = boostersProxy;
        panel->onSellButtonClickedSFX = sellClip;
        panel->onDiamondSpendSFX = gemClip;
        // These names repeat the placements set in MakeAds; change them in both places together.
        panel->bubbleSpotData = {0, "bubblePop"};
        panel->chestSpeedUpSpotData = {0, "chestUnlock"};
        panel->spawnerSpeedUpSpotData = {0, "itemInfoSpeedUp"};
        e.EndLifecycleBatch();
    }

    // The item placed on the cell and selected; the panel rebuilds for it.
    tolvanne::BoardItemView* Select(std::int32_t tree, std::int32_t level, std::int32_t x, std::int32_t y,
                                    bool bubbled = false) {
        // The item is returned whatever TrySelectItem decides, so a test that depends on the
        // selection should check the panel.
        tolvanne::BoardItemView* item = Place(tree, level, x, y, bubbled);
        view->TrySelectItem(item);
        return item;
    }

    // The buttons shown, each as "name:label" (the label's texts shown, joined by spaces).
    std::vector<std::string> Buttons() const {
        // The order is fixed as sell, undo, unlock, gems, ad, so tests can compare the whole list
        // at once.
        std::vector<std::string> out;
        const std::pair<const char*, tolvanne::CustomButton*> all[] = {
            {"sell", panel->sellButton.get()},
            {"undo", panel->undoButton.get()},
            {"unlock", panel->unlockButton.get()},
            {"gems", panel->forDiamondsButton.get()},
            {"ad", panel->forAdButton.get()}};
        for (const auto& [name, button] : all) {
            // Looks at the button's own flag, so a hidden parent does not remove it from the list.
            if (!button->gameObject()->activeSelf()) continue;
            std::string label;
            // A label belongs to the button that is its direct parent. Undo and ad have none here,
            // so they read "undo:" and "ad:" with nothing after the colon.
            for (const engine::Text* text : {panel->sellCostLabel.get(), panel->unlockButtonLabel.get(),
                                             panel->forDiamondsCostLabel.get(), panel->freeLabel.get()})
                if (text->transform()->parent() == button->transform() && text->gameObject()->activeSelf())
                    label += (label.empty() ? "" : " ") + text->text();
            out.push_back(std::string(name) + ":" + label);
        }
        return out;
    }
    std::string Title() const { return panel->itemTitle->text(); }
    std::string Description() const { return panel->itemDescription->text(); }
    // The action line, or "-" while it is hidden.
    std::string Action() const {
        // A line that is shown but empty gives "", so it can be told from a hidden one.
        return panel->actionDescription->activeSelf() ? panel->actionDescriptionLabel->text() : "-";
    }
    // Fires the event directly without looking at the button's state, so the handlers of a hidden
    // button would run as well. Check Buttons() first where visibility matters.
    static void Click(tolvanne::CustomButton* button) { button->onClick.Invoke(); }
    static std::int64_t Coins() {
        return tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Coins);
    }
    static std::int64_t Gems() {
        return tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Gems);
    }
    // Sets the balance outright instead of adding to it, so the result does not depend on the
    // starting gems.
    static void SetGems(std::int64_t amount) {
        tolvanne::EconomyController::SetCurrency(tolvanne::CurrencyType::Gems, amount, "test", false, false);
    }

    tolvanne::BubbleConfig* bubbles = nullptr;
    tolvanne::AdsConfig* adsConfig = nullptr;
    tolvanne::AdsProxy* adsProxy = nullptr;
    // Stays null until the factory in MakeAds has been called.
    tolvanne::adstest::FakeAdsProvider* provider = nullptr;
    // The boosters live on an object of their own, apart from the panel, and this pointer lets a
    // test reach it separately.
    engine::GameObject* boostersObject = nullptr;
    Panel* panel = nullptr;
    // Member initializers run before the constructor body, so both clips exist by the time
    // MakePanel hands them to the panel. Their different names let a test tell a sale from a gem
    // purchase.
    engine::AudioClipPtr sellClip = engine::AudioClip::CreateSilent("sell", 1);
    engine::AudioClipPtr gemClip = engine::AudioClip::CreateSilent("gemSpend", 1);
};

}  // namespace boardviewtest
