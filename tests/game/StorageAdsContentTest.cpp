// The game's ads content against the storage popup: every storage slot sold for rewarded videos can
// be unlocked within one cap window, by the editor's record, its default and the remote default.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/panels/StorageController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"
#include "framework/ads/AdsConfig.h"
#include "game/scenes/StoragePopupBuild.h"

using namespace tolvanne;

namespace {

struct Source {
    std::string name;
    AdsData data;
};

// The result points into the given data, so it stays valid only as long as that data does. No
// match gives null, which the caller asserts on before reading a field.
const RewardedAdSpotSettings* SpotOf(const AdsData& data, const std::string& name) {
    for (const auto& spot : data.rewardedAdSpotSettings)
        if (spot.name == name) return &spot;
    return nullptr;
}

}  // namespace

TEST(StorageAdsContentTest, EveryAdSlotOfTheStorageFitsTheDailyCaps) {
    engine::Debug::SetEchoToStderr(false);
    // Capturing starts ahead of LoadEditorState, so a failed load can print its last logged
    // message.
    engine::LogCapture log;
    engine::Engine e;
    auto* config = e.CreateAsset<AdsConfig>("Ads");
    ASSERT_TRUE(config->LoadEditorState(AdsConfig::kAssetName))
        << (log.messages().empty() ? "" : log.messages().back());
    std::ifstream in(std::string(TOLVANNE_CONTENT_DIR) + "/RemoteConfig/defaults.json");
    // Exceptions are off: text that can't be parsed gives a discarded value, for which contains()
    // is false, and the next assertion fails instead of a throw.
    const auto remote = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(remote.contains("AdsConfig"));
    // The section is itself a string of JSON, hence the second parse.
    const auto served = engine::json::FromJson<AdsData>(remote["AdsConfig"].get<std::string>());
    ASSERT_TRUE(served.ok()) << served.error();

    const StorageController* storage =
        engine::GameObject::Create("Storage")->AddComponent<StorageController>();
    int videos = 0;
    for (const auto& [slot, ads] : storage->slotsAdsCost) videos += ads;
    // With a sum of zero the cap checks below would prove nothing.
    ASSERT_GT(videos, 0);

    const std::vector<Source> sources = {{"configData", config->configData},
                                         {"configDataDefault", config->configDataDefault},
                                         {"remote default", served.value}};
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        const RewardedAdSpotSettings* spot = SpotOf(source.data, StoragePopupBuild::kAdPlacement);
        ASSERT_NE(spot, nullptr);
        EXPECT_TRUE(spot->enabled);
        // The spot's own capacity and the global cap each have to cover the sum: slots costing 1,
        // 2 and 3 videos would need 6 from both.
        EXPECT_GE(spot->capacity, videos) << "the storage's ad slots need " << videos << " videos a day";
        EXPECT_GE(source.data.RV_GLOBAL_CAP, videos);
        // 86400 s is 24 hours, the "day" of the message above.
        EXPECT_EQ(source.data.RV_RESET_TIME_IN_SECONDS, 86400);
    }
}
