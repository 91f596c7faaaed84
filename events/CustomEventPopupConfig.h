#pragma once
#include <string>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"
#include "framework/services/IPopupBundleDependencies.h"

namespace tolvanne {

// What the calendar-driven event popups' configuration holds so far: for each entry of the
// reward, goto and offer popups, the content bundles its art lives in.
struct EventData {
    std::vector<std::string> assetBundleDependency;
    TOLVANNE_RECORD(EventData, assetBundleDependency)
};

struct RewardEventData {
    EventData data;
    TOLVANNE_RECORD(RewardEventData, data)
};

struct GotoEventData {
    EventData data;
    TOLVANNE_RECORD(GotoEventData, data)
};

struct OfferEventData {
    EventData data;
    TOLVANNE_RECORD(OfferEventData, data)
};

struct CustomEventData {
    std::vector<RewardEventData> rewardEventData;
    std::vector<GotoEventData> gotoEventData;
    std::vector<OfferEventData> offerEventData;
    TOLVANNE_RECORD(CustomEventData, rewardEventData, gotoEventData, offerEventData)
};

// The event popups' remote-configurable asset.
class CustomEventPopupConfig : public ScriptableConfig<CustomEventData, IPopupBundleDependencies> {
public:
    static constexpr const char* kAssetName = "Config/CustomEventPopupConfig";

    // The bundles the popups depend on: offer, then goto, then reward entries, empty names
    // dropped, repeats kept.
    std::vector<std::string> GetPopupsDependencyAssetBundles() const override;
};

}  // namespace tolvanne
