/*
 * Draws the inventory button's item: Initialize picks the sprite and switches the cards behind it,
 * while Show and Hide change the canvas group and the shine together.
 */
#include "board/panels/InventoryItemView.h"

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/utilities/extensions/Ext.h"

namespace tolvanne {

void InventoryItemView::Initialize(std::int32_t count, std::int32_t tree, std::int32_t level) {
    // With three cards, a count of 2 turns on cards 0 and 1, and a count of 5 turns on all three.
    for (std::size_t i = 0; i < backgroundImage.size(); ++i)
        if (backgroundImage[i])
            backgroundImage[i]->gameObject()->SetActive(static_cast<std::int32_t>(i) < count);
    treeID = tree;
    nodeID = level;
    if (image && settings) image->setSprite(engine::Sprites::Get(settings->GetItemSprite(tree, level)));
    if (lightSweep) lightSweep->SetActive(!backgroundImage.empty());
}

void InventoryItemView::Show() {
    Ext::Show(mainCanvasGroup.get());
    if (lightSweep) lightSweep->SetActive(true);
}

void InventoryItemView::Hide() {
    Ext::Hide(mainCanvasGroup.get());
    if (lightSweep) lightSweep->SetActive(false);
}

}  // namespace tolvanne
