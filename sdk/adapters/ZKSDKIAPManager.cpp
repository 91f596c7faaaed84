/*
 * Stands between the game's purchase interface and the engine's store client: requests go down as
 * static calls, and the client's events come back translated into the manager's own. A purchase
 * reported as succeeded is passed on only if its receipt verifies, both when it arrives as an
 * event and when it is looked up. Init has to run before results can reach the manager's
 * listeners, and finishing a transaction is a separate step through ConfirmPendingPurchase.
 */
#include "sdk/adapters/ZKSDKIAPManager.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

using engine::StoreClient;

namespace {
IAPPurchaseState StateOf(StoreClient::PurchaseState state) {
    switch (state) {
        case StoreClient::PurchaseState::Succeeded:
            return IAPPurchaseState::Succeeded;
        case StoreClient::PurchaseState::Failed:
            return IAPPurchaseState::Failed;
        case StoreClient::PurchaseState::Pending:
            return IAPPurchaseState::Pending;
    }
    // A state outside the three cases becomes None, so it cannot pass for a success.
    return IAPPurchaseState::None;
}

bool Verified(const StoreClient::Transaction& t) {
    return StoreClient::VerifyReceipt(t.productId, t.receipt);
}
}  // namespace

ZKSDKIAPManager::~ZKSDKIAPManager() {
    Deinit();
}

bool ZKSDKIAPManager::Initialized() const {
    return StoreClient::IsInitialized();
}

void ZKSDKIAPManager::Init() {
    // Subscribing comes before Initialize, so an event raised during that call is not missed. The
    // flag keeps a second Init from adding the handlers twice.
    if (!connected_) {
        connected_ = true;
        subscriptions_.Add(StoreClient::onPurchaseUpdated(), this, &ZKSDKIAPManager::OnPurchaseUpdated);
        subscriptions_.Add(StoreClient::onProductsInitialized(), this,
                           &ZKSDKIAPManager::OnProductsInitialized);
        subscriptions_.Add(StoreClient::onProductsInitializationFailed(), this,
                           &ZKSDKIAPManager::OnProductsFailed);
        subscriptions_.Add(StoreClient::onRestoreSucceeded(), this, &ZKSDKIAPManager::OnRestored);
        subscriptions_.Add(StoreClient::onRestoreFailed(), this, &ZKSDKIAPManager::OnRestoreFailed);
    }
    // Deinit leaves the store client running, so a later Init may find it ready and only has to
    // reconnect the handlers.
    if (!StoreClient::IsInitialized()) StoreClient::Initialize();
}

void ZKSDKIAPManager::Deinit() {
    if (!connected_) return;
    connected_ = false;
    subscriptions_.Clear();
}

// The definitions passed in are not used; the client's own call takes no list.
void ZKSDKIAPManager::InitializeProducts(const std::vector<IAPProductDefinition>&) {
    StoreClient::InitializeProducts();
}

void ZKSDKIAPManager::Purchase(const IAPProductDefinition& product) {
    engine::Debug::Log("[IAP] Attempting to purchase " + product.productID);
    StoreClient::Purchase(product.productID);
}

void ZKSDKIAPManager::RestorePurchases() {
    engine::Debug::Log("[IAP] Requesting purchase restore");
    StoreClient::RestorePurchases();
}

bool ZKSDKIAPManager::TryGetPurchases(const std::string& productID, IAPPurchase& purchase) {
    const auto held = StoreClient::GetPurchase(productID);
    if (!held) return false;
    // Only a succeeded purchase has to verify. A pending or failed one is returned with its state,
    // so callers must look at the state and not just at the true result. On false, the output is
    // left untouched.
    if (held->state == StoreClient::PurchaseState::Succeeded && !Verified(*held)) {
        engine::Debug::LogWarning("[IAP] The store's purchase of " + productID + " does not verify: ignored");
        return false;
    }
    purchase = {held->productId, StateOf(held->state), held->restored, held->transactionId};
    return true;
}

void ZKSDKIAPManager::ConfirmPendingPurchase(const IAPPurchase& purchase) {
    // A transaction the store does not hold is only logged; the caller gets no sign of it.
    if (!StoreClient::FinishTransaction(purchase.transactionID))
        engine::Debug::Log("[IAP] The store holds no unconfirmed transaction " + purchase.transactionID +
                           " of " + purchase.productID);
}

IAPProductExternalData ZKSDKIAPManager::GetProductData(const std::string& productID) {
    const auto product = StoreClient::GetProduct(productID);
    // An unknown product gives default data, which the caller has to tell apart from a real entry.
    if (!product) return {};
    return {product->id, product->currencyCode, product->priceAmount, product->formattedPrice,
            product->originalJson};
}

void ZKSDKIAPManager::OnPurchaseUpdated(StoreClient::Transaction transaction) {
    // An unverified success stops here, before any listener is told. Pending and failed purchases
    // go on without a receipt check.
    if (transaction.state == StoreClient::PurchaseState::Succeeded && !Verified(transaction)) {
        engine::Debug::LogWarning("[IAP] Receipt of " + transaction.productId +
                                  " does not verify: purchase ignored");
        return;
    }
    IAPPurchase purchase{transaction.productId, StateOf(transaction.state), transaction.restored,
                         transaction.transactionId};
    purchaseChanged_.Invoke(purchase);
    // A purchase the App Store refuses as already owned can raise two events: the failure just
    // sent, and then the owned notice below.
    if (transaction.state == StoreClient::PurchaseState::Failed &&
        transaction.failureReason == StoreClient::kAlreadyOwned &&
        StoreClient::settings().storeKind == "AppleAppStore") {
        IAPPurchase held;
        // The refusal alone does not prove ownership, so the store's record is looked up. If that
        // record is still pending, the lookup returns true but the state test stops it here.
        if (!TryGetPurchases(transaction.productId, held) || held.state != IAPPurchaseState::Succeeded) {
            engine::Debug::LogWarning("[IAP] " + transaction.productId +
                                      " refused as owned, but the store holds no verified purchase of it");
            return;
        }
        // Passes on the refused attempt, not the held purchase, so its state is Failed and its
        // transaction id is that of the attempt.
        ownedFailed_.Invoke(purchase);
    }
}

void ZKSDKIAPManager::OnProductsInitialized() {
    engine::Debug::Log("[IAP] Product initialization succeeded");
    productsOk_.Invoke();
}

// The store's error text is dropped, as the event raised here carries no reason.
void ZKSDKIAPManager::OnProductsFailed(std::string) {
    engine::Debug::Log("[IAP] Product initialization failed");
    productsFailed_.Invoke();
}

void ZKSDKIAPManager::OnRestored() {
    engine::Debug::Log("[IAP] Purchases restoration succeeded");
    restoreOk_.Invoke();
}

void ZKSDKIAPManager::OnRestoreFailed(std::string) {
    engine::Debug::Log("[IAP] Purchases restoration failed");
    restoreFailed_.Invoke();
}

}  // namespace tolvanne
