#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
}  // namespace engine

namespace tolvanne {

class GameplayConfigurableSettings;

// The inventory button's picture: the top item, with a card behind it for each item held (up to
// the number of cards) and a shine while shown.
class InventoryItemView : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::CanvasGroup> mainCanvasGroup;
    std::vector<engine::Ref<engine::Image>> backgroundImage;
    engine::Ref<GameplayConfigurableSettings> settings;
    engine::Ref<engine::GameObject> lightSweep;
    std::int32_t treeID = 0;
    std::int32_t nodeID = 0;

    void Initialize(std::int32_t count, std::int32_t tree, std::int32_t level);
    void Show();
    void Hide();

    std::string typeName() const override { return "InventoryItemView"; }
};

}  // namespace tolvanne
