#pragma once

namespace tolvanne {

class SaveLoadCompatibilityUtility;

// The orders' upgrade step. Their record of version 1 (their current layout): `version`, `tasks`
// ({`ID`, `taskData` {`requiredItemsFoundOnBoard`, `requiredItems`, `rewardAmount`, `rewardItem`,
// `characterID`, `mapID`}, `taskIndex`, `globalTaskIndex`, `isCurrencyCollected`}),
// `currentTaskIndex`, `currentTaskBatchIndex`, `currentTaskGlobalIndex`.
class OrdersSaveUpgrades {
public:
    // Every required item and reward item of every order moves to its new tree.
    static void CloudFrom1(SaveLoadCompatibilityUtility& utility);
};

}  // namespace tolvanne
