// The building styles' remote table: its queries and its remote value.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "meta/BuildingCustomizationConfig.h"

using namespace tolvanne;

namespace {

// Each call builds a new table, so a test can change its copy alone. The style id is stored on its
// own and is not the option's place in the list: in the 1:0 entry the gem option comes second yet
// has id 2. The query cases repeat these numbers, so a change here must be made there too.
BuildingCustomizationConfigData Record() {
    using T = CustomizationType;
    BuildingCustomizationConfigData data;
    data.buildingCustomizationData = {
        {0, 1, 30, {{T::ForFree, 0}, {T::ForAd, 1}, {T::ForDiamonds, 2}}},
        {0, 1, 99, {{T::ForFree, 0}}},  // a second entry for the pair: never read
        {1, 0, -1, {{T::ForFree, 0}, {T::ForDiamonds, 2}}},
        {1, 2, 15, {}},
    };
    return data;
}

TEST(BuildingCustomizationConfigTest, QueriesReadThePairsFirstEntry) {
    engine::Engine e;
    auto* config = e.CreateAsset<BuildingCustomizationConfig>("BuildingCustomizationConfig");
    config->configData = config->configDataDefault = Record();
    struct Case {
        int map, building;
        int count;
        bool has;
        int gems;
    } cases[] = {
        {0, 1, 3, true, 30},   // the first of two entries
        {1, 0, 2, true, -1},   // the gem option shown as free
        {1, 2, 0, false, 15},  // an entry without options
        {0, 0, 0, false, 0},   // no entry
        {-1, 1, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.map) + ":" + std::to_string(c.building));
        EXPECT_EQ(config->CountCustomizationOptions(c.map, c.building), c.count);
        EXPECT_EQ(config->HasCustomizationOptions(c.map, c.building), c.has);
        // The price comes back as stored, whatever the options: 1:2 offers none yet gives 15, and
        // 1:0 gives -1. A pair without an entry gives 0.
        EXPECT_EQ(config->GetAmountOfDiamondsRequired(c.map, c.building), c.gems);
        EXPECT_EQ(config->GetCustomizationOptions(c.map, c.building).size(),
                  static_cast<std::size_t>(c.count));
    }
    const auto options = config->GetCustomizationOptions(0, 1);
    EXPECT_EQ(options[1].customizationType, CustomizationType::ForAd);
    EXPECT_EQ(options[2].styleId, 2);
}

TEST(BuildingCustomizationConfigTest, TheRemoteValueReplacesTheDefaultAndABlankOneKeepsIt) {
    // The echo switch is static and outlives the engine made here, so the last line turns it on
    // again. The checks between are EXPECTs, which let the test reach that line after a failed
    // check.
    engine::Debug::SetEchoToStderr(false);
    engine::Engine e;
    auto* config = e.CreateAsset<BuildingCustomizationConfig>("BuildingCustomizationConfig");
    EXPECT_EQ(config->configID, "BuildingCustomization");
    config->configData = config->configDataDefault = Record();
    EXPECT_TRUE(config->Deserialize(
        R"({"buildingCustomizationData":[{"mapId":2,"buildingId":3,"amountOfDiamondsRequired":40,)"
        R"("customizationOptions":[{"customizationType":2,"styleId":2}]}]})"));
    EXPECT_EQ(config->GetAmountOfDiamondsRequired(2, 3), 40);
    EXPECT_EQ(config->GetCustomizationOptions(2, 3)[0].customizationType, CustomizationType::ForDiamonds);
    // The value named only 2:3 and nothing is merged, so the earlier table's 0:1 is gone.
    EXPECT_FALSE(config->HasCustomizationOptions(0, 1));
    // False does not mean the table was left alone: the remote 2:3 entry is dropped and
    // configDataDefault comes back, so 0:1 costs 30 again.
    EXPECT_FALSE(config->Deserialize("  "));
    EXPECT_EQ(config->GetAmountOfDiamondsRequired(0, 1), 30);
    EXPECT_FALSE(config->HasCustomizationOptions(2, 3));
    engine::Debug::SetEchoToStderr(true);
}

}  // namespace
