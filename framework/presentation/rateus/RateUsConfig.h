#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

struct RateUsConfigData {
    bool safe = false;  // the wording without stars
    bool isEnabled = false;
    std::vector<std::int32_t> displayLevels;
    TOLVANNE_RECORD(RateUsConfigData, safe, isEnabled, displayLevels)
};

// The rate-us prompt's switch, wording and the player levels after which it is queued.
class RateUsConfig : public ScriptableConfig<RateUsConfigData> {
public:
    static constexpr const char* kAssetName = "Config/RateUsConfig";

    bool IsEnabled() const { return ConfigData().isEnabled; }
    bool IsInSafeMode() const { return ConfigData().safe; }
    bool ShouldBeDisplayedOnGivenLevel(std::int32_t levelNumber) const;
};

}  // namespace tolvanne
