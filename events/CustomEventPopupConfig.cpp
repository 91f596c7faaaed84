/*
 * Gathers the content bundle names of all configured event popups into one flat list.
 */
#include "events/CustomEventPopupConfig.h"

namespace tolvanne {

namespace {
void Append(std::vector<std::string>& out, const EventData& data) {
    for (const std::string& name : data.assetBundleDependency)
        if (!name.empty()) out.push_back(name);
}
}  // namespace

std::vector<std::string> CustomEventPopupConfig::GetPopupsDependencyAssetBundles() const {
    // The loop order fixes the order of the result, and a configuration without entries gives an
    // empty list.
    const CustomEventData config = ConfigData();
    std::vector<std::string> out;
    for (const auto& e : config.offerEventData) Append(out, e.data);
    for (const auto& e : config.gotoEventData) Append(out, e.data);
    for (const auto& e : config.rewardEventData) Append(out, e.data);
    return out;
}

}  // namespace tolvanne
