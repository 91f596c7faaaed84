// The board rebuilt from stored records: they come from the backend account, which another device
// or an edited save can write. The input is the local record text, a NUL byte, then the cloud
// record text. No input crashes or reads out of range; every rebuilt item is one the settings
// have, the storage stays packed within its slots, a record the board refuses changes nothing
// (the board is the one the other record alone rebuilds), the records written back are ones the
// board accepts and rebuild the same board.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "board/economy/EconomyController.h"
#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/model/ItemTree.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/time/TimerController.h"

namespace {

using tolvanne::GameplayController;

tolvanne::Entity Template(int tree, int level) {
    tolvanne::Entity e;
    e.TreeID = tree;
    e.NodeID = level;
    e.IsMergeable = true;
    if (tree == 0) {
        e.IsSpawner = true;
        e.SpawnCost = 1;
        e.AvailableItemsToSpawn = e.MaxAvailableItemsToSpawn = 6;
        e.SpawnerRechargeTimeSingle = 60;
        e.SpawnerRechargeTime = 600;
    } else if (tree == 1) {
        e.IsSpawner = true;
        e.LimitedSpawn = true;
        e.LimitedSpawnUses = 2;
        e.IsLocked = true;
        e.UnlockTime = 300;
    }
    return e;
}

// Never destroyed: at exit the wallet's class-wide state may already be gone when the engine
// would destroy its components.
engine::Engine& TheEngine() {
    static engine::Engine* const e = new engine::Engine;
    return *e;
}

// A 7 x 9 board with 6 storage slots over 5 trees of 4 levels and running timers, made once.
GameplayController* Board() {
    static GameplayController* board = [] {
        engine::Engine& e = TheEngine();
        auto* design = e.CreateAsset<tolvanne::GameplayConfigurableSettings>("Design");
        for (int t = 0; t < 5; ++t) {
            tolvanne::ItemTree tree;
            tree.treeID = t;
            for (int l = 0; l < 4; ++l) tree.itemSettings.push_back(Template(t, l));
            design->itemTrees.push_back(tree);
        }
        design->initialBoardState = {{0, 0}, {2, 1}, {9, 9}};
        design->initialSlotState = {0, 2, 7};
        design->initialBlockedAreas = {{0, 8, 7, 1}};
        auto* internal = e.CreateAsset<tolvanne::GameplayInternalSettings>("Internal");
        internal->totalAdditionalStorageCapacity = 6;
        internal->initialAdditonalStorageCapacity = 1;
        internal->boardCurrencyAmount = 1;
        internal->timeToRegenerateBoardCurrency = 120;
        auto* bubbles = e.CreateAsset<tolvanne::BubbleConfig>("Bubbles");
        tolvanne::BubbleData data;
        data.bubbleTimerInSeconds = 60;
        bubbles->configData = bubbles->configDataDefault = data;
        e.BeginLifecycleBatch();
        engine::GameObject::Create("Timers")->AddComponent<tolvanne::TimerController>();
        auto* wallet = engine::GameObject::Create("Wallet")->AddComponent<tolvanne::EconomyController>();
        wallet->gameplayInternalSettings = internal;
        auto* go = engine::GameObject::Create("Board");
        auto* made = go->AddComponent<GameplayController>();
        made->configurableSettings = design;
        made->gameplayConfigurableSettings = design;
        made->settings = internal;
        made->bubbleConfig = bubbles;
        made->saveLoader = go->AddComponent<tolvanne::SaveLoadProxy>();
        e.EndLifecycleBatch();
        wallet->RecreateDefaultStateCloud();
        return made;
    }();
    return board;
}

std::vector<std::string> Layout(const GameplayController& board) {
    std::vector<std::string> out;
    for (const auto& cell : board.grid)
        out.push_back(cell.IsEmpty()
                          ? std::string()
                          : std::to_string(cell.Entity.TreeID) + ":" + std::to_string(cell.Entity.NodeID));
    for (const auto& slot : board.additionalStorage)
        out.push_back(slot.IsEmpty()
                          ? std::string()
                          : std::to_string(slot.Entity.TreeID) + ":" + std::to_string(slot.Entity.NodeID));
    return out;
}

void Rebuild(GameplayController& board, std::string_view local, std::string_view cloud) {
    board.localRecordRead = false;
    board.persistentLocalData = {};
    board.RecreateLocalState(local);
    board.RecreateCloudState(cloud);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    GameplayController& board = *Board();
    const std::string_view input = fuzzing::Text(data, size);
    const auto split = input.find('\0');
    const std::string_view local = input.substr(0, split);
    const std::string_view cloud =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    // A refused record is as good as none: the local one as a missing one, the cloud one as one that
    // does not read.
    std::optional<std::vector<std::string>> withoutRefused;
    const bool localRefused = !local.empty() && board.RefuseLocalRecord(local).has_value();
    const bool cloudRefused = !cloud.empty() && board.RefuseCloudRecord(cloud).has_value();
    if (localRefused || cloudRefused) {
        Rebuild(board, localRefused ? std::string_view() : local,
                cloudRefused ? std::string_view("{") : cloud);
        withoutRefused = Layout(board);
    }
    Rebuild(board, local, cloud);
    if (withoutRefused)
        fuzzing::Check(Layout(board) == *withoutRefused, "a refused record changed the rebuilt board");
    // The rebuilt timers tick once, for a whole second.
    TheEngine().RunFrame(1.0);

    fuzzing::Check(board.grid.size() == 63 && board.additionalStorage.size() == 6,
                   "the board changed its size");
    for (const auto& cell : board.grid)
        if (!cell.IsEmpty())
            fuzzing::Check(board.IsValidItemDefinition(cell.Entity.TreeID, cell.Entity.NodeID),
                           "a cell holds an item the settings lack");
    fuzzing::Check(board.itemsInAdditionalStorage >= 0 && board.itemsInAdditionalStorage <= 6,
                   "the storage counts " + std::to_string(board.itemsInAdditionalStorage) + " items");
    for (int i = 0; i < 6; ++i)
        fuzzing::Check(board.additionalStorage[static_cast<std::size_t>(i)].IsEmpty() ==
                           (i >= board.itemsInAdditionalStorage),
                       "the stored items have a gap");

    // What the board writes back rebuilds the same board.
    std::string localOut, cloudOut;
    board.CaptureLocalState(localOut);
    board.CaptureCloudState(cloudOut);
    const auto before = Layout(board);
    fuzzing::Check(!board.RefuseLocalRecord(localOut),
                   "the board writes a local record it refuses:\n" + localOut);
    fuzzing::Check(!board.RefuseCloudRecord(cloudOut),
                   "the board writes a cloud record it refuses:\n" + cloudOut);
    Rebuild(board, localOut, cloudOut);
    fuzzing::Check(Layout(board) == before, "the written records rebuild another board:\n" + cloudOut);
    return 0;
}
