// The storage popup over the board model's storage: slot states, the unlock button's ad and gem
// faces, unlocking for rewarded ads and for gems, taking items out, the back key, the tutorial
// hooks and the ad counter's record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardModelFixture.h"
#include "board/panels/StorageController.h"
#include "board/panels/StorageItemView.h"
#include "board/panels/StoragePool.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/haptics/HapticsVibration.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsConfig.h"
#include "framework/ads/AdsController.h"
#include "framework/ads/AdsProxy.h"
#include "framework/ads/FakeAdsProvider.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsController.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/services/LocalizationController.h"
#include "framework/ui/CustomButton.h"
#include "framework/utilities/extensions/Ext.h"
#include "meta/MetaMapController.h"
#include "shell/feedback/TreeViewPopupProxy.h"
#include "shop/IAPShopProxy.h"
#include "support/FadeAnimation.h"

namespace boardtest {
namespace {

using tolvanne::AdsController;
using tolvanne::CustomButton;
using tolvanne::Ext;
using tolvanne::StorageController;
using tolvanne::StorageItemView;
using State = tolvanne::StorageItemView::State;
using tolvanne::adstest::FakeAdsProvider;

// The ads settings and the popup's spot data both use this name; the minimum of quests and the cap
// apply to the storage because the two match.
constexpr const char* kSpot = "storageSlot";

// Makes an object with a RectTransform, placed at the root when no parent is given. The popup's
// parts are built from these, since UI components here are laid out by that transform.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->AddComponent<engine::RectTransform>();
    return go;
}

// Describes one pooled slot as a function that builds it. The view does not look up its parts, so
// each reference it uses is set here; a part left out would stay null in the view.
engine::Template SlotTemplate() {
    return {"Slot", [](engine::GameObject& root) {
                root.AddComponent<engine::RectTransform>();
                auto* view = root.AddComponent<StorageItemView>();
                view->mainCanvasGroup = root.AddComponent<engine::CanvasGroup>();
                view->rectTransform = engine::RectTransform::From(root.transform());
                auto* picture = Node("Picture", &root);
                view->imageOfItem = picture->AddComponent<engine::Image>();
                view->imageOfItemCanvasGroup = picture->AddComponent<engine::CanvasGroup>();
                view->BlockedStateFrameCanvasGroup =
                    Node("Locked", &root)->AddComponent<engine::CanvasGroup>();
                // The item and info buttons share one group, so the view can turn both on or off
                // with a single switch when a slot fills or empties.
                auto* buttons = Node("Buttons", &root);
                view->customButtonCanvasGroup = buttons->AddComponent<engine::CanvasGroup>();
                view->buttonOnItem = Node("Item", buttons)->AddComponent<CustomButton>();
                view->infoButton = Node("Info", buttons)->AddComponent<CustomButton>();
            }};
}

// A board whose storage has 6 slots (1 free at the start), a wallet of 25 gems, the ads layer over
// a fake provider with a storage placement (minimum 2 quests, cap 5) and 5 completed quests, the
// back-command stack, and the storage popup with its pool, buttons and faces.
class StorageTest : public BoardModelFixture {
protected:
    // Sets up the class-wide state first, then the services, then the popup that points at them.
    // The popup's references are filled in while its object is inactive, and the counters and
    // watches are cleared last, so a test starts from a quiet, closed popup.
    StorageTest() {
        // The ads layer keeps shared state between tests, so it is reset before the new factory is
        // installed; the other way round, the reset could undo the installation.
        AdsController::ResetSharedState();
        AdsController::providerFactory = [this] {
            auto made = std::make_shared<FakeAdsProvider>();
            // The test keeps a plain pointer for driving the fake, while ownership goes with the
            // returned shared pointer. The pointer is valid only as long as the ads layer holds on
            // to its provider.
            providers.push_back(made.get());
            return made;
        };
        adsConfig = e.CreateAsset<tolvanne::AdsConfig>("AdsConfig");
        tolvanne::AdsData ads;
        ads.rewardedAdSpotSettings = {{kSpot, true, 2, 5}};
        ads.RV_GLOBAL_CAP = 10;
        ads.RV_RESET_TIME_IN_SECONDS = 3600;
        adsConfig->configData = adsConfig->configDataDefault = ads;
        adsConfig->initialized = true;
        adsConfig->OnEnable();
        // Five completed quests are above the spot's minimum of 2, so a video counts as offered
        // unless a test lowers the number or takes the video away.
        tolvanne::MetaMapController::SetTotalCompletedQuests(5);
        tolvanne::IAPShopProxy::ClearForTesting();
        tolvanne::TreeViewPopupProxy::ClearForTesting();
        tolvanne::FloatingTextProxy::ClearForTesting();
        tolvanne::AnimationController::runningAnimations().clear();
        // These reports depend on switches in the analytics settings, so they are turned on here;
        // the tests below count them and would otherwise see none.
        analyticsConfig->configData.ads = true;
        analyticsConfig->configData.storage_opened = true;
        analyticsConfig->configData.item_to_storage = true;
        analyticsConfig->configData.storage_place_unlocked = true;
        analyticsConfig->configData.virtualCurrencyPayment = true;
        analyticsConfig->configData.currency_spent = true;
        analytics = std::make_unique<AnalyticsWatch>(e, analyticsConfig);

        e.BeginLifecycleBatch();
        auto* services = engine::GameObject::Create("Services");
        // The services stay inactive while components are added and connected, and are switched on
        // together further down, so that no service becomes active half wired.
        services->SetActive(false);
        auto* adsController = services->AddComponent<AdsController>();
        adsController->config = adsConfig;
        // The quest count is read through a function on each request, which is why a test can
        // change the total in the middle of a run and see the ad face follow.
        adsController->metaMapProxy = [] {
            return tolvanne::MetaMapController::GetTotalQuestCompletedCount();
        };
        adsProxy = services->AddComponent<tolvanne::AdsProxy>();
        services->AddComponent<tolvanne::AnimationController>();
        animations = services->AddComponent<tolvanne::AnimationProxy>();
        services->AddComponent<tolvanne::CommandBufferController>();
        commands = services->AddComponent<tolvanne::CommandBufferControllerProxy>();
        engine::Haptics::ClearCalls();
        auto* haptics = services->AddComponent<tolvanne::VibrationsController>();
        haptics->vibration = services->AddComponent<engine::HapticsVibration>();
        vibrations = services->AddComponent<tolvanne::VibrationsProxy>();
        vibrationsConfig = e.CreateAsset<tolvanne::VibrationsConfig>("Vibrations");
        services->SetActive(true);

        auto* go = engine::GameObject::Create("StorageController");
        go->SetActive(false);
        storage = go->AddComponent<StorageController>();
        popup = Node("Popup");
        auto* window = Node("Window", popup);
        windowGroup = window->AddComponent<engine::CanvasGroup>();
        auto* content = Node("Slots", window);
        auto* pool = content->AddComponent<tolvanne::StoragePool>();
        pool->itemTemplate = SlotTemplate();
        pool->poolParent = content->transform();
        // Six matches the number of slots in the board's storage, so the pool can supply the whole
        // popup.
        pool->setInitialPoolSize(6);
        openButton = Node("Open")->AddComponent<CustomButton>();
        exitButton = Node("Exit", window)->AddComponent<CustomButton>();
        auto* unlock = Node("Unlock", window);
        unlockButton = unlock->AddComponent<CustomButton>();
        // The ad face and the gem face hang under the same button with a canvas group each, so the
        // popup switches faces by showing one group and hiding the other.
        auto* adFace = Node("AdFace", unlock);
        storage->forAdsState = adFace->AddComponent<engine::CanvasGroup>();
        storage->removeForAdImage = Node("AdIcon", adFace)->AddComponent<engine::Image>();
        storage->removeForAdButtonText = Node("Progress", adFace)->AddComponent<engine::Text>();
        auto* gemFace = Node("GemFace", unlock);
        storage->forHardCurrencyState = gemFace->AddComponent<engine::CanvasGroup>();
        storage->removeForHardCurrencyText = Node("Price", gemFace)->AddComponent<engine::Text>();
        // The two sprites are empty, but they are separate objects, and the tests tell the active
        // icon from the inactive one by comparing the pointers.
        storage->removeForAdSpriteActive = std::make_shared<engine::Sprite>();
        storage->removeForAdSpriteInactive = std::make_shared<engine::Sprite>();
        storage->analyticsConfig = analyticsConfig;
        storage->storageOpenButton = openButton;
        storage->exitButton = exitButton;
        storage->getSlotButton = unlockButton;
        storage->gameplayController = board;
        storage->storagePopup = popup;
        storage->parentContentList = content->transform();
        storage->storagePool = pool;
        storage->adsProxy = adsProxy;
        storage->analyticsProxy = go->AddComponent<tolvanne::AnalyticsProxy>();
        storage->treeViewPopupProxy = go->AddComponent<tolvanne::TreeViewPopupProxy>();
        storage->iapShopProxy = go->AddComponent<tolvanne::IAPShopProxy>();
        storage->floatingTextProxy = go->AddComponent<tolvanne::FloatingTextProxy>();
        storage->animationProxy = animations;
        auto* save = go->AddComponent<tolvanne::SaveLoadProxy>();
        save->saveClientIDCloud = 191;
        storage->saveLoadProxy = save;
        storage->commandBufferControllerProxy = commands;
        storage->vibrationsConfig = vibrationsConfig;
        storage->vibrationsProxy = vibrations;
        storage->adSpotData = {0, kSpot};
        // Both animations work on the window's canvas group, so they can be made only after that
        // group has been created above.
        storage->popupOn = Fade(true);
        storage->popupOff = Fade(false);
        go->SetActive(true);
        e.EndLifecycleBatch();
        AdsController::ResetRewardedCaps();
        // Lets the newly activated objects go through a first frame before the listeners below are
        // attached, so what happens during start-up is not counted.
        Frames(1);
        // A muted vibration service would play nothing, and the full-board test expects to find
        // the failure pattern among the recorded calls.
        vibrations->SetMuted(false);
        storage->onClose.Add([this] { ++closes; });
        storage->onOpen.Add([this] { ++opens; });
        ClearSaveRequests();
        analytics->Clear();
    }
    // Puts back the state that lives in classes and not in this fixture, such as quest totals,
    // popup requests, running animations and haptic calls, so that the next test does not inherit
    // it.
    ~StorageTest() override {
        tolvanne::MetaMapController::SetTotalCompletedQuests(0);
        tolvanne::IAPShopProxy::ClearForTesting();
        tolvanne::TreeViewPopupProxy::ClearForTesting();
        tolvanne::FloatingTextProxy::ClearForTesting();
        tolvanne::AnimationController::runningAnimations().clear();
        AdsController::ResetSharedState();
        engine::Haptics::ClearCalls();
    }

    // Showing runs the window's alpha from 0 to 1, and hiding runs it from 1 back to 0.
    tolvanne::AnimationData Fade(bool show) const {
        return testsupport::FadeAnimation(windowGroup, show ? 0.0f : 1.0f, show ? 1.0f : 0.0f, 0.5f);
    }

    // The first provider made is the one the ads layer of this fixture works with. The list must
    // not be empty, so this is for use after the constructor has set up the services.
    FakeAdsProvider& provider() { return *providers.front(); }

    // Puts items of trees 5, 6, ... into the storage (one free place each) and leaves `free` places.
    void Fill(std::int32_t stored, std::int32_t free) {
        // Items go the way a player's would: a place is opened, the item is put on the board at
        // (i, 0) and then moved to storage. Fill(2, 1) therefore stores 5:0 and 6:0 and ends with
        // three unlocked places, two taken and one free.
        for (std::int32_t i = 0; i < stored; ++i) {
            board->AddAdditionalSlotToStorage();
            Put(5 + i, 0, i, 0);
            ASSERT_TRUE(board->TryPutItemInAddtionalStorage(At(i, 0)));
        }
        // The capacity counts free places and not unlocked ones, so it is set directly once the
        // items are in. Saves requested while filling are dropped so that a test sees its own.
        board->additionalStorageAvailableCapacity = free;
        ClearSaveRequests();
    }

    std::vector<State> States() const {
        std::vector<State> out;
        for (const auto& view : storage->storageItemViews) out.push_back(view->state());
        return out;
    }
    StorageItemView* View(std::size_t slot) const { return storage->storageItemViews.at(slot).get(); }
    // The unlock button as the player sees it: shown or not, and the face's text.
    std::string Face() const {
        // A hidden button is reported before its face is looked at, because the texts keep
        // whatever they last showed. Otherwise the button state decides which of the two texts the
        // player would be reading.
        if (!unlockButton->gameObject()->activeSelf()) return "hidden";
        if (storage->buttonState() == StorageController::ButtonState::Ad)
            return "ad " + storage->removeForAdButtonText->text();
        return "gems " + storage->removeForHardCurrencyText->text();
    }
    bool OnBackStack() const {
        for (const auto& name : tolvanne::CommandBufferController::Instance()->CommandNames())
            if (name == "StorageController") return true;
        return false;
    }
    std::vector<std::string> BackStack() const {
        return tolvanne::CommandBufferController::Instance()->CommandNames();
    }
    static std::int64_t Gems() {
        return tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Gems);
    }
    static void SetGems(std::int64_t amount) {
        tolvanne::EconomyController::SetCurrency(tolvanne::CurrencyType::Gems, amount, "test", false, false);
    }
    static std::string Text(const Parameters& parameters, const std::string& key) {
        for (const auto& [k, v] : parameters)
            if (k == key) {
                if (const auto* s = std::get_if<std::string>(&v)) return *s;
                if (const auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
                if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
            }
        return "<none>";
    }
    // The custom events of one name, each as its parameters' texts "k=v k=v".
    std::vector<std::string> Events(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& r : analytics->Of("event")) {
            if (r.name != name) continue;
            std::string line;
            // The parameters are joined in the order in which they were reported, so the expected
            // texts in the tests depend on that order as well as on the values.
            for (const auto& [k, v] : r.parameters)
                line += (line.empty() ? "" : " ") + k + "=" + Text(r.parameters, k);
            out.push_back(line);
        }
        return out;
    }
    // The tap makes the popup ask for a video and attach its payout handler; the second call then
    // plays the provider's part and pays out. Without the tap, the payout would find no handler of
    // the storage.
    void WatchAd() {
        unlockButton->onClick.Invoke();
        provider().rewarded.Invoke();
    }

    // Plain pointers to providers owned elsewhere, in the order in which the factory made them.
    std::vector<FakeAdsProvider*> providers;
    tolvanne::AdsConfig* adsConfig = nullptr;
    std::unique_ptr<AnalyticsWatch> analytics;
    tolvanne::AdsProxy* adsProxy = nullptr;
    tolvanne::AnimationProxy* animations = nullptr;
    tolvanne::CommandBufferControllerProxy* commands = nullptr;
    tolvanne::VibrationsProxy* vibrations = nullptr;
    tolvanne::VibrationsConfig* vibrationsConfig = nullptr;
    StorageController* storage = nullptr;
    engine::GameObject* popup = nullptr;
    engine::CanvasGroup* windowGroup = nullptr;
    CustomButton* openButton = nullptr;
    CustomButton* exitButton = nullptr;
    CustomButton* unlockButton = nullptr;
    // Raised by the popup's own events. Tests that count closings set the second one back to 0
    // just before the step they look at.
    int opens = 0;
    int closes = 0;
};

TEST_F(StorageTest, SlotStatesFollowTheStoredItemsAndTheUnlockedPlaces) {
    EXPECT_FALSE(storage->IsOpen());
    Fill(2, 1);
    openButton->onClick.Invoke();
    ASSERT_TRUE(storage->IsOpen());
    // Two stored items and one free place make slots 0 to 2 unlocked. Slot 3 is not unlocked yet,
    // but is drawn as an empty one because it carries the unlock button; slots 4 and 5 stay
    // locked.
    EXPECT_EQ(States(), (std::vector<State>{State::FullUnlocked, State::FullUnlocked, State::EmptyUnlocked,
                                            State::EmptyUnlocked, State::Locked, State::Locked}));
    EXPECT_EQ(View(0)->treeID, 5);
    EXPECT_EQ(View(1)->treeID, 6);
    for (std::size_t i = 0; i < 6; ++i) {
        // The picture and the buttons belong to the two filled slots, and the lock frame to slots
        // 4 and 5. Slots 2 and 3 show neither.
        const bool full = i < 2;
        SCOPED_TRACE(i);
        EXPECT_EQ(View(i)->id, static_cast<std::int32_t>(i));
        EXPECT_EQ(View(i)->transform()->GetSiblingIndex(), static_cast<int>(i));
        EXPECT_TRUE(Ext::IsVisible(View(i)->mainCanvasGroup.get()));
        EXPECT_EQ(Ext::IsVisible(View(i)->imageOfItemCanvasGroup.get()), full);
        EXPECT_EQ(Ext::IsEnable(View(i)->customButtonCanvasGroup.get()), full);
        EXPECT_EQ(Ext::IsVisible(View(i)->BlockedStateFrameCanvasGroup.get()), i >= 4);
    }
    // The next slot holds the unlock button, here a gem slot at the gem price.
    EXPECT_EQ(unlockButton->transform()->parent(), View(3)->transform());
    EXPECT_EQ(Face(), "gems 10");
    EXPECT_FALSE(Ext::IsVisible(storage->forAdsState.get()));
    EXPECT_TRUE(Ext::IsVisible(storage->forHardCurrencyState.get()));
    EXPECT_EQ(Events("storage_opened").size(), 1u);
    EXPECT_EQ(opens, 1);
}

TEST_F(StorageTest, ACloudRecordWithoutFreePlacesLeavesTheStartingOnes) {
    std::string local;
    // Taken before anything changes, so that each case can first restore a good local board and
    // then meet its faulty cloud record.
    board->CaptureLocalState(local);
    // The slots a new player's storage shows.
    openButton->onClick.Invoke();
    const std::vector<State> starting = States();
    exitButton->onClick.Invoke();
    // Gives the closing animation time to finish, so that the next opening does not start on a
    // popup that is still on its way out.
    Frames(40);
    struct Case {
        const char* what;
        std::string cloud;
        const char* warning;
    };
    for (const Case& c :
         {Case{"unreadable", "{\"version\":2,\"gridSlotDatas\":[", "The cloud board record does not read"},
          Case{"without the count", R"({"version":2,"blockedAreas":[],"gridSlotDatas":[],"lastSave":1})",
               "holds no free storage places"},
          // A field of the wrong type refuses the whole record: the cells come from the local one.
          Case{"with a text for the count",
               R"({"version":2,"additionalStorageAvailableCapacity":"x","gridSlotDatas":[],"lastSave":1})",
               "The cloud board record does not read (the field additionalStorageAvailableCapacity has the "
               "wrong type)"}}) {
        SCOPED_TRACE(c.what);
        // The value 4 differs from the starting 1, so reading 1 afterwards shows that the number
        // was put back and is not merely left over.
        board->additionalStorageAvailableCapacity = 4;
        board->RecreateLocalState(local);
        // The local record is read first and the cloud record second. The three faulty cloud
        // records are a text cut off in the middle, one that reads but lacks the count, and one
        // whose count is a string; all of them end at the same starting number.
        board->RecreateCloudState(c.cloud);
        EXPECT_EQ(board->additionalStorageAvailableCapacity, 1);  // the settings' starting number
        EXPECT_TRUE(log.contains(c.warning));
        EXPECT_TRUE(log.contains("the storage keeps the starting 1 free places"));
        // The closing part of the warning is the same in each case, so the log is emptied to keep
        // one case's text from satisfying the next.
        log.clear();
        openButton->onClick.Invoke();
        EXPECT_EQ(States(), starting);
        exitButton->onClick.Invoke();
        Frames(40);
    }
}

TEST_F(StorageTest, TheUnlockButtonsFaceFollowsTheNextSlot) {
    struct Case {
        std::int32_t unlocked;
        std::int32_t counter;
        const char* face;
    };
    // With nothing stored, the free places equal the unlocked ones. One unlocked place asks for
    // one ad, two ask for two, shown as 2x before the first and 1/2 after it. From three on the
    // price is 10 gems, and with all six unlocked there is nothing left to sell.
    for (const Case& c : {Case{1, 0, "ad 1x"}, Case{2, 0, "ad 2x"}, Case{2, 1, "ad 1/2"},
                          Case{3, 0, "gems 10"}, Case{5, 0, "gems 10"}, Case{6, 0, "hidden"}}) {
        SCOPED_TRACE(c.face);
        board->additionalStorageAvailableCapacity = c.unlocked;
        storage->adsWatchedCounter = c.counter;
        // The popup is not closed between cases, so from the second turn on this call refreshes an
        // open popup.
        storage->SetStorageUp();
        EXPECT_EQ(Face(), c.face);
        EXPECT_EQ(States().size(), 6u);
    }
    // Refreshing an open popup pushed one back command only.
    EXPECT_EQ(BackStack(), std::vector<std::string>{"StorageController"});
    // A refresh counts as an opening for analytics, which gives one report per case, although the
    // back stack holds a single command.
    EXPECT_EQ(Events("storage_opened").size(), 6u);
}

TEST_F(StorageTest, TheAdIconIsGreyUntilAVideoIsOffered) {
    provider().rewardedAvailable = false;
    storage->SetStorageUp();
    EXPECT_EQ(storage->removeForAdImage->sprite(), storage->removeForAdSpriteInactive);
    // The icon changes on the availability event alone, with no new call to SetStorageUp, so the
    // open popup must be listening to the provider.
    provider().availability.Invoke(true);
    EXPECT_EQ(storage->removeForAdImage->sprite(), storage->removeForAdSpriteActive);

    // Too few quests count as no video, also once a video is there.
    provider().rewardedAvailable = true;
    // The number of quests has to be above the minimum of 2: exactly 2 still leaves the icon grey,
    // and 3 turns it active.
    tolvanne::MetaMapController::SetTotalCompletedQuests(2);
    storage->SetStorageUp();
    EXPECT_EQ(storage->removeForAdImage->sprite(), storage->removeForAdSpriteInactive);
    tolvanne::MetaMapController::SetTotalCompletedQuests(3);
    storage->SetStorageUp();
    EXPECT_EQ(storage->removeForAdImage->sprite(), storage->removeForAdSpriteActive);
}

TEST_F(StorageTest, TwoRewardedAdsUnlockTheThirdSlot) {
    board->additionalStorageAvailableCapacity = 2;
    storage->SetStorageUp();
    ASSERT_EQ(Face(), "ad 2x");
    // The first of the two videos only moves the counter to 1. The number of slots stays at 2, yet
    // a cloud save is requested, because the counter itself is part of the saved state.
    WatchAd();
    EXPECT_EQ(provider().rewardedRequests, std::vector<std::string>{kSpot});
    EXPECT_EQ(storage->adsWatchedCounter, 1);
    EXPECT_EQ(Face(), "ad 1/2");
    EXPECT_EQ(storage->UnlockedSlots(), 2);
    EXPECT_TRUE(CloudSaveRequested());
    ClearSaveRequests();

    WatchAd();
    EXPECT_EQ(storage->UnlockedSlots(), 3);
    // The counter goes back to 0 when the slot is unlocked, so the ads already spent are not
    // counted towards a later slot.
    EXPECT_EQ(storage->adsWatchedCounter, 0);
    EXPECT_TRUE(CloudSaveRequested());
    // Rebuilt: the next slot is a gem slot.
    EXPECT_EQ(Face(), "gems 10");
    EXPECT_EQ(States()[2], State::EmptyUnlocked);
    EXPECT_EQ(States()[4], State::Locked);

    // Three reports stand against two watched videos, so the number of these events must not be
    // read as the number of payouts.
    EXPECT_EQ(Events("ad"),
              (std::vector<std::string>{"ad_type=rewarded ad_source=RV_Storage ad_fail=false",
                                        "ad_type=rewarded ad_source=RV_Storage ad_fail=false",
                                        "ad_type=rewarded ad_source=RV_Storage ad_fail=false"}));
    // The slot number counts from zero, so the third slot is reported as 2. The quantity in the
    // tree report below is the number of ads paid for it, also 2.
    EXPECT_EQ(Events("storage_place_unlocked"), std::vector<std::string>{"slot_id=2 price=rv"});
    const auto trees = analytics->Of("tree");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].name, "gameplay_buy_backpack_slot");
    EXPECT_EQ(Text(trees[0].parameters, "slot_id"), "2");
    EXPECT_EQ(Text(trees[0].parameters, "currency_type"), "ad");
    EXPECT_EQ(Text(trees[0].parameters, "quantity"), "2");
}

TEST_F(StorageTest, OneAdUnlocksTheSecondSlotAndAVideoPaysOnlyOnce) {
    // The board starts with one free place, so the next slot is the second one and a single video
    // is enough for it.
    storage->SetStorageUp();
    ASSERT_EQ(Face(), "ad 1x");
    // Another offer's handler left on the payout is cleared before the storage attaches its own.
    int other = 0;
    adsProxy->AddOnRewardedVideoAdRewardedListener([&] { ++other; });
    WatchAd();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(storage->UnlockedSlots(), 2);
    EXPECT_EQ(Face(), "ad 2x");
    // A later payout meant for someone else does not count towards the next slot.
    provider().rewarded.Invoke();
    // The next slot would need two ads, so a handler still attached would have raised the counter
    // to 1 here. Staying at 0 shows that it was detached with the first payout.
    EXPECT_EQ(storage->adsWatchedCounter, 0);
}

TEST_F(StorageTest, WithoutAnOfferedVideoTheTapOnlySaysSo) {
    struct Case {
        bool video;
        std::int32_t quests;
    };
    // The two ways of having no offer: no video although there are enough quests, and a video with
    // only 2 quests, which is not above the minimum. Both must lead to the same message and the
    // same failed ad report.
    for (const Case& c : {Case{false, 5}, Case{true, 2}}) {
        provider().rewardedAvailable = c.video;
        tolvanne::MetaMapController::SetTotalCompletedQuests(c.quests);
        storage->SetStorageUp();
        unlockButton->onClick.Invoke();
    }
    EXPECT_TRUE(provider().rewardedRequests.empty());
    EXPECT_EQ(Events("ad"), (std::vector<std::string>{"ad_type=rewarded ad_source=RV_Storage ad_fail=true",
                                                      "ad_type=rewarded ad_source=RV_Storage ad_fail=true"}));
    const auto& texts = tolvanne::FloatingTextProxy::LastTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, storage->adNotAvailableText);
    std::string noVideo;
    // The expected words are looked up in the translations and not written out, so a change of
    // wording does not break the test while the key stays the same.
    ASSERT_TRUE(tolvanne::LocalizationController::TryGetTranslation("UI/FLOATING_NO_VIDEO", noVideo));
    EXPECT_EQ(storage->adNotAvailableText, noVideo);
    EXPECT_EQ(storage->UnlockedSlots(), 1);
    EXPECT_EQ(storage->adsWatchedCounter, 0);
}

TEST_F(StorageTest, GemsBuyTheSlotsAfterTheAdSlots) {
    // Three unlocked places are the point where ads end and gems begin. With 25 gems at 10 a slot,
    // the first tap leaves 15 and the second one 5.
    board->additionalStorageAvailableCapacity = 3;
    SetGems(25);
    storage->SetStorageUp();
    ASSERT_EQ(Face(), "gems 10");
    // Drops the report made by opening the popup, so that the counts below cover the purchase
    // alone.
    analytics->Clear();
    unlockButton->onClick.Invoke();
    EXPECT_EQ(Gems(), 15);
    EXPECT_EQ(storage->UnlockedSlots(), 4);
    EXPECT_TRUE(storage->IsOpen());
    EXPECT_EQ(Face(), "gems 10");
    EXPECT_EQ(Events("storage_place_unlocked"), std::vector<std::string>{"slot_id=3 price=gem:10"});
    EXPECT_EQ(Events("currency_spent"),
              std::vector<std::string>{"currency_name=gem amount=10 source=backpack_slot"});
    const engine::DTDAnalytics::Record* payment = nullptr;
    // Looks through the recent records for the payment report. The loop does not stop at a match,
    // so with several payments the last one in the list would be used.
    for (const auto& record : engine::DTDAnalytics::Snapshot().recent)
        if (record->report == "virtualCurrencyPayment") payment = record.get();
    ASSERT_NE(payment, nullptr);
    const auto& entries = payment->parameters.entries();
    // The entries are read by position, so their number is checked first and stops the test before
    // an index could go past the end.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(std::get<std::string>(entries[0].value), "backpack_slot");
    EXPECT_EQ(std::get<std::string>(entries[1].value), "backpack_slot");
    EXPECT_EQ(std::get<std::int64_t>(entries[2].value), 1);
    ASSERT_EQ(payment->resources.entries().size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(payment->resources.entries()[0].value), 10);

    const auto trees = analytics->Of("tree");
    // The child report describes the gems themselves: it names the purchase as its source and
    // gives the direction as out.
    ASSERT_EQ(trees.size(), 2u);  // the purchase and its gem child
    EXPECT_EQ(trees[0].name, "gameplay_buy_backpack_slot");
    EXPECT_EQ(Text(trees[0].parameters, "currency_type"), "hard_currency");
    EXPECT_EQ(Text(trees[0].parameters, "quantity"), "10");
    EXPECT_EQ(Text(trees[1].parameters, "economy_item_source"), "gameplay_buy_backpack_slot");
    EXPECT_EQ(Text(trees[1].parameters, "economy_item_vector"), "out");

    // One purchase per tap: the rebuilt button is attached once.
    unlockButton->onClick.Invoke();
    EXPECT_EQ(Gems(), 5);
    EXPECT_EQ(storage->UnlockedSlots(), 5);
}

TEST_F(StorageTest, TooFewGemsOpenTheShopAndCloseTheStorageAtOnce) {
    board->additionalStorageAvailableCapacity = 3;
    // One gem less than the price of 10, the closest amount that still fails.
    SetGems(9);
    storage->SetStorageUp();
    // Makes sure the back command is there to begin with, since its absence later would otherwise
    // prove nothing.
    ASSERT_TRUE(OnBackStack());
    closes = 0;
    unlockButton->onClick.Invoke();
    EXPECT_EQ(tolvanne::IAPShopProxy::LastOpenedSection(), 1);
    // No frame has run since the tap, so the popup was hidden directly and not by its animation.
    // That also explains the single closing event and the empty list of running animations, unlike
    // closing with the back key.
    EXPECT_FALSE(storage->IsOpen());
    EXPECT_FALSE(OnBackStack());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(Gems(), 9);
    EXPECT_EQ(storage->UnlockedSlots(), 3);
    EXPECT_TRUE(tolvanne::AnimationController::runningAnimations().empty());
}

TEST_F(StorageTest, TakingAnItemOutPutsItOnTheBoardAndCloses) {
    Fill(2, 1);
    storage->SetStorageUp();
    analytics->Clear();
    // The free cells are counted before the tap, so the check below does not depend on how full
    // the fixture's board is.
    const auto empty = board->GetEmptySlotCount();
    View(0)->buttonOnItem->onClick.Invoke();
    EXPECT_EQ(board->GetEmptySlotCount(), empty - 1);
    EXPECT_EQ(board->itemsInAdditionalStorage, 1);
    // The second item, of tree 6, moves up to index 0, so stored items stay packed from the front
    // and their index is not a fixed place.
    EXPECT_EQ(board->additionalStorage[0].Entity.TreeID, 6);
    EXPECT_FALSE(Ext::IsVisible(View(0)->mainCanvasGroup.get()));
    EXPECT_EQ(Events("item_to_storage"), std::vector<std::string>{"move_in=true item_id=5:0"});
    // Closing: off the back stack at once, hidden when the animation ends.
    EXPECT_FALSE(OnBackStack());
    EXPECT_TRUE(storage->IsOpen());
    Frames(1);
    EXPECT_FALSE(storage->IsOpen());
}

TEST_F(StorageTest, OnAFullBoardTheItemStaysAndThePlayerIsTold) {
    Fill(1, 0);
    // Leaves the board without a cell for the item, after the storage has been filled, because
    // storing takes the item across the board and needs room there.
    FillBoard(1, 0);
    storage->SetStorageUp();
    Frames(1);  // the slot views start
    View(0)->buttonOnItem->onClick.Invoke();
    // A refused move changes nothing: the item is still stored, and the popup stays open with its
    // back command in place, so the player can try again.
    EXPECT_EQ(board->itemsInAdditionalStorage, 1);
    EXPECT_TRUE(storage->IsOpen());
    EXPECT_TRUE(OnBackStack());
    const auto& texts = tolvanne::FloatingTextProxy::LastTexts();
    ASSERT_EQ(texts.size(), 1u);
    std::string boardFull;
    ASSERT_TRUE(tolvanne::LocalizationController::TryGetTranslation("UI/FLOATING_BOARD_FULL", boardFull));
    EXPECT_EQ(texts[0].text, boardFull);
    EXPECT_EQ(engine::Haptics::Calls(), std::vector<std::string>{"pattern failure"});
}

TEST_F(StorageTest, TheInfoButtonOpensTheItemsTree) {
    Fill(1, 0);
    storage->SetStorageUp();
    Frames(1);  // the slot views start
    View(0)->infoButton->onClick.Invoke();
    const auto& requests = tolvanne::TreeViewPopupProxy::LastRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The request carries the tree and level of the stored item, here (5, 0), and the kind of
    // popup that is to lie below the shop.
    EXPECT_EQ(requests[0].item, (tolvanne::Vector2i{5, 0}));
    EXPECT_EQ(requests[0].popupType, tolvanne::TreeViewController::PopupType::BelowShop);
}

TEST_F(StorageTest, TheBackKeyClosesWithTheAnimation) {
    openButton->onClick.Invoke();
    // Opening twice in a row must not push a second back command, or one press of the back key
    // would leave a stale one behind.
    openButton->onClick.Invoke();
    EXPECT_EQ(BackStack(), std::vector<std::string>{"StorageController"});
    closes = 0;
    tolvanne::CommandBufferController::Instance()->OnGoBackInputReceived();
    EXPECT_TRUE(BackStack().empty());
    // The closing event comes twice on this path: once when closing starts and again when the
    // animation has ended and the popup is hidden. A listener has to cope with both.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(storage->IsOpen());
    Frames(1);
    EXPECT_FALSE(storage->IsOpen());
    EXPECT_EQ(closes, 2);
    // The exit button closes the same way.
    openButton->onClick.Invoke();
    exitButton->onClick.Invoke();
    Frames(1);
    EXPECT_FALSE(storage->IsOpen());
    EXPECT_TRUE(BackStack().empty());
}

TEST_F(StorageTest, TutorialHooks) {
    tolvanne::ITutorialTrigger::Procedures on;
    tolvanne::ITutorialTrigger::Procedures off;
    storage->GetEventRegistrationProcedures(on);
    storage->GetEventDeregistrationProcedures(off);
    int heard = 0;
    const auto listener = std::make_shared<const std::function<void()>>([&] { ++heard; });
    // Looking the name up with at() throws if the popup does not offer it, where operator[] would
    // quietly add an empty entry.
    on.at("OnOpenPopup")(listener);
    storage->SetStorageUp();
    // The second call finds the popup already open and still tells the listener, so a refresh
    // counts as an opening for the tutorial too.
    storage->SetStorageUp();
    EXPECT_EQ(heard, 2);
    // The same listener pointer is handed back, which is how the popup knows whom to detach; the
    // third opening then leaves the count at 2.
    off.at("OnOpenPopup")(listener);
    storage->SetStorageUp();
    EXPECT_EQ(heard, 2);

    tolvanne::ITutorialClient::Procedures procedures;
    storage->GetTutorialProcedures(procedures);
    procedures.at("HidePopup")();
    // The tutorial's way of hiding takes effect without a frame in between, so a step that follows
    // can rely on the popup being gone.
    EXPECT_FALSE(storage->IsOpen());
    EXPECT_FALSE(OnBackStack());
}

TEST_F(StorageTest, TheAdCounterIsTheRecord) {
    storage->adsWatchedCounter = 1;
    std::string record;
    storage->CaptureCloudState(record);
    EXPECT_EQ(record, R"({"adsWatchedCounter":1})");

    // Set to another value first, so that the 1 read back can only come from the record.
    storage->adsWatchedCounter = 0;
    storage->RecreateCloudState(record);
    EXPECT_EQ(storage->adsWatchedCounter, 1);
    // Blank or unreadable texts keep the counter; a new player keeps 0.
    for (const char* text : {"", "  ", "{not json", "[1]"}) {
        // The last text, [1], is valid JSON but a list and not an object, so being readable is not
        // enough to change the counter.
        storage->RecreateCloudState(std::string(text));
        EXPECT_EQ(storage->adsWatchedCounter, 1) << text;
    }
    // Having no record is treated like an unreadable one here: the counter keeps its value, where
    // the inventory would be emptied.
    storage->RecreateCloudState(std::nullopt);
    EXPECT_EQ(storage->adsWatchedCounter, 1);
}

}  // namespace
}  // namespace boardtest
