#pragma once

namespace tolvanne {

class SaveLoadCompatibilityUtility;

// The meta map's upgrade step. Its record of version 3 (its current layout): `version`,
// `buildingLevels`, `buildingStyles`, `completedQuestsCounter`, `currentQuestBatchIndex`,
// `currentMapIndex`, `currentQuestChains`, `adStyleWasBuy`, `gemStyleWasBuy`.
class MetaMapSaveUpgrades {
public:
    // A map index beyond the configured maps becomes the last map, at its last quest batch.
    static void CloudFrom3(SaveLoadCompatibilityUtility& utility);
};

}  // namespace tolvanne
