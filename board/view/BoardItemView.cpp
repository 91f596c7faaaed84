/*
 * Shows one board item and turns pointer input into click and drag callbacks. Initialize sets a
 * view up for a slot and Reinitialize refreshes it in place; both choose the look, timer parts and
 * particle effect from the slot data and keep a copy of it, which later decides whether the item
 * may be dragged. The spawn animations share one path, BeginFlight, StartFlight and EndFlight,
 * which blocks input, moves the view and sets it down at its target. A static reference to the
 * dragged item is shared by the views, so a second drag cannot start while one is running.
 */
#include "board/view/BoardItemView.h"

#include <utility>

#include "board/view/BoardSlot.h"
#include "board/view/VFXBoardParticlesProxy.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"
#include "framework/utilities/extensions/Ext.h"

namespace tolvanne {

// OnBeginDrag refuses a new drag while this is set; EndDrag and the dragged view's OnDestroy clear
// it.
engine::Ref<BoardItemView> BoardItemView::currentlyDraggedItem;

namespace {

void ShowObject(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* g = object.get()) g->SetActive(shown);
}

void SetScale(engine::Transform* t, float s) {
    if (t) t->setLocalScale({s, s, s});
}

// The first unit of a record's stage, or null (and an error) when the record lacks it.
AnimationUnit* UnitOf(AnimationData& record, std::size_t stage, const char* name,
                      const engine::Object* context) {
    // The result points into the record, so it holds only while the stages are not changed. On
    // null the callers skip their settings and still play the record as it stands.
    if (record.stages.size() > stage && !record.stages[stage].units.empty())
        return &record.stages[stage].units.front();
    engine::Debug::LogError(
        std::string("[BoardItemView] Animation record without the unit it needs: ") + name, context);
    return nullptr;
}

}  // namespace

BoardItemView::BoardItemView() {
    activeMatchingCallers.reserve(2);
}

AnimationRoutinePtr BoardItemView::Play(const AnimationData& record) {
    // Null means that nothing plays; StartFlight relies on this to land the item at once.
    if (AnimationProxy* proxy = animationProxy.get()) return proxy->Play(record);
    return nullptr;
}

void BoardItemView::Initialize(engine::SpritePtr sprite, float gridItemDimension,
                               const GridSlotData& slotData, BoardSlot* slot, ClickHandler click,
                               DragHandler dragStarted, DragHandler dragEnded, bool isMaxLevelItem,
                               bool isBooster) {
    if (engine::Image* image = mainImage.get()) {
        image->setSprite(std::move(sprite));
        image->setEnabled(true);
    }
    isInBubble = slotData.IsBubbled();
    // Has to run before the chest call: for an ordinary chest it turns the effect off, and
    // ActiveChestVFX then borrows the right one. In the other order the chest would lose its
    // effect.
    ActiveSpawnerVFX(slotData, isMaxLevelItem, isBooster);
    if (slotData.Entity.IsChest()) ActiveChestVFX(slotData);
    SetTimerParts(slotData.Entity.IsUnlocking || slotData.Entity.IsRecharging);
    SetBubbleState(isInBubble);
    // The link goes both ways: the slot points to this view here, and parentSlot points back
    // below.
    if (slot) slot->ChildItem = this;
    if (engine::RectTransform* rect = rectTransform.get())
        rect->setSizeDelta({gridItemDimension, gridItemDimension});

    engine::Transform* bubbleTransform = bubble ? bubble->transform() : nullptr;
    const float bubbleY = bubbleTransform ? bubbleTransform->localPosition().y : 0;
    PlayBubbleBounceAnimation(isInBubble, bubbleY, bubbleTransform);
    PlayBubbleBounceAnimation(isInBubble, bubbleY, mainImage ? mainImage->transform() : nullptr);

    onClick = std::move(click);
    onDragStarted = std::move(dragStarted);
    onDragEnded = std::move(dragEnded);
    parentSlotData = slotData;
    parentSlot = slot;
    canBeDragged = true;
    isActive = true;
    isBouncing = false;
    // Forgets the tap on the item shown before, so the first tap on this one does not pair with
    // it.
    lastTapTimeStamp = 0;

    SetState(slotData.SlotState);
    SetElementSizes();
    ShowObject(starIndicator, isMaxLevelItem);
}

void BoardItemView::Reinitialize(const GridSlotData& slotData, bool isMaxLevelItem, bool isBooster,
                                 engine::SpritePtr sprite) {
    // A null sprite keeps the present picture. The handlers, the parent slot and the drag flags
    // are also left as they are.
    if (sprite)
        if (engine::Image* image = mainImage.get()) image->setSprite(std::move(sprite));
    parentSlotData = slotData;
    isInBubble = slotData.IsBubbled();
    ActiveSpawnerVFX(slotData, isMaxLevelItem, isBooster);
    if (slotData.Entity.IsChest()) ActiveChestVFX(slotData);
    SetTimerParts(slotData.Entity.IsUnlocking || slotData.Entity.IsRecharging);
    // Shows the timer parts again until its animation ends, so it must follow the line that sets
    // them from the slot data.
    if (slotData.Entity.IsForceRecharged) PlaySpawnerRefillAnimation();
    SetBubbleState(isInBubble);
    if (BoardSlot* slot = parentSlot.get()) slot->ChildItem = this;
    SetState(slotData.SlotState);
}

void BoardItemView::SetLook(engine::CanvasGroup* group, float alpha) {
    if (group) group->setAlpha(alpha);
}

void BoardItemView::SetState(SlotState state) {
    // These defaults are the look of any other state: no overlay, the item opaque and untinted.
    // Every part is written on each call, so nothing of the previous look remains.
    float hidden = 0, immovable = 0, item = 1;
    engine::Color colour = engine::Color::white();
    if (state == SlotState::Immovable) {
        immovable = 1;
        colour = immovableTint;
    } else if (state == SlotState::Hidden) {
        hidden = 1;
        // A hidden item is covered and also made transparent itself, while an immovable one stays
        // visible, tinted, under its overlay.
        item = 0;
    }
    SetLook(hiddenImage.get(), hidden);
    SetLook(immovableImage.get(), immovable);
    SetLook(mainItemImage.get(), item);
    if (engine::Image* image = mainImage.get()) image->setColor(colour);
}

void BoardItemView::SetElementSizes() {
    for (const auto& setter : sizeSetters)
        if (RelativeSizeSetter* s = setter.get()) s->SetSize();
}

void BoardItemView::SetVisible(bool visible) {
    Ext::SetVisibility(canvasGroup.get(), visible);
}

bool BoardItemView::IsVisible() const {
    // A view without a canvas group counts as not visible.
    return canvasGroup && Ext::IsVisible(canvasGroup.get());
}

void BoardItemView::SetImageState(bool enabled) {
    if (engine::Image* image = mainImage.get()) image->setEnabled(enabled);
}

void BoardItemView::SetBubbleState(bool shown) {
    ShowObject(bubble, shown);
}

void BoardItemView::SetTimerParts(bool shown) {
    ShowObject(timerIndicator, shown);
    if (engine::Image* grey = timerGrey.get()) grey->gameObject()->SetActive(shown);
}

void BoardItemView::SetParent(BoardSlot* slot, std::int32_t x, std::int32_t y) {
    // Changes only the bookkeeping: the view moves when SnapToParentSlot is called, and the slot
    // it leaves is not touched.
    parentSlotData.x = x;
    parentSlotData.y = y;
    parentSlot = slot;
    if (slot) slot->ChildItem = this;
}

void BoardItemView::SnapToParentSlot() {
    if (BoardSlot* slot = parentSlot.get()) transform()->setPosition(slot->transform()->position());
}

void BoardItemView::SnapToPosition(engine::Vector3 worldPosition) {
    transform()->setPosition(worldPosition);
}

void BoardItemView::RefreshTimer(float timer, float max) {
    // A template without a duration would divide by zero; it shows an empty timer instead.
    if (engine::Image* grey = timerGrey.get()) grey->setFillAmount(max > 0 ? timer / max : 0);
}

void BoardItemView::ActiveSpawnerVFX(const GridSlotData& slotData, bool isMaxLevelItem, bool isBooster) {
    const Entity& e = slotData.Entity;
    // Chests are left out because ActiveChestVFX handles them; a recharging spawner or one outside
    // an unlocked slot gets no effect.
    const bool activeSpawner =
        e.IsSpawner && !e.IsChest() && !e.IsRecharging && slotData.SlotState == SlotState::Unlocked;
    ShowObject(spawnerIndicator, activeSpawner);
    // A booster at its top level gets the spawner effect too, though its spawner indicator stays
    // off.
    if (!activeSpawner && !(isMaxLevelItem && isBooster)) {
        TurnOffVFX();
        return;
    }
    if (VFXParticles != -1) return;  // whatever it holds stays
    if (const VFXBoardParticlesProxy* proxy = vfxBoardParticlesProxy.get()) {
        VFXParticles = proxy->SetParticles(ParticleType::Spawner, transform());
        // A negative index counts as no effect borrowed, so the type stays None and TurnOffVFX has
        // nothing to give back.
        VFXParticleType = VFXParticles >= 0 ? ParticleType::Spawner : ParticleType::None;
    }
}

void BoardItemView::ActiveChestVFX(const GridSlotData& slotData) {
    const Entity& e = slotData.Entity;
    // Only a chest that is neither locked nor being unlocked has the effect.
    if (!(e.IsChest() && !e.IsUnlocking && !e.IsLocked)) {
        TurnOffVFX();
        return;
    }
    if (VFXParticles != -1) return;
    if (const VFXBoardParticlesProxy* proxy = vfxBoardParticlesProxy.get()) {
        VFXParticles = proxy->SetParticles(ParticleType::Chest, transform());
        VFXParticleType = VFXParticles >= 0 ? ParticleType::Chest : ParticleType::None;
    }
}

void BoardItemView::TurnOffVFX() {
    // Gives back an effect only if one is held, so a repeated call does nothing more. The fields
    // are reset even without a proxy, which lets a later item borrow again.
    if (VFXParticleType != ParticleType::None && VFXParticles >= 0)
        if (const VFXBoardParticlesProxy* proxy = vfxBoardParticlesProxy.get())
            proxy->TurnOffParticles(VFXParticleType, VFXParticles);
    VFXParticles = -1;
    VFXParticleType = ParticleType::None;
}

void BoardItemView::OnReturnedToPool() {
    // Without this the effect stays lit over an empty cell and the next item drawn from the pool
    // inherits an effect of the wrong kind.
    TurnOffVFX();
    if (flying) {
        // Stopped before EndFlight, which drops the routine and would leave nothing to stop it
        // with. EndFlight then restores the parent and the input flags.
        if (flightRoutine) flightRoutine->Stop();
        EndFlight();
    }
    // A bubbled item shrank its image; the next item must not start small.
    if (bubbleBounceRoutine) bubbleBounceRoutine->Stop();
    bubbleBounceRoutine.reset();
    if (mainImage) SetScale(mainImage->transform(), 1);
}

// Keeps a list of the callers that want this item marked and redraws the checkmarks from it, in
// list order. With two checkmarks and three callers, the third stays in the list and gets a mark
// once an earlier caller is removed.
void BoardItemView::SetMatching(bool isMatching, std::int32_t callerID, engine::SpritePtr sprite,
                                MatchingItemHighlightPosition position) {
    const MatchingIndicatorCaller caller{callerID, std::move(sprite), position};
    UnsetMatchingToAll();
    // An equal caller is not added twice, and removing one that is not listed changes nothing.
    const int at = Ext::Find(activeMatchingCallers, caller);
    if (isMatching) {
        if (at < 0) activeMatchingCallers.push_back(caller);
    } else if (at >= 0) {
        activeMatchingCallers.erase(activeMatchingCallers.begin() + at);
    }
    // The marks are placed at scale 1 and the old scale is put back below, so marking an item in
    // the middle of a bounce does not change its size.
    const engine::Vector3 scale = transform()->localScale();
    SetScale(transform(), 1);
    for (std::size_t i = 0; i < activeMatchingCallers.size() && i < checkmark.size(); ++i) {
        engine::Image* mark = checkmark[i].get();
        if (!mark) continue;
        mark->gameObject()->SetActive(true);
        mark->setSprite(activeMatchingCallers[i].sprite);
        if (engine::RectTransform* rect = engine::RectTransform::From(mark->transform()))
            rect->setAnchoredPosition({0, 0});
    }
    transform()->setLocalScale(scale);
}

void BoardItemView::UnsetMatchingToAll() {
    for (const auto& mark : checkmark)
        if (engine::Image* m = mark.get()) m->gameObject()->SetActive(false);
}

void BoardItemView::SetAdventureMatching(bool isMatching) {
    if (engine::Image* mark = checkmarkAdventure.get()) mark->gameObject()->SetActive(isMatching);
}

engine::Vector3 BoardItemView::GetHighlightPosition(MatchingItemHighlightPosition position) const {
    const engine::Image* image = mainImage.get();
    if (!image) return {};
    const engine::Vector3 p = image->transform()->position();
    const engine::RectTransform* rect = engine::RectTransform::From(image->transform());
    const engine::Vector2 size = rect ? rect->size() : engine::Vector2{};
    // The point lies three tenths of the image's size from its centre on each axis: a 100 x 100
    // image at (200, 300) gives (170, 330) for the top left. Without a rectangle the size is taken
    // as empty.
    const float dx = 0.3f * size.x, dy = 0.3f * size.y;
    switch (position) {
        case MatchingItemHighlightPosition::TopLeft:
            return {p.x - dx, p.y + dy, p.z};
        case MatchingItemHighlightPosition::TopRight:
            return {p.x + dx, p.y + dy, p.z};
        case MatchingItemHighlightPosition::BottomLeft:
            return {p.x - dx, p.y - dy, p.z};
        case MatchingItemHighlightPosition::BottomRight:
            return {p.x + dx, p.y - dy, p.z};
    }
    return {};
}

void BoardItemView::PlaySpawnAnimation(engine::Vector3 source, engine::Vector3 target,
                                       engine::Transform* homeParent, engine::Transform* animationParent,
                                       float spawnTime) {
    // Comes before StartFlight because that may land the item immediately, and landing undoes what
    // is set here. Called later, it would leave the item blocked.
    BeginFlight(animationParent);
    SnapToPosition(source);
    if (AnimationUnit* unit = UnitOf(spawnAnimation, 0, "spawnAnimation", this)) {
        // The caller's time replaces the duration in the record; the coin animation below keeps
        // the record's own.
        unit->duration = spawnTime;
        unit->fromVector3 = source;
        unit->toVector3 = target;
    }
    StartFlight(spawnAnimation, homeParent, target);
}

void BoardItemView::PlaySpawnRewardCoinAnimation(engine::Vector3 source, engine::Vector3 target,
                                                 engine::Transform* homeParent,
                                                 engine::Transform* animationParent) {
    BeginFlight(animationParent);
    SnapToPosition(source);
    if (AnimationUnit* unit = UnitOf(spawnRewardCoinAnimation, 0, "spawnRewardCoinAnimation", this)) {
        unit->fromVector3 = source;
        unit->toVector3 = target;
    }
    StartFlight(spawnRewardCoinAnimation, homeParent, target);
}

void BoardItemView::PlaySpawnFromStorageAnimation(engine::Vector3 buttonPosition, engine::Vector3 target,
                                                  engine::Vector3 curvePoint, engine::Transform* homeParent,
                                                  engine::Transform* animationParent) {
    BeginFlight(animationParent);
    SnapToPosition({-100, -100, -100});  // out of sight while the first stage runs
    // The flight is the record's second stage, so the button position, target and curve point go
    // into index 1.
    if (AnimationUnit* unit = UnitOf(itemFromStorageAnimation, 1, "itemFromStorageAnimation", this)) {
        unit->fromVector3 = buttonPosition;
        unit->toVector3 = target;
        unit->curveControlVector3 = curvePoint;
    }
    StartFlight(itemFromStorageAnimation, homeParent, target);
}

void BoardItemView::BeginFlight(engine::Transform* animationParent) {
    if (animationParent) {
        transform()->SetParent(animationParent, true);
        transform()->SetAsLastSibling();
    }
    // Clicks, drags and raycasts are blocked during the flight; EndFlight allows them again.
    canBeSelected = false;
    canBeDragged = false;
    if (engine::Image* image = mainImage.get()) image->setRaycastTarget(false);
}

void BoardItemView::StartFlight(AnimationData& record, engine::Transform* homeParent,
                                engine::Vector3 target) {
    if (flying && flightRoutine) flightRoutine->Stop();  // a new flight replaces a running one
    // The fields and the listener have to be in place before Play, because landing reads them and
    // may happen as soon as the animation starts.
    flightHomeParent = homeParent;
    flightTarget = target;
    flightRecord = &record;
    flying = true;
    record.onAnimationEnded.Add(this, &BoardItemView::OnFlightEnded);
    flightRoutine = Play(record);
    if (!flightRoutine) OnFlightEnded();  // nothing plays it: land at once
}

void BoardItemView::OnFlightEnded() {
    EndFlight();
    // Empties the record's whole listener list, so the next flight starts with its own listener
    // only. Other code cannot count on a listener surviving a flight.
    if (flightRecord) flightRecord->RemoveAllOnAnimationEndedListeners();
    flightRecord = nullptr;
}

void BoardItemView::EndFlight() {
    // A flight can be ended by its animation or by the return to the pool; whichever comes second
    // must not move the view to the old target again.
    if (!flying) return;
    flying = false;
    flightRoutine.reset();
    if (engine::Transform* home = flightHomeParent.get()) transform()->SetParent(home, true);
    // Set after the parent change, so the item rests exactly on its target even when the flight
    // was cut short.
    transform()->setPosition(flightTarget);
    canBeDragged = true;
    canBeSelected = true;
    if (engine::Image* image = mainImage.get()) image->setRaycastTarget(true);
}

void BoardItemView::PlayMergeAnimation() {
    Play(mergeAnimation);
    // Clears any scale left by a bounce, a drag or a bubble from the image and from the view.
    if (mainImage) SetScale(mainImage->transform(), 1);
    SetScale(transform(), 1);
}

void BoardItemView::PlaySpawnerAnimation() {
    Play(spawnerBounceAnimation);
}

void BoardItemView::PlayBounceAnimation() {
    // The animation's own end does not clear this flag; StopBounceAnimation or Initialize does.
    isBouncing = true;
    bounceRoutine = Play(itemBounceAnimation);
}

void BoardItemView::StopBounceAnimation() {
    if (bounceRoutine) bounceRoutine->Stop();
    bounceRoutine.reset();
    isBouncing = false;
    // A stopped bounce may leave any scale in between, so both are set back to 1.
    if (mainImage) SetScale(mainImage->transform(), 1);
    SetScale(transform(), 1);
}

void BoardItemView::ResizeSpawner(float progress) {
    const float c = bounceSpawnerAnimationCurve ? bounceSpawnerAnimationCurve->Evaluate(progress) : 0;
    // A curve value of 1 makes the image a tenth larger and 0 gives its normal size, which is also
    // the result without a curve.
    if (mainImage) SetScale(mainImage->transform(), 1 + 0.1f * c);
}

void BoardItemView::PlayBubbleBounceAnimation(bool isBubble, float y, engine::Transform* object) {
    // The old bounce is stopped in either case, so calling this for an item without a bubble just
    // ends it.
    if (bubbleBounceRoutine) bubbleBounceRoutine->Stop();
    bubbleBounceRoutine.reset();
    if (isBubble) BubbleBounce(y, object);
}

void BoardItemView::BubbleBounce(float y, engine::Transform* object) {
    if (mainImage) SetScale(mainImage->transform(), minItemSize);
    const float x = object ? object->localPosition().x : 0;
    // The first stage goes down and the second comes back: with y at 10 and a range of 4, the
    // object moves from 10 to 6 and returns to 10.
    const engine::Vector3 up{x, y, 0}, down{x, y - yMovementRangeBubble, 0};
    if (AnimationUnit* first = UnitOf(bubbleBounceAnimation, 0, "bubbleBounceAnimation", this)) {
        first->fromVector3 = up;
        first->toVector3 = down;
    }
    if (AnimationUnit* second = UnitOf(bubbleBounceAnimation, 1, "bubbleBounceAnimation", this)) {
        second->fromVector3 = down;
        second->toVector3 = up;
    }
    bubbleBounceRoutine = Play(bubbleBounceAnimation);
}

void BoardItemView::PlayAfterBubblePopAnimation() {
    // The bounce is stopped first, so that two animations do not work on the item at once.
    if (bubbleBounceRoutine) bubbleBounceRoutine->Stop();
    bubbleBounceRoutine.reset();
    if (AnimationUnit* unit = UnitOf(bubbleAfterPopAnimation, 0, "bubbleAfterPopAnimation", this))
        if (mainImage) unit->toVector3 = mainImage->transform()->localScale();
    Play(bubbleAfterPopAnimation);
}

void BoardItemView::PlaySpawnerRefillAnimation() {
    SetTimerParts(true);
    // One listener at a time: each refill would otherwise add another to the record.
    timerAnimation.RemoveAllOnAnimationEndedListeners();
    timerAnimation.onAnimationEnded.Add(this, &BoardItemView::OnRefillEnded);
    Play(timerAnimation);
}

void BoardItemView::OnRefillEnded() {
    if (AnimationProxy* proxy = animationProxy.get()) proxy->ResetToAnimationStartValues(timerAnimation);
    // Leaves the indicator at normal size and hidden until a later unlocking or recharge shows it.
    if (timerIndicator) SetScale(timerIndicator->transform(), 1);
    SetTimerParts(false);
}

void BoardItemView::DoBubbleVFX(std::function<void()> callback) {
    // Kept apart from VFXParticles, so the bubble effect can run beside a spawner or chest effect
    // and TurnOffVFX does not end it.
    std::int32_t index = -1;
    if (const VFXBoardParticlesProxy* proxy = vfxBoardParticlesProxy.get())
        index = proxy->SetParticles(ParticleType::Bubble, transform());
    BehaviourExtensions::InvokeDelayed(
        this,
        [this, index, callback = std::move(callback)] {
            if (const VFXBoardParticlesProxy* proxy = vfxBoardParticlesProxy.get())
                proxy->TurnOffParticles(ParticleType::Bubble, index);
            // Runs after the effect is given back, so the callback may borrow one itself.
            if (callback) callback();
        },
        BUBBLE_VFX_DELAY);
}

void BoardItemView::DoDelayAfterAd(std::function<void()> callback) {
    // The same wait as for the bubble effect, but with nothing shown.
    BehaviourExtensions::InvokeDelayed(this, std::move(callback), BUBBLE_VFX_DELAY);
}

void BoardItemView::OnClick() {
    // The handler runs before the time is stored, so isDoubledTapped called inside it measures
    // from the previous tap. With taps at 10.0 and 10.2 it compares 0.2 with the limit; stored
    // first, the difference would be 0 and each tap would count as double.
    if (onClick) onClick(this, parentSlotData);
    lastTapTimeStamp = engine::Time::time();
}

bool BoardItemView::isDoubledTapped() const {
    return engine::Time::time() - lastTapTimeStamp <= DOUBLE_TAP_MAX_WAITING_TIME;
}

void BoardItemView::SetMarkGroups(float alpha) {
    if (engine::CanvasGroup* g = checkmarkCanvasGroup.get()) g->setAlpha(alpha);
    if (engine::CanvasGroup* g = checkmarkAdventureCanvasGroup.get()) g->setAlpha(alpha);
}

void BoardItemView::OnBeginDrag(engine::PointerEventData& /*e*/) {
    if (!canBeDragged || !isActive || !parentSlotData.CanBeMoved() || currentlyDraggedItem) return;
    // The marks are only made transparent, so the list of matching callers stays valid and EndDrag
    // just brings them back.
    SetMarkGroups(0);
    isDragging = true;
    // Set before the callback, so the handler already sees this view as the dragged one.
    currentlyDraggedItem = this;
    if (onDragStarted) onDragStarted(this);
}

void BoardItemView::OnDrag(engine::PointerEventData& e) {
    // A drag that OnBeginDrag refused moves nothing, because isDragging was not set.
    if (!canBeDragged || !isActive || !isDragging || !parentSlotData.CanBeMoved() ||
        currentlyDraggedItem != this)
        return;
    // Resets the scale to 1, so it has to come before the enlargement to 1.1, which would
    // otherwise be lost.
    StopBounceAnimation();
    SetScale(transform(), 1.1f);
    // The board's canvas is drawn in screen space: the pointer's screen point is the world point.
    transform()->setPosition({e.position.x, e.position.y, 0});
}

void BoardItemView::OnEndDrag(engine::PointerEventData& /*e*/) {
    EndDrag();
}

void BoardItemView::EndDrag() {
    if (!canBeDragged || !isActive || !parentSlotData.CanBeMoved()) return;
    if (mainImage) SetScale(mainImage->transform(), 1);
    SetScale(transform(), 1);
    SetMarkGroups(1);
    // The drag state is cleared before the callback, so the handler finds no drag in progress.
    currentlyDraggedItem = nullptr;
    isDragging = false;
    if (onDragEnded) onDragEnded(this);
}

void BoardItemView::OnPointerUp(engine::PointerEventData& /*e*/) {
    // Releasing a dragged item is not a click. This depends on isDragging still being set, so the
    // release has to arrive before the end of the drag.
    if (!isDragging && isActive && canBeSelected) OnClick();
}

void BoardItemView::OnDestroy() {
    // Compared first, because another item may be in the middle of a drag when this one is
    // destroyed.
    if (currentlyDraggedItem.get() == this) currentlyDraggedItem = nullptr;
    // A routine left running would go on animating a destroyed view.
    if (bounceRoutine) bounceRoutine->Stop();
    if (bubbleBounceRoutine) bubbleBounceRoutine->Stop();
    if (flightRoutine) flightRoutine->Stop();
}

}  // namespace tolvanne
