#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "meta/MetaMapViewController.h"

namespace engine {
class SpriteRenderer;
}

namespace tolvanne {

class GameplayConfigurableSettings;

// One building on the map: shows the picture of its level, or its chosen style once finished,
// and plays the level-up effects before the new picture.
class MetaMapBuilding : public engine::Component {
public:
    engine::Ref<GameplayConfigurableSettings> settings;
    engine::Ref<engine::SpriteRenderer> mainSprite;
    float levelUpSpriteChangeDelayInSeconds = 0.6f;
    std::vector<MetaMapViewController::VFXEntity> levelUpVFX;
    std::int32_t buildingID = 0;
    int sortingOrder = 0;

    void Initialize(std::int32_t map, std::int32_t id, std::int32_t buildingLevel, std::int32_t styleId,
                    int order, const std::vector<MetaMapViewController::VFXEntity>& vfx);
    void SetCurrentProgressionSprite(std::int32_t mapId, std::int32_t buildingId, std::int32_t buildingLevel,
                                     std::int32_t styleId);
    void SetStyle(std::int32_t map, std::int32_t buildingId, std::int32_t buildingLevel,
                  std::int32_t styleId);
    void UpdateLevel(std::int32_t map, std::int32_t buildingLevel);

    std::int32_t mapId() const { return mapId_; }
    engine::SpritePtr shownSprite() const;
    // The picture waiting for the level-up delay; null when none waits.
    engine::SpritePtr nextSprite() const { return nextSprite_; }
    bool spriteChangePending() const { return pending_.running(); }

    // The picture rule: the level's picture, the style's once a customizable building is at its top
    // level; null when the data lacks it (logged with the caller's first line).
    engine::SpritePtr PictureFor(std::int32_t map, std::int32_t buildingId, std::int32_t level,
                                 std::int32_t styleId, const char* where);

    std::string typeName() const override { return "MetaMapBuilding"; }

private:
    engine::Routine ChangeSpriteAfterDelay(engine::SpritePtr sprite);

    std::int32_t mapId_ = 0;
    engine::SpritePtr nextSprite_;
    engine::RoutineHandle pending_;
};

}  // namespace tolvanne
