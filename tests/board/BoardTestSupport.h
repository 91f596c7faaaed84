/*
 * Provides the item trees the board tests run on and a recorder for what the game reports to
 * analytics. The builders stack: Item makes a plain entity, Spawner extends one, Tree wraps levels
 * and FillTrees assembles trees 0 to 3. AnalyticsWatch takes over the static analytics state for
 * its lifetime, collects event trees in its own sink and merges them with the custom-event
 * client's records into one list. It has to exist before the actions to be watched; Clear then
 * drops what the setup reported.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/model/Entity.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/model/ItemTree.h"
#include "engine/TempFolder.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/analytics/DTDCustomEventParameters.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/AnalyticsLoggingProvider.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"

namespace boardtest {

using Value = engine::DTDCustomEventParameters::Value;
using Parameters = std::vector<std::pair<std::string, Value>>;

// Watches the two analytics channels the board and the wallet report on: the custom-event client
// (its balance and accrual reports and custom events, without the universal parameters) and the
// event-tree sink. Event trees leave one frame after they are logged, so reading runs a frame.
class AnalyticsWatch {
public:
    // The kind decides what the rest holds. An accrual is named after its currency, an event or a
    // tree after itself, and an event's parameters are the caller's alone.
    struct Report {
        std::string kind;  // "balance", "accrual", "event", "tree"
        std::string name;
        Parameters parameters;
    };

    AnalyticsWatch(engine::Engine& e, tolvanne::DTDAnalyticsConfig* config) : e_(e) {
        // The data path moves to the temporary folder before the analytics clients are reset and
        // set up, so anything written under that path from here on lands there.
        savedPath_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder_.path();
        tolvanne::DTDSendAnalytics::Reset();
        engine::DTDAnalytics::Reset();
        tolvanne::DTDSendAnalytics::SetAnalytics(config);
        tolvanne::AnalyticsController::ResetState();
        auto provider = std::make_unique<Sink>();
        // Takes a share of the sink's list before the provider is moved into the controller;
        // afterwards this is how the watch reaches what the sink recorded.
        trees_ = provider->trees;
        tolvanne::AnalyticsController::SetProvider(std::move(provider));
        engine::GameObject::Create("AnalyticsController")->AddComponent<tolvanne::AnalyticsController>();
    }
    // Drops the sink and resets both clients before the old path returns. The temporary folder is
    // a member, so it is destroyed after this body, when the path has already been put back.
    ~AnalyticsWatch() {
        tolvanne::AnalyticsController::ResetState();
        tolvanne::AnalyticsController::SetProvider(nullptr);
        engine::DTDAnalytics::Reset();
        tolvanne::DTDSendAnalytics::Reset();
        engine::Application::settings().persistentDataPath = savedPath_;
    }
    AnalyticsWatch(const AnalyticsWatch&) = delete;
    AnalyticsWatch& operator=(const AnalyticsWatch&) = delete;

    // Every report so far: the custom-event client's in order, then the trees.
    std::vector<Report> Reports() {
        e_.RunFrame(1.0 / 60);
        std::vector<Report> out;
        for (const auto& record : engine::DTDAnalytics::Snapshot().recent) {
            Report r;
            const auto& entries = record->parameters.entries();
            if (record->report == "currentBalance") {
                r.kind = "balance";
                for (const auto& entry : record->resources.entries()) {
                    // Each entry overwrites the name, so a report with several resources is named
                    // after the last one, while its parameters keep them all.
                    r.name = entry.key;
                    r.parameters.emplace_back(entry.key, entry.value);
                }
            } else if (record->report == "currencyAccrual") {
                r.kind = "accrual";
                for (const auto& entry : entries) {
                    if (entry.key == "currencyName") r.name = std::get<std::string>(entry.value);
                    r.parameters.emplace_back(entry.key, entry.value);
                }
            } else if (record->report == "customEvent") {
                r.kind = "event";
                r.name = record->name;
                // The sender's own values end with "platform"; the caller's follow.
                std::size_t first = 0;
                // With "platform" at index 4, copying starts at index 5. Without such a key first
                // stays 0 and all the entries are kept. The search stops at the first match, so a
                // caller's own later "platform" value is kept.
                for (std::size_t i = 0; i < entries.size(); ++i)
                    if (entries[i].key == "platform") {
                        first = i + 1;
                        break;
                    }
                for (std::size_t i = first; i < entries.size(); ++i)
                    r.parameters.emplace_back(entries[i].key, entries[i].value);
            } else {
                continue;
            }
            out.push_back(std::move(r));
        }
        // The two sources are joined one after the other, so positions in the result do not tell
        // whether a tree was logged before or after an event.
        for (const auto& tree : *trees_) {
            Report r{"tree", tree.first, {}};
            for (const auto& p : tree.second) r.parameters.emplace_back(p.parameterName, p.parameterValue);
            out.push_back(std::move(r));
        }
        return out;
    }
    std::vector<Report> Of(const std::string& kind) {
        std::vector<Report> out;
        for (auto& r : Reports())
            if (r.kind == kind) out.push_back(std::move(r));
        return out;
    }
    // Forgets what was reported so far (trees still waiting for their frame included).
    void Clear() {
        // The frame comes first so that waiting trees reach the sink and are cleared below;
        // otherwise they would turn up in the next read.
        e_.RunFrame(1.0 / 60);
        engine::DTDAnalytics::Reset();
        // Emptied in place, because the sink writes to this same list.
        trees_->clear();
    }

private:
    struct Sink : tolvanne::AnalyticsLoggingProvider {
        std::shared_ptr<std::vector<std::pair<std::string, std::vector<tolvanne::AnalyticsParameter>>>>
            trees = std::make_shared<
                std::vector<std::pair<std::string, std::vector<tolvanne::AnalyticsParameter>>>>();
        void LogEvent(const std::string& name,
                      const std::vector<tolvanne::AnalyticsParameter>& data) override {
            trees->emplace_back(name, data);
        }
        void SetUserID(const std::string&) override {}
        void SetUserProperty(const std::string&, const std::string&) override {}
    };

    engine::Engine& e_;
    enginetest::TempFolder folder_;
    std::string savedPath_;
    std::shared_ptr<std::vector<std::pair<std::string, std::vector<tolvanne::AnalyticsParameter>>>> trees_;
};

// A plain item of a tree level.
inline tolvanne::Entity Item(std::int32_t tree, std::int32_t level) {
    tolvanne::Entity e;
    e.TreeID = tree;
    e.NodeID = level;
    e.IsMergeable = true;
    e.Sprite = "item_" + std::to_string(tree) + "_" + std::to_string(level);
    return e;
}

// A spawner producing `produces` with a choice table.
inline tolvanne::Entity Spawner(std::int32_t tree, std::int32_t level, std::vector<std::int32_t> produces) {
    // The produces list must not be empty, since its first entry is read below. Its trees share
    // 100 evenly, so {1} gives 100 and {2, 1} gives 50 each.
    tolvanne::Entity e = Item(tree, level);
    e.IsSpawner = true;
    e.SpawnCost = 1;
    e.AvailableItemsToSpawn = e.MaxAvailableItemsToSpawn = 8;
    e.SpawnTreeIDs = produces;
    for (std::int32_t t : produces) {
        tolvanne::SpawnerTreeChance chance;
        chance.treeID = t;
        chance.probability = 100.f / static_cast<float>(produces.size());
        // Level 0 gets 80 and level 1 gets 20, so a produced tree needs at least two levels.
        chance.itemChances = {{0, 80.f, tolvanne::SlotState::Unlocked},
                              {1, 20.f, tolvanne::SlotState::Unlocked}};
        e.spawnerTreeChances.push_back(chance);
    }
    // Names level 0 of the first listed tree, so the order of produces matters: {2, 1} gives tree
    // 2.
    e.spawnerPredefinedItems = {{{produces.front(), 0}, tolvanne::SlotState::Unlocked}};
    return e;
}

inline tolvanne::ItemTree Tree(std::int32_t id, std::vector<tolvanne::Entity> levels) {
    tolvanne::ItemTree t;
    t.treeID = id;
    t.itemSettings = std::move(levels);
    t.treeName = "tree_" + std::to_string(id);
    return t;
}

// Trees: 0 spawners of 1 (level 0) and of 1 and 2 (level 1); 1 and 2 produce of 4 levels; 3 a
// spawner of 2 (a later tree naming an already found produce tree).
inline void FillTrees(tolvanne::GameplayConfigurableSettings& settings) {
    // Replaces whatever list was there and puts each tree at the index equal to its id, which
    // BoardModelFixture builds on.
    settings.itemTrees = {Tree(0, {Spawner(0, 0, {1}), Spawner(0, 1, {2, 1})}),
                          Tree(1, {Item(1, 0), Item(1, 1), Item(1, 2), Item(1, 3)}),
                          Tree(2, {Item(2, 0), Item(2, 1), Item(2, 2), Item(2, 3)}),
                          Tree(3, {Spawner(3, 0, {2})})};
}

}  // namespace boardtest
