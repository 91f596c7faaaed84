/*
 * Keeps the row of order cards in step with the active orders and carries a collect from the click
 * to its cleanup. Initialize builds the row from pooled cards when TasksController announces its
 * orders; UpdateTaskState then refreshes, refills, removes and sorts them after a board check.
 * Slots of taskViews_ are matched to orders by position, so a collected card leaves a null slot
 * behind until a new order fills it. OnCollectClicked grants the reward and starts the item
 * flights, and OnCollectFinished returns the card once it has hidden. Portraits drawn per order
 * are saved and restored, and tutorial scripts reach the row through named events and procedures.
 */
#include "shell/orders/TaskViewController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_set>

#include "board/economy/ExperienceProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/view/BoardViewControllerProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/render/Sprites.h"
#include "framework/ads/AdsProxy.h"
#include "framework/ads/ConfigurableInterstitial.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/analytics/EventTable.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/save/SaveLoadProxy.h"
#include "meta/MetaMapProxy.h"
#include "shell/CanvasController.h"
#include "shell/feedback/TreeViewPopupProxy.h"
#include "shell/orders/FakeTaskItemData.h"
#include "shell/orders/TaskItemsAnimationController.h"
#include "shell/orders/TaskView.h"
#include "shell/orders/TaskViewPool.h"
#include "shell/orders/TasksController.h"
#include "shop/FlashSaleProxy.h"

namespace tolvanne {

namespace {

constexpr const char* kTag = "[TaskViewController] ";
constexpr const char* kInterstitialPlacement = "task";

// set found flags / flags; NaN for an order without items, which sorts last.
float CompletionRate(const Task& task) {
    // The flags run parallel to the wanted items: an order with 2 of its 3 items on the board has
    // the flags true, true, false and gets 2 / 3, about 0.67.
    const auto& flags = task.taskData.requiredItemsFoundOnBoard;
    const auto found = std::count(flags.begin(), flags.end(), true);
    if (flags.empty()) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(found) / static_cast<float>(flags.size());
}

}  // namespace

// ---- Lifecycle -------------------------------------------------------------------------------

void TaskViewController::Awake() {
    // The reserved sizes are only starting capacities that spare early reallocations; the lists
    // still grow past them.
    taskViews_.reserve(kTaskViewsCapacity);
    viewsToRemoveAfterUpdate_.reserve(5);
    taskCompletionRate_.reserve(8);
    taskViewsInCompletionAnimation_.reserve(8);
    itemsToAnimateOnBoard_.reserve(3);
    taskCharacters_.reserve(kCharactersCapacity);
    flashSaleItems_.reserve(8);
    // The ads listener is added here, before Start, and has its own flag adsListening_. An object
    // destroyed between Awake and Start can then drop this listener without touching the
    // subscriptions that Start would have made.
    if (AdsProxy* ads = adsProxy.get()) {
        ads->AddOnInterstitialResetListener(this, &TaskViewController::ResetAdsCounter);
        ads->InitializeInterstitialAdSpotData(adSpotData);
        ads->StartTimerRoutine();
        subscribedAds_ = ads;
        adsListening_ = true;
    }
}

void TaskViewController::Start() {
    // Each subscription keeps its token and a reference to the object it was made on. OnDestroy
    // unsubscribes from that same object, even if the editor field points elsewhere by then.
    if (CanvasController* canvas = canvasController.get()) {
        transitionToken_ = canvas->onTransitionEnded.Add([this] { RefreshTasks(); });
        subscribedCanvas_ = canvas;
    }
    if (const FlashSaleProxy* sale = flashSaleProxy.get()) {
        flashSaleToken_ = sale->AddOnItemsUpdated(
            [this](const std::vector<FlashSaleItemRuntimeData>& items) { OnFlashSaleItemsUpdated(items); });
        subscribedFlashSale_ = flashSaleProxy;
    }
    // The matching items are fetched when the event fires, so the handler works on the state right
    // after the check and not on the one at subscription time.
    boardCheckedToken_ = TasksController::SubscribeOnBoardStateChecked([this] {
        UpdateTaskState(TasksController::GetActiveTasks(), TasksController::GetBoardItemsMatchingTasks());
    });
    initializeToken_ =
        TasksController::SubscribeOnInitialize([this] { Initialize(TasksController::GetActiveTasks()); });
    // Marks the tokens as valid. OnDestroy skips every unsubscribe that depends on them while this
    // is false.
    started_ = true;
}

void TaskViewController::OnDestroy() {
    if (adsListening_)
        if (const AdsProxy* ads = subscribedAds_.get())
            ads->RemoveOnInterstitialResetListener(this, &TaskViewController::ResetAdsCounter);
    adsListening_ = false;
    // Tutorial listeners that were not deregistered by their owner are dropped here. Their events
    // are members of this object, so the entries must be cleared while it still exists.
    for (const TutorialListener& entry : tutorialListeners_) entry.event->Remove(entry.token);
    tutorialListeners_.clear();
    if (!started_) return;
    if (CanvasController* canvas = subscribedCanvas_.get())
        canvas->onTransitionEnded.Remove(transitionToken_);
    if (const FlashSaleProxy* sale = subscribedFlashSale_.get()) sale->RemoveOnItemsUpdated(flashSaleToken_);
    TasksController::UnsubscribeOnBoardStateChecked(boardCheckedToken_);
    TasksController::UnsubscribeOnInitialize(initializeToken_);
    started_ = false;
}

// ---- Building and refreshing the row ---------------------------------------------------------

TaskView* TaskViewController::TakeCard(std::size_t position) {
    // Returns null when there is no pool or the pool has no card to give; the callers then leave
    // the row as it is. The card comes back without an order, so BindCard has to follow.
    TaskViewPool* pool = taskViewPool.get();
    if (!pool) return nullptr;
    pool->Initialize();
    TaskView* card = pool->GetItemFromPool();
    if (!card) return nullptr;
    engine::Transform* t = card->transform();
    if (engine::RectTransform* content = parentContentList.get()) t->SetParent(content, false);
    // Hide shrinks a card away, so a reused one may still carry a small scale. The reset must come
    // before the card is shown again.
    t->setLocalScale(engine::Vector3::one());
    // A position inside the list refills that slot, as after a collect; a position at or past the
    // end appends. With three slots, position 1 replaces the second card and position 3 adds a
    // fourth.
    if (position < taskViews_.size())
        taskViews_[position] = card;
    else
        taskViews_.emplace_back(card);
    pool->EnablePoolItem(card);
    return card;
}

// Hands the card its order, portrait and current sale items, and routes its three callbacks back
// to this controller. The callbacks capture this, so the controller has to outlive their use by
// the card.
void TaskViewController::BindCard(TaskView* card, const Task& task, const CharacterData& character,
                                  bool fromNextMap) {
    card->Initialize(
        task, character, fromNextMap, flashSaleItems_, [this](TaskView* view) { OnCollectClicked(view); },
        [this](TaskView* view, bool isCompleted, bool wasCompleted) {
            OnTaskCompletionStateChanged(view, isCompleted, wasCompleted);
        },
        [this](Vector2i item) { OnTaskItemInfoClicked(item); });
}

void TaskViewController::Initialize(const std::vector<Task>& data) {
    // The old cards go back to the pool before the list is cleared; afterwards the row holds no
    // reference through which they could be returned. Null slots belong to cards being collected,
    // which OnCollectFinished returns.
    for (const auto& view : taskViews_)
        if (TaskView* card = view.get()) DisableItem(card);
    taskViews_.clear();
    if (TaskViewPool* pool = taskViewPool.get()) pool->Initialize();

    const std::int32_t furthest = FurthestMap();
    for (const Task& task : data) {
        // Empty orders take no slot, so the row is built without gaps.
        if (task.IsEmpty()) continue;
        const CharacterData character = GetCharacterDataForTheTask(task.ID);
        TaskView* card = TakeCard(taskViews_.size());
        if (!card) break;
        // An order counts as locked when its map lies beyond the furthest one reached: with
        // furthest map 2, an order of map 3 is locked and one of map 2 is playable.
        const bool fromNextMap = furthest < task.taskData.mapID;
        BindCard(card, task, character, fromNextMap);
        // The first locked order ends the row, so at most one greyed card is shown and the orders
        // after it get none. The flag makes RefreshTasks rebuild the row, which tests the map
        // again.
        if (fromNextMap) {
            taskFromNextMapPresent_ = true;
            break;
        }
    }

    // Cards can come up inactive when the row was built in a frame that also deactivated them (the
    // board side hidden during start-up); a later look puts them back.
    if (reactivateRoutine_.running()) StopRoutine(reactivateRoutine_);
    // Routines are started only on an active object. The orders and cards are passed as copies,
    // because the routine looks at them some frames later, when the caller's data and the row may
    // have changed.
    if (gameObject()->activeInHierarchy())
        reactivateRoutine_ = StartRoutine(ReactivateLater(data, taskViews_));
    isInitialize_ = true;
}

engine::Routine TaskViewController::ReactivateLater(std::vector<Task> data,
                                                    std::vector<engine::Ref<TaskView>> cards) {
    for (int i = 0; i < kReactivateAfterFrames; ++i) co_await engine::Wait::NextFrame();
    for (std::size_t i = 0; i < data.size() && i < cards.size() && i < taskViews_.size(); ++i) {
        if (data[i].IsEmpty()) continue;
        TaskView* card = cards[i].get();
        // Activates a card only if its slot still holds the same one. A card collected, returned
        // or replaced during the wait stays as it is.
        if (card && taskViews_[i] == card) card->gameObject()->SetActive(true);
    }
}

void TaskViewController::UpdateTaskState(const std::vector<Task>& data,
                                         const std::vector<Vector2i>& boardItemsMatchingTasks) {
    // A board check can arrive before the initialize event; the row is then built here from the
    // same orders.
    if (!isInitialize_) Initialize(data);
    BoardViewControllerProxy::UpdateTaskMatchingState(boardItemsMatchingTasks, id, matchingItemCheckmark,
                                                      matchingItemCheckmarkPosition);

    const bool onBoard = CurrentlyOnBoard();
    viewsToRemoveAfterUpdate_.clear();
    for (std::size_t i = 0; i < data.size(); ++i) {
        const Task& task = data[i];
        const bool inList = i < taskViews_.size();
        TaskView* card = inList ? taskViews_[i].get() : nullptr;
        // The order of this slot is gone. Its card returns to the pool now, but the slot is only
        // noted, since erasing inside the loop would shift the cards still to be matched with
        // data[i].
        if (task.IsEmpty()) {
            if (card) {
                DisableItem(card);
                viewsToRemoveAfterUpdate_.push_back(static_cast<std::int32_t>(i));
            }
            continue;
        }
        if (!inList) continue;
        const CharacterData character = GetCharacterDataForTheTask(task.ID);
        // A null slot is what OnCollectClicked leaves behind. While the order there is still the
        // collected one, its currency flag is set and the slot stays empty; once another order
        // stands there, it gets a fresh card in the same place.
        if (!card) {
            if (task.isCurrencyCollected) continue;
            card = TakeCard(i);
            if (!card) continue;
            BindCard(card, task, character, false);
            card->UpdateState(task, character, onBoard, flashSaleItems_);
        } else if (!card->IsCompletionAnimationPlaying()) {
            // A card whose collect is playing is left alone, so the refresh neither changes its
            // look nor reactivates it in the middle of the animation.
            card->gameObject()->SetActive(true);
            card->UpdateState(task, character, onBoard, flashSaleItems_);
        }
    }
    // Erases from the highest index down so the remaining indices stay valid: for slots 1 and 3,
    // erasing 1 first would move slot 3 to 2 and the second erase would hit the wrong card.
    for (auto it = viewsToRemoveAfterUpdate_.rbegin(); it != viewsToRemoveAfterUpdate_.rend(); ++it)
        if (static_cast<std::size_t>(*it) < taskViews_.size()) taskViews_.erase(taskViews_.begin() + *it);

    // Sorting waits until no collect is running, because moving siblings would make the row jump
    // under the flying items. The list covers cards already taken out of their slots, the loop
    // below those still in the row.
    if (!taskViewsInCompletionAnimation_.empty()) return;
    for (const auto& view : taskViews_)
        if (const TaskView* card = view.get(); card && card->IsCompletionAnimationPlaying()) return;

    taskCompletionRate_.clear();
    for (const Task& task : data)
        if (!task.IsEmpty()) taskCompletionRate_.emplace_back(task.ID, CompletionRate(task));
    // Descending; an order without items goes last; equal rates keep slot order.
    std::stable_sort(taskCompletionRate_.begin(), taskCompletionRate_.end(),
                     [](const auto& a, const auto& b) {
                         // NaN compares false with everything, which would break the strict
                         // ordering stable_sort requires. Treating it explicitly as the last value
                         // fixes the order: rates 0.5, NaN, 1 and 0.5 sort to 1, 0.5, 0.5, NaN.
                         if (std::isnan(a.second)) return false;
                         if (std::isnan(b.second)) return true;
                         return a.second > b.second;
                     });
    // Only the sibling order on screen changes; taskViews_ keeps its slot order, because the next
    // update matches it with the orders by position. Going up from k = 0 means a later move does
    // not disturb the cards already placed.
    for (std::size_t k = 0; k < taskCompletionRate_.size(); ++k) {
        const std::int32_t taskId = taskCompletionRate_[k].first;
        for (std::size_t i = 0; i < data.size() && i < taskViews_.size(); ++i) {
            if (data[i].ID != taskId) continue;
            if (TaskView* card = taskViews_[i].get())
                card->transform()->SetSiblingIndex(static_cast<int>(k) + taskListIndexOffset);
            break;
        }
    }
}

void TaskViewController::RefreshTasks() {
    // After a canvas transition a row with a locked card is built anew, since its map may have
    // been reached meanwhile. Otherwise a board check is enough.
    if (taskFromNextMapPresent_)
        Initialize(TasksController::GetActiveTasks());
    else
        TasksController::CheckBoardState();
}

void TaskViewController::OnTaskCompletionStateChanged(TaskView* view, bool isCompleted, bool wasCompleted) {
    // Only the step from not ready to ready passes. A card that stays ready over several updates
    // does not pull the row back to the left each time.
    if (!view || !isCompleted || wasCompleted) return;
    // Puts the newly ready card at the place the sort gives to rank 0, so it is in view once the
    // row has scrolled to its start.
    view->transform()->SetSiblingIndex(taskListIndexOffset);
    ScrollTaskView({0, 0});
    onTaskStateChangedToCompleted.Invoke();
}

void TaskViewController::DisableItem(TaskView* view) {
    // Leaves taskViews_ alone: the caller clears or erases the slot. Without a pool the card is
    // just deactivated. Moving it behind its siblings keeps it out of the indices that the sort
    // hands to visible cards.
    if (!view) return;
    if (TaskViewPool* pool = taskViewPool.get())
        pool->PutItemBackToPool(view, true);
    else
        view->gameObject()->SetActive(false);
    view->transform()->SetAsLastSibling();
}

// ---- Collect ---------------------------------------------------------------------------------

void TaskViewController::OnCollectClicked(TaskView* view) {
    if (!view) return;
    // The slot is looked up by card, not by order id. If the card is not in the row, the collect
    // still runs and only the clearing of the slot is skipped.
    const auto found = std::find(taskViews_.begin(), taskViews_.end(), view);
    itemsToAnimateOnBoard_.clear();

    onTaskCollectClicked.Invoke();
    if (const SFXProxy* sfx = sfxProxy.get()) sfx->PlaySoundEffect(taskComplete);

    // The id is copied now because the finish callback runs after the animation and needs it even
    // if the card no longer exists by then.
    const std::int32_t taskId = view->id();
    TasksController::GiveTaskReward(taskId);
    TasksController::GiveTaskCurrency(taskId);
    if (const VibrationsProxy* vibrations = vibrationsProxy.get()) vibrations->BigVibrate();

    taskViewsInCompletionAnimation_.emplace_back(view);
    // Collects the board indices of the wanted items while they are still on the board. The same
    // list later feeds the flights and the removal, so it must not change in between.
    if (IBoardModel* board = gameplayController.get())
        board->GetMatchingItemsIntoList(view->requiredItems(), itemsToAnimateOnBoard_);

    // From here on UpdateState calls on this card are ignored, which keeps its look steady until
    // OnCollectFinished clears the flag.
    view->setIsCompletionAnimationPlaying(true);
    onTaskCompleted.Invoke(view->CoinPosition());
    // The slot is emptied rather than erased, so the cards behind it keep the positions that
    // UpdateTaskState matches with their orders.
    if (found != taskViews_.end()) *found = nullptr;

    // The flights start at the board cells, where the items rest: an item's own view goes back to
    // the board's pool when the item leaves the board below and may be reused before its flight
    // starts, while the cell stays where it is.
    std::vector<FakeTaskItemData> flights;
    flights.reserve(itemsToAnimateOnBoard_.size());
    const IBoardView* boardView = boardViewController.get();
    const IBoardModel* board = gameplayController.get();
    for (const std::int32_t index : itemsToAnimateOnBoard_) {
        // Without a board model, or for an index outside the grid, the item gets no flight; the
        // others still fly.
        if (!board || index < 0 || static_cast<std::size_t>(index) >= board->GetGrid().size()) continue;
        const Entity& item = board->GetGrid()[static_cast<std::size_t>(index)].Entity;
        FakeTaskItemData data;
        if (const GameplayConfigurableSettings* settings = configurableSettings.get())
            data.sprite = engine::Sprites::Get(settings->GetItemSprite(item.TreeID, item.NodeID));
        if (engine::Transform* cell = boardView ? boardView->SlotTransformAt(index) : nullptr)
            data.fakeItemObjectStartPosition = cell;
        // The flight ends at the card's item slot that wants this tree and level. Sprite and both
        // end points are copied into the flight, so it no longer depends on the entity once the
        // item is removed.
        data.fakeItemObjectTargetPosition = view->GetRequiredItemsPosition(item.TreeID, item.NodeID);
        flights.push_back(std::move(data));
    }

    // The callbacks run later, so they hold a reference that can be tested instead of a raw
    // pointer. If the card is gone by then, finish is called directly and the order is still
    // closed.
    engine::Ref<TaskView> held(view);
    const auto finish = [this, held, taskId] { OnCollectFinished(held, taskId); };
    TaskItemsAnimationController* animation = taskItemsAnimationController.get();
    if (!flights.empty() && animation) {
        animation->AnimateItems(
            flights,
            [held] {
                if (TaskView* card = held.get()) card->PlayBounceAnimation();
            },
            [held, finish] {
                if (TaskView* card = held.get())
                    card->Hide(kHideDelay, finish);
                else
                    finish();
            });
    } else {
        // Nothing flies (an order without wanted items, or none of its items found): the card
        // hides after the same delay, so the collect still finishes.
        view->Hide(kHideDelay, finish);
    }

    ConfigurableInterstitial::ShowInterstitialAdIfCan(kInterstitialPlacement);
    // The items leave the board only after the flights have read their sprites from the grid; in
    // the reverse order the entities would no longer be there to read.
    if (IBoardView* boardViewForRemoval = boardViewController.get())
        boardViewForRemoval->RemoveTaskItemsFromBoard(itemsToAnimateOnBoard_);
    // Runs after the removal so that the other orders are matched against a board without the
    // collected items. The saves follow, once reward, currency and board have all changed.
    TasksController::CheckBoardState();
    if (SaveLoadProxy* save = saveLoadProxy.get()) {
        save->RequestCloudSave();
        save->RequestLocalSave();
    }
    if (const DTDAnalyticsConfig* config = analyticsConfig.get(); config && config->Data().task_completed)
        DTDSendAnalytics::SendAnalytics(EventTable::task_completed);
}

void TaskViewController::OnCollectFinished(engine::Ref<TaskView> view, std::int32_t taskId) {
    if (TaskView* card = view.get()) {
        // The flag must fall before the card returns to the pool, or its next order would find
        // updates ignored.
        card->setIsCompletionAnimationPlaying(false);
        DisableItem(card);
    }
    // Also sweeps out references whose card has been destroyed. UpdateTaskState does not sort
    // while this list has entries, so a leftover would block sorting for good.
    taskViewsInCompletionAnimation_.erase(
        std::remove_if(taskViewsInCompletionAnimation_.begin(), taskViewsInCompletionAnimation_.end(),
                       [&view](const engine::Ref<TaskView>& r) { return !r || r == view; }),
        taskViewsInCompletionAnimation_.end());
    // The order is gone: its portrait is no longer needed, and the record stays as small as the row.
    const auto entry = std::find_if(taskCharacters_.begin(), taskCharacters_.end(),
                                    [taskId](const auto& e) { return e.first == taskId; });
    if (entry != taskCharacters_.end()) {
        taskCharacters_.erase(entry);
        RequestLocalSave();
    }
    // The controller is told last, when the card, the animation list and the portrait record no
    // longer refer to the order.
    TasksController::OnTaskCollect(taskId);
    CountCollectForInterstitial();
}

void TaskViewController::CountCollectForInterstitial() {
    const AdsProxy* ads = adsProxy.get();
    // The counter is tested before it grows: with an interval of 3 and a counter at 0, three
    // collects raise it to 3 and the fourth requests the ad. If the ad is not ready or too few
    // quests are completed, it keeps counting, and the first collect that meets all conditions
    // requests one.
    if (ads && ads->IsInterstitialReady(adSpotData) &&
        MetaMapProxy::GetTotalQuestCompletedCount() >= ads->GetInterstitialFirstShowAtPlacement() &&
        adsCounter_ >= ads->GetTaskAdsInterval()) {
        ads->RequestInterstitialAd(adSpotData);
        adsCounter_ = 0;
    } else {
        ++adsCounter_;
    }
}

// ---- Portraits -------------------------------------------------------------------------------

CharacterData TaskViewController::GetCharacterDataForTheTask(std::int32_t taskId) {
    // The first request for an order draws a portrait and records it; later ones return the
    // record, so the order keeps its face across updates and restarts. OnCollectFinished removes
    // the entry.
    for (const auto& [stored, character] : taskCharacters_)
        if (stored == taskId) return character;
    // Without the experience proxy the draw is made for level 1. Without settings a default
    // character is recorded.
    const std::int32_t level = experienceProxy ? experienceProxy->GetLevel() : 1;
    CharacterData character;
    if (const GameplayConfigurableSettings* settings = configurableSettings.get())
        character = settings->GetRandomAvailableCharacterForLevel(level);
    taskCharacters_.emplace_back(taskId, character);
    RequestLocalSave();
    return character;
}

void TaskViewController::RequestLocalSave() const {
    if (SaveLoadProxy* save = saveLoadProxy.get()) save->RequestLocalSave();
}

void TaskViewController::CaptureLocalState(std::string& buffer) {
    PersistentData data;
    data.isFlashSaleTutorialCompleted = isFlashSaleTutorialCompleted_;
    data.task.reserve(taskCharacters_.size());
    // Only the character's index is stored, and ReadCurrentForm uses it as a position in the
    // settings' character list. Each character's index must therefore equal its place there, and
    // reordering the list changes the portraits of saved orders.
    for (const auto& [taskId, character] : taskCharacters_) data.task.push_back({taskId, character.index});
    engine::json::AppendJson(buffer, data);
}

bool TaskViewController::ReadCurrentForm(
    const engine::json::ReadResult<PersistentData>& read,
    std::vector<std::pair<std::int32_t, CharacterData>>& restored) const {
    const std::vector<CharacterData>* characters =
        configurableSettings ? &configurableSettings->characters : nullptr;
    // A single mismatched field rejects the whole record in this form, so the caller can try the
    // older one.
    if (!read.ok() || !read.has("task") || !read.report.mismatched.empty()) return false;
    std::unordered_set<std::int32_t> seen;
    for (const TaskCharacter& entry : read.value.task) {
        const bool known = characters && entry.characterId >= 0 &&
                           static_cast<std::size_t>(entry.characterId) < characters->size();
        // All or nothing: with 4 characters, an entry with character 4 or -1 fails the record, and
        // so does a second entry for the same order. On false, restored may hold the entries read
        // so far and must not be used. Without settings only an empty list passes.
        if (!known || !seen.insert(entry.taskId).second) return false;
        restored.emplace_back(entry.taskId, (*characters)[static_cast<std::size_t>(entry.characterId)]);
    }
    return true;
}

bool TaskViewController::ReadsInOlderForm(const engine::json::ReadResult<PersistentDataOld>& old) {
    if (!old.ok() || !old.has("taskCharacters")) return false;
    // The older form's characters are replaced anyway: only the flag and the order ids count.
    return std::none_of(
        old.report.mismatched.begin(), old.report.mismatched.end(), [](const std::string& path) {
            // Matches a whole list element or its order id. A mismatch at taskCharacters[2] or
            // taskCharacters[2].taskId rejects the record, while one in another field of that
            // element is tolerated.
            const bool element =
                path.rfind("taskCharacters[", 0) == 0 && (path.back() == ']' || path.ends_with("].taskId"));
            return path == "isFlashSaleTutorialCompleted" || path == "taskCharacters" || element;
        });
}

std::optional<std::string> TaskViewController::RefuseLocalRecord(std::string_view data) {
    // An empty optional means the record is accepted, and empty data counts as acceptable. The two
    // forms are tried in the same order as in RecreateLocalState; keep both in step, or a record
    // accepted here could fail to load there. Nothing is stored by this check.
    if (data.empty()) return std::nullopt;
    std::vector<std::pair<std::int32_t, CharacterData>> restored;
    if (ReadCurrentForm(engine::json::FromJson<PersistentData>(data), restored)) return std::nullopt;
    if (ReadsInOlderForm(engine::json::FromJson<PersistentDataOld>(data))) return std::nullopt;
    return "the record reads in neither form";
}

void TaskViewController::RecreateLocalState(std::optional<std::string_view> data) {
    // No data leaves flag and portraits as they are.
    if (!data || data->empty()) return;
    const auto read = engine::json::FromJson<PersistentData>(*data);
    std::vector<std::pair<std::int32_t, CharacterData>> restored;
    if (ReadCurrentForm(read, restored)) {
        // The members are set only after the whole record has been read, so a rejected one leaves
        // no half-restored state.
        isFlashSaleTutorialCompleted_ = read.value.isFlashSaleTutorialCompleted;
        taskCharacters_ = std::move(restored);
        return;
    }
    ReadRecordOldForm(*data);
}

void TaskViewController::ReadRecordOldForm(std::string_view text) {
    const auto old = engine::json::FromJson<PersistentDataOld>(text);
    if (!ReadsInOlderForm(old)) {
        engine::Debug::LogWarning(std::string(kTag) +
                                  "The local record reads in neither form; no stored portraits: " +
                                  (old.ok() ? std::string("no order list") : old.error()));
        // With the list empty, GetCharacterDataForTheTask draws a new portrait for each order when
        // its card is built. The tutorial flag keeps its present value.
        taskCharacters_.clear();
        return;
    }
    // The older form's characters are not trusted: each stored order gets a character the player's
    // level allows.
    engine::Debug::LogWarning(std::string(kTag) + "The local record is in the older form; " +
                              std::to_string(old.value.taskCharacters.size()) +
                              " orders get a random character of the player's level");
    isFlashSaleTutorialCompleted_ = old.value.isFlashSaleTutorialCompleted;
    taskCharacters_.clear();
    const std::int32_t level = experienceProxy ? experienceProxy->GetLevel() : 1;
    for (const TaskCharacterOld& entry : old.value.taskCharacters) {
        // The first entry of an order wins: ids 4, 7, 4 give two portraits. This keeps the ids
        // unique, as ReadCurrentForm demands of the record when it is saved in the current form.
        const bool repeated = std::any_of(taskCharacters_.begin(), taskCharacters_.end(),
                                          [&entry](const auto& e) { return e.first == entry.taskId; });
        if (repeated) continue;
        CharacterData character;
        if (const GameplayConfigurableSettings* settings = configurableSettings.get())
            character = settings->GetRandomAvailableCharacterForLevel(level);
        taskCharacters_.emplace_back(entry.taskId, character);
    }
}

// ---- Item info and the flash sale -------------------------------------------------------------

void TaskViewController::OnTaskItemInfoClicked(Vector2i item) {
    // The tutorial switches this gate through BlockItemButton and UnBlockItemButton; while it is
    // false, a click neither opens the tree nor raises the event.
    if (!noTaskToCollect_) return;
    if (const TreeViewPopupProxy* tree = treeViewPopupProxy.get())
        tree->ShowItemTree(item, TreeViewController::PopupType::BelowShop);
    onOpenItemInfo.Invoke();
}

void TaskViewController::OnFlashSaleItemsUpdated(const std::vector<FlashSaleItemRuntimeData>& items) {
    if (items.empty()) return;
    // The list is kept, not just passed on, because cards bound or updated later read their sale
    // badges from it.
    flashSaleItems_.clear();
    for (const FlashSaleItemRuntimeData& item : items) flashSaleItems_.push_back(item.itemDefinition);
    for (const auto& view : taskViews_)
        if (TaskView* card = view.get()) card->UpdateSaleBadge(flashSaleItems_);
}

engine::Transform* TaskViewController::GetCoinIconPosition(const TaskView* view) const {
    return view ? view->CoinPosition() : nullptr;
}

// ---- Scrolling and the tutorial target -------------------------------------------------------

void TaskViewController::ScrollTaskView(engine::Vector2 target) {
    // A new scroll replaces the running one, so two routines do not pull the position in different
    // directions.
    if (!taskScrollRect || !gameObject()->activeInHierarchy()) return;
    if (scrollRoutine_.running()) StopRoutine(scrollRoutine_);
    scrollRoutine_ = StartRoutine(ScrollRoutine(target));
}

engine::Routine TaskViewController::ScrollRoutine(engine::Vector2 target) {
    engine::ScrollRect* scroll = taskScrollRect.get();
    if (!scroll) co_return;
    const engine::Vector2 from = scroll->normalizedPosition();
    const float duration = taskViewScrollAnimationDurationInSeconds;
    float progress = 0;
    while (true) {
        // Each frame adds its share of the duration: at 0.5 seconds, a frame of 0.1 seconds adds
        // 0.2. The cap at 1 makes the last step land exactly on the target, and a duration of zero
        // or less jumps there at once.
        progress = duration > 0 ? std::min(1.0f, progress + engine::Time::deltaTime() / duration) : 1.0f;
        // The scroll rect is fetched again each frame because it may be destroyed during the wait.
        if (engine::ScrollRect* s = taskScrollRect.get())
            s->setNormalizedPosition(from + (target - from) * progress);
        co_await engine::Wait::NextFrame();
        if (progress >= 1) co_return;
    }
}

void TaskViewController::SnapScrollViewToLeft() {
    ScrollTaskView({0, 0});
}

void TaskViewController::SnapScrollViewToTask() {
    const engine::Transform* target = tutorialTaskTarget.get();
    // A target left of the limit is reached by showing the start of the row; one further right, or
    // no target at all, scrolls to the fixed tutorial position.
    if (target && target->position().x < kTutorialSnapMaxX)
        SnapScrollViewToLeft();
    else
        ScrollTaskView({kTutorialSnapPosition, 0});
}

void TaskViewController::SetTutorialTaskTarget() {
    // Stopping first leaves a single routine moving the target. On an inactive object the old one
    // still stops and no new one starts.
    StopTaskTutorialUpdate();
    if (gameObject()->activeInHierarchy()) tutorialRoutine_ = StartRoutine(TutorialTargetRoutine());
}

void TaskViewController::StopTaskTutorialUpdate() {
    if (tutorialRoutine_.running()) StopRoutine(tutorialRoutine_);
    tutorialRoutine_ = {};
}

// Runs until StopTaskTutorialUpdate and follows the card every frame, since sorting and scrolling
// move it. The first ready card in slot order is chosen, or the only card of the row even when it
// is not ready. With no match the target stays where it was last put.
engine::Routine TaskViewController::TutorialTargetRoutine() {
    while (true) {
        const TaskView* chosen = nullptr;
        for (const auto& view : taskViews_) {
            const TaskView* card = view.get();
            if (card && (card->IsCompleted() || taskViews_.size() == 1)) {
                chosen = card;
                break;
            }
        }
        engine::Transform* target = tutorialTaskTarget.get();
        if (chosen && target && chosen->transform()->childCount() > 0)
            target->setPosition(chosen->transform()->GetChild(0)->position());
        co_await engine::Wait::NextFrame();
    }
}

// ---- Developer tools and editor bindings -----------------------------------------------------

TaskView* TaskViewController::GetViewById(std::int32_t index) const {
    // The index is a position in the row, not an order's id. The result is null outside the row
    // and for the slot of a card being collected.
    if (index < 0 || static_cast<std::size_t>(index) >= taskViews_.size()) return nullptr;
    return taskViews_[static_cast<std::size_t>(index)].get();
}

void TaskViewController::PlayBounceAnimation(std::int32_t index) {
    if (TaskView* card = GetViewById(index)) card->PlayBounceAnimation();
}

void TaskViewController::HideTaskAnimated(std::int32_t index, std::function<void()> onHidden) {
    // Only hides the card: it stays in its slot and is not returned to the pool. Without a card at
    // the index, onHidden is not called.
    if (TaskView* card = GetViewById(index)) card->Hide(kHideDelay, std::move(onHidden));
}

void TaskViewController::CollectAllTaskWithoutItem(std::int32_t count) {
    if (!gameObject()->activeInHierarchy()) return;
    if (developerRoutine_.running()) StopRoutine(developerRoutine_);
    developerRoutine_ = StartRoutine(CollectWithoutItemsRoutine(count));
}

engine::Routine TaskViewController::CollectWithoutItemsRoutine(std::int32_t count) {
    std::int32_t started = 0;
    // Walks from the last slot to the first; the test comes before the decrement, so the body sees
    // size - 1 down to 0. With 4 cards and a count of 2, slots 3 and 2 are collected, or 2 and 1
    // if slot 3 holds the locked card.
    for (std::size_t i = taskViews_.size(); i-- > 0 && started < count;) {
        // The row may have become shorter during the wait, so the index is checked again before
        // use.
        if (i >= taskViews_.size()) continue;
        TaskView* card = taskViews_[i].get();
        if (!card || card->IsTaskFromNextMap()) continue;
        card->FinishTaskWithoutItems();
        ++started;
        if (i == 0 || started >= count) co_return;
        co_await engine::Wait::Seconds(kDeveloperCollectGap);
    }
}

// ---- Tutorial --------------------------------------------------------------------------------

engine::Event<>* TaskViewController::TriggerEvent(const std::string& name) {
    // These names are the contract with the tutorial, and both registration tables below list them
    // too. A name added to a table but not here would yield a null event.
    if (name == "OnTaskStateChangedToCompleted") return &onTaskStateChangedToCompleted;
    if (name == "OnTaskCollectClicked") return &onTaskCollectClicked;
    if (name == "OnTaskForFlashSaleReady") return &onFlashSaleTutorialStart;
    if (name == "OnOpenItemInfo") return &onOpenItemInfo;
    return nullptr;
}

void TaskViewController::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) {
    for (const char* name : {"OnTaskStateChangedToCompleted", "OnTaskCollectClicked",
                             "OnTaskForFlashSaleReady", "OnOpenItemInfo"}) {
        engine::Event<>* event = TriggerEvent(name);
        // Registering stores the listener, the event and its token together; the token is what
        // Remove needs later, and OnDestroy uses the same entries for whatever is left.
        table[name] = [this, event](const Listener& listener) {
            tutorialListeners_.push_back({listener.get(), event, event->Add([listener] {
                                              if (listener && *listener) (*listener)();
                                          })});
        };
    }
}

void TaskViewController::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) {
    for (const char* name : {"OnTaskStateChangedToCompleted", "OnTaskCollectClicked",
                             "OnTaskForFlashSaleReady", "OnOpenItemInfo"}) {
        engine::Event<>* event = TriggerEvent(name);
        table[name] = [this, event](const Listener& listener) {
            // Searches from the newest entry back and removes one registration per call, so a
            // listener registered twice on an event needs two deregistrations.
            for (auto it = tutorialListeners_.rbegin(); it != tutorialListeners_.rend(); ++it) {
                if (it->listener != listener.get() || it->event != event) continue;
                event->Remove(it->token);
                // erase needs a forward iterator, and the base of a reverse iterator points one
                // element further on; stepping once before taking the base gives the matched entry
                // itself.
                tutorialListeners_.erase(std::next(it).base());
                return;
            }
        };
    }
}

void TaskViewController::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    // The procedures capture this and look up the scroll rect or canvas group at call time, so a
    // missing one turns the call into a no-op.
    procedures["SnapScrollViewToLeft"] = [this] { SnapScrollViewToLeft(); };
    procedures["SnapScrollViewToTask"] = [this] { SnapScrollViewToTask(); };
    procedures["DisableHorizontalScroll"] = [this] {
        if (engine::ScrollRect* scroll = taskScrollRect.get()) scroll->setHorizontal(false);
    };
    procedures["EnableHorizontalScroll"] = [this] {
        if (engine::ScrollRect* scroll = taskScrollRect.get()) scroll->setHorizontal(true);
    };
    procedures["SetTutorialTaskTarget"] = [this] { SetTutorialTaskTarget(); };
    procedures["StopTaskTutorialUpdate"] = [this] { StopTaskTutorialUpdate(); };
    procedures["BlockTaskPanel"] = [this] {
        if (engine::CanvasGroup* group = taskCanvas.get()) group->setBlocksRaycasts(false);
    };
    procedures["UnBlockTaskPanel"] = [this] {
        if (engine::CanvasGroup* group = taskCanvas.get()) group->setBlocksRaycasts(true);
    };
    // Affects only the item info clicks checked in OnTaskItemInfoClicked; the collect buttons keep
    // working.
    procedures["BlockItemButton"] = [this] { noTaskToCollect_ = false; };
    procedures["UnBlockItemButton"] = [this] { noTaskToCollect_ = true; };
}

// ---- Helpers ---------------------------------------------------------------------------------

bool TaskViewController::CurrentlyOnBoard() const {
    const CanvasController* canvas = canvasController.get();
    // Without a canvas controller the board counts as the current screen, so cards update as if
    // the player were looking at them.
    return canvas ? canvas->currentlyOnBoard : true;
}

std::int32_t TaskViewController::FurthestMap() const {
    const IMetaMapView* view = metaMapViewController.get();
    // Without a map view the furthest map is 0, so Initialize treats the first order of a map
    // above 0 as locked and ends the row there.
    return view ? view->GetCurrentFurthestMap() : 0;
}

}  // namespace tolvanne
