/*
 * Turns map definitions stored as JSON into MapConfig objects with their sprite names resolved to
 * pictures. FromJson does the work for both sources: it reads the text into the stored records,
 * then builds the map through a sprite lookup supplied by the caller. LoadShipped passes a lookup
 * over the game's own picture set, while the bundle reader tries the bundle's sprites first and
 * that set second. A failed step gives null and a reason in error, so a partly built map is not
 * returned.
 */
#include "meta/MapConfig.h"

#include "engine/io/Resources.h"
#include "engine/render/Sprites.h"

namespace tolvanne {

namespace {

// The stored form: sprites by reference. Fields an older map file lacks keep their defaults.
struct BuildingSource {
    engine::Vector2 position;
    std::vector<std::string> perLevelSprites;
    std::vector<std::string> styles;
    std::vector<QuestData> buildingQuests;
    std::vector<engine::Vector2> overridenQuestLocalOffset;
    engine::Vector2 levelUpVFXScale;
    TOLVANNE_RECORD(BuildingSource, position, perLevelSprites, styles, buildingQuests,
                    overridenQuestLocalOffset, levelUpVFXScale)
};

struct MapSource {
    std::uint64_t id = 0;
    // FromJson copies this over MapConfig's own value, so this default is the one a file without
    // the field ends up with.
    std::uint64_t creationTimestamp = 1;
    std::string mapNameKey;
    engine::Vector2 mapPosOffset;
    std::string mapSprite;
    std::string mapListUnfinished;
    std::string mapListFinished;
    std::vector<BuildingSource> buildingData;
    std::vector<QuestBatch> questBatches;
    engine::Vector2 levelUpVFXScale;
    TOLVANNE_RECORD(MapSource, id, creationTimestamp, mapNameKey, mapPosOffset, mapSprite, mapListUnfinished,
                    mapListFinished, buildingData, questBatches, levelUpVFXScale)
};

bool Resolve(const std::string& ref, const engine::BundleTypes::SpriteLookup& sprites, engine::SpritePtr& out,
             std::string& error) {
    // An empty lookup function must not be called, so it counts as a missing sprite.
    out = sprites ? sprites(ref) : nullptr;
    if (out) return true;
    error = "missing sprite '" + ref + "'";
    return false;
}

bool Resolve(const std::vector<std::string>& refs, const engine::BundleTypes::SpriteLookup& sprites,
             std::vector<engine::SpritePtr>& out, std::string& error) {
    for (const std::string& ref : refs) {
        engine::SpritePtr sprite;
        // One missing sprite fails the whole list. Skipping it would shift the later pictures, and
        // levels and style ids are positions in these lists.
        if (!Resolve(ref, sprites, sprite, error)) return false;
        out.push_back(std::move(sprite));
    }
    return true;
}

// A picture the map may leave out: an empty name is none, a name is resolved.
bool ResolveOptional(const std::string& ref, const engine::BundleTypes::SpriteLookup& sprites,
                     engine::SpritePtr& out, std::string& error) {
    return ref.empty() || Resolve(ref, sprites, out, error);
}

// A picture of the game's own set. Only names the set lists: a bundle's name is outside input and
// must not lead the sprite lookup to files of its choosing. Drawn when first shown: the maps name
// far more pictures than a screen shows.
engine::SpritePtr GameSprite(std::string_view name) {
    const std::string key(name);
    // An unlisted name gives null, which Resolve then reports as a missing sprite.
    return engine::Sprites::PictureSet().Has(key) ? engine::Sprites::FindLazily(key) : nullptr;
}

}  // namespace

std::int32_t MapConfig::QuestCount() const {
    std::int32_t count = 0;
    // Two buildings with 3 and 4 quests give 7.
    for (const BuildingData& building : buildingData) count += building.QuestCount();
    return count;
}

std::shared_ptr<MapConfig> MapConfig::FromJson(const std::string& text,
                                               const engine::BundleTypes::SpriteLookup& sprites,
                                               std::string& error) {
    auto read = engine::json::FromJson<MapSource>(text);
    if (!read.ok()) {
        error = "map definition unreadable: " + read.error();
        return nullptr;
    }
    // A reference, so the strings and vectors below can be moved out instead of copied.
    MapSource& source = read.value;
    auto map = std::make_shared<MapConfig>();
    map->id = source.id;
    map->creationTimestamp = source.creationTimestamp;
    map->mapNameKey = std::move(source.mapNameKey);
    map->mapPosOffset = source.mapPosOffset;
    map->levelUpVFXScale = source.levelUpVFXScale;
    map->questBatches = std::move(source.questBatches);
    // The chain stops at the first failure, so error names the first picture that is missing.
    if (!ResolveOptional(source.mapSprite, sprites, map->mapSprite, error) ||
        !ResolveOptional(source.mapListUnfinished, sprites, map->mapListUnfinished, error) ||
        !ResolveOptional(source.mapListFinished, sprites, map->mapListFinished, error))
        return nullptr;
    for (BuildingSource& stored : source.buildingData) {
        BuildingData building;
        building.position = stored.position;
        if (!Resolve(stored.perLevelSprites, sprites, building.perLevelSprites, error) ||
            !Resolve(stored.styles, sprites, building.styles, error))
            return nullptr;
        building.buildingQuests = std::move(stored.buildingQuests);
        building.overridenQuestLocalOffset = std::move(stored.overridenQuestLocalOffset);
        building.levelUpVFXScale = stored.levelUpVFXScale;
        // Buildings keep their stored order, because Building() finds them by index.
        map->buildingData.push_back(std::move(building));
    }
    return map;
}

std::shared_ptr<MapConfig> MapConfig::LoadShipped(std::string_view resourceName, std::string& error) {
    const auto text = engine::Resources::LoadText(resourceName);
    if (!text) {
        error = "no map file " + std::string(resourceName);
        return nullptr;
    }
    auto map = FromJson(*text, GameSprite, error);
    if (!map) return nullptr;
    const auto slash = resourceName.rfind('/');
    // The name is the part after the last slash: for "Maps/Forest" the slash is at 4, so the text
    // from 5 on gives "Forest". Without a slash the whole resource name is used.
    map->name = std::string(slash == std::string_view::npos ? resourceName : resourceName.substr(slash + 1));
    return map;
}

void MapConfig::RegisterBundleReader() {
    engine::BundleTypes::RegisterText(
        engine::BundleEntryType::MapDefinition,
        [](const std::string& text, const engine::BundleTypes::SpriteLookup& sprites,
           std::string& error) -> std::shared_ptr<engine::BundleAsset> {
            // Capturing by reference is enough, since FromJson uses the lookup only before it
            // returns.
            const engine::BundleTypes::SpriteLookup withPictures = [&sprites](std::string_view reference) {
                engine::SpritePtr sprite = sprites ? sprites(reference) : nullptr;
                // The bundle's own sprite wins when both sources have the reference.
                return sprite ? sprite : GameSprite(reference);
            };
            return FromJson(text, withPictures, error);
        });
}

}  // namespace tolvanne
