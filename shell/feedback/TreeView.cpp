/*
 * Draws one item as a cell and runs the claim of its gift box. Either Initialize form dresses the
 * cell; only the form that takes a discovery state can make it claimable. From there canClaim
 * opens OnClick, which reports the node to the stored callback and swaps the WaitingBox routine
 * for Departure. Both routines move the same box and share boxRoutine_, so one is stopped before
 * the other starts. HideGiftBox ends every path and puts a moved box back.
 */
#include "shell/feedback/TreeView.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/render/Sprites.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/utilities/extensions/Ext.h"
#include "shell/effects/RewardParticlesController.h"

namespace tolvanne {

namespace {

template <class T>
void SetShown(const engine::Ref<T>& part, bool show) {
    if (T* p = part.get()) p->gameObject()->SetActive(show);
}

void SetColor(const engine::Ref<engine::Image>& image, engine::Color color) {
    if (engine::Image* i = image.get()) i->setColor(color);
}

void SetAlpha(const engine::Ref<engine::Image>& image, float alpha) {
    if (engine::Image* i = image.get()) {
        engine::Color c = i->color();
        c.a = alpha;
        i->setColor(c);
    }
}

}  // namespace

TreeView::TreeView() {
    // Room for any 32-bit number, so writing the label does not have to grow the string.
    labelText_.reserve(16);
}

void TreeView::WriteLabel(std::int32_t itemNumber) {
    // Skips the text update when the number is unchanged. labelIndex starts at the smallest
    // integer, so the first ordinary number is written.
    if (itemNumber == labelIndex) return;
    labelIndex = itemNumber;
    // The longest value, -2147483648, takes 11 characters, so the conversion fits and its error
    // code needs no check.
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, itemNumber);
    labelText_.assign(digits, written.ptr);
    if (engine::Text* label = itemNumberLabel.get()) label->setText(labelText_);
}

void TreeView::SetSprite(std::int32_t node, std::int32_t tree) {
    engine::Image* icon = itemIcon.get();
    const GameplayConfigurableSettings* design = settings.get();
    if (icon && design) icon->setSprite(engine::Sprites::Get(design->GetItemSprite(tree, node)));
}

void TreeView::Initialize(std::int32_t node, std::int32_t tree, std::int32_t itemNumber, bool discovered) {
    WriteLabel(itemNumber);
    SetShown(itemIcon, discovered);
    // Set even while the icon is hidden, so the picture matches the node whenever the icon is
    // shown.
    SetSprite(node, tree);
    transform()->setLocalScale(engine::Vector3::one());
    SetShown(itemDiscoveredLabel, !discovered);
    if (engine::Image* slot = itemSlot.get()) slot->setSprite(slotNormal);
    nodeID = node;
    treeID = tree;
}

void TreeView::Initialize(std::int32_t node, std::int32_t tree, std::int32_t itemNumber,
                          ItemDiscoveryState state, OnBoxClaimed claimed) {
    nodeID = node;
    treeID = tree;
    transform()->setLocalScale(engine::Vector3::one());
    // A cell used again must not keep the callback of its earlier item; a new one is stored only
    // for a waiting reward.
    onClickDelegate = nullptr;

    const GameplayConfigurableSettings* design = settings.get();
    const bool knownTree = design && tree >= 0 && tree < static_cast<std::int32_t>(design->itemTrees.size());
    const ItemTree* itemTree = knownTree ? &design->itemTrees[static_cast<std::size_t>(tree)] : nullptr;
    // A level number says nothing when there is one level to show: an unknown tree, a tree shorter
    // than 2, or a display limit of 1. With 5 trees, index 5 is unknown and hides the label.
    const bool oneLevel = !itemTree || itemTree->Length() < 2 || itemTree->limitTreeViewLevelsDisplayed == 1;
    ShowItemNumberLevel(!oneLevel);
    if (!oneLevel) WriteLabel(itemNumber);

    canClaim = false;
    // Stopped before the box and icon are reset, because a running WaitingBox or Departure would
    // go on changing them.
    if (boxRoutine_) StopRoutine(boxRoutine_);
    boxRoutine_ = {};
    HideGiftBox();
    // Undoes what an earlier use left on the icon: the seen tint, or the zero alpha set by
    // WaitingBox.
    SetColor(itemIcon, engine::Color::white());
    const bool undiscovered = state == ItemDiscoveryState::Undiscovered;
    SetShown(itemIcon, !undiscovered);
    SetShown(itemDiscoveredLabel, undiscovered);
    SetSprite(node, tree);

    if (state == ItemDiscoveryState::RewardAvailable) {
        canClaim = true;
        if (engine::Image* box = giftBox.get()) {
            box->gameObject()->SetActive(true);
            box->setColor(engine::Color::white());
            // The swing starts only if box and cell are both active in the hierarchy. The claim
            // does not depend on it, since canClaim is already set.
            if (box->gameObject()->activeInHierarchy() && gameObject()->activeInHierarchy())
                boxRoutine_ = StartRoutine(WaitingBox());
        }
        onClickDelegate = std::move(claimed);
    } else if (state == ItemDiscoveryState::Seen) {
        SetColor(itemIcon, kSeenTint);
    }
    if (engine::Image* slot = itemSlot.get()) slot->setSprite(slotNormal);
}

void TreeView::OnClick() {
    if (!canClaim) return;
    if (const VibrationsProxy* haptics = vibrationsProxy.get())
        if (const VibrationsConfig* config = vibrationsConfig.get())
            haptics->TapticVibrate(config->ClaimRewardFromCollectionVibrationType());
    if (RewardParticlesController* flights = RewardParticlesController::Instance())
        flights->ClaimDiamond(engine::Input::mousePosition());
    // The collection may re-initialise this cell from inside its callback.
    const OnBoxClaimed claimed = onClickDelegate;
    // Called through the copy because Initialize clears onClickDelegate, which would destroy the
    // function while it is still running.
    if (claimed) claimed(nodeID);
    // Comes after the callback, so the cell ends up not claimable even if the callback initialised
    // it again.
    canClaim = false;
    if (boxRoutine_) StopRoutine(boxRoutine_);
    boxRoutine_ = gameObject()->activeInHierarchy() ? StartRoutine(Departure()) : engine::RoutineHandle{};
    // Without a departure to hide the box at its end, it is hidden here.
    if (!boxRoutine_) HideGiftBox();
}

engine::Routine TreeView::WaitingBox() {
    // The gift box stands in for the picture while the reward waits; Departure makes the icon
    // opaque again.
    SetAlpha(itemIcon, 0);
    float l = 0;
    while (giftBox && giftBox->gameObject()->activeInHierarchy()) {
        giftBox->transform()->setLocalEulerAngles({0, 0, boxAnimationCurve.Evaluate(l)});
        l += engine::Time::deltaTime();
        // Subtracting 1 instead of setting 0 keeps the overshoot, so the swing stays even: 0.99
        // plus a frame of 0.03 goes on from 0.02.
        if (l > 1) l -= 1;
        co_await engine::Wait::NextFrame();
    }
}

engine::Routine TreeView::Departure() {
    SetAlpha(itemIcon, 1);
    engine::Image* box = giftBox.get();
    if (!box) co_return;
    float l = 0;
    float f = 0;
    // Recorded only while the box is at rest. A departure begun after an interrupted one would
    // otherwise take the moved position as home.
    if (!departed_) giftBoxHome_ = box->transform()->localPosition();
    departed_ = true;
    engine::Vector3 p = giftBoxHome_;
    engine::Color color = box->color();
    // Runs until a full second has passed and the fade is complete. A claimGiftAlphaSpeed of 2
    // fades in half a second but still waits out the second; 0.5 takes two seconds.
    while (l < 1 || f < 1) {
        // The box can be destroyed between frames, so the reference is tested before the raw
        // pointer is used again.
        if (!giftBox) co_return;
        box->transform()->setLocalPosition(p);
        const float dt = engine::Time::deltaTime();
        l += dt;
        p.y += l * claimGiftSpeed;
        f = std::min(f + dt * claimGiftAlphaSpeed, 1.0f);
        color.a = 1 - f;
        box->setColor(color);
        co_await engine::Wait::NextFrame();
    }
    HideGiftBox();
}

void TreeView::HideGiftBox() {
    engine::Image* box = giftBox.get();
    if (!box) return;
    box->gameObject()->SetActive(false);
    // A cell used again shows its next gift box where the box rests, not where the last one left.
    if (departed_) {
        box->transform()->setLocalPosition(giftBoxHome_);
        departed_ = false;
    }
}

void TreeView::OnEnable() {
    // OnDisable stops a departure midway and leaves its box visible; this removes the leftover
    // when the cell comes back. A claimable cell keeps its box.
    if (!canClaim && giftBox && giftBox->gameObject()->activeSelf()) HideGiftBox();
}

void TreeView::OnDisable() {
    if (boxRoutine_) StopRoutine(boxRoutine_);
    boxRoutine_ = {};
}

// Both arguments are ignored: the frame is just another slot sprite, and either Initialize puts
// slotNormal back.
void TreeView::SetFrameOnItem(std::int32_t /*nodeID*/, float /*alpha*/) {
    if (engine::Image* slot = itemSlot.get()) slot->setSprite(slotSelected);
}

void TreeView::SetActiveArrow(bool isActive) {
    SetShown(arrowImage, isActive);
}

void TreeView::ShowItemNumberLevel(bool show) {
    SetShown(itemNumberLabel, show);
}

void TreeView::ShowSaleBadge(bool show) {
    SetShown(saleBadge, show);
}

void TreeView::ShowFreeBadge(bool show) {
    SetShown(freeBadge, show);
}

void TreeView::SetVisible(bool isVisible) {
    if (engine::GameObject* v = visuals.get()) v->SetActive(isVisible);
    if (isVisible)
        Ext::Show(mainCanvasGroup.get());
    else
        Ext::Hide(mainCanvasGroup.get());
}

void TreeView::SetActiveImmovable() {
    SetShown(immovableImage, true);
    SetColor(itemIcon, immovableTint);
}

// Sets the icon to white whatever its colour was, so a seen tint is lost as well.
void TreeView::SetInactiveImmovable() {
    SetShown(immovableImage, false);
    SetColor(itemIcon, engine::Color::white());
}

}  // namespace tolvanne
