#pragma once
#include <cstdint>
#include <string>

namespace tolvanne {

// One ad placement: rewarded caps and provider requests go by name, the banner and interstitial
// spot tables by id.
struct AdSpotData {
    std::int32_t spotID = 0;
    std::string placementName;
};

}  // namespace tolvanne
