#pragma once
#include <string>
#include <vector>

#include "engine/core/Subscriptions.h"
#include "engine/store/StoreClient.h"
#include "framework/ads/IIAPServiceProvider.h"

namespace tolvanne {

// The purchase layer's provider over the store's purchase service. A succeeded purchase is passed
// on only when its receipt verifies with the store; so is a purchase the store holds. Each carries
// the store's transaction id, which the confirmation finishes.
class ZKSDKIAPManager : public IIAPServiceProvider {
public:
    ~ZKSDKIAPManager() override;

    bool Initialized() const override;
    engine::Event<IAPPurchase>& onPurchaseStateChanged() override { return purchaseChanged_; }
    engine::Event<IAPPurchase>& onOwnedPurchaseFailed() override { return ownedFailed_; }
    engine::Event<>& onProductInitializationSucceess() override { return productsOk_; }
    engine::Event<>& onProductInitializationFailure() override { return productsFailed_; }
    engine::Event<>& onPurchasesRestorationSucceded() override { return restoreOk_; }
    engine::Event<>& onPurchasesRestorationFailed() override { return restoreFailed_; }

    void Init() override;
    void Deinit() override;
    void InitializeProducts(const std::vector<IAPProductDefinition>& products) override;
    void Purchase(const IAPProductDefinition& product) override;
    void RestorePurchases() override;
    bool TryGetPurchases(const std::string& productID, IAPPurchase& purchase) override;
    IAPProductExternalData GetProductData(const std::string& productID) override;
    void ConfirmPendingPurchase(const IAPPurchase& purchase) override;

private:
    void OnPurchaseUpdated(engine::StoreClient::Transaction transaction);
    void OnProductsInitialized();
    void OnProductsFailed(std::string reason);
    void OnRestored();
    void OnRestoreFailed(std::string reason);

    bool connected_ = false;
    engine::Event<IAPPurchase> purchaseChanged_, ownedFailed_;
    engine::Event<> productsOk_, productsFailed_, restoreOk_, restoreFailed_;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
