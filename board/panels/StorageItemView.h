#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/utilities/grid/Vector2i.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

namespace tolvanne {

class CustomButton;
class GameplayConfigurableSettings;

// One slot of the storage popup: locked, empty or holding an item whose picture and buttons show.
// The item button takes the item out; the info button opens the item's tree.
class StorageItemView : public engine::Component {
public:
    enum class State { Locked = 0, EmptyUnlocked = 1, FullUnlocked = 2 };

    // Editor fields.
    engine::Ref<engine::Image> imageOfItem;
    engine::Ref<engine::CanvasGroup> imageOfItemCanvasGroup;
    engine::Ref<engine::CanvasGroup> BlockedStateFrameCanvasGroup;
    engine::Ref<engine::CanvasGroup> customButtonCanvasGroup;  // the item and info buttons
    engine::Ref<engine::CanvasGroup> mainCanvasGroup;
    engine::Ref<CustomButton> buttonOnItem;
    engine::Ref<CustomButton> infoButton;
    engine::Ref<GameplayConfigurableSettings> configurableSettings;
    engine::Ref<engine::RectTransform> rectTransform;  // where the unlock button goes

    std::int32_t treeID = 0;
    std::int32_t nodeID = 0;
    std::int32_t id = 0;
    std::function<void(std::int32_t)> callback;
    std::function<void(Vector2i)> onInfoClicked;

    void Initialize(std::int32_t slotID, std::int32_t tree, std::int32_t level,
                    std::function<void(std::int32_t)> onItemClicked, std::function<void(Vector2i)> onInfo);
    void SetState(State state);
    State state() const { return state_; }

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "StorageItemView"; }

private:
    void OnItemButton();
    void OnInfoButton();

    State state_ = State::Locked;
    engine::ListenerToken itemListener_;
    engine::ListenerToken infoListener_;
};

}  // namespace tolvanne
