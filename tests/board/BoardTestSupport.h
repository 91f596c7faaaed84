#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/economy/BoardAnalytics.h"
#include "board/model/Entity.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/model/ItemTree.h"

namespace boardtest {

// Keeps every report the board and the wallet make; switches named in `off` are off.
class RecordingAnalytics : public tolvanne::BoardAnalytics {
public:
    struct Report {
        std::string kind;  // "balance", "accrual", "event", "tree"
        std::string name;
        Parameters parameters;
    };
    std::vector<std::string> off;
    std::vector<Report> reports;
    std::vector<std::pair<std::string, std::function<std::int64_t()>>> universal;

    bool IsOn(std::string_view name) const override {
        for (const auto& o : off)
            if (o == name) return false;
        return true;
    }
    void CurrentBalance(const std::string& name, std::int64_t balance) override {
        reports.push_back({"balance", name, {{name, balance}}});
    }
    void CurrencyAccrual(const std::string& name, std::int32_t amount, const std::string& source,
                         const std::string& kind) override {
        reports.push_back({"accrual", name, {{"amount", amount}, {"source", source}, {"kind", kind}}});
    }
    void SendAnalytics(const std::string& eventName, const Parameters& parameters) override {
        reports.push_back({"event", eventName, parameters});
    }
    void RegisterUniversalParameter(const std::string& name,
                                    std::function<std::int64_t()> provider) override {
        universal.emplace_back(name, std::move(provider));
    }
    void LogEventTree(const std::string& eventName, const TextParameters& parameters) override {
        Parameters values;
        for (const auto& [k, v] : parameters) values.emplace_back(k, v);
        reports.push_back({"tree", eventName, values});
    }

    std::vector<Report> Of(const std::string& kind) const {
        std::vector<Report> out;
        for (const auto& r : reports)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
};

// Installs a recording analytics for the test's lifetime.
struct AnalyticsScope {
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    AnalyticsScope() { tolvanne::BoardAnalytics::SetCurrent(analytics); }
    ~AnalyticsScope() { tolvanne::BoardAnalytics::SetCurrent(nullptr); }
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
    tolvanne::Entity e = Item(tree, level);
    e.IsSpawner = true;
    e.SpawnCost = 1;
    e.AvailableItemsToSpawn = e.MaxAvailableItemsToSpawn = 8;
    e.SpawnTreeIDs = produces;
    for (std::int32_t t : produces) {
        tolvanne::SpawnerTreeChance chance;
        chance.treeID = t;
        chance.probability = 100.f / static_cast<float>(produces.size());
        chance.itemChances = {{0, 80.f, tolvanne::SlotState::Unlocked},
                              {1, 20.f, tolvanne::SlotState::Unlocked}};
        e.spawnerTreeChances.push_back(chance);
    }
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
    settings.itemTrees = {Tree(0, {Spawner(0, 0, {1}), Spawner(0, 1, {2, 1})}),
                          Tree(1, {Item(1, 0), Item(1, 1), Item(1, 2), Item(1, 3)}),
                          Tree(2, {Item(2, 0), Item(2, 1), Item(2, 2), Item(2, 3)}),
                          Tree(3, {Spawner(3, 0, {2})})};
}

}  // namespace boardtest
