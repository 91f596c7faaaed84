#pragma once
#include <string>

#include "engine/core/DataAsset.h"

namespace tolvanne {

// The identifiers of the development and the release balance spreadsheets the designers tune
// the game in. Settings of the content file, empty unless a build sets them; no game code
// reads them.
class BalanceSheetConfig : public engine::DataAsset {
public:
    static constexpr const char* kAssetName = "Config/BalanceSheetConfig";

    std::string devSpreadsheetID;
    std::string spreadsheetID;

    // Reads the content file; a missing or unreadable one logs and keeps the values above.
    bool Load(const std::string& resource = kAssetName);
};

}  // namespace tolvanne
