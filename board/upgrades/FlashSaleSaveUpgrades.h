#pragma once

namespace tolvanne {

class SaveLoadCompatibilityUtility;

// The first flash sale's upgrade step. Its record of version 1 (its current layout): `version`,
// `lastRefreshTimestamp`, `flashSaleItemStates` ({`available`, `price`, `itemDefinition`,
// `isAvailableForRV`, `minRequiredLevel`}), `flashSaleAdItemState` ({`itemDefinition`,
// `available`}), `isFlashSaleTutorialAvailable`.
class FlashSaleSaveUpgrades {
public:
    // The ad item and every offered item move to their new trees.
    static void CloudFrom1(SaveLoadCompatibilityUtility& utility);
};

}  // namespace tolvanne
