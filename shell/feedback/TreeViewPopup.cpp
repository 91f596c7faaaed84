/*
 * Shows an item's tree, or the contents of a chest or basket, in cells borrowed from a pool.
 * Initialize checks the item, starts the opening animation and has BuildCells fill the grid;
 * ResetGrid gives the cells listed in treeViews back. canBeOpened is the gate: Initialize closes
 * it and Exit opens it again when the closing animation ends, so a request made while the popup is
 * up is ignored. Start prepares the positions and column count used by later openings and ties the
 * end of the closing animation to Exit.
 */
#include "shell/feedback/TreeViewPopup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/economy/BoostersProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/SlotState.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "framework/ui/LocalizedLabel.h"
#include "framework/utilities/extensions/Ext.h"
#include "meta/ItemDiscoveryProxy.h"
#include "shell/feedback/TreeViewPool.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/screens/MetaScreenId.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

namespace {

void SetShown(engine::GameObject* go, bool show) {
    if (go) go->SetActive(show);
}

template <class T>
void SetShown(const engine::Ref<T>& part, bool show) {
    if (T* p = part.get()) p->gameObject()->SetActive(show);
}

void Place(const engine::Ref<engine::RectTransform>& rect, engine::Vector2 position) {
    if (engine::RectTransform* r = rect.get()) r->setAnchoredPosition(position);
}

}  // namespace

TreeViewPopup::TreeViewPopup() {
    // The lists are cleared and refilled at each build, so this space is reused and they grow only
    // beyond kListCapacity.
    previousTreeIDs.reserve(kListCapacity);
    previousTreeNodes.reserve(kListCapacity);
    treeViews.reserve(kListCapacity);
    flashSaleItems.reserve(kListCapacity);
}

void TreeViewPopup::Start() {
    if (CustomButton* b = resetButton.get()) subscriptions_.Add(b->onClick, this, &TreeViewPopup::HidePopup);
    if (CustomButton* b = shopButton.get())
        subscriptions_.Add(b->onClick, this, &TreeViewPopup::GoToFlashSaleSection);
    if (CustomButton* b = goToShopButton.get())
        subscriptions_.Add(b->onClick, this, &TreeViewPopup::GoToSection);

    treeViews.clear();

    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Scaled in place, so this must happen once per popup: with a scale of 2, an x of 100 becomes
    // 200, and a second run would make it 400.
    treeViewPositionCenter = treeViewPositionCenter * scale;
    treeViewPositionWithFlashSale = treeViewPositionWithFlashSale * scale;

    if (const engine::GridLayoutGroup* grid = contentGridLayoutGroup.get()) {
        const float width = contentListRect ? contentListRect->rect().width : 0.0f;
        // The usable width divided by the room one cell takes. A width of 1000 with padding 20 and
        // 20, cells of 200 and spacing 20 gives 960 / 220 = 4.36, so 4 columns.
        const float columns =
            (width - static_cast<float>(grid->padding().left) - static_cast<float>(grid->padding().right)) /
            (grid->cellSize().x + grid->spacing().x);
        // Halves to even (the default rounding mode). A list narrower than half a cell still has
        // one column: the arrow rule divides by the count.
        const float rounded = std::isfinite(columns) ? std::nearbyint(columns) : 1.0f;
        // A cell size and spacing that sum to zero give no finite quotient and count as one
        // column. The cap of 1000 comes before the cast, because converting a float too large for
        // the integer is undefined.
        numberOfColumns = std::max(1, static_cast<std::int32_t>(std::min(rounded, 1000.0f)));
    }

    exitListener_ = closePopupInfoAnimationData.onAnimationEnded.Add([this] { Exit(); });
}

void TreeViewPopup::OnDestroy() {
    subscriptions_.Clear();
    // The listener captures this, so it has to go before the popup does. Removing it ahead of
    // StopAnimations also means that no end event raised by stopping can run Exit here.
    closePopupInfoAnimationData.onAnimationEnded.Remove(exitListener_);
    StopAnimations();
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
}

void TreeViewPopup::StopAnimations() {
    // Clears both handles as well as stopping them, since UpdateFlashSaleItems and HidePopup read
    // closing_ to learn whether a close is running.
    for (AnimationRoutinePtr* running : {&closing_, &opening_}) {
        if (*running) (*running)->Stop();
        running->reset();
    }
}

void TreeViewPopup::Initialize(Vector2i newItemDefinition, const std::vector<Vector2i>& newFlashSaleItems) {
    if (!canBeOpened) return;
    const GameplayConfigurableSettings* design = settings.get();
    const std::int32_t tree = newItemDefinition.x;
    const std::int32_t level = newItemDefinition.y;
    // Checked before any state changes, so a rejected request leaves canBeOpened true and the next
    // one can still open. In a tree of 5 levels, 0 to 4 pass.
    if (!design || tree < 0 || tree >= static_cast<std::int32_t>(design->itemTrees.size()) || level < 0 ||
        level >= design->itemTrees[static_cast<std::size_t>(tree)].Length()) {
        engine::Debug::LogError("[TreeView] No item (" + std::to_string(tree) + ", " + std::to_string(level) +
                                    ") in the trees: the item tree stays closed",
                                this);
        return;
    }
    canBeOpened = false;
    // Assigning a vector from its own range is undefined, so a caller that passes flashSaleItems
    // itself skips the copy.
    if (&newFlashSaleItems != &flashSaleItems)
        flashSaleItems.assign(newFlashSaleItems.begin(), newFlashSaleItems.end());

    // A preview shown at an earlier opening moved the cell panel: it starts at the centre again.
    Place(treeView, treeViewPositionCenter);
    // The basket list goes back to the canvas's centre line, where it rests; x and z kept.
    if (engine::Transform* basketList = parentContentListBasket.get()) {
        engine::Vector3 p = basketList->position();
        const engine::RectTransform* root =
            canvas ? engine::RectTransform::From(canvas->rootCanvas()->transform()) : nullptr;
        p.y = root ? root->LocalToWorld(root->rect().center()).y : 0.0f;
        basketList->setPosition(p);
    }

    itemDefinition = newItemDefinition;
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->AddCommand(this);
    Ext::Show(treeViewCanvasGroup.get());
    // A rebuild can arrive while the opening still plays; stopping it keeps two animations from
    // driving the popup together.
    StopAnimations();
    if (const AnimationProxy* animations = animationProxy.get())
        opening_ = animations->Play(openPopupInfoAnimationData);
    Place(popupContainer, treeViewPositionCenter);

    const ItemTree& itemTree = design->itemTrees[static_cast<std::size_t>(tree)];
    const std::int32_t levels = itemTree.Length();
    // A limit of 0 or less means no limit. In a tree of 8 levels, a limit of 5 stays 5, while 0
    // and 12 both end as 8. It affects the arrows only; the cells past it are still built.
    std::int32_t arrowLimit =
        itemTree.limitTreeViewLevelsDisplayed > 0 ? itemTree.limitTreeViewLevelsDisplayed : levels;
    arrowLimit = std::clamp(arrowLimit, 0, levels);

    const Entity& item = itemTree.itemSettings[static_cast<std::size_t>(level)];
    BuildCells(tree, level, arrowLimit, item);

    SetShown(shopButton, !item.IsBasket() && !item.IsChest() && !item.IsSpawner);

    if (engine::Text* title = popupTitle.get()) {
        std::string text;
        const bool found = localizationProxy
                               ? localizationProxy->TryGetTranslation(itemTree.treeName, text)
                               : LocalizationController::TryGetTranslation(itemTree.treeName, text);
        // The title follows a change of language while the popup stays open.
        if (found) {
            LocalizedLabel::Attach(title, itemTree.treeName, text);
        } else {
            // The term is emptied with the text, so the label no longer refers to the tree shown
            // before.
            if (auto* localized = title->GetComponent<LocalizedLabel>()) localized->term.clear();
            title->setText({});
        }
    }

    const BoostersProxy* boosters = boostersProxy.get();
    if (boosters && boosters->IsBooster(tree, level)) {
        SetShown(BoosterInfoBackground.get(), true);
        const auto type = static_cast<std::size_t>(boosters->GetBoosterType(tree));
        // A type without a panel is reported and leaves the background on its own. A negative one
        // turns into a huge size_t and fails the same test.
        if (type < BoosterInfoPanels.size())
            SetShown(BoosterInfoPanels[type].get(), true);
        else
            engine::Debug::LogError("[TreeView] No booster panel for booster type " + std::to_string(type),
                                    this);
    } else {
        // ResetGrid hides the booster panels but not their background, so an ordinary item opened
        // after a booster has to switch it off.
        SetShown(BoosterInfoBackground.get(), false);
    }
}

// Returns null when there is no pool or it has no cell to give; the callers then go on without
// that cell. The caller must add the result to treeViews, or ResetGrid will not return it.
TreeView* TreeViewPopup::LendCell(engine::Transform* parent) {
    TreeViewPool* pool = treeViewPool.get();
    if (!pool) return nullptr;
    // The cells are made when the popup first opens, not with the scene: most runs never open it.
    pool->Initialize();
    TreeView* cell = pool->GetItemFromPool();
    if (!cell) return nullptr;
    pool->EnablePoolItem(cell);
    cell->transform()->SetParent(parent, false);
    cell->transform()->setLocalScale(engine::Vector3::one());
    return cell;
}

void TreeViewPopup::BuildCells(std::int32_t tree, std::int32_t level, std::int32_t arrowLimit,
                               const Entity& item) {
    previousTreeIDs.clear();
    previousTreeNodes.clear();
    // Counts the cells placed, while i counts the entries looked at. Chest entries (2,0), (2,0),
    // (3,1) give two cells: the repeat is skipped and (3,1) gets index 1, leaving no gap.
    std::int32_t n = 0;
    const bool chest = item.IsChest();
    const bool basket = item.IsBasket();
    producedItems_ = chest || basket;
    const GameplayConfigurableSettings* design = settings.get();
    const std::int32_t lastLevel = design->itemTrees[static_cast<std::size_t>(tree)].Length() - 1;

    std::int32_t entries = 0;
    if (producedItems_) {
        if (engine::RectTransform* panel = treeView.get())
            panel->setSizeDelta({kTreeViewWidth, TREE_VIEW_HEIGHT_BASKET});
        SetShown(defaultParent.get(), false);
        SetShown(basketParent.get(), true);
        SetShown(basketImage, true);
        if (engine::Image* image = basketImage.get())
            image->setSprite(engine::Sprites::Get(design->GetItemSprite(tree, level)));
        SetShown(spawnerImage, false);
        // Basket is tested first here and in the loop, so an item that is both lists its
        // spawnerItemChances and keeps repeats.
        entries = static_cast<std::int32_t>(basket ? item.spawnerItemChances.size()
                                                   : item.spawnerPredefinedItems.size());
    } else {
        if (engine::RectTransform* panel = treeView.get())
            panel->setSizeDelta({kTreeViewWidth, TREE_VIEW_HEIGHT_DEFAULT});
        SetShown(basketParent.get(), false);
        SetShown(basketImage, false);
        SetShown(defaultParent.get(), true);
        // On success this fills the member spawner, whose picture is then shown. Otherwise the
        // member is emptied, so the spawner of an earlier item does not linger.
        if (settings->TryGetSpawnerForItem(tree, spawner)) {
            SetShown(spawnerImage, true);
            if (engine::Image* image = spawnerImage.get())
                image->setSprite(engine::Sprites::Get(design->GetItemSprite(spawner.TreeID, spawner.NodeID)));
        } else {
            spawner = Entity();
            SetShown(spawnerImage, false);
        }
        entries = lastLevel + 1;
    }

    engine::Transform* parent = producedItems_ ? parentContentListBasket.get() : parentContentList.get();
    for (std::int32_t i = 0; i < entries; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const Vector2i entry = !producedItems_ ? Vector2i{tree, i}
                               : basket        ? item.spawnerItemChances[at].itemDefinition
                                               : item.spawnerPredefinedItems[at].itemDefinition;
        const std::int32_t t = entry.x;
        const std::int32_t l = entry.y;
        // A chest can list the same item several times but shows it once. The search is linear
        // over the entries accepted so far.
        if (chest && !basket) {
            bool shown = false;
            for (std::size_t k = 0; k < previousTreeIDs.size() && !shown; ++k)
                shown = previousTreeIDs[k] == t && previousTreeNodes[k] == l;
            if (shown) continue;
        }
        previousTreeIDs.push_back(t);
        previousTreeNodes.push_back(l);
        const ItemDiscoveryState state = itemDiscoveryProxy ? itemDiscoveryProxy->GetItemDiscoveryState(t, l)
                                                            : ItemDiscoveryState::Undiscovered;
        const bool known = state != ItemDiscoveryState::Undiscovered;

        TreeView* cell = LendCell(parent);
        if (!cell) continue;
        // The contents of a chest or basket show their picture even if undiscovered; a tree level
        // shows it only once known.
        cell->Initialize(l, t, n + 1, producedItems_ || known);
        cell->ShowItemNumberLevel(!producedItems_);
        // Recorded at once, because ResetGrid can return only the cells on this list.
        treeViews.emplace_back(cell);
        // Returned cells stay under parentContentList, so a new one may land among them; the index
        // puts the cells in use first and in order.
        cell->transform()->SetSiblingIndex(n);

        // An arrow needs a next cell on the same row. With 4 columns, 6 levels and no limit, cells
        // 0, 1, 2 and 4 have one; 3 ends its row and 5 is the last. A limit of 5 also removes it
        // from cell 4. Chest contents form no chain and get none.
        const bool arrow =
            !(i % numberOfColumns == numberOfColumns - 1 || i == lastLevel || i == arrowLimit - 1 || chest);
        cell->SetActiveArrow(arrow);
        if (!producedItems_ && i == level) cell->SetFrameOnItem(i, 1);

        // The popup form of TreeView::Initialize leaves colour and marker alone, so a pooled cell
        // may still carry an immovable look from its last use.
        cell->SetInactiveImmovable();
        // The index must be checked: for chests and plain trees the loop runs over another list,
        // which may be longer. An immovable entry gets no sale badge, as the offer is tested only
        // in the other branch.
        if (at < item.spawnerItemChances.size() &&
            item.spawnerItemChances[at].slotState == SlotState::Immovable) {
            cell->SetActiveImmovable();
        } else if (known && Ext::Contains(flashSaleItems, Vector2i{t, l})) {
            // One known item on offer is enough to move the whole panel and make room for the
            // preview; it stays there until the next Initialize centres it.
            Place(treeView, treeViewPositionWithFlashSale);
            if (TreeView* preview = LendCell(parentContentListFlashSale.get())) {
                SetShown(flashSalePreviewParent.get(), true);
                preview->Initialize(l, t, n + 1, true);
                preview->SetActiveArrow(false);
                preview->ShowItemNumberLevel(false);
                preview->SetInactiveImmovable();
                // The preview is a second borrowed cell for the same item, so it goes on the list
                // too. It does not raise n, because it lies under another parent.
                treeViews.emplace_back(preview);
            }
            cell->ShowFreeBadge(false);
            cell->ShowSaleBadge(true);
        }
        ++n;
    }
}

void TreeViewPopup::ResetGrid() {
    for (const auto& panel : BoosterInfoPanels) SetShown(panel.get(), false);
    TreeViewPool* pool = treeViewPool.get();
    for (const auto& ref : treeViews) {
        TreeView* cell = ref.get();
        if (!cell) continue;
        cell->transform()->SetParent(parentContentList.get(), false);
        if (pool) pool->PutItemBackToPool(cell);
        // TreeView::Initialize does not touch the badges, so they are cleared here before the cell
        // is lent again.
        cell->ShowSaleBadge(false);
        cell->ShowFreeBadge(false);
    }
    SetShown(defaultParent.get(), false);
    SetShown(basketParent.get(), false);
    SetShown(flashSalePreviewParent.get(), false);
    // An empty list makes a repeated ResetGrid harmless to the pool: no cell is handed back twice.
    treeViews.clear();
}

void TreeViewPopup::UpdateFlashSaleItems(const std::vector<Vector2i>& newFlashSaleItems) {
    ResetGrid();
    SetShown(BoosterInfoBackground.get(), false);
    // Rebuilt while it is open and not closing, whatever its fade shows: mid-fade, a popup opening
    // would otherwise stay open with its cells cleared, and a closing one would open again.
    if (!canBeOpened && !closing_) {
        ResetGrid();
        // Initialize refuses while the gate is closed, so it is opened for this one call, which
        // closes it again. A popup that is not open skips this and does not keep the new list.
        canBeOpened = true;
        Initialize(itemDefinition, newFlashSaleItems);
    }
}

void TreeViewPopup::HidePopup() {
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
    // Ends an opening still in progress. A second call during a close stops that close and plays
    // it from a new start.
    StopAnimations();
    if (const AnimationProxy* animations = animationProxy.get())
        closing_ = animations->Play(closePopupInfoAnimationData);
    // Nothing plays the close: it ends at once.
    if (!closing_) Exit();
}

void TreeViewPopup::Exit() {
    // Reset even when the animation ended by itself; a handle left here would make
    // UpdateFlashSaleItems take the next opening for a closing popup and not rebuild it.
    closing_.reset();
    ResetGrid();
    Ext::Hide(treeViewCanvasGroup.get());
    canBeOpened = true;
}

void TreeViewPopup::PlayClick() const {
    if (const SFXProxy* sfx = sfxProxy.get()) sfx->PlaySoundEffect(clickAudioClip);
}

void TreeViewPopup::GoToFlashSaleSection() {
    PlayClick();
    if (IAPShopProxy* shop = iapShop.get()) shop->OpenFlashSaleSection();
    HidePopup();
}

void TreeViewPopup::GoToSection() {
    PlayClick();
    const CanvasControllerProxy* canvasProxy = canvasControllerProxy.get();
    const bool onShop = canvasProxy && canvasProxy->CurrentOpenedMetaScreenId() == MetaScreenId::Shop;
    // With the shop already on screen, closing the popup is enough. Without a canvas proxy the
    // screen is unknown and the section is opened.
    if (!onShop)
        if (IAPShopProxy* shop = iapShop.get()) shop->OpenFlashSaleSection();
    HidePopup();
}

void TreeViewPopup::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    // Disables only the button. The "HidePopup" procedure and OnGoBackInputReceived still close
    // the popup. The lambdas capture this, so they must not be called after the popup is gone.
    procedures["BlockCloseItemInfoButton"] = [this] {
        if (CustomButton* b = resetButton.get()) b->setInteractable(false);
    };
    procedures["UnBlockCloseItemInfoButton"] = [this] {
        if (CustomButton* b = resetButton.get()) b->setInteractable(true);
    };
    procedures["HidePopup"] = [this] { HidePopup(); };
}

void TreeViewPopup::OnGoBackInputReceived() {
    // Takes the same path as the close button, so the animation plays and Exit returns the cells.
    HidePopup();
}

}  // namespace tolvanne
