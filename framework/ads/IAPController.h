#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/io/JsonRecord.h"
#include "framework/ads/IAPProductDatabase.h"
#include "framework/ads/IAPTypes.h"
#include "framework/ads/IIAPServiceProvider.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/time/UnifiedTime.h"

namespace tolvanne {

// The purchase layer: buys catalogue products through the store's service, records every
// succeeded purchase (a cloud save module), restores earlier purchases and gives the store's
// price data. State and operations are static; IAPProxy forwards to them.
//
// A store transaction is granted once: its id is recorded with the purchase, so a transaction
// the store delivers again (it does so until confirmed) is not granted again. The store hears the
// confirmation only after a stored cloud snapshot holds the grant; a kill before that leaves the
// transaction unconfirmed, and the next start delivers it again. Purchases that arrive before the
// record is read wait for it.
class IAPController : public engine::Component, public ISaveLoadingClientCloud {
public:
    struct PersistentCloudData {
        std::vector<IAPPurchaseRecord> purchaseRecords;
        TOLVANNE_RECORD(PersistentCloudData, purchaseRecords)
    };
    using Listener = std::function<void(IAPPurchase)>;

    // Editor fields.
    engine::Ref<IAPProductDatabase> productDB;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<UnifiedTime> unifiedTime;

    static IAPProviderFactory providerFactory;
    static engine::Ref<IAPController> instance;

    static void Purchase(const IAPProductDefinition& product);
    // An id outside the catalogue logs a warning and buys nothing.
    static void Purchase(const std::string& productID);
    static void RestorePurchases();
    static std::int32_t GetPurchaseCount(const std::string& productID);
    static IAPProductExternalData GetProductData(const std::string& productID);
    static IAPProductDefinition GetProductDefinition(const std::string& productID);
    static void InitializeProducts();
    // The listener hears new and restored purchases alike.
    static engine::ListenerToken AddOnPurchaseStateChangedListener(Listener listener);
    static void RemoveOnPurchaseStateChangedListener(engine::ListenerToken token);
    static bool ProductsInitialized() { return productsInitialized_; }

    static engine::Event<>& onProductInitializationSucceess() { return onProductInitializationSucceess_; }
    static engine::Event<>& onProductInitializationFailure() { return onProductInitializationFailure_; }
    static engine::Event<>& onPurchaseRestorationSucceeded() { return onPurchaseRestorationSucceeded_; }
    static engine::Event<>& onPurchaseRestorationFailed() { return onPurchaseRestorationFailed_; }
    static engine::Event<IAPPurchase>& onPurchaseRestored() { return onPurchaseRestored_; }

    // Read-outs (dumps, tests).
    static const std::unordered_map<std::string, std::vector<IAPPurchaseRecord>>& PurchaseRecords() {
        return purchaseRecords;
    }
    static IIAPServiceProvider* Provider() { return provider_.get(); }
    // Granted this run, in grant order: each is confirmed to the store once a stored save holds it.
    static std::vector<std::string> AwaitingConfirmation();
    // Purchases heard before the record was read, waiting for it.
    static std::size_t QueuedPurchases() { return queued_.size(); }
    static void ResetSharedState();

    // ISaveLoadingClientCloud
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    // Refused for a field of the wrong type or a purchase time outside the calendar.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;
    void RecreateDefaultStateCloud() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "IAPController"; }

private:
    void OnPurchaseStateChanged(IAPPurchase purchase);
    void HandlePurchase(const IAPPurchase& purchase);
    bool Granted(const std::string& transactionID) const;
    void RecordLoaded();
    void OnCloudSnapshotStored();
    void Confirm(const IAPPurchase& purchase);
    void RecordPurchase(IAPPurchase purchase);
    void Append(const IAPPurchaseRecord& record);
    void OnPurchasesRestored();
    void OnRestorationSucceeded();
    void OnRestorationFailed();
    void CheckOwnedPurchase(IAPPurchase purchase);
    void OnProductsSucceeded();
    void OnProductsFailed();
    void StartProductInitialization();
    engine::Routine WaitForProviderThenInitialize();
    engine::Routine InitProviderNextFrame();
    std::int64_t Now() const;

    static inline std::unique_ptr<IIAPServiceProvider> provider_;
    static inline std::unordered_map<std::string, IAPProductDefinition> productsMap;
    static inline std::unordered_map<std::string, std::vector<IAPPurchaseRecord>> purchaseRecords;
    // Products in the order their first record arrived: capture writes them in this order.
    static inline std::vector<std::string> recordOrder;
    static inline PersistentCloudData persistentCloudData;
    static inline bool productsInitialized_ = false;
    static inline engine::Event<> onProductInitializationSucceess_;
    static inline engine::Event<> onProductInitializationFailure_;
    static inline engine::Event<> onPurchaseRestorationSucceeded_;
    static inline engine::Event<> onPurchaseRestorationFailed_;
    static inline engine::Event<IAPPurchase> onPurchaseRestored_;
    // The purchase changes the features hear: the provider's, less transactions granted before.
    static inline engine::Event<IAPPurchase> onPurchaseStateChanged_;
    static inline std::unordered_set<std::string> grantedTransactions_;
    static inline std::vector<IAPPurchase> awaitingConfirmation_;
    // The transactions of awaitingConfirmation_ that the latest capture of the record held.
    static inline std::unordered_set<std::string> captured_;
    static inline bool recordLoaded_ = false;
    static inline std::vector<IAPPurchase> queued_;
    // Listener token to its two subscriptions (purchase changes, restored purchases).
    static inline std::unordered_map<std::uint64_t, std::pair<engine::ListenerToken, engine::ListenerToken>>
        listeners_;
    bool waitingForProvider_ = false;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
