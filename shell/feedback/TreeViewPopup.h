#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/model/Entity.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/math/Vector2.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationRoutine.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/utilities/grid/Vector2i.h"
#include "shell/feedback/TreeView.h"

namespace engine {
class Canvas;
class CanvasGroup;
class GameObject;
class GridLayoutGroup;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace tolvanne {

class AnimationProxy;
class BoostersProxy;
class CanvasControllerProxy;
class CommandBufferControllerProxy;
class CustomButton;
class GameplayConfigurableSettings;
class IAPShopProxy;
class ItemDiscoveryProxy;
class LocalizationProxy;
class SFXProxy;
class TreeViewPool;

// One item-tree popup: the whole merge chain of an item as a grid of numbered cells with arrows,
// the levels discovered, the level asked about and the chain's spawner; for a chest or basket the
// items it gives out. It points to flash-sale offers of the shown items and explains boosters.
// An opening while it is open or still closing is ignored.
class TreeViewPopup : public engine::Component, public ITutorialClient, public IGoBackCommand {
public:
    static constexpr float TREE_VIEW_POSITION_CENTER = 0;
    static constexpr float TREE_VIEW_POSITION_WITH_FLASH_SALE = 175;
    static constexpr float TREE_VIEW_HEIGHT_DEFAULT = 1255;
    static constexpr float TREE_VIEW_HEIGHT_BASKET = 1045;
    static constexpr float kTreeViewWidth = 900;
    static constexpr std::size_t kListCapacity = 16;

    // ---- Editor fields ----
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<TreeViewPool> treeViewPool;
    engine::Ref<engine::CanvasGroup> treeViewCanvasGroup;
    engine::Ref<GameplayConfigurableSettings> settings;
    engine::Ref<engine::RectTransform> treeView;        // the cell panel
    engine::Ref<engine::RectTransform> popupContainer;  // the whole popup
    engine::Ref<engine::GameObject> defaultParent;
    engine::Ref<engine::GameObject> basketParent;
    engine::Ref<engine::GameObject> flashSalePreviewParent;
    engine::Ref<engine::Image> spawnerImage;
    engine::Ref<engine::Image> basketImage;
    engine::Ref<engine::GridLayoutGroup> contentGridLayoutGroup;
    engine::Ref<engine::Text> popupTitle;
    engine::Ref<LocalizationProxy> localizationProxy;
    engine::Ref<engine::Transform> parentContentList;
    engine::Ref<engine::RectTransform> contentListRect;  // its width sets the column count
    engine::Ref<engine::Transform> parentContentListBasket;
    engine::Ref<engine::Transform> parentContentListFlashSale;
    engine::Ref<ItemDiscoveryProxy> itemDiscoveryProxy;
    engine::Ref<CommandBufferControllerProxy> commandBufferControllerProxy;
    engine::Ref<CustomButton> shopButton;
    engine::Ref<CustomButton> resetButton;  // the close button
    engine::Ref<BoostersProxy> boostersProxy;
    engine::Ref<engine::GameObject> BoosterInfoBackground;
    std::vector<engine::Ref<engine::GameObject>> BoosterInfoPanels;  // by BoosterType
    engine::Ref<CustomButton> goToShopButton;
    engine::Ref<CanvasControllerProxy> canvasControllerProxy;
    engine::Ref<IAPShopProxy> iapShop;
    engine::Ref<SFXProxy> sfxProxy;
    engine::AudioClipPtr clickAudioClip;
    engine::Ref<AnimationProxy> animationProxy;
    AnimationData openPopupInfoAnimationData;
    AnimationData closePopupInfoAnimationData;
    engine::Vector2 treeViewPositionCenter{0, TREE_VIEW_POSITION_CENTER};
    engine::Vector2 treeViewPositionWithFlashSale{0, TREE_VIEW_POSITION_WITH_FLASH_SALE};

    // ---- State ----
    Entity spawner;  // the spawner found for the shown chain
    std::vector<std::int32_t> previousTreeIDs;
    std::vector<std::int32_t> previousTreeNodes;
    std::vector<engine::Ref<TreeView>> treeViews;  // every cell lent for this opening
    std::int32_t numberOfColumns = 1;
    Vector2i itemDefinition;
    std::vector<Vector2i> flashSaleItems;

    TreeViewPopup();

    // Builds and opens the popup for (tree, level); ignored while it is open or closing.
    void Initialize(Vector2i newItemDefinition, const std::vector<Vector2i>& newFlashSaleItems = {});
    // The flash sale's offer changed: an open popup is rebuilt for the same item with it.
    void UpdateFlashSaleItems(const std::vector<Vector2i>& newFlashSaleItems);
    void HidePopup();
    void GoToFlashSaleSection();
    void GoToSection();
    void Exit();

    bool CanBeOpened() const { return canBeOpened; }
    // From the opening until the close animation has ended.
    bool IsOpen() const { return !canBeOpened; }
    // The last build showed a chest's or basket's produced items (not a chain).
    bool ShowsProducedItems() const { return producedItems_; }

    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;
    void OnGoBackInputReceived() override;

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "TreeViewPopup"; }

private:
    void BuildCells(std::int32_t tree, std::int32_t level, std::int32_t arrowLimit, const Entity& item);
    void ResetGrid();
    void StopAnimations();
    void PlayClick() const;
    TreeView* LendCell(engine::Transform* parent);

    AnimationRoutinePtr opening_;
    AnimationRoutinePtr closing_;
    engine::ListenerToken exitListener_;
    bool canBeOpened = true;
    bool producedItems_ = false;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
