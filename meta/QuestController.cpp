/*
 * Runs the quest bubbles from set-up through click and payment. Set-up records a quest in
 * questDatas_ and, after a delay, creates its bubble in questViews_, both keyed by map and
 * building. A confirmed quest is charged first, then loses its bubble and record, raises the
 * building's level and is reported; setting up the next quest is left to a later call of
 * SpawnNextQuest or SpawnQuestBatch. Redesign bubbles have a map of their own and survive a new
 * batch. Camera, currency and screen events refresh the bubbles that already exist.
 */
#include "meta/QuestController.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "board/economy/EconomyProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"
#include "engine/world/Camera.h"
#include "events/LuckyWheelProxy.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/AnalyticsStrings.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "meta/BuildingCustomizationConfig.h"
#include "meta/MetaMapBuilding.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapUIController.h"
#include "meta/MetaMapViewController.h"
#include "meta/QuestView.h"
#include "shell/orders/TasksControllerProxy.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shop/PiggyBankProxy.h"

namespace tolvanne {

namespace {

using Dim = AnalyticsStrings::Dimensions;

std::string Name(Dim d) {
    return std::string(AnalyticsStrings::DimensionName(d));
}

// Uses the level before the upgrade: building 4 paid at level 2 gives "building_4_2". The map is
// not part of the text.
std::string Source(std::int32_t building, std::int32_t levelBefore) {
    return "building_" + std::to_string(building) + "_" + std::to_string(levelBefore);
}

}  // namespace

void QuestController::Awake() {
    // The newest controller wins and the older one's whole object is destroyed. OnDestroy clears
    // instance_ only while it still names the dying controller, so the old one's teardown cannot
    // wipe the new registration.
    if (QuestController* other = instance_.get(); other && other != this)
        engine::Object::Destroy(other->gameObject());
    instance_ = this;

    // The event tree is built once with blank values. ReportCompletion overwrites them for each
    // payment and logs the same nodes again.
    if (analyticsProxy) {
        questCompleted_ = analyticsProxy->CreateNewTree(
            AnalyticsStrings::EventType::building,
            {{Name(Dim::building_id), ""}, {Name(Dim::order_id), ""}, {Name(Dim::level_id), ""}});
        questCompletedEconomy_ =
            analyticsProxy->AddChildNode(questCompleted_, AnalyticsStrings::EventType::economy_item);
    }

    if (MetaMapViewController* view = metaMapViewController.get())
        mapsInitialized_ = view->onMetaMapsInitialized.Subscribe([this] { OnMetaMapsInitialized(); });
    if (CanvasControllerProxy* canvas = canvasController.get()) {
        transitionEnded_ = canvas->AddOnTransitionBtweenMetaAndBoardEnded([this] {
            ShowQuestViews();
            RefreshQuestViewPositions();
        });
        homeOpened_ = canvas->AddOnHomeScreenOpenedListener([this] { OnHomeScreenOpened(); });
    }
    // The amounts are ignored, since the refresh asks the economy again; only the currency type
    // decides what is refreshed.
    if (EconomyProxy* economy = economyProxy.get())
        currencyChanged_ = economy->AddOnCurrencyAmountChangedListener(
            [this](CurrencyType type, std::int64_t, std::int64_t, bool) {
                RefreshCurrentQuestState(static_cast<std::int32_t>(type));
            });
    hideBadges_ = onHideBadge.Subscribe([this] {
        HidePiggyBadge();
        HideLuckyWheelBadge();
        HideLeaderboardBadge();
    });
    showBadges_ = onShowBadge.Subscribe([this] {
        ShowPiggyBadge();
        ShowLuckyWheelBadge();
        ShowLeaderboardBadge();
    });
    // Tells OnDestroy that the listener tokens were handed out, so a controller that never woke
    // removes nothing.
    subscribed_ = true;
    if (gameObject()->activeInHierarchy()) StartRoutine(CheckWarningsLater());
}

void QuestController::HidePiggyBadge() {
    if (PiggyBankProxy* piggy = piggyBankProxy.get()) piggy->HideBadge();
}
void QuestController::ShowPiggyBadge() {
    if (PiggyBankProxy* piggy = piggyBankProxy.get()) piggy->ShowBadge();
}
void QuestController::HideLuckyWheelBadge() {
    if (LuckyWheelProxy* wheel = luckyWheelProxy.get()) wheel->HideBadge();
}
void QuestController::ShowLuckyWheelBadge() {
    if (LuckyWheelProxy* wheel = luckyWheelProxy.get()) wheel->ShowBadge();
}
void QuestController::HideLeaderboardBadge() {
    if (ILeaderboardBadge* badge = leaderboardBadge.get()) badge->QuestEnableBadge(false);
}
void QuestController::ShowLeaderboardBadge() {
    if (ILeaderboardBadge* badge = leaderboardBadge.get()) badge->QuestEnableBadge(true);
}

// Reprojects the bubbles only when the camera's position or orthographic size differs from the
// last frame seen. The exact float comparison is enough because a resting camera keeps identical
// values. lastCameraSize_ starts at -1, which makes the first frame count as a change for an
// ordinary positive size.
void QuestController::LateUpdate() {
    const engine::Camera* camera = mainCamera.get();
    if (!camera) return;
    const engine::Vector3 at = camera->transform()->position();
    if (at.x == lastCamera_.x && at.y == lastCamera_.y && at.z == lastCamera_.z &&
        camera->orthographicSize == lastCameraSize_)
        return;
    lastCamera_ = at;
    lastCameraSize_ = camera->orthographicSize;
    RefreshQuestViewPositions();
}

void QuestController::OnDestroy() {
    if (subscribed_) {
        if (CanvasControllerProxy* canvas = canvasController.get()) {
            canvas->RemoveOnTransitionBtweenMetaAndBoardEnded(transitionEnded_);
            canvas->RemoveOnHomeScreenOpenedListener(homeOpened_);
            // This listener exists only between the home screen opening and the end of the next
            // screen animation, so it has a flag of its own.
            if (screenAnimationSubscribed_)
                canvas->RemoveOnScreenChangedAnimationFinishedListener(screenAnimationFinished_);
        }
        EconomyProxy::RemoveOnCurrencyAmountChangedListener(currencyChanged_);
        subscribed_ = false;
    }
    // Subscriptions end when they are replaced by empty ones, unlike the tokens above, which have
    // to be handed back. Clearing joined_ does the same for the tutorial listeners.
    mapsInitialized_ = {};
    hideBadges_ = {};
    showBadges_ = {};
    joined_.clear();
    if (instance_.get() == this) instance_ = nullptr;
}

engine::Routine QuestController::CheckWarningsLater() {
    // Counts three seconds of frame time: at 0.5 s a frame the loop ends on the sixth frame. The
    // canvas is looked up after the wait, because it may have gone in the meantime.
    float left = 3;
    while (left > 0) {
        co_await engine::Wait::NextFrame();
        left -= engine::Time::deltaTime();
    }
    if (CanvasControllerProxy* canvas = canvasController.get()) canvas->CheckForWarningIndicators();
}

// Missing settings, an index outside the list and an empty list entry all give null. BuildingAt
// passes that null on, so callers need to test only the final pointer.
const MapConfig* QuestController::MapAt(std::int32_t map) const {
    GameplayConfigurableSettings* s = settings.get();
    if (!s || map < 0) return nullptr;
    const auto& maps = s->Map();
    if (static_cast<std::size_t>(map) >= maps.size()) return nullptr;
    return maps[static_cast<std::size_t>(map)].get();
}

const BuildingData* QuestController::BuildingAt(std::int32_t map, std::int32_t building) const {
    const MapConfig* config = MapAt(map);
    return config ? config->Building(building) : nullptr;
}

// The model numbers buildings across all maps, so the local index is shifted by the map's offset:
// with an offset of 10, building 3 is read as 13. Without a model the level reads 0, which is also
// a valid level, so code that must not act without a model tests for it separately.
std::int32_t QuestController::RawLevel(std::int32_t map, std::int32_t building) const {
    MetaMapController* model = metaMapController.get();
    if (!model) return 0;
    return model->GetBuildingLevel(model->GetBuildingIDOffsetForMap(map) + building);
}

engine::Vector3 QuestController::QuestOffset(std::int32_t map, std::int32_t building) const {
    engine::Vector2 candidate{0, 0};
    if (const BuildingData* data = BuildingAt(map, building);
        data && !data->overridenQuestLocalOffset.empty()) {
        const auto count = static_cast<std::int32_t>(data->overridenQuestLocalOffset.size());
        const std::int32_t level = RawLevel(map, building);
        // Wraps the level into the list, for negative levels too: with three offsets, level 5
        // gives 2, and level -1 gives (-1 + 3) % 3 = 2. A plain remainder would stay negative and
        // index out of range.
        const std::int32_t index = ((level % count) + count) % count;
        candidate = data->overridenQuestLocalOffset[static_cast<std::size_t>(index)];
    }
    // An offset of zero length counts as unset. It gets defaultQuestLocalOffset, just like a
    // building with no overrides, so a bubble cannot be put right on its building by entering (0,
    // 0).
    const float magnitude = std::sqrt(candidate.x * candidate.x + candidate.y * candidate.y);
    // A NaN candidate fails the magnitude test too and reaches the caller's check as it is.
    if (!(magnitude > 0) && !std::isnan(magnitude)) candidate = defaultQuestLocalOffset;
    return {candidate.x, candidate.y, 0};
}

// Leaves the bubble where it is if the model, map view, camera or building is missing. The offset
// is added in world units before the projection, so its length on screen follows the zoom.
void QuestController::PlaceAt(QuestView& view, std::int32_t map, std::int32_t building) const {
    MetaMapController* model = metaMapController.get();
    MetaMapViewController* mapView = metaMapViewController.get();
    engine::Camera* camera = mainCamera.get();
    if (!model || !mapView || !camera) return;
    MetaMapBuilding* target = mapView->GetBuilding(model->GetBuildingIDOffsetForMap(map) + building);
    if (!target) return;
    view.SetPosition(
        camera->WorldToScreenPoint(target->transform()->position() + QuestOffset(map, building)));
}

void QuestController::RefreshQuestViewPositions() {
    for (auto& [key, view] : questViews_)
        if (view) PlaceAt(*view, key.x, key.y);
    for (auto& [key, view] : questViewsRedesign_)
        if (view) PlaceAt(*view, key.x, key.y);
}

// Destroys the bubble's whole object, not just the component. The map entry that held the
// reference is left to the caller.
void QuestController::DestroyView(const engine::Ref<QuestView>& view) {
    if (QuestView* v = view.get()) engine::Object::Destroy(v->gameObject());
}

// Clears the old batch before looking for the model, so without a model the result is an empty
// batch, not a stale one. Redesign bubbles are left alone.
void QuestController::SpawnQuestBatch() {
    for (auto& [key, view] : questViews_) DestroyView(view);
    questViews_.clear();
    questDatas_.clear();
    // The creations still waiting belong to the batch being replaced.
    for (auto handle : pending_) StopRoutine(handle);
    pending_.clear();
    // Any creation routine that still gets to run carries the older number and ends without making
    // a bubble.
    ++generation_;
    MetaMapController* model = metaMapController.get();
    if (!model) return;
    const std::int32_t map = model->CurrentMapID();
    const std::vector<std::int32_t> chains = model->CurrentQuestChainIndexes();
    // Each active chain index serves directly as the building index on the current map.
    for (std::int32_t c : chains) SetUpQuest(map, c, false);
}

void QuestController::SpawnNextQuest(bool delayToClick) {
    GameplayConfigurableSettings* s = settings.get();
    if (!s) return;
    const auto maps = static_cast<std::int32_t>(s->Map().size());
    for (std::int32_t map = 0; map < maps; ++map) {
        const MapConfig* config = MapAt(map);
        // A null map config ends this loop at once and the search moves on to the next map.
        for (std::int32_t b = 0; config && b < config->BuildingCount(); ++b)
            if (SetUpQuest(map, b, delayToClick)) return;
    }
}

// Returns whether a quest was set up. The building's level is the index of its next quest: with
// three quests, levels 0 to 2 have one and level 3 means there is none left.
bool QuestController::SetUpQuest(std::int32_t map, std::int32_t building, bool delayToClick) {
    const BuildingData* data = BuildingAt(map, building);
    if (!data) return false;
    const std::int32_t level = RawLevel(map, building);
    if (level < 0 || level >= data->QuestCount()) return false;
    // The offset is tested before anything is recorded, so a NaN position leaves no entry in
    // questDatas_ that would never get a bubble.
    const engine::Vector3 offset = QuestOffset(map, building);
    if (std::isnan(offset.x) || std::isnan(offset.y) || std::isnan(offset.z)) {
        engine::Debug::LogError(kNaNError, this);
        return false;
    }
    const Vector2i key{map, building};
    // The record goes in before the delay, because CreateQuestView looks it up afterwards. Until
    // then GetCurrentQuestRequiredCurrencyAmount already counts a quest whose bubble is still
    // waiting.
    questDatas_[key] = data->buildingQuests[static_cast<std::size_t>(level)];
    // Routines are started only on an active object; on an inactive one the bubble is made at
    // once, without nextQuestDelay.
    if (!gameObject()->activeInHierarchy()) {
        CreateQuestView(key, delayToClick);
        return true;
    }
    // Finished handles are dropped at each new set-up, which keeps pending_ from growing with
    // every quest.
    std::erase_if(pending_, [](engine::RoutineHandle h) { return !h.running(); });
    auto handle = StartRoutine(CreateAfterDelay(key, generation_, delayToClick));
    if (handle.running()) pending_.push_back(handle);
    return true;
}

engine::Routine QuestController::CreateAfterDelay(Vector2i key, std::uint64_t generation, bool delayToClick) {
    co_await engine::Wait::Seconds(nextQuestDelay);
    // A routine started under generation 4 finds 5 after a new batch and stops. The record lookup
    // alone would not catch this, since the new batch may have set up the same key again.
    if (generation != generation_) co_return;
    CreateQuestView(key, delayToClick);
}

std::int32_t QuestController::PendingCreations() const {
    std::int32_t n = 0;
    for (auto handle : pending_) n += handle.running() ? 1 : 0;
    return n;
}

void QuestController::CreateQuestView(Vector2i key, bool delayToClick) {
    const auto data = questDatas_.find(key);
    // A set-up that was paid or replaced meanwhile creates nothing.
    if (data == questDatas_.end()) return;
    // A repeated set-up of the same building replaces its bubble, so the old object must go before
    // its reference is overwritten.
    if (auto old = questViews_.find(key); old != questViews_.end()) DestroyView(old->second);
    engine::GameObject* go = engine::Instantiate(questViewPrefab, questViewParent.get());
    QuestView* view = go ? go->GetComponent<QuestView>() : nullptr;
    if (!view) {
        engine::Debug::LogError("[QuestController] The quest bubble template holds no QuestView.", this);
        if (go) engine::Object::Destroy(go);
        return;
    }
    go->transform()->setLocalScale({1, 1, 1});
    questViews_[key] = view;
    const engine::Vector3 offset = QuestOffset(key.x, key.y);
    // The callback captures this controller, so clicks on the bubble come back to OnQuestClicked
    // with the map and building given here.
    view->Initialize(key.x, key.y, {offset.x, offset.y}, "", data->second.currencyAmount,
                     [this](std::int32_t m, std::int32_t b) { OnQuestClicked(m, b); });
    if (delayToClick) view->DontAllowClickOn();
    if (HasEnough(QUEST_CURRENCY_TYPE, data->second.currencyAmount)) view->RefreshState(true);
    // Placement comes before the tutorial target is moved, because the target copies the bubble's
    // position. With several bubbles, the target ends up on the last one created.
    PlaceAt(*view, key.x, key.y);
    if (engine::Transform* target = tutorialTargetTransform.get())
        target->setPosition(view->transform()->position());
    onQuestInititalized.Invoke();
    // Until the first task is complete, this hides every bubble without animation, not just the
    // new one.
    if (!TasksControllerProxy::IsFirstTaskComplete()) HideQuestViews(false);
}

void QuestController::TryCreateRedesignView(std::int32_t map, std::int32_t building) {
    const BuildingData* data = BuildingAt(map, building);
    BuildingCustomizationConfig* customization = buildingCustomizationConfig.get();
    MetaMapController* model = metaMapController.get();
    if (!data || !customization || !model) return;
    const std::int32_t n = customization->CountCustomizationOptions(map, building);
    // No options or no styles simply means the building has no redesign, so nothing is logged.
    if (n == 0 || data->styles.empty()) return;
    const auto styles = static_cast<std::int32_t>(data->styles.size());
    // Both configs must list the same number of styles: 3 styles against 2 options logs an error
    // and creates nothing. This comes before the level test, so a mismatch shows up at start even
    // for a building that is not fully upgraded.
    if (n != styles) {
        engine::Debug::LogError(
            "[QuestController::CreateRedesignView] Make sure that config for customisation is properly set "
            "up "
            "for building id: " +
                std::to_string(building) + " on map " + std::to_string(map) +
                ",because MapConfig building entry number of styles does not match!" +
                std::to_string(styles) + " / " + std::to_string(n),
            this);
        return;
    }
    if (model->GetBuildingLevel(map, building) < model->GetBuildingMaxLevel(map, building)) return;
    const Vector2i key{map, building};
    // At most one live redesign bubble exists per building. An entry whose reference has become
    // empty does not block a new one.
    if (auto it = questViewsRedesign_.find(key); it != questViewsRedesign_.end() && it->second) return;
    engine::GameObject* go = engine::Instantiate(questViewRedesignPrefab, questViewParent.get());
    QuestView* view = go ? go->GetComponent<QuestView>() : nullptr;
    if (!view) {
        engine::Debug::LogError("[QuestController] The redesign bubble template holds no QuestView.", this);
        if (go) engine::Object::Destroy(go);
        return;
    }
    go->transform()->setLocalScale({1, 1, 1});
    questViewsRedesign_[key] = view;
    const engine::Vector3 offset = QuestOffset(map, building);
    // A redesign has no price, so it gets 0 here and is shown as available whatever the balance.
    view->Initialize(map, building, {offset.x, offset.y}, "", 0,
                     [this](std::int32_t m, std::int32_t b) { OnQuestClicked(m, b); });
    view->RefreshState(true);
}

void QuestController::OnMetaMapsInitialized() {
    // Ends the subscription from within its own callback, so later initialisation events do not
    // spawn the batch again from here.
    mapsInitialized_ = {};
    SpawnQuestBatch();
    // Sent after the batch is set up, so listeners find questDatas_ filled, though the bubbles
    // themselves may still be waiting for their delay.
    onQuestDataInitialized.Invoke();
    GameplayConfigurableSettings* s = settings.get();
    if (!s) return;
    const auto maps = static_cast<std::int32_t>(s->Map().size());
    // Every map is scanned, not just the current one, because buildings finished on other maps can
    // be restyled too.
    for (std::int32_t map = 0; map < maps; ++map) {
        const MapConfig* config = MapAt(map);
        for (std::int32_t b = 0; config && b < config->BuildingCount(); ++b) TryCreateRedesignView(map, b);
    }
}

void QuestController::OnHomeScreenOpened() {
    CanvasControllerProxy* canvas = canvasController.get();
    // If the home screen opens again before the animation ends, the flag keeps a second listener
    // from being added, which would overwrite the only token for the first.
    if (!canvas || screenAnimationSubscribed_) return;
    screenAnimationSubscribed_ = true;
    // Works once: the listener removes itself with the stored token, clears the flag for the next
    // opening and then places the bubbles. The canvas is looked up again, not captured, as it may
    // be gone by then.
    screenAnimationFinished_ = canvas->AddOnScreenChangedAnimationFinishedListener([this] {
        if (CanvasControllerProxy* c = canvasController.get())
            c->RemoveOnScreenChangedAnimationFinishedListener(screenAnimationFinished_);
        screenAnimationSubscribed_ = false;
        RefreshQuestViewPositions();
    });
}

// A missing economy reads as not enough, so nothing looks affordable and no confirm gets as far as
// the charge.
bool QuestController::HasEnough(std::int32_t type, std::int32_t amount) const {
    const EconomyProxy* economy = economyProxy.get();
    return economy && economy->HasEnoughCurrency(static_cast<CurrencyType>(type), amount);
}

void QuestController::ShowQuestViews() {
    MetaMapViewController* view = metaMapViewController.get();
    // While the view is zoomed in to a building, the bubbles keep the state they had.
    if (view && view->isZoomedInToBuilding) return;
    const bool scale = view ? view->showScaleUpAnimation : true;
    for (auto& [key, bubble] : questViews_) {
        if (!bubble) continue;
        bubble->Show(scale);
        const auto data = questDatas_.find(key);
        // A bubble without a record in questDatas_ is shown as unaffordable.
        const bool affordable =
            data != questDatas_.end() && HasEnough(data->second.currencyType, data->second.currencyAmount);
        bubble->RefreshState(affordable);
    }
    for (auto& [key, bubble] : questViewsRedesign_) {
        if (!bubble) continue;
        bubble->Show(scale);
        bubble->RefreshState(true);
    }
}

void QuestController::HideQuestViews(bool animated) {
    for (auto* views : {&questViews_, &questViewsRedesign_})
        for (auto& [key, bubble] : *views) {
            if (!bubble) continue;
            if (animated)
                bubble->AnimatedHide();
            else
                bubble->Hide();
        }
}

void QuestController::RequestEnableQuestBubble() {
    for (auto* views : {&questViews_, &questViewsRedesign_})
        for (auto& [key, bubble] : *views)
            if (bubble) bubble->AllowClickOn();
}

// A change in coins rechecks the quest bubbles; other currencies skip them, while redesign bubbles
// are refreshed either way.
void QuestController::RefreshCurrentQuestState(std::int32_t type) {
    if (type == static_cast<std::int32_t>(CurrencyType::Coins)) {
        for (auto& [key, bubble] : questViews_) {
            if (!bubble) continue;
            const BuildingData* data = BuildingAt(key.x, key.y);
            const std::int32_t level = RawLevel(key.x, key.y);
            const bool has = data && level >= 0 && level < data->QuestCount();
            const std::int32_t price =
                has ? data->buildingQuests[static_cast<std::size_t>(level)].currencyAmount : 0;
            // The test of has matters: without a quest the price is 0, which any balance could
            // cover, and the bubble would look payable.
            bubble->RefreshState(has && HasEnough(QUEST_CURRENCY_TYPE, price));
        }
    }
    for (auto& [key, bubble] : questViewsRedesign_)
        if (bubble) bubble->RefreshState(true);
}

void QuestController::OnQuestClicked(std::int32_t map, std::int32_t building) {
    // While the home layout is visible, a click on a bubble only switches to the quest layout. No
    // sound plays and no click event is sent until the next click.
    if (MetaMapUIController* ui = metaMapUIController.get(); ui && ui->homeVisible) {
        ui->ShowQuests(false);
        return;
    }
    if (SFXProxy* sfx = sfxProxy.get()) {
        sfx->PlaySound(onQuestBubbleSFX, SoundType::Effect, 1, false);
        sfx->PlaySound(onQuestBubbleClickSFX, SoundType::Effect, 1, false);
    }
    onQuestClicked.Invoke();
    onQuestClickedData.Invoke(map, building);
}

bool QuestController::OnQuestConfirmClicked(std::int32_t map, std::int32_t building) {
    MetaMapController* model = metaMapController.get();
    const Vector2i key{map, building};
    // Only a building with a live bubble and a quest at its level can be paid: a second confirm
    // of the same quest, or one within the bubble's delay, charges nothing.
    const auto bubble = questViews_.find(key);
    if (!model || bubble == questViews_.end() || !bubble->second) return false;
    const BuildingData* data = BuildingAt(map, building);
    const std::int32_t level = RawLevel(map, building);
    if (!data || level < 0 || level >= data->QuestCount()) return false;
    // The quest is copied and the level kept as read here, because both are still needed after the
    // building's level has been raised.
    const QuestData quest = data->buildingQuests[static_cast<std::size_t>(level)];
    if (!HasEnough(quest.currencyType, quest.currencyAmount)) {
        onQuestNotEnoughCurrency.Invoke();
        return false;
    }
    EconomyProxy* economy = economyProxy.get();
    // The charge can fail even after the balance check. Nothing has been changed up to this point,
    // so returning leaves the bubble, the record and the level as they were.
    if (!economy || !economy->SubtractCurrency(static_cast<CurrencyType>(quest.currencyType),
                                               quest.currencyAmount, Source(building, level), false)) {
        engine::Debug::LogError(kSubtractError, this);
        return false;
    }
    // Removed straight after the charge, so a second confirm finds no bubble and stops before
    // paying again.
    DestroyView(bubble->second);
    questViews_.erase(bubble);
    model->IncrementBuildingLevel(map, building);
    // Must follow the increment, because it compares the new level with the maximum. The last
    // upgrade is what brings up the redesign bubble.
    TryCreateRedesignView(map, building);
    // With the record gone, a creation still waiting for this building finds nothing and makes no
    // bubble.
    questDatas_.erase(key);
    ReportCompletion(map, building, level, quest.currencyAmount);
    // The events come last, so a listener that asks for the next quest sees the raised level and
    // no leftover bubble.
    onQuestCompletedTutorial.Invoke();
    onQuestCompletedData.Invoke(quest);
    return true;
}

void QuestController::ReportCompletion(std::int32_t map, std::int32_t building, std::int32_t levelBefore,
                                       std::int32_t price) {
    if (AnalyticsProxy* analytics = analyticsProxy.get(); analytics && questCompleted_) {
        analytics->AddOrSetParameter(questCompleted_, Name(Dim::building_id),
                                     std::to_string(map) + "_" + std::to_string(building));
        // The order is counted from zero and the finished quest is already in the total: five
        // completed quests give "4".
        analytics->AddOrSetParameter(questCompleted_, Name(Dim::order_id),
                                     std::to_string(QuestCompletedCount() - 1));
        // Reads the level after the upgrade, whereas the source text further down uses
        // levelBefore.
        analytics->AddOrSetParameter(questCompleted_, Name(Dim::level_id),
                                     std::to_string(RawLevel(map, building)));
        if (questCompletedEconomy_) {
            analytics->AddOrSetParameter(questCompletedEconomy_, AnalyticsStrings::economy_item_name,
                                         "coins");
            analytics->AddOrSetParameter(questCompletedEconomy_, AnalyticsStrings::economy_item_type,
                                         "soft_currency");
            analytics->AddOrSetParameter(questCompletedEconomy_, AnalyticsStrings::economy_item_vector,
                                         "out");
            analytics->AddOrSetParameter(questCompletedEconomy_, AnalyticsStrings::economy_item_source,
                                         "quest_completed");
        }
        analytics->LogEventTree(questCompleted_, true);
    }
    DTDAnalyticsConfig* config = analyticsConfig.get();
    // Without this config only the events below are dropped; the event tree above has already been
    // logged.
    if (!config) return;
    const DTDData switches = config->Data();
    const std::string source = Source(building, levelBefore);
    using K = EventKeys;
    if (switches.currency_balance)
        DTDSendAnalytics::SendAnalytics(
            EventTable::currency_balance,
            {{DTDSendAnalytics::Key(K::currency_name), std::string("coins")},
             {DTDSendAnalytics::Key(K::currency_type), std::string("soft_currency")},
             {DTDSendAnalytics::Key(K::vector), std::string("out")},
             {DTDSendAnalytics::Key(K::source), source},
             {DTDSendAnalytics::Key(K::value), price}});
    // A free quest sends no payment event, while the other two events still report it with a price
    // of 0.
    if (switches.virtualCurrencyPayment && price >= 1)
        engine::DTDAnalytics::VirtualCurrencyPayment("building_level_up", source, 1, {{"coins", price}});
    if (switches.currency_spent)
        DTDSendAnalytics::SendAnalytics(EventTable::currency_spent,
                                        {{DTDSendAnalytics::Key(K::currency_name), std::string("coins")},
                                         {DTDSendAnalytics::Key(K::amount), price},
                                         {DTDSendAnalytics::Key(K::source), source}});
}

std::int32_t QuestController::QuestCompletedCount() const {
    MetaMapController* model = metaMapController.get();
    if (!model) return 0;
    std::int32_t sum = 0;
    for (std::int32_t map = 0; map < model->MapCount(); ++map)
        sum += model->GetCompletedQuestsCountOnMap(map);
    return sum;
}

void QuestController::ShowQuestsViews() {
    if (QuestController* q = instance()) q->ShowQuestViews();
}

void QuestController::RefreshQuestViewsPositions() {
    if (QuestController* q = instance()) q->RefreshQuestViewPositions();
}

// Redesign bubbles are also shown and refreshed here, while quest bubbles are only enlarged and
// keep their current visibility. The closing event reaches the subscription made in Awake, which
// hides the three badges.
void QuestController::MaximizeQuestViews() {
    QuestController* q = instance();
    if (!q) return;
    for (auto& [key, bubble] : q->questViews_)
        if (bubble) bubble->Maximize();
    for (auto& [key, bubble] : q->questViewsRedesign_) {
        if (!bubble) continue;
        bubble->Maximize();
        bubble->Show(true);
        bubble->RefreshState(true);
    }
    q->RefreshQuestViewPositions();
    q->onHideBadge.Invoke();
}

// The counterpart of MaximizeQuestViews: it shrinks both kinds of bubble, places them again and
// brings the badges back through onShowBadge.
void QuestController::MinimizeQuestViews() {
    QuestController* q = instance();
    if (!q) return;
    for (auto* views : {&q->questViews_, &q->questViewsRedesign_})
        for (auto& [key, bubble] : *views)
            if (bubble) bubble->Minimize();
    q->RefreshQuestViewPositions();
    q->onShowBadge.Invoke();
}

std::vector<std::int32_t> QuestController::GetCurrentQuestRequiredCurrencyAmount() {
    std::vector<std::int32_t> out;
    if (QuestController* q = instance())
        for (const auto& [key, data] : q->questDatas_) out.push_back(data.currencyAmount);
    return out;
}

void QuestController::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) {
    // Each entry in joined_ keeps the subscription alive together with the name and listener
    // needed to find it again. An empty listener is ignored. The procedures capture this
    // controller, so the table must not be used after it is destroyed.
    table["OnQuestClicked"] = [this](const ITutorialTrigger::Listener& listener) {
        if (listener)
            joined_.push_back(
                {"OnQuestClicked", listener, onQuestClicked.Subscribe([listener] { (*listener)(); })});
    };
    table["OnQuestCompletedTutorial"] = [this](const ITutorialTrigger::Listener& listener) {
        if (listener)
            joined_.push_back({"OnQuestCompletedTutorial", listener,
                               onQuestCompletedTutorial.Subscribe([listener] { (*listener)(); })});
    };
}

void QuestController::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) {
    for (const char* name : {"OnQuestClicked", "OnQuestCompletedTutorial"}) {
        const std::string n = name;
        table[n] = [this, n](const ITutorialTrigger::Listener& listener) {
            // Erasing the entry ends its subscription. Name and listener must both match, so a
            // listener joined to both events stays on the other one, and one joined twice to the
            // same event is removed both times.
            std::erase_if(joined_, [&](const Joined& j) { return j.name == n && j.listener == listener; });
        };
    }
}

}  // namespace tolvanne
