#pragma once
#include <cstdint>

namespace tolvanne {

// The meta map's quest count, until the meta map exists: starts at 0 and is set by hand (the
// headless script's `meta-quests N`, tests).
class MetaMapController {
public:
    // The completed building quests over all maps.
    static std::int32_t GetTotalCompletedQuests() { return totalCompletedQuests_; }
    static void SetTotalCompletedQuests(std::int32_t count) { totalCompletedQuests_ = count; }

private:
    static inline std::int32_t totalCompletedQuests_ = 0;
};

}  // namespace tolvanne
