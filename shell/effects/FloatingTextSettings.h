#pragma once
#include <string>

#include "engine/core/DataAsset.h"

namespace tolvanne {

// Editor settings of the floating texts.
class FloatingTextSettings : public engine::DataAsset {
public:
    static constexpr const char* kAssetName = "Config/FloatingTextSettings";

    // The least time, in game seconds, between two texts shown through ShowText.
    float cooldown = 1.0f;

    // Reads the content file; a missing or unreadable one logs and keeps the values above.
    bool Load(const std::string& resource = kAssetName);
};

}  // namespace tolvanne
