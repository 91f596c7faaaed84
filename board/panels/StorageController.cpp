/*
 * Runs the storage popup: lays out pooled views for the board's storage cells, hands a tapped item
 * back to the board, and sells the next slot for rewarded videos or gems. SetStorageUp is the
 * centre, rebuilding the list from the board model both on opening and after a slot is bought.
 * UnlockedSlots decides which cell carries the buy button and how it is priced. Awake and Start
 * wire up listeners, and OnDestroy stops the animations and clears the singleton. The count of
 * watched ads goes through the cloud save methods.
 */
#include "board/panels/StorageController.h"

#include <memory>

#include "board/economy/EconomyController.h"
#include "board/model/CurrencyType.h"
#include "board/model/GameplayController.h"
#include "board/panels/IItemTreePopup.h"
#include "board/panels/StoragePool.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsProxy.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/AnalyticsStrings.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveRecordCheck.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "framework/utilities/extensions/Ext.h"
#include "meta/MetaMapProxy.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

namespace {

using EventType = AnalyticsStrings::EventType;

constexpr const char* kAdSource = "RV_Storage";
constexpr const char* kPurchase = "backpack_slot";

void SetButtonActive(CustomButton* button, bool active) {
    if (button) button->gameObject()->SetActive(active);
}

std::string SlotName(std::int32_t slot) {
    return std::to_string(slot);
}

}  // namespace

// The key is the number of slots already unlocked, the value the videos the next one costs. With 2
// unlocked the next takes 2 videos; with 3 there is no entry, which SetStorageUp reads as a gem
// slot.
StorageController::StorageController() : slotsAdsCost{{0, 0}, {1, 1}, {2, 2}} {
    storageItemViews.reserve(kInitialViewCapacity);
}

// The newest controller wins: an earlier one has its whole game object destroyed and this one
// takes over instance_.
void StorageController::Awake() {
    StorageController* earlier = instance_.get();
    if (earlier && earlier != this) engine::Object::Destroy(earlier->gameObject());
    instance_.reset(this);
    if (const LocalizationProxy* localization = localizationProxy.get())
        localization->AddOnLanguageChangedListener(this, &StorageController::OnLanguageChanged);
    else
        LocalizationController::AddOnLanguageChangedListener(this, &StorageController::OnLanguageChanged);
    // The end of the closing animation is what finally hides the popup. closing_ is cleared first,
    // so HidePopup does not call Stop on the routine that is just reporting its end.
    popupOffEnded_ = popupOff.onAnimationEnded.Add([this] {
        closing_.reset();
        HidePopup();
    });
}

void StorageController::Start() {
    if (StoragePool* pool = storagePool.get()) pool->Initialize();
    if (CustomButton* b = exitButton.get()) subscriptions_.Add(b->onClick, this, &StorageController::Exit);
    if (CustomButton* b = storageOpenButton.get())
        subscriptions_.Add(b->onClick, this, &StorageController::SetStorageUp);
    // Kept apart from subscriptions_ because SetStorageUp releases this one alone when the button
    // changes from ads to gems.
    if (CustomButton* b = getSlotButton.get())
        unlockSlotClicked_ = b->onClick.Subscribe(this, &StorageController::OnUnlockSlotButtonClicked);
    // The popup starts hidden whatever state the scene was saved in. This also raises onClose once
    // at start.
    HidePopup();
}

void StorageController::OnDestroy() {
    subscriptions_.Clear();
    unlockSlotClicked_.Release();
    buyForGemsClicked_.Release();
    LocalizationController::RemoveOnLanguageChangedListener(this, &StorageController::OnLanguageChanged);
    // Removed before the routines are stopped, so no animation end can call HidePopup on an object
    // being torn down.
    popupOff.onAnimationEnded.Remove(popupOffEnded_);
    if (opening_) opening_->Stop();
    if (closing_) closing_->Stop();
    if (const AdsProxy* ads = adsProxy.get()) {
        ads->RemoveOnRewardedVideoAvailabilityChangedListener(this,
                                                              &StorageController::OnAdAvailabilityChanged);
        ads->RemoveOnRewardedVideoAdRewardedListener(this, &StorageController::OnUnlockStorageAdSuccessful);
    }
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
    // When a newer controller has replaced this one, instance_ points to that one and must be left
    // alone.
    if (instance_.get() == this) instance_.reset();
}

// The board stores free places and stored items separately, so their sum is the number of unlocked
// slots: 1 free and 2 filled give 3. Storing or removing an item shifts one to the other. Without
// a board the result is 0.
std::int32_t StorageController::UnlockedSlots() const {
    const GameplayController* board = gameplayController.get();
    return board ? board->additionalStorageAvailableCapacity + board->itemsInAdditionalStorage : 0;
}

bool StorageController::IsOpen() const {
    return storagePopup && storagePopup->activeSelf();
}

// The quest test is strict: with a minimum of 5, five completed quests are not enough and the
// sixth opens the offer. Without an ads proxy nothing is offered.
bool StorageController::RewardedAdOffered() const {
    const AdsProxy* ads = adsProxy.get();
    return ads && ads->IsRewardedAdAvailable(adSpotData) &&
           ads->GetMinimumQuestForRewardedAdSpot(adSpotData) < MetaMapProxy::GetTotalQuestCompletedCount();
}

void StorageController::SetAdFace(const std::string& text) {
    Ext::Show(forAdsState.get());
    Ext::Hide(forHardCurrencyState.get());
    buttonState_ = ButtonState::Ad;
    if (engine::Text* label = removeForAdButtonText.get()) label->setText(text);
}

// Opens the popup, or refreshes it when already open. Old views go back to the pool before new
// ones are drawn, so the list can be rebuilt any number of times. onOpenPopup fires before the
// list is built, onOpen once it is shown; without a board model the method ends in between.
void StorageController::SetStorageUp() {
    onOpenPopup.Invoke();
    // Hidden until the loop meets the first cell beyond the unlocked ones. When each cell is
    // unlocked there is nothing to sell and the button stays hidden.
    SetButtonActive(getSlotButton.get(), false);
    StoragePool* pool = storagePool.get();
    for (const auto& view : storageItemViews)
        if (pool && view) pool->PutItemBackToPool(view.get());
    storageItemViews.clear();

    GameplayController* board = gameplayController.get();
    if (!board) {
        engine::Debug::LogError("[Storage] No board model: the storage cannot be shown", this);
        return;
    }
    const std::int32_t unlocked = UnlockedSlots();

    // The ad icon: active while an ad is offered; otherwise greyed until one becomes available.
    if (const AdsProxy* ads = adsProxy.get()) {
        // Taken off first so that repeated rebuilds never stack up listeners, and so that none
        // remains when an ad is already on offer.
        ads->RemoveOnRewardedVideoAvailabilityChangedListener(this,
                                                              &StorageController::OnAdAvailabilityChanged);
        if (RewardedAdOffered()) {
            if (engine::Image* icon = removeForAdImage.get()) icon->setSprite(removeForAdSpriteActive);
        } else {
            if (engine::Image* icon = removeForAdImage.get()) icon->setSprite(removeForAdSpriteInactive);
            ads->AddOnRewardedVideoAvailabilityChangedListener(this,
                                                               &StorageController::OnAdAvailabilityChanged);
        }
    }

    const auto slots = static_cast<std::int32_t>(board->additionalStorage.size());
    // With 5 cells and 2 unlocked, views 0 and 1 show their content, view 2 carries the buy
    // button, and views 3 and 4 are locked.
    for (std::int32_t i = 0; i < slots; ++i) {
        StorageItemView* view = pool ? pool->GetItemFromPool() : nullptr;
        if (!view) continue;
        pool->EnablePoolItem(view);
        view->transform()->SetParent(parentContentList.get(), false);
        view->transform()->setLocalScale(engine::Vector3::one());
        // Pooled views may come back in another order, so the position in the list is set
        // explicitly to the cell's index.
        view->transform()->SetSiblingIndex(i);
        const GridSlotData& cell = board->additionalStorage[static_cast<std::size_t>(i)];
        view->Initialize(
            i, cell.Entity.TreeID, cell.Entity.NodeID, [this](std::int32_t id) { RemoveOnClick(id); },
            [this](Vector2i item) { OnStorageItemInfoClicked(item); });
        storageItemViews.emplace_back(view);

        if (i < unlocked) {
            view->SetState(cell.IsEmpty() ? StorageItemView::State::EmptyUnlocked
                                          : StorageItemView::State::FullUnlocked);
        } else if (i == unlocked) {
            // The slot for sale is drawn as empty and unlocked, with the button laid over it at
            // the view's origin.
            view->SetState(StorageItemView::State::EmptyUnlocked);
            if (CustomButton* button = getSlotButton.get()) {
                button->transform()->SetParent(
                    view->rectTransform ? view->rectTransform.get() : view->transform(), false);
                button->transform()->setLocalPosition(engine::Vector3::zero());
                button->gameObject()->SetActive(true);
            }
        } else {
            view->SetState(StorageItemView::State::Locked);
        }

        if (i == unlocked && !slotsAdsCost.contains(unlocked)) {
            // A gem slot: the button buys it.
            if (CustomButton* button = getSlotButton.get()) {
                // Both click subscriptions are released before the gem handler is attached.
                // Otherwise a rebuild could leave two purchases on one click, or an ad request
                // beside the purchase.
                buyForGemsClicked_.Release();
                if (const AdsProxy* ads = adsProxy.get())
                    ads->RemoveOnRewardedVideoAdRewardedListener(this,
                                                                 &StorageController::RequestStorageExtension);
                button->gameObject()->SetActive(true);
                unlockSlotClicked_.Release();
                buyForGemsClicked_ =
                    button->onClick.Subscribe(this, &StorageController::RequestStorageExtensionForDiamonds);
            }
            if (engine::Text* price = removeForHardCurrencyText.get())
                price->setText(std::to_string(slotCostInDiamonds));
            Ext::Hide(forAdsState.get());
            Ext::Show(forHardCurrencyState.get());
            buttonState_ = ButtonState::HardCurrency;
        }

        // The face depends on the unlocked count, not on i, so each pass sets the same text. With
        // 1 unlocked it is "1x"; with 2 it is "2x" before the first video and "1/2" after it. A
        // cost of 0 leaves the face untouched.
        if (unlocked < static_cast<std::int32_t>(slotsAdsCost.size())) {
            const auto cost = slotsAdsCost.find(unlocked);
            const std::int32_t n = cost == slotsAdsCost.end() ? 0 : cost->second;
            if (n == 1)
                SetAdFace("1x");
            else if (n >= 2 && adsWatchedCounter == 0)
                SetAdFace(std::to_string(n) + "x");
            else if (n >= 2)
                SetAdFace(std::to_string(adsWatchedCounter) + "/" + std::to_string(n));
        }
    }

    // Skipped on a refresh of an open popup, so the back command is not added twice and the
    // opening animation does not restart.
    if (storagePopup && !storagePopup->activeSelf()) {
        if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
            commands->AddCommand(this);
        storagePopup->SetActive(true);
        if (const AnimationProxy* animations = animationProxy.get()) opening_ = animations->Play(popupOn);
    }
    if (analyticsConfig && analyticsConfig->Data().storage_opened)
        DTDSendAnalytics::SendAnalytics(EventTable::storage_opened);
    onOpen.Invoke();
}

// Tries to move the item of cell id out to the board. On success the popup closes; on refusal the
// item stays and the player gets a floating text and a vibration.
void StorageController::RemoveOnClick(std::int32_t id) {
    GameplayController* board = gameplayController.get();
    if (!board || id < 0 || id >= static_cast<std::int32_t>(board->additionalStorage.size())) return;
    // Copied by value, as the removal may change the cell while the analytics below still need the
    // item's ids.
    const GridSlotData stored = board->additionalStorage[static_cast<std::size_t>(id)];
    StorageItemView* view = id < static_cast<std::int32_t>(storageItemViews.size())
                                ? storageItemViews[static_cast<std::size_t>(id)].get()
                                : nullptr;
    if (board->TryRemoveItemFromAddtionalStorage(stored)) {
        if (view) Ext::Hide(view->mainCanvasGroup.get());
        if (analyticsConfig && analyticsConfig->Data().item_to_storage)
            DTDSendAnalytics::SendAnalytics(EventTable::item_to_storage,
                                            {{"move_in", true},
                                             {"item_id", std::to_string(stored.Entity.TreeID) + ":" +
                                                             std::to_string(stored.Entity.NodeID)}});
        Exit();
        return;
    }
    ShowFloatingText(Translate(BOARD_FULL_KEY),
                     view ? view->transform()->position() : transform()->position());
    if (const VibrationsProxy* haptics = vibrationsProxy.get())
        if (const VibrationsConfig* config = vibrationsConfig.get())
            haptics->TapticVibrate(config->OnBoardFullVibrationType());
}

void StorageController::OnStorageItemInfoClicked(Vector2i itemDefinition) {
    if (const IItemTreePopup* tree = treeViewPopupProxy.get())
        tree->ShowItemTree(itemDefinition, TreeViewPopupType::BelowShop);
}

// Reports false when a video is requested and again when a slot is unlocked by videos, true when a
// press finds no ad on offer.
void StorageController::SendAdEvent(bool failed) const {
    DTDSendAnalytics::SendAnalytics(
        EventTable::ad,
        {{"ad_type", std::string("rewarded")}, {"ad_source", std::string(kAdSource)}, {"ad_fail", failed}});
}

void StorageController::OnUnlockSlotButtonClicked() {
    const AdsProxy* ads = adsProxy.get();
    if (ads && RewardedAdOffered()) {
        // Clearing the listeners first keeps a second press before the reward from counting one
        // video twice. The listener is added before the request so that a quick reward is not
        // missed.
        ads->RemoveAllOnRewardedVideoAdRewardedListeners();
        ads->AddOnRewardedVideoAdRewardedListener(this, &StorageController::OnUnlockStorageAdSuccessful);
        ads->RequestRewardedAd(adSpotData);
        SendAdEvent(false);
        return;
    }
    SendAdEvent(true);
    ShowFloatingText(adNotAvailableText,
                     getSlotButton ? getSlotButton->transform()->position() : transform()->position());
}

// Unsubscribes before counting, so this listener answers a single reward; the next press adds it
// again.
void StorageController::OnUnlockStorageAdSuccessful() {
    if (const AdsProxy* ads = adsProxy.get())
        ads->RemoveOnRewardedVideoAdRewardedListener(this, &StorageController::OnUnlockStorageAdSuccessful);
    RequestStorageExtension();
}

// Counts one watched video towards the next slot. With 2 slots unlocked the cost is 2: the first
// video sets the label to "1/2" and unlocks nothing, the second makes the counter equal the cost,
// adds the slot and resets the counter to 0.
void StorageController::RequestStorageExtension() {
    // Read before the slot is added, so the price lookup and the analytics both refer to the slot
    // being bought.
    const std::int32_t slot = UnlockedSlots();
    const auto cost = slotsAdsCost.find(slot);
    if (cost != slotsAdsCost.end()) adsRequiredToWatchToExtendStorage = cost->second;
    ++adsWatchedCounter;
    if (engine::Text* label = removeForAdButtonText.get())
        label->setText(std::to_string(adsWatchedCounter) + "/" +
                       std::to_string(cost != slotsAdsCost.end() ? cost->second : 0));
    if (adsRequiredToWatchToExtendStorage == adsWatchedCounter) {
        if (const AdsProxy* ads = adsProxy.get())
            ads->RemoveOnRewardedVideoAdRewardedListener(this, &StorageController::RequestStorageExtension);
        if (GameplayController* board = gameplayController.get()) board->AddAdditionalSlotToStorage();
        adsWatchedCounter = 0;
        if (AnalyticsProxy* analytics = analyticsProxy.get())
            analytics->LogEventTree(
                analytics->CreateNewTree(EventType::gameplay_buy_backpack_slot,
                                         {{"slot_id", SlotName(slot)},
                                          {"currency_type", "ad"},
                                          {"quantity", std::to_string(adsRequiredToWatchToExtendStorage)}}),
                true);
        if (analyticsConfig && analyticsConfig->Data().storage_place_unlocked)
            DTDSendAnalytics::SendAnalytics(EventTable::storage_place_unlocked,
                                            {{"slot_id", SlotName(slot)}, {"price", std::string("rv")}});
        SendAdEvent(false);
        SetStorageUp();
    }
    // Requested after each video, not just the unlocking one, because the record carries the
    // counter and partial progress would otherwise wait for another save.
    if (SaveLoadProxy* save = saveLoadProxy.get()) save->RequestCloudSave();
}

// Buys the next slot for gems. Too few gems lead to the shop and close this popup; otherwise
// payment comes first and the slot is added after it has gone through.
void StorageController::RequestStorageExtensionForDiamonds() {
    if (!EconomyController::HasEnoughCurrency(CurrencyType::Gems, slotCostInDiamonds)) {
        if (IAPShopProxy* shop = iapShopProxy.get()) shop->OpenShopSection(1);
        HidePopup();
        return;
    }
    // The subtraction can still refuse after the check above. Returning here ensures no slot is
    // given without payment.
    if (!EconomyController::SubtractCurrency(CurrencyType::Gems, slotCostInDiamonds, "buy_backpack_slot",
                                             false)) {
        engine::Debug::LogError(
            "Can't subtract currrency even if player have enough of it. Check storage controller", this);
        return;
    }
    // Taken before AddAdditionalSlotToStorage, so the events name the slot being bought: with 3
    // unlocked, the id is "3".
    const std::int32_t slot = UnlockedSlots();
    if (getSlotButton) buyForGemsClicked_.Release();
    const std::string& gems = EconomyController::AnalyticsName(CurrencyType::Gems);
    if (AnalyticsProxy* analytics = analyticsProxy.get()) {
        auto tree = analytics->CreateNewTree(EventType::gameplay_buy_backpack_slot,
                                             {{"slot_id", SlotName(slot)},
                                              {"currency_type", "hard_currency"},
                                              {"quantity", std::to_string(slotCostInDiamonds)}});
        // The gem spend hangs as a child under the purchase event, so it has to be attached before
        // the tree is logged.
        analytics->AddChildNode(
            tree, EventType::economy_item,
            {{AnalyticsStrings::economy_item_name, gems},
             {AnalyticsStrings::economy_item_source, "gameplay_buy_backpack_slot"},
             {AnalyticsStrings::economy_item_type, EconomyController::AnalyticsType(CurrencyType::Gems)},
             {AnalyticsStrings::economy_item_vector, "out"}});
        analytics->LogEventTree(tree, true);
    }
    if (const DTDAnalyticsConfig* config = analyticsConfig.get()) {
        const DTDData switches = config->Data();
        if (switches.storage_place_unlocked)
            DTDSendAnalytics::SendAnalytics(
                EventTable::storage_place_unlocked,
                {{"slot_id", SlotName(slot)}, {"price", "gem:" + std::to_string(slotCostInDiamonds)}});
        if (switches.virtualCurrencyPayment && slotCostInDiamonds > 0)
            engine::DTDAnalytics::VirtualCurrencyPayment(kPurchase, kPurchase, 1,
                                                         {{gems, slotCostInDiamonds}});
        if (switches.currency_spent)
            DTDSendAnalytics::SendAnalytics(EventTable::currency_spent,
                                            {{"currency_name", std::string("gem")},
                                             {"amount", slotCostInDiamonds},
                                             {"source", std::string(kPurchase)}});
    }
    if (GameplayController* board = gameplayController.get()) board->AddAdditionalSlotToStorage();
    // Rebuilds the list from the enlarged storage and subscribes the gem handler again if another
    // slot is for sale.
    SetStorageUp();
}

// Reacts to an ad becoming available; a false leaves the current sprite in place until
// SetStorageUp next chooses one.
void StorageController::OnAdAvailabilityChanged(bool isAvailable) {
    if (!isAvailable) return;
    if (engine::Image* icon = removeForAdImage.get()) icon->setSprite(removeForAdSpriteActive);
}

void StorageController::OnLanguageChanged(std::string /*newLanguage*/) {
    adNotAvailableText = Translate(AD_NOT_AVAILABLE_KEY);
}

void StorageController::SetState(ButtonState state) {
    const bool ad = state == ButtonState::Ad;
    Ext::SetVisibility(forAdsState.get(), ad);
    Ext::SetVisibility(forHardCurrencyState.get(), !ad);
    buttonState_ = state;
}

// Starts the animated close. The back command is dropped at once, and HidePopup follows when
// popupOff reports its end.
void StorageController::Exit() {
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
    // Stops a running opening or an earlier closing first, so that a quick second exit leaves one
    // closing routine and no opening one working against it.
    for (AnimationRoutinePtr* running : {&opening_, &closing_}) {
        if (*running) (*running)->Stop();
        running->reset();
    }
    if (const AnimationProxy* animations = animationProxy.get()) closing_ = animations->Play(popupOff);
    onClose.Invoke();
    // Nothing plays the close: it ends at once.
    if (!closing_) HidePopup();
}

// Hides without animation. It is reached directly from Start, the tutorial and the gem shop path,
// so it repeats the clean-up that Exit does, including the removal of the back command.
void StorageController::HidePopup() {
    // Closed at once: neither animation goes on over the hidden popup.
    for (AnimationRoutinePtr* running : {&opening_, &closing_}) {
        if (*running) (*running)->Stop();
        running->reset();
    }
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
    if (storagePopup) storagePopup->SetActive(false);
    onClose.Invoke();
}

void StorageController::OnGoBackInputReceived() {
    Exit();
}

// Asks the proxy if one is set, otherwise the static controller. An unknown key is returned
// itself, so the player sees the key rather than an empty text.
std::string StorageController::Translate(const std::string& key) const {
    std::string text;
    const bool found = localizationProxy ? localizationProxy->TryGetTranslation(key, text)
                                         : LocalizationController::TryGetTranslation(key, text);
    return found ? text : key;
}

void StorageController::ShowFloatingText(const std::string& text, engine::Vector3 position) const {
    if (const FloatingTextProxy* texts = floatingTextProxy.get()) texts->ShowText(text, position);
}

// ---- Save module ----

void StorageController::CaptureCloudState(std::string& buffer) {
    // The live counter is copied into the record just before writing, and the JSON is appended to
    // whatever the buffer already holds.
    persistentData.adsWatchedCounter = adsWatchedCounter;
    buffer += engine::json::ToJson(persistentData);
}

namespace {

// Gives the reason a record must not be used, or nothing when it is fine. The shape is checked
// before the value, so the counter is judged only in a record that passed; a counter of -1 is
// refused.
std::optional<std::string> StorageRefusal(
    const engine::json::ReadResult<StorageController::PersistentData>& read) {
    if (auto why = SaveRecordCheck::Shape(read.report)) return why;
    return SaveRecordCheck::NotNegative("adsWatchedCounter", read.value.adsWatchedCounter);
}

}  // namespace

// Judges a record without applying it, by the same rule RecreateCloudState uses. A blank record is
// accepted, since loading one changes nothing.
std::optional<std::string> StorageController::RefuseCloudRecord(std::string_view data) {
    if (SaveRecordCheck::Blank(data)) return std::nullopt;
    return StorageRefusal(engine::json::FromJson<PersistentData>(data));
}

// Loads the ad counter. Missing or whitespace-only data returns early, and a refused record is
// logged; in both cases the current counter stays.
void StorageController::RecreateCloudState(std::optional<std::string_view> data) {
    if (!data || data->find_first_not_of(" \t\r\n") == std::string_view::npos) return;
    auto result = engine::json::FromJson<PersistentData>(*data);
    if (auto why = StorageRefusal(result)) {
        SaveRecordCheck::LogRefusal("[Storage]", "storage", result.ok(),
                                    "the ad counter stays " + std::to_string(adsWatchedCounter), *why);
        return;
    }
    // Reached after the checks, so the record and the live counter are replaced together or not at
    // all.
    persistentData = std::move(result.value);
    adsWatchedCounter = persistentData.adsWatchedCounter;
}

// Having no saved state resets nothing: the counter keeps the value it has.
void StorageController::RecreateDefaultStateCloud() {}

// ---- Tutorial ----

void StorageController::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    procedures["HidePopup"] = [this] { HidePopup(); };
}

// Lets the tutorial listen for the popup opening. Each registration stores the listener's address
// with its event token, since the address is what deregistration has to go by.
void StorageController::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnOpenPopup"] = [this](const Listener& listener) {
        // The lambda holds its own copy of the listener and tests both the pointer and the
        // function before calling.
        tutorialListeners_.emplace_back(listener.get(), onOpenPopup.Add([listener] {
            if (listener && *listener) (*listener)();
        }));
    };
}

// Searches from the newest entry and removes one per call. If the same listener was registered
// twice, the first call drops the later registration and the second call the earlier one.
void StorageController::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) {
    table["OnOpenPopup"] = [this](const Listener& listener) {
        for (auto it = tutorialListeners_.rbegin(); it != tutorialListeners_.rend(); ++it)
            if (it->first == listener.get()) {
                onOpenPopup.Remove(it->second);
                // A reverse iterator's base() points one past its element, so stepping on first
                // gives the forward iterator that erase needs. Returning at once avoids using the
                // iterators it invalidates.
                tutorialListeners_.erase(std::next(it).base());
                return;
            }
    };
}

}  // namespace tolvanne
