/*
 * Checks two adapters against clients that the tests steer by hand: purchases through StoreClient
 * and ads through AdsClient. A purchase goes from the adapter to the store, waits there for the
 * test's answer, and comes back as a state change recorded by the fixture. What the store keeps
 * lies in files of a temporary folder, so a test can restart it over the same folder, with the
 * same key or another, and see what survives. Both clients are used through static calls, so each
 * fixture resets them at its start and its end. The ads tests record events in one list and
 * compare their order.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/ads/AdsClient.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/store/StoreClient.h"
#include "sdk/adapters/ZKSDKAdsProvider.h"
#include "sdk/adapters/ZKSDKIAPManager.h"
#include "sdk/facade/ZKSDK.h"

using namespace tolvanne;
using engine::AdsClient;
using engine::StoreClient;

namespace {

// Keeps one data folder for the whole test while Start renews the store and the manager over it.
// The handlers only append to vectors, so a test reads what was raised after the call that raised
// it.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        engine::Debug::SetEchoToStderr(false);
        // Added before Start, so that what the store logs while it is configured is caught too.
        listener = engine::Debug::AddListener(
            [this](const engine::LogEntry& entry) { log.push_back(entry.message); });
        Start("GooglePlay", "receipt-key-one");
    }
    ~StoreTest() override {
        // The listener writes to this object's log, so it has to go before the members are
        // destroyed.
        engine::Debug::RemoveListener(listener);
        StoreClient::Reset();
    }
    // Matches any part of a line. The log runs on across Start calls, so a test that checks
    // messages case by case clears it itself.
    bool Logged(const std::string& text) const {
        for (const auto& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // The files of the data folder whose names start so.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        // Directory order is unspecified, so callers must not rely on which name comes first. The
        // names come back as full paths, ready for Read or remove.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path().string());
        return names;
    }
    // A file that can't be opened reads as an empty string and raises no error.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // A new run of the store over the same folder.
    void Start(const std::string& kind, const std::string& key) {
        // The store is reset and the lists emptied before the new manager exists, so they hold
        // only what this run raises. The log is left alone.
        StoreClient::Reset();
        owned.clear();
        changes.clear();
        StoreClient::Configure({kind, key, "JPY", folder.path()});
        // The new manager is built before the assignment destroys the old one. Its handlers are
        // added before Init, so that nothing Init raises goes unrecorded.
        manager = std::make_unique<ZKSDKIAPManager>();
        manager->onPurchaseStateChanged().Add([this](IAPPurchase p) { changes.push_back(p); });
        manager->onOwnedPurchaseFailed().Add([this](IAPPurchase p) { owned.push_back(p.productID); });
        manager->Init();
    }
    // Reads the disk anew at each call, so it shows what the store has written and not what it
    // holds in memory.
    std::string File() const {
        std::ifstream in(StoreClient::FilePath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    engine::Engine e;
    enginetest::TempFolder folder;
    // Declared after the engine and the folder, so it is destroyed before them.
    std::unique_ptr<ZKSDKIAPManager> manager;
    std::vector<IAPPurchase> changes;
    std::vector<std::string> owned, log;
    int listener = 0;
};

// Sends the same product through each possible answer. Purchase alone only leaves it waiting; the
// state change comes with the answer.
TEST_F(StoreTest, APurchaseWaitsForTheAnswerAndOnlyApprovalBuys) {
    ASSERT_TRUE(manager->Initialized());
    struct Case {
        const char* answer;
        IAPPurchaseState state;
    };
    for (const Case& c :
         {Case{"cancel", IAPPurchaseState::Failed}, Case{"fail", IAPPurchaseState::Failed},
          Case{"pending", IAPPurchaseState::Pending}, Case{"approve", IAPPurchaseState::Succeeded}}) {
        SCOPED_TRACE(c.answer);
        changes.clear();
        manager->Purchase({"gems_small", "", ProductType::Consumable, false});
        EXPECT_EQ(StoreClient::Waiting(), std::optional<std::string>("gems_small"));
        const std::string a = c.answer;
        EXPECT_TRUE(a == "cancel"    ? StoreClient::Cancel()
                    : a == "fail"    ? StoreClient::Fail("PaymentDeclined")
                    : a == "pending" ? StoreClient::Pend()
                                     : StoreClient::Approve());
        // Counts from before the Purchase call, so the request and its answer together raise
        // exactly one change. It also guards the index on the next line.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].state, c.state);
        if (a == "pending") {
            // Comes after the count, so the change raised by this late approval doesn't disturb
            // it; the next pass clears it.
            EXPECT_TRUE(StoreClient::Approve());  // a deferred purchase is answered later
        }
    }
    IAPPurchase held;
    EXPECT_TRUE(manager->TryGetPurchases("gems_small", held));
    EXPECT_EQ(held.state, IAPPurchaseState::Succeeded);
    EXPECT_FALSE(StoreClient::Approve());  // nothing waits
    // The literal is in two parts because a hex escape takes in every hex digit that follows:
    // written together, \xA5160 would be read as one escape too large for a char.
    EXPECT_EQ(manager->GetProductData("gems_small").formattedPrice,
              "\xEF\xBF\xA5"
              "160");
    // An unknown product gives a record with an empty id, not an exception.
    EXPECT_EQ(manager->GetProductData("nothing").productID, "");
}

// Safe form: the receipt key is a setting; the store's file holds none, and a receipt verifies only
// with the key that signed it.
TEST_F(StoreTest, ReceiptsVerifyWithTheirKeyAndTheFileHoldsNoKey) {
    manager->Purchase({"remove_ads", "", ProductType::NonConsumable, false});
    StoreClient::Approve();
    EXPECT_EQ(File().find("receipt-key-one"), std::string::npos);
    const auto purchase = StoreClient::GetPurchase("remove_ads");
    ASSERT_TRUE(purchase);
    EXPECT_TRUE(StoreClient::VerifyReceipt("remove_ads", purchase->receipt));
    EXPECT_FALSE(StoreClient::VerifyReceipt("gems_small", purchase->receipt));  // another product's
    nlohmann::json forged = nlohmann::json::parse(purchase->receipt);
    std::string signature = forged["Signature"];
    // Always yields a different character: an 'a' becomes 'b' and anything else becomes 'a'. The
    // receipt stays well-formed JSON, so it is the signature check that has to refuse it.
    signature[0] = signature[0] == 'a' ? 'b' : 'a';
    forged["Signature"] = signature;
    EXPECT_FALSE(StoreClient::VerifyReceipt("remove_ads", forged.dump()));
    // Parsed again from the real receipt, so that the signature is the genuine one and only the
    // payload differs.
    forged = nlohmann::json::parse(purchase->receipt);
    forged["Payload"] = std::string(forged["Payload"]) + "0";  // another purchase time
    EXPECT_FALSE(StoreClient::VerifyReceipt("remove_ads", forged.dump()));
    EXPECT_FALSE(StoreClient::VerifyReceipt("remove_ads", "not a receipt"));

    // The next run keeps what is owned; under another key its receipts no longer count.
    Start("GooglePlay", "receipt-key-one");
    EXPECT_TRUE(StoreClient::Owns("remove_ads"));
    IAPPurchase held;
    EXPECT_TRUE(manager->TryGetPurchases("remove_ads", held));
    Start("GooglePlay", "another-key");
    EXPECT_FALSE(manager->TryGetPurchases("remove_ads", held));
}

// Safe form: a succeeded purchase whose receipt does not verify is never passed on.
TEST_F(StoreTest, AForgedPurchaseInTheStoresFileIsIgnored) {
    manager->Purchase({"remove_ads", "", ProductType::NonConsumable, false});
    StoreClient::Approve();
    nlohmann::json file = nlohmann::json::parse(File());
    // The added entry carries the genuine receipt of remove_ads. Its signature is right but for
    // another product, so the entry must fall on the product the receipt names.
    file["purchases"].push_back({{"productId", "gems_giant"},
                                 {"state", 1},
                                 {"restored", false},
                                 {"transactionId", "T99"},
                                 {"receipt", file["purchases"][0]["receipt"]},
                                 {"failureReason", ""},
                                 {"purchaseTime", 1}});
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before Start reads it.
    std::ofstream(StoreClient::FilePath()) << file.dump();
    Start("GooglePlay", "receipt-key-one");
    IAPPurchase held;
    EXPECT_FALSE(manager->TryGetPurchases("gems_giant", held));
    // One refused entry doesn't cost the others: the real purchase in the same file still counts.
    EXPECT_TRUE(manager->TryGetPurchases("remove_ads", held));
}

// Fault mended: the store reported an approval once and kept nothing to deliver again, so a kill
// before the game had saved its grant lost the purchase.
TEST_F(StoreTest, AnApprovedTransactionIsDeliveredAtEveryStartUntilConfirmed) {
    manager->Purchase({"gems_small", "", ProductType::Consumable, false});
    StoreClient::Approve();
    ASSERT_EQ(changes.size(), 1u);
    const std::string id = changes[0].transactionID;
    EXPECT_FALSE(id.empty());
    ASSERT_EQ(StoreClient::Unconfirmed().size(), 1u);
    // Two starts without a confirmation, to show that delivering a transaction doesn't count as
    // confirming it.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Start("GooglePlay", "receipt-key-one");
        manager->InitializeProducts({});
        // Start emptied the list, so one entry means one delivery in this run. The unchanged
        // transaction id is what lets a game recognise a purchase it has already granted.
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].productID, "gems_small");
        EXPECT_EQ(changes[0].state, IAPPurchaseState::Succeeded);
        EXPECT_EQ(changes[0].transactionID, id);
    }
    manager->ConfirmPendingPurchase(changes[0]);
    EXPECT_TRUE(StoreClient::Unconfirmed().empty());
    EXPECT_FALSE(StoreClient::FinishTransaction(id));  // once only
    Start("GooglePlay", "receipt-key-one");
    manager->InitializeProducts({});
    EXPECT_TRUE(changes.empty());
    IAPPurchase held;
    // Confirming ends the deliveries but keeps the purchase on record, under the same transaction
    // id.
    EXPECT_TRUE(manager->TryGetPurchases("gems_small", held));
    EXPECT_EQ(held.transactionID, id);
}

// Fault mended: the file's owned list was trusted as it stood.
TEST_F(StoreTest, OwnedProductsCountOnlyWithAReceiptThatVerifies) {
    // Each case leaves a file that lists remove_ads as owned; they differ only in the receipt
    // behind it.
    struct Case {
        const char* name;
        const char* signingKey;  // the key of the run that bought it; null: a file of before receipts
        bool owned;
    };
    for (const Case& c :
         {Case{"a bare owned list", nullptr, false}, Case{"another key's receipt", "another-key", false},
          Case{"this key's receipt", "receipt-key-one", true}}) {
        SCOPED_TRACE(c.name);
        // Each case begins without a file. Removing one that doesn't exist is no error here, it
        // only returns false.
        std::filesystem::remove(StoreClient::FilePath());
        log.clear();
        if (c.signingKey) {
            Start("GooglePlay", c.signingKey);
            manager->Purchase({"remove_ads", "", ProductType::NonConsumable, false});
            StoreClient::Approve();
            // Confirmed, so that the file carries ownership alone into the next run and no
            // transaction still to be delivered.
            manager->ConfirmPendingPurchase(changes.back());
        } else {
            std::ofstream(StoreClient::FilePath())
                << R"({"owned":["remove_ads"],"purchases":[],"nextTransaction":1})";
        }
        // Makes sure the case is set up as meant: without the listing, a refusal below would prove
        // nothing about receipts. The search relies on the file being written without spaces.
        ASSERT_NE(File().find("\"owned\":[\"remove_ads\"]"), std::string::npos);
        Start("GooglePlay", "receipt-key-one");
        EXPECT_EQ(StoreClient::Owns("remove_ads"), c.owned);
        EXPECT_EQ(Logged("[Store] remove_ads is listed as owned without a receipt that verifies"), !c.owned);
        manager->Purchase({"remove_ads", "", ProductType::NonConsumable, false});
        EXPECT_EQ(StoreClient::Waiting().has_value(), !c.owned);  // an owned product is refused
        // Withdraws the request left waiting where the product wasn't owned. In the owned case
        // nothing waits, so the result is ignored.
        StoreClient::Cancel();
    }
}

// Safe form: without a key setting the store makes its own, kept owner-only in the data folder, so
// receipts verify in later runs; a damaged key file is moved aside, not written over.
TEST_F(StoreTest, WithoutAKeySettingTheDataFolderKeepsTheStoresOwnKey) {
    Start("GooglePlay", "");
    manager->Purchase({"remove_ads", "", ProductType::NonConsumable, false});
    StoreClient::Approve();
    EXPECT_EQ(StoreClient::KeySource(), "data folder");
    const std::string key = Read(StoreClient::KeyFilePath());
    EXPECT_EQ(key.size(), 64u);
    struct stat info {};
    ASSERT_EQ(::stat(StoreClient::KeyFilePath().c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: 0600 is read and
    // write for the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(File().find(key), std::string::npos);
    Start("GooglePlay", "");
    IAPPurchase held;
    EXPECT_TRUE(manager->TryGetPurchases("remove_ads", held));
    EXPECT_TRUE(StoreClient::Owns("remove_ads"));

    // Replaces the key's text in place. The purchase stays in the store's file, so what changes at
    // the next start comes from the key alone.
    std::ofstream(StoreClient::KeyFilePath()) << "not a key";
    Start("GooglePlay", "");
    EXPECT_FALSE(StoreClient::Owns("remove_ads"));  // signed by the key that is gone
    const auto aside = FilesStartingWith(std::string(StoreClient::kKeyFileName) + ".damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Read(aside[0]), "not a key");
    // A new key of full length stands in the old one's place, while the damaged text is kept under
    // the other name.
    EXPECT_EQ(Read(StoreClient::KeyFilePath()).size(), 64u);
    EXPECT_EQ(StoreClient::KeySource(), "data folder");
}

// Fault mended: a damaged store file was written over by the next purchase. An unreadable one is
// moved aside; one with a field of the wrong type is copied aside and its other fields are used.
TEST_F(StoreTest, ADamagedStoreFileIsKeptAsideNotWrittenOver) {
    // The transaction id shows how much of the file was used. The cut-off JSON gives nothing, so
    // the count begins at 1 and the approval is T1. In the second file only "unconfirmed" has the
    // wrong type, so its 7 is kept and the approval is T7.
    struct Case {
        const char* name;
        std::string text;
        const char* logged;
        std::int64_t nextTransaction;  // what the next approval's id shows of the file
    };
    const std::vector<Case> cases = {
        {"unreadable", "{\"purchases\":[{", "moved aside", 1},
        {"a wrong-typed field", R"({"owned":[],"purchases":[],"nextTransaction":7,"unconfirmed":"T6"})",
         "has fields of the wrong type (unconfirmed)", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefix also matches the copies set aside by the case before, which would otherwise
        // spoil the count of one below. The names are gathered first, so the folder isn't changed
        // while it is being walked.
        for (const auto& old : FilesStartingWith(StoreClient::kFileName)) std::filesystem::remove(old);
        log.clear();
        std::ofstream(StoreClient::FilePath()) << c.text;
        Start("GooglePlay", "receipt-key-one");
        // Buying makes the store write its file again, which is the moment the old text would be
        // lost if it hadn't been set aside.
        manager->Purchase({"gems_small", "", ProductType::Consumable, false});
        StoreClient::Approve();
        const auto aside = FilesStartingWith(std::string(StoreClient::kFileName) + ".damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Read(aside[0]), c.text);
        EXPECT_TRUE(Logged(c.logged));
        // Just the new approval: the "T6" in the wrongly typed field isn't taken for a
        // transaction.
        ASSERT_EQ(StoreClient::Unconfirmed().size(), 1u);
        EXPECT_EQ(StoreClient::Unconfirmed()[0].transactionId, "T" + std::to_string(c.nextTransaction));
    }
}

// Both kinds run over one folder and key. The GooglePlay pass finds nothing owned, so it buys,
// approves and asks again. The AppleAppStore pass starts with that ownership, so its first request
// is already the refused one and the branch is skipped.
TEST_F(StoreTest, TheAppleStoresOwnedFailureIsRaisedOnlyOverAVerifiedPurchase) {
    for (const char* kind : {"GooglePlay", "AppleAppStore"}) {
        SCOPED_TRACE(kind);
        Start(kind, "receipt-key-one");
        owned.clear();
        changes.clear();
        manager->Purchase({"remove_ads", "", ProductType::NonConsumable, false});
        if (!StoreClient::Owns("remove_ads")) {
            StoreClient::Approve();
            manager->Purchase({"remove_ads", "", ProductType::NonConsumable, false});
        }
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back().state, IAPPurchaseState::Failed);
        // Either way the last request was for an owned product and failed; only the Apple kind
        // also raises the separate owned event.
        EXPECT_EQ(owned, std::string(kind) == "AppleAppStore" ? std::vector<std::string>{"remove_ads"}
                                                              : std::vector<std::string>{});
    }
    // Under another key the store's word is not enough.
    Start("AppleAppStore", "another-key");
    manager->Purchase({"remove_ads", "", ProductType::NonConsumable, false});
    EXPECT_TRUE(owned.empty());
}

// One restore succeeds and one is made to fail, each raising its own event exactly once.
TEST_F(StoreTest, RestoreMarksOwnedPurchasesAndReportsItsOutcome) {
    int ok = 0, failed = 0;
    manager->onPurchasesRestorationSucceded().Add([&] { ++ok; });
    manager->onPurchasesRestorationFailed().Add([&] { ++failed; });
    manager->Purchase({"remove_ads", "", ProductType::NonConsumable, false});
    StoreClient::Approve();
    manager->RestorePurchases();
    IAPPurchase held;
    ASSERT_TRUE(manager->TryGetPurchases("remove_ads", held));
    EXPECT_TRUE(held.restored);
    StoreClient::FailNextRestore("NetworkUnavailable");
    manager->RestorePurchases();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 1);
}

// Two providers share the one static AdsClient, and both write to the same list, so it shows who
// heard an event and in what order. Only the first has handlers for failures, closings and videos;
// the second records just a shown interstitial.
class AdsAdapterTest : public ::testing::Test {
protected:
    AdsAdapterTest() {
        engine::Debug::SetEchoToStderr(false);
        // What an earlier test left in the clients is dropped before the providers are initialised
        // on them.
        AdsClient::Reset();
        ZKSDK::Reset();
        for (auto* p : {&a, &b}) {
            p->InitInterstitial();
            p->InitRewarded();
        }
        a.onInterstitialAdShowSucceeded().Add([this] { heard.push_back("a shown"); });
        b.onInterstitialAdShowSucceeded().Add([this] { heard.push_back("b shown"); });
        a.onInterstitialAdShowFailed().Add([this](std::string why) { heard.push_back("a failed: " + why); });
        a.onInterstitialAdClosed().Add([this] { heard.push_back("a closed"); });
        a.onRewardedVideoAdOpened().Add([this] { heard.push_back("a video"); });
        a.onRewardedVideoAdRewarded().Add([this] { heard.push_back("a paid"); });
        a.onRewardedVideoAdClosed().Add([this] { heard.push_back("a cancelled"); });
        a.onRewardedVideoAdShowFailed().Add(
            [this](std::string why) { heard.push_back("a video failed: " + why); });
    }
    ~AdsAdapterTest() override {
        // Runs while both providers still exist, as members are destroyed only after this body.
        AdsClient::Reset();
        ZKSDK::Reset();
    }
    engine::Engine e;
    ZKSDKAdsProvider a, b;
    std::vector<std::string> heard;
};

TEST_F(AdsAdapterTest, EveryProviderHearsEveryAdOfTheSdk) {
    EXPECT_FALSE(a.IsInterstitialReady({0, "task"}));
    a.RequestInterstitialAd("task");  // nothing cached
    // One provider loads and the other finds the ad ready, so the cached ad belongs to the client
    // and not to the provider that asked for it.
    b.LoadInterStitialAd();
    EXPECT_TRUE(a.IsInterstitialReady({0, "task"}));
    b.RequestInterstitialAd({0, "task"});
    AdsClient::Close();
    a.RequestRewardedAd({0, "energy"});
    // An ad ends in one of two ways: a reward raises only "a paid" and a cancel only "a
    // cancelled". The rewarded requests need no loading first, unlike the interstitial.
    AdsClient::Reward();
    a.RequestRewardedAd({0, "energy"});
    AdsClient::Cancel();
    // Without fill the ad is reported as unavailable, and a request made all the same fails at
    // once.
    AdsClient::SetFill(AdsClient::Kind::Rewarded, false);
    EXPECT_FALSE(a.IsRewardedAdAvailable({0, "energy"}));
    a.RequestRewardedAd({0, "energy"});
    EXPECT_EQ(heard, (std::vector<std::string>{"a failed: ZKSDK interstitial ad failed", "a shown", "b shown",
                                               "a closed", "a video", "a paid", "a video", "a cancelled",
                                               "a video failed: ZKSDK rewarded video ad failed"}));
}

TEST_F(AdsAdapterTest, AnAdEndsAfterItsLengthAndTheNoAdsFlagStopsInterstitials) {
    // The setting is the ad's length. After 1.5 it is still on show; another 0.6 makes 2.1, past
    // 2.0, and it closes by itself. Running to its end counts as earning the reward.
    AdsClient::Configure({2.0});
    a.RequestRewardedAd({0, "energy"});
    EXPECT_TRUE(AdsClient::CurrentOverlay().shown);
    AdsClient::Advance(1.5);
    EXPECT_TRUE(AdsClient::CurrentOverlay().shown);
    AdsClient::Advance(0.6);
    EXPECT_FALSE(AdsClient::CurrentOverlay().shown);
    EXPECT_EQ(heard.back(), "a paid");

    // With the flag set, loading, requesting and showing a banner leave nothing on screen. Once it
    // is cleared, the next ShowBanner works without a new start.
    ZKSDK::SetNoAds(true);
    a.LoadInterStitialAd();
    a.RequestInterstitialAd("task");
    a.ShowBanner();
    EXPECT_FALSE(AdsClient::CurrentOverlay().shown);
    EXPECT_FALSE(AdsClient::BannerShown());
    ZKSDK::SetNoAds(false);
    a.ShowBanner();
    EXPECT_TRUE(AdsClient::BannerShown());
    a.DeinitInterstitial();
    a.DeinitRewarded();
    // Emptied after the providers are taken off, so anything heard from here on would come from
    // one that should be silent.
    heard.clear();
    a.RequestRewardedAd({0, "energy"});
    AdsClient::Reward();
    EXPECT_TRUE(heard.empty());
    // The client recorded every request.
    EXPECT_EQ(AdsClient::Requests().size(), 3u);
    // The three requests are the two rewarded ones and the interstitial made under the flag;
    // banners and loading add none. The front is the oldest, the rewarded ad that ran its length.
    EXPECT_EQ(AdsClient::Requests().front().outcome, "shown");
}

}  // namespace
