#include "meta/MapConfig.h"

namespace tolvanne {

namespace {

// The stored form: sprites by reference.
struct BuildingSource {
    std::vector<std::string> perLevelSprites;
    std::vector<std::string> styles;
    std::vector<QuestData> buildingQuests;
    TOLVANNE_RECORD(BuildingSource, perLevelSprites, styles, buildingQuests)
};

struct MapSource {
    std::uint64_t creationTimestamp = 1;
    std::vector<BuildingSource> buildingData;
    std::vector<QuestBatch> questBatches;
    TOLVANNE_RECORD(MapSource, creationTimestamp, buildingData, questBatches)
};

bool Resolve(const std::vector<std::string>& refs, const engine::BundleTypes::SpriteLookup& sprites,
             std::vector<engine::SpritePtr>& out, std::string& error) {
    for (const std::string& ref : refs) {
        engine::SpritePtr sprite = sprites ? sprites(ref) : nullptr;
        if (!sprite) {
            error = "missing sprite '" + ref + "'";
            return false;
        }
        out.push_back(std::move(sprite));
    }
    return true;
}

}  // namespace

std::shared_ptr<MapConfig> MapConfig::FromJson(const std::string& text,
                                               const engine::BundleTypes::SpriteLookup& sprites,
                                               std::string& error) {
    auto read = engine::json::FromJson<MapSource>(text);
    if (!read.ok()) {
        error = "map definition unreadable: " + read.error();
        return nullptr;
    }
    auto map = std::make_shared<MapConfig>();
    map->creationTimestamp = read.value.creationTimestamp;
    map->questBatches = std::move(read.value.questBatches);
    for (BuildingSource& source : read.value.buildingData) {
        BuildingData building;
        if (!Resolve(source.perLevelSprites, sprites, building.perLevelSprites, error) ||
            !Resolve(source.styles, sprites, building.styles, error))
            return nullptr;
        building.buildingQuests = std::move(source.buildingQuests);
        map->buildingData.push_back(std::move(building));
    }
    return map;
}

void MapConfig::RegisterBundleReader() {
    engine::BundleTypes::Register(
        engine::BundleEntryType::MapDefinition,
        [](const engine::BundleEntry& entry, const engine::BundleTypes::SpriteLookup& sprites,
           std::string& error) -> std::shared_ptr<engine::BundleAsset> {
            return FromJson(std::string(entry.data.begin(), entry.data.end()), sprites, error);
        });
}

}  // namespace tolvanne
