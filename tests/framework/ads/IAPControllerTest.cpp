/*
 * Drives the in-app purchase controller against a fake store and checks what it records, raises
 * and confirms. The fixture installs the fake through the controller's provider factory, and the
 * tests then play the store by invoking the fake's events. A purchase travels from such an event
 * into the controller's records, then into captured save text, and its transaction is confirmed
 * once that text is reported as stored. The controller, the save manager and the provider factory
 * are static state, so each test begins by resetting them.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/FakeTimeProvider.h"
#include "framework/ads/IAPController.h"
#include "framework/ads/IAPProxy.h"
#include "framework/ads/IAPRestorePurchasesView.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/time/UnifiedTimeController.h"

using namespace tolvanne;

namespace {

// A purchase service that answers what the test sets and records what it was asked.
struct FakeIAPService : IIAPServiceProvider {
    // Starts false, so product initialisation is held back until a test sets it.
    bool ready = false;
    // What the store says the player owns, keyed by the catalogue's product id, not the store id.
    // TryGetPurchases answers from it.
    std::map<std::string, IAPPurchase> held;
    std::vector<std::string> purchases, confirmed;
    int restores = 0, productInits = 0, inits = 0, deinits = 0;
    // The bytes EF BF A5 are the full-width yen sign in UTF-8. The literal is split because a hex
    // escape takes in each hex digit that follows, so the digits of 160 would otherwise become
    // part of the last escape.
    std::string formattedPrice =
        "\xEF\xBF\xA5"
        "160";
    engine::Event<IAPPurchase> changed, owned;
    engine::Event<> productsOk, productsFailed, restoreOk, restoreFailed;

    bool Initialized() const override { return ready; }
    engine::Event<IAPPurchase>& onPurchaseStateChanged() override { return changed; }
    engine::Event<IAPPurchase>& onOwnedPurchaseFailed() override { return owned; }
    engine::Event<>& onProductInitializationSucceess() override { return productsOk; }
    engine::Event<>& onProductInitializationFailure() override { return productsFailed; }
    engine::Event<>& onPurchasesRestorationSucceded() override { return restoreOk; }
    engine::Event<>& onPurchasesRestorationFailed() override { return restoreFailed; }
    void Init() override { ++inits; }
    void Deinit() override { ++deinits; }
    void InitializeProducts(const std::vector<IAPProductDefinition>&) override { ++productInits; }
    void Purchase(const IAPProductDefinition& product) override { purchases.push_back(product.productID); }
    void RestorePurchases() override { ++restores; }
    // Leaves the caller's purchase untouched when the product is not held, so only the return
    // value tells the two cases apart.
    bool TryGetPurchases(const std::string& id, IAPPurchase& purchase) override {
        const auto it = held.find(id);
        if (it == held.end()) return false;
        purchase = it->second;
        return true;
    }
    IAPProductExternalData GetProductData(const std::string& id) override {
        return {id, "JPY", 160, formattedPrice, "{}"};
    }
    void ConfirmPendingPurchase(const IAPPurchase& p) override { confirmed.push_back(p.transactionID); }
};

class IAPControllerTest : public ::testing::Test {
protected:
    // Order matters here: shared state is cleared first, the factory is in place before a
    // controller exists, and the object stays inactive until its database and proxy are attached.
    // Activating it earlier could let the controller start without its catalogue.
    IAPControllerTest() {
        engine::Debug::SetEchoToStderr(false);
        listener = engine::Debug::AddListener(
            [this](const engine::LogEntry& entry) { log.push_back(entry.message); });
        IAPController::ResetSharedState();
        SaveLoadManager::ResetSharedState();
        // Ownership of the fake goes to the caller of the factory; service is only a borrowed
        // pointer for the tests. It is set when the factory runs, so a test may not use it before
        // that.
        IAPController::providerFactory = [this] {
            auto made = std::make_unique<FakeIAPService>();
            service = made.get();
            return made;
        };
        // This fixed time is what shows up as purchaseTimestamp in the expected save texts.
        e.clock().setUtcSeconds(1'700'000'000);
        UnifiedTimeController::Initialize(
            engine::GameObject::Create("Login")->AddComponent<frameworktest::FakeTimeProvider>());
        db = e.CreateAsset<IAPProductDatabase>("IAPProductDatabase");
        // One product of each relevant kind: gems can be bought repeatedly, while noads is the
        // non-consumable that a restore brings back.
        db->products = {{"gems", "store.gems", ProductType::Consumable, false},
                        {"noads", "store.noads", ProductType::NonConsumable, false},
                        {"bundle", "store.bundle", ProductType::Consumable, true}};
        auto* go = engine::GameObject::Create("IAP");
        go->SetActive(false);
        controller = go->AddComponent<IAPController>();
        controller->productDB = db;
        proxy = go->AddComponent<IAPProxy>();
        go->SetActive(true);
        restored = IAPController::onPurchaseRestored().Add(
            [this](IAPPurchase p) { restoredIds.push_back(p.productID); });
    }
    // The log listener captures this and writes to log, so it has to go before the members are
    // destroyed. The reset also drops the factory and listeners that point into this fixture.
    ~IAPControllerTest() override {
        engine::Debug::RemoveListener(listener);
        IAPController::ResetSharedState();
    }
    // Searches by substring through each message since the constructor, so a match may come from
    // an earlier step of the same test.
    bool Logged(const std::string& text) const {
        for (const auto& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Sends an empty transaction id, which gives the controller nothing to confirm or to recognise
    // a repeat by: two calls make two records.
    void Buy(const std::string& id, IAPPurchaseState state = IAPPurchaseState::Succeeded) {
        service->changed.Invoke({id, state, false, ""});
    }
    // A succeeded purchase as the store delivers it, with its transaction id.
    void Deliver(const std::string& id, const std::string& transaction) {
        service->changed.Invoke({id, IAPPurchaseState::Succeeded, false, transaction});
    }
    // The save manager's cloud save: a capture, then the stored copy.
    std::string SaveCloud() {
        // The capture has to come first, because the stored signal confirms only transactions that
        // were in the latest captured text.
        std::string text = Capture();
        SaveLoadManager::OnCloudSnapshotStored.Invoke();
        return text;
    }
    // Takes the text without reporting it as stored, so the transactions in it go on waiting for
    // confirmation.
    std::string Capture() {
        std::string text;
        controller->CaptureCloudState(text);
        return text;
    }

    // Declared first, so it is built before the other members and destroyed after them. By the
    // time the engine shuts down, log and restoredIds are already gone, which is why the
    // destructor body unhooks the log listener.
    engine::Engine e;
    FakeIAPService* service = nullptr;
    IAPProductDatabase* db = nullptr;
    IAPController* controller = nullptr;
    IAPProxy* proxy = nullptr;
    std::vector<std::string> log, restoredIds;
    engine::ListenerToken restored;
    int listener = 0;
};

TEST_F(IAPControllerTest, OnlySucceededPurchasesAreRecordedEachWithItsTime) {
    proxy->Purchase("gems");
    // An id outside the catalogue is logged and never reaches the store, so purchases holds gems
    // alone.
    proxy->Purchase("unknown");
    EXPECT_EQ(service->purchases, std::vector<std::string>{"gems"});
    EXPECT_TRUE(Logged("Product unknown is not in the catalogue"));
    Buy("gems");
    // Moves the clock on by 50 seconds, so the two gems records must carry 1700000000 and
    // 1700000050 and not share one time.
    e.clock().setUtcSeconds(1'700'000'050);
    Buy("gems");
    Buy("gems", IAPPurchaseState::Failed);
    Buy("noads", IAPPurchaseState::Pending);
    EXPECT_EQ(proxy->GetPurchaseCount("gems"), 2);
    EXPECT_EQ(proxy->GetPurchaseCount("noads"), 0);
    // A record without a transaction id leaves that key out of the text altogether.
    EXPECT_EQ(Capture(), R"({"purchaseRecords":[{"productID":"gems","purchaseTimestamp":1700000000},)"
                         R"({"productID":"gems","purchaseTimestamp":1700000050}]})");
    EXPECT_EQ(proxy->GetProductDefinition("noads").storeProductID, "store.noads");
    // An unknown id yields an empty definition, not a failure, so callers have to look at
    // productID.
    EXPECT_EQ(proxy->GetProductDefinition("nothing").productID, "");
}

TEST_F(IAPControllerTest, TheRecordIsReadBackAndBadTextStartsFromNoRecords) {
    // The noads records are deliberately not adjacent: the count must run over the whole list and
    // give 3, with 1 for gems.
    controller->RecreateCloudState(
        R"({"purchaseRecords":[{"productID":"noads","purchaseTimestamp":1},{"productID":"noads","purchaseTimestamp":2},)"
        R"({"productID":"gems","purchaseTimestamp":3},{"productID":"noads","purchaseTimestamp":4}]})");
    EXPECT_EQ(IAPController::GetPurchaseCount("noads"), 3);
    EXPECT_EQ(IAPController::GetPurchaseCount("gems"), 1);
    // Blank text is a new player: the records in memory stay.
    controller->RecreateCloudState(std::string_view("  \n"));
    EXPECT_EQ(IAPController::GetPurchaseCount("noads"), 3);
    // Text that is present but cut off behaves differently from blank text: the old records are
    // dropped, so the count falls from 3 to 0.
    controller->RecreateCloudState(std::string_view("{\"purchaseRecords\":[{"));
    EXPECT_EQ(IAPController::GetPurchaseCount("noads"), 0);
    EXPECT_TRUE(Logged("[IAP] Unreadable purchase record"));
}

TEST_F(IAPControllerTest, ProductsAreInitializedOnceTheServiceIsReady) {
    e.RunFrame(0.02);
    e.RunFrame(0.02);
    EXPECT_EQ(service->inits, 1);  // one frame after the start
    controller->RecreateDefaultStateCloud();
    // The controller keeps checking from frame to frame; while the service is not ready, waiting
    // longer must not start the products.
    e.RunFrames(3, 0.02);
    EXPECT_EQ(service->productInits, 0);
    service->ready = true;
    e.RunFrame(0.02);
    EXPECT_EQ(service->productInits, 1);
    int failures = 0;
    IAPController::onProductInitializationFailure().Add([&] { ++failures; });
    // A failure is passed on to the controller's own listeners and leaves the products
    // uninitialised, yet a later success is still accepted.
    service->productsFailed.Invoke();
    EXPECT_FALSE(proxy->ProductsInitialized());
    EXPECT_EQ(failures, 1);
    service->productsOk.Invoke();
    EXPECT_TRUE(proxy->ProductsInitialized());
}

// Fault mended: every restore recorded every owned purchase again.
TEST_F(IAPControllerTest, ARestoreRecordsOnlyWhatHasNoRecordAndRaisesOwnedNonConsumables) {
    std::vector<std::string> heard;
    const auto token =
        proxy->AddOnPurchaseStateChangedListener([&](IAPPurchase p) { heard.push_back(p.productID); });
    int restoreEnds = 0;
    IAPController::onPurchaseRestorationSucceeded().Add([&] { ++restoreEnds; });
    // noads is non-consumable and gems is consumable. Three restores leave one record for each,
    // but raise the restored event for noads only, once per restore.
    service->held = {{"noads", {"noads", IAPPurchaseState::Succeeded, true, ""}},
                     {"gems", {"gems", IAPPurchaseState::Succeeded, false, ""}}};
    for (int restore = 0; restore < 3; ++restore) service->restoreOk.Invoke();
    EXPECT_EQ(IAPController::GetPurchaseCount("noads"), 1);
    EXPECT_EQ(IAPController::GetPurchaseCount("gems"), 1);
    EXPECT_EQ(restoredIds, (std::vector<std::string>{"noads", "noads", "noads"}));
    EXPECT_EQ(heard, restoredIds);  // heard like a new purchase
    EXPECT_EQ(restoreEnds, 3);
    proxy->RemoveOnPurchaseStateChangedListener(token);
    // With its listener removed, this purchase must not become a fourth entry in heard.
    Buy("gems");
    EXPECT_EQ(heard.size(), 3u);
}

// Safe form: an owned-purchase failure counts only with a verified purchase the store holds.
TEST_F(IAPControllerTest, AnOwnedPurchaseFailureBecomesASuccessOnlyWithAHeldPurchase) {
    // The store holds nothing at this point, so the claim of ownership is logged and neither a
    // record nor an event follows.
    service->owned.Invoke({"noads", IAPPurchaseState::Failed, false, ""});
    EXPECT_EQ(IAPController::GetPurchaseCount("noads"), 0);
    EXPECT_TRUE(restoredIds.empty());
    EXPECT_TRUE(Logged("reported as owned without a verified purchase"));

    service->held = {{"noads", {"noads", IAPPurchaseState::Succeeded, false, ""}}};
    service->owned.Invoke({"noads", IAPPurchaseState::Failed, false, ""});
    EXPECT_EQ(IAPController::GetPurchaseCount("noads"), 1);
    EXPECT_EQ(restoredIds, std::vector<std::string>{"noads"});
    // The same report again finds the record already there: the count stays 1 and a message says
    // so.
    service->owned.Invoke({"noads", IAPPurchaseState::Failed, false, ""});
    EXPECT_EQ(IAPController::GetPurchaseCount("noads"), 1);
    EXPECT_TRUE(Logged("Purchase noads already recorded"));
}

// Fault mended: a store delivering a transaction again (as it does until confirmed) was granted
// again, and nothing ever confirmed a grant, so a kill after the approval lost the purchase.
TEST_F(IAPControllerTest, ATransactionIsGrantedOnceAndConfirmedOnlyOnceAStoredSaveHoldsIt) {
    std::vector<std::string> heard;
    proxy->AddOnPurchaseStateChangedListener([&](IAPPurchase p) { heard.push_back(p.transactionID); });
    Deliver("gems", "T1");
    Deliver("gems", "T1");  // delivered again before the save
    EXPECT_EQ(proxy->GetPurchaseCount("gems"), 1);
    EXPECT_EQ(heard, std::vector<std::string>{"T1"});
    // The transaction is granted but not confirmed; it waits here until a stored save contains it.
    EXPECT_EQ(IAPController::AwaitingConfirmation(), std::vector<std::string>{"T1"});

    SaveLoadManager::OnCloudSnapshotStored.Invoke();  // a stored snapshot without this module's record
    EXPECT_TRUE(service->confirmed.empty());
    // This text holds T1 only. The stored signal below refers to it, so T1 is confirmed while T2,
    // granted in between, goes on waiting.
    const std::string first = Capture();
    Deliver("gems", "T2");  // granted after the capture: not in the snapshot being stored
    SaveLoadManager::OnCloudSnapshotStored.Invoke();
    EXPECT_EQ(service->confirmed, std::vector<std::string>{"T1"});
    Buy("gems");  // a purchase without a store id is recorded as before
    // The second capture holds T1, T2 and the purchase without an id. Only T2 is newly confirmed,
    // since T1 was already dealt with.
    const std::string second = SaveCloud();
    EXPECT_EQ(service->confirmed, (std::vector<std::string>{"T1", "T2"}));
    EXPECT_TRUE(IAPController::AwaitingConfirmation().empty());
    EXPECT_EQ(
        second,
        R"({"purchaseRecords":[{"productID":"gems","purchaseTimestamp":1700000000,"transactionID":"T1"},)"
        R"({"productID":"gems","purchaseTimestamp":1700000000,"transactionID":"T2"},)"
        R"({"productID":"gems","purchaseTimestamp":1700000000}]})");

    // The next start reads the first save: T1 is granted and only its confirmation may have been
    // lost; T2 is not in that record, so it is granted when the store delivers it again.
    heard.clear();
    service->confirmed.clear();
    // Reading replaces the three records in memory with the single one from the first save, so
    // gems starts again at 1.
    controller->RecreateCloudState(std::string_view(first));
    Deliver("gems", "T1");
    Deliver("gems", "T2");
    EXPECT_EQ(proxy->GetPurchaseCount("gems"), 2);
    EXPECT_EQ(heard, std::vector<std::string>{"T2"});
    // T1 was found in the record just read, so it is confirmed at once without a new grant. T2 is
    // a fresh grant and has to wait for the next stored save.
    EXPECT_EQ(service->confirmed, std::vector<std::string>{"T1"});
    SaveCloud();
    EXPECT_EQ(service->confirmed, (std::vector<std::string>{"T1", "T2"}));
}

// Fault mended: a purchase heard before the record was read was recorded, then wiped by the read.
TEST_F(IAPControllerTest, PurchasesHeardBeforeTheRecordIsReadWaitForIt) {
    auto* save = engine::GameObject::Create("Save")->AddComponent<SaveLoadProxy>();
    // Once a save proxy is attached, the controller queues purchases until the record has been
    // read. The other tests leave it unset, and there purchases are recorded straight away.
    controller->saveLoadProxy = save;
    Deliver("gems", "T7");
    Deliver("noads", "T8");
    EXPECT_EQ(proxy->GetPurchaseCount("gems"), 0);
    EXPECT_EQ(IAPController::QueuedPurchases(), 2u);
    // Reading the record also drains the queue against it. T8 is already in the text, so noads
    // stays at 1 and T8 is confirmed; T7 is new, so it is granted and awaits a save.
    controller->RecreateCloudState(std::string_view(
        R"({"purchaseRecords":[{"productID":"noads","purchaseTimestamp":5,"transactionID":"T8"}]})"));
    EXPECT_EQ(IAPController::QueuedPurchases(), 0u);
    EXPECT_EQ(proxy->GetPurchaseCount("gems"), 1);
    EXPECT_EQ(proxy->GetPurchaseCount("noads"), 1);
    EXPECT_EQ(service->confirmed, std::vector<std::string>{"T8"});
    EXPECT_EQ(IAPController::AwaitingConfirmation(), std::vector<std::string>{"T7"});
}

TEST_F(IAPControllerTest, FullWidthYenSignsAreReplacedInPriceTexts) {
    // The full-width sign EF BF A5 must come out as the ordinary yen sign C2 A5 wherever it
    // occurs, as the last case with two of them shows. Blank, empty and dollar texts pass through
    // unchanged.
    struct Case {
        const char* given;
        const char* shown;
    };
    for (const Case& c : {Case{"\xEF\xBF\xA5"
                               "160",
                               "\xC2\xA5"
                               "160"},
                          Case{"   ", "   "}, Case{"", ""}, Case{"$0.99", "$0.99"},
                          Case{"\xEF\xBF\xA5"
                               "1,600 \xEF\xBF\xA5",
                               "\xC2\xA5"
                               "1,600 \xC2\xA5"}}) {
        service->formattedPrice = c.given;
        EXPECT_EQ(proxy->GetProductExternalData("gems").formattedPrice, c.shown);
    }
    IAPController::ResetSharedState();
    // After the reset the price is empty, not the fake's last text.
    EXPECT_EQ(IAPController::GetProductData("gems").formattedPrice, "");
}

TEST_F(IAPControllerTest, TheRestoreButtonShowsProgressThenTheResultThenResets) {
    auto* go = engine::GameObject::Create("Restore");
    // Kept inactive until all references are set, so the view does not start with missing parts.
    go->SetActive(false);
    auto* view = go->AddComponent<IAPRestorePurchasesView>();
    auto* button = go->AddComponent<engine::Button>();
    auto* label = go->AddComponent<engine::Text>();
    auto* loading = engine::GameObject::Create("Loading", go->transform());
    auto* ended = engine::GameObject::Create("Ended", go->transform());
    view->mainButton = button;
    view->buttonLabel = label;
    view->loadingGFX = loading;
    view->endedGFX = ended;
    view->iapProxy = proxy;
    go->SetActive(true);
    e.RunFrame(0.02);
    EXPECT_EQ(label->text(), "Restore purchases");
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(ended->activeSelf());

    button->onClick.Invoke();
    button->onClick.Invoke();  // ignored while a restore runs
    EXPECT_EQ(service->restores, 1);
    EXPECT_EQ(label->text(), "In progress");
    EXPECT_TRUE(loading->activeSelf());
    // The first pass finishes the restore started above; the second has to click again, which also
    // proves that the button works after a reset.
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        if (!succeeds) button->onClick.Invoke();
        (succeeds ? service->restoreOk : service->restoreFailed).Invoke();
        EXPECT_EQ(label->text(), succeeds ? "Success" : "Failed");
        EXPECT_FALSE(loading->activeSelf());
        EXPECT_TRUE(ended->activeSelf());
        // 95 frames of 0.02 s make 1.9 s and the result still shows; 10 more make 2.1 s and it is
        // gone. A change to the display time must keep these two bounds around it.
        e.RunFrames(95, 0.02);
        EXPECT_EQ(label->text(), succeeds ? "Success" : "Failed");
        e.RunFrames(10, 0.02);
        EXPECT_EQ(label->text(), "Restore purchases");
        EXPECT_FALSE(ended->activeSelf());
        EXPECT_TRUE(view->buttonActive);
    }
    // A later restore's result is no longer this view's.
    service->restoreOk.Invoke();
    EXPECT_EQ(label->text(), "Restore purchases");
}

}  // namespace
