#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/io/JsonRecord.h"
#include "framework/ads/IAPTypes.h"

namespace tolvanne {

// The catalogue of real-money products (editor data).
class IAPProductDatabase : public engine::DataAsset {
public:
    static constexpr const char* kAssetName = "Config/IAPProductDatabase";

    std::vector<IAPProductDefinition> products;

    // Reads the catalogue from its content file; false with an error line when missing or unreadable.
    bool Load(std::string_view resourceName = kAssetName);
};

}  // namespace tolvanne
