/*
 * Draws one storage slot and passes its taps on. Initialize stores the slot's number, item and two
 * callbacks, SetState then shows or hides the parts, and the listeners added in Start call
 * whichever callbacks are stored at the time of the tap. Initialize does not redraw, so SetState
 * must follow it when the item changes.
 */
#include "board/panels/StorageItemView.h"

#include <utility>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/ui/CustomButton.h"
#include "framework/utilities/extensions/Ext.h"

namespace tolvanne {

void StorageItemView::Initialize(std::int32_t slotID, std::int32_t tree, std::int32_t level,
                                 std::function<void(std::int32_t)> onItemClicked,
                                 std::function<void(Vector2i)> onInfo) {
    id = slotID;
    treeID = tree;
    nodeID = level;
    callback = std::move(onItemClicked);
    onInfoClicked = std::move(onInfo);
}

void StorageItemView::SetState(State state) {
    state_ = state;
    const bool full = state == State::FullUnlocked;
    Ext::SetVisibility(imageOfItemCanvasGroup.get(), full);
    Ext::SetVisibility(customButtonCanvasGroup.get(), full);
    Ext::SetVisibility(BlockedStateFrameCanvasGroup.get(), state == State::Locked);
    // The sprite is looked up from treeID and nodeID, so these must be set first; any other state,
    // or missing settings, clears the picture.
    if (engine::Image* image = imageOfItem.get())
        image->setSprite(full && configurableSettings
                             ? engine::Sprites::Get(configurableSettings->GetItemSprite(treeID, nodeID))
                             : nullptr);
}

void StorageItemView::Start() {
    if (CustomButton* button = buttonOnItem.get())
        itemListener_ = button->onClick.Add([this] { OnItemButton(); });
    if (CustomButton* button = infoButton.get())
        infoListener_ = button->onClick.Add([this] { OnInfoButton(); });
}

void StorageItemView::OnDestroy() {
    // The tokens kept by Start identify this view's own listeners, whose lambdas hold a raw this
    // and must not outlive it.
    if (CustomButton* button = buttonOnItem.get()) button->onClick.Remove(itemListener_);
    if (CustomButton* button = infoButton.get()) button->onClick.Remove(infoListener_);
}

void StorageItemView::OnItemButton() {
    if (callback) callback(id);
}

void StorageItemView::OnInfoButton() {
    if (onInfoClicked) onInfoClicked({treeID, nodeID});
}

}  // namespace tolvanne
