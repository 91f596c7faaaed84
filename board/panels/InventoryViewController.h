/*
 * Declares the inventory button's view: editor-set references to its parts, an event for spawned
 * items and the tokens that tie it to the inventory. Start fills the tokens and OnDestroy spends
 * them, so the two must change together.
 */
#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/utilities/grid/Vector2i.h"

namespace engine {
class CanvasGroup;
}

namespace tolvanne {

class CustomButton;
class FloatingTextProxy;
class GameplayController;
class InventoryItemView;
class LocalizationProxy;
class VibrationsProxy;

// The inventory button beside the board: shows the top item of the reward inventory and, on a
// tap, puts it on a free board cell.
class InventoryViewController : public engine::MonoSingleton<InventoryViewController>,
                                public ITutorialClient {
public:
    // This group is switched off when the inventory runs empty, and the tutorial procedures toggle
    // its raycasts.
    engine::Ref<engine::CanvasGroup> inventoryItemsCanvasGroup;
    engine::Ref<InventoryItemView> inventoryItemView;
    // Collect treats an unset board as one that refused the item.
    engine::Ref<GameplayController> gameplayController;
    engine::Ref<VibrationsProxy> vibrationsProxy;
    engine::Ref<CustomButton> collect;
    engine::Ref<FloatingTextProxy> floatingTextProxy;
    engine::Ref<LocalizationProxy> localizationProxy;

    // Raised by Collect after the pop, so a listener reads the inventory without the spawned item.
    engine::Event<> OnItemSpawnedFromInventory;

    // The button's tap.
    void Collect();

    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "InventoryViewController"; }

private:
    void OnItemAdded(Vector2i item);
    void OnItemsReorganized(const std::vector<Vector2i>& stack);
    void ShowTop(Vector2i item);

    engine::ListenerToken addedListener_;
    engine::ListenerToken reorganizedListener_;
    engine::ListenerToken collectListener_;
};

}  // namespace tolvanne
