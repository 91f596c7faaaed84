/*
 * Picks the picture a map building shows and puts it on the main sprite renderer. PictureFor makes
 * the choice for both Initialize and UpdateLevel, while SetStyle fetches a style picture directly.
 * UpdateLevel relies on the building id, effects and sorting order that Initialize stores. It
 * starts the effects at once but leaves the picture to a delayed routine, so the old picture stays
 * visible until the delay has passed.
 */
#include "meta/MetaMapBuilding.h"

#include <algorithm>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"
#include "engine/world/ParticleSystem.h"
#include "engine/world/SpriteRenderer.h"
#include "meta/MetaMapController.h"

namespace tolvanne {

namespace {

// Null settings, a map index out of range and an empty map entry all end in null, so callers need
// a single check.
const BuildingData* BuildingOf(GameplayConfigurableSettings* s, std::int32_t map, std::int32_t id) {
    if (!s) return nullptr;
    const auto& maps = s->Map();
    if (map < 0 || map >= static_cast<std::int32_t>(maps.size()) || !maps[static_cast<std::size_t>(map)])
        return nullptr;
    return maps[static_cast<std::size_t>(map)]->Building(id);
}

}  // namespace

void MetaMapBuilding::Initialize(std::int32_t map, std::int32_t id, std::int32_t buildingLevel,
                                 std::int32_t styleId, int order,
                                 const std::vector<MetaMapViewController::VFXEntity>& vfx) {
    mapId_ = map;
    buildingID = id;
    levelUpVFX = vfx;
    SetCurrentProgressionSprite(map, id, buildingLevel, styleId);
    sortingOrder = order;
    if (engine::SpriteRenderer* renderer = mainSprite.get()) renderer->sortingOrder = order;
}

engine::SpritePtr MetaMapBuilding::PictureFor(std::int32_t map, std::int32_t buildingId, std::int32_t level,
                                              std::int32_t styleId, const char* where) {
    GameplayConfigurableSettings* s = settings.get();
    const BuildingData* data = BuildingOf(s, map, buildingId);
    const auto count = data ? static_cast<std::int32_t>(data->perLevelSprites.size()) : 0;
    const std::int32_t quests = data ? data->QuestCount() : 0;
    // Reaching quests - 1 is not enough for the style: the level must also be the last picture.
    // With 4 quests and 5 pictures, level 3 passes this test but still shows its own picture (5 is
    // not 3 + 1), and level 4 shows the style's.
    const bool styled = data && s->IsBuildingCustomizable(map, buildingId) && level >= quests - 1;
    engine::SpritePtr picture;
    bool styleApplied = false;
    if (data) {
        if (styled && count == level + 1) {
            picture = s->GetBuildingStyleSprite(map, buildingId, styleId);
            styleApplied = true;
        } else {
            picture = data->LevelSprite(level);
        }
    }
    // A missing picture is logged and still returned as null. The count test inside the message
    // keeps the modulo from dividing by zero when the building has no pictures.
    if (!picture)
        engine::Debug::LogError(std::string("Building sprite is null on ") + where + " for building [" +
                                    std::to_string(map) + ":" + std::to_string(buildingId) + "]\n" +
                                    "isStyleApplied: " + (styleApplied ? "True" : "False") + "\n" +
                                    "styleId: " + std::to_string(styleId) + "\n" + "PerLevelSpritesIndex: " +
                                    std::to_string(count > 0 ? level % count : level),
                                this);
    return picture;
}

void MetaMapBuilding::SetCurrentProgressionSprite(std::int32_t mapId, std::int32_t buildingId,
                                                  std::int32_t buildingLevel, std::int32_t styleId) {
    engine::SpritePtr picture = PictureFor(mapId, buildingId, buildingLevel, styleId, "Initialize");
    if (engine::SpriteRenderer* renderer = mainSprite.get()) renderer->sprite = picture;
}

void MetaMapBuilding::SetStyle(std::int32_t map, std::int32_t buildingId, std::int32_t buildingLevel,
                               std::int32_t styleId) {
    // Without settings the quest count stays 0 and the call ends in the log line, with the shown
    // picture unchanged. The style id is not stored here; only the sprite changes.
    GameplayConfigurableSettings* s = settings.get();
    const std::int32_t quests = s ? s->GetAmountOfQuestsForBuilding(map, buildingId) : 0;
    if (s && s->IsBuildingCustomizable(map, buildingId) && buildingLevel >= quests - 1) {
        if (engine::SpriteRenderer* renderer = mainSprite.get())
            renderer->sprite = s->GetBuildingStyleSprite(map, buildingId, styleId);
        return;
    }
    engine::Debug::Log(
        "You are trying to set style to a building that are not available for customization building [" +
            std::to_string(map) + ":" + std::to_string(buildingId) + "]",
        this);
}

void MetaMapBuilding::UpdateLevel(std::int32_t map, std::int32_t buildingLevel) {
    // The lookup answers -1 when no controller is live or the building is unknown; that becomes
    // style 0.
    const std::int32_t style = std::max(MetaMapController::GetBuildingStyleId(map, buildingID), 0);
    engine::SpritePtr target = PictureFor(map, buildingID, buildingLevel, style, "UpdateLevel");
    // The list's last effect is not one of the level-up's.
    for (std::size_t i = 0; i + 1 < levelUpVFX.size(); ++i) {
        engine::ParticleSystem* effect = levelUpVFX[i].particleSystem.get();
        if (!effect) continue;
        // The effect is moved to this building before it plays, and stopped first so that one
        // still running from an earlier level-up begins again. With a building order of 20, a
        // recalculated effect gets 15 and is drawn behind it.
        effect->transform()->setPosition(transform()->position());
        if (levelUpVFX[i].requiresLayerRecalculation) effect->sortingOrder = sortingOrder - 5;
        effect->Stop(true);
        effect->Play();
    }
    // Only one change may wait at a time. Without the stop, an earlier level-up still in its delay
    // could put its older picture over the newer one.
    if (pending_.running()) StopRoutine(pending_);
    pending_ = StartRoutine(ChangeSpriteAfterDelay(std::move(target)));
}

engine::Routine MetaMapBuilding::ChangeSpriteAfterDelay(engine::SpritePtr sprite) {
    // The sprite is taken by value, so it lives in the routine across the wait. A stopped routine
    // never reaches the clearing at the end; the routine that replaces it overwrites nextSprite_
    // instead.
    nextSprite_ = sprite;
    co_await engine::Wait::Seconds(levelUpSpriteChangeDelayInSeconds);
    if (engine::SpriteRenderer* renderer = mainSprite.get()) renderer->sprite = sprite;
    nextSprite_ = nullptr;
}

engine::SpritePtr MetaMapBuilding::shownSprite() const {
    const engine::SpriteRenderer* renderer = mainSprite.get();
    return renderer ? renderer->sprite : nullptr;
}

}  // namespace tolvanne
