#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"
#include "meta/ItemDiscoveryState.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace tolvanne {

class GameplayConfigurableSettings;
class VibrationsConfig;
class VibrationsProxy;

// One level of an item tree as a cell: the item's picture in a slot, its number, an arrow toward
// the next cell and the markers for discovery, flash-sale offers, immovable items and a waiting
// collection reward. The item-tree popup fills cells from its pool; the collection keeps one per
// item and lets a tap on a waiting reward claim it (one gem flies, the gift box leaves).
class TreeView : public engine::Component {
public:
    using OnBoxClaimed = std::function<void(std::int32_t)>;
    static constexpr engine::Color kSeenTint{0.5764f, 0.5764f, 0.5764f, 1};

    // ---- Editor fields ----
    engine::Ref<GameplayConfigurableSettings> settings;
    engine::Ref<engine::Image> itemSlot;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Image> giftBox;
    engine::Ref<engine::Image> saleBadge;
    engine::Ref<engine::Image> freeBadge;
    engine::Ref<engine::Image> immovableImage;
    engine::Color immovableTint{0.6f, 0.6f, 0.6f, 1};
    engine::Ref<engine::Text> itemDiscoveredLabel;
    engine::Ref<engine::Image> arrowImage;
    engine::Ref<engine::CanvasGroup> mainCanvasGroup;
    engine::Ref<engine::Text> itemNumberLabel;
    engine::SpritePtr slotNormal;
    engine::SpritePtr slotSelected;
    float claimGiftSpeed = 1;
    float claimGiftAlphaSpeed = 1;
    engine::AnimationCurve boxAnimationCurve;  // degrees over one second
    engine::Ref<engine::GameObject> visuals;
    engine::Ref<VibrationsConfig> vibrationsConfig;
    engine::Ref<VibrationsProxy> vibrationsProxy;

    TreeView();

    // Popup form: the picture only when discovered, the undiscovered label otherwise. The label's
    // visibility, the picture's colour and the claim state stay as they are.
    void Initialize(std::int32_t nodeID, std::int32_t treeID, std::int32_t itemNumber, bool discovered);
    // Collection form: the look of the item's discovery state; a waiting reward shows the gift box
    // and a tap claims it through claimed.
    void Initialize(std::int32_t nodeID, std::int32_t treeID, std::int32_t itemNumber,
                    ItemDiscoveryState state, OnBoxClaimed claimed);

    // The cell's button: claims a waiting reward, once.
    void OnClick();

    void SetFrameOnItem(std::int32_t nodeID, float alpha);
    void SetActiveArrow(bool isActive);
    void ShowItemNumberLevel(bool show);
    void ShowSaleBadge(bool show);
    void ShowFreeBadge(bool show);
    void SetVisible(bool isVisible);
    void SetActiveImmovable();
    void SetInactiveImmovable();

    std::int32_t NodeID() const { return nodeID; }
    std::int32_t TreeID() const { return treeID; }
    bool CanClaim() const { return canClaim; }
    // What the level label shows now (the smallest integer before the first write).
    std::int32_t LabelIndex() const { return labelIndex; }

    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override { return "TreeView"; }

private:
    void WriteLabel(std::int32_t itemNumber);
    void SetSprite(std::int32_t nodeID, std::int32_t treeID);
    void HideGiftBox();
    engine::Routine WaitingBox();
    engine::Routine Departure();

    std::int32_t nodeID = 0;
    std::int32_t treeID = 0;
    std::int32_t labelIndex = std::numeric_limits<std::int32_t>::min();
    std::string labelText_;  // reused for every label write
    OnBoxClaimed onClickDelegate;
    bool canClaim = false;
    engine::RoutineHandle boxRoutine_;
    // Where the gift box rests; a departure moves it, and it goes back there once hidden.
    engine::Vector3 giftBoxHome_;
    bool departed_ = false;
};

}  // namespace tolvanne
