#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/ads/IAPTypes.h"

namespace tolvanne {

// The store's in-app purchase service as the purchase layer sees it. A succeeded purchase keeps
// being delivered (at each product initialization) until it is confirmed.
class IIAPServiceProvider {
public:
    virtual ~IIAPServiceProvider() = default;

    virtual bool Initialized() const = 0;
    virtual engine::Event<IAPPurchase>& onPurchaseStateChanged() = 0;
    // A purchase the store refused because the product is already owned.
    virtual engine::Event<IAPPurchase>& onOwnedPurchaseFailed() = 0;
    virtual engine::Event<>& onProductInitializationSucceess() = 0;
    virtual engine::Event<>& onProductInitializationFailure() = 0;
    virtual engine::Event<>& onPurchasesRestorationSucceded() = 0;
    virtual engine::Event<>& onPurchasesRestorationFailed() = 0;

    virtual void Init() = 0;
    virtual void Deinit() = 0;
    virtual void InitializeProducts(const std::vector<IAPProductDefinition>& products) = 0;
    virtual void Purchase(const IAPProductDefinition& product) = 0;
    virtual void RestorePurchases() = 0;
    virtual bool TryGetPurchases(const std::string& productID, IAPPurchase& purchase) = 0;
    virtual IAPProductExternalData GetProductData(const std::string& productID) = 0;
    // The purchase's grant is saved: the store may stop delivering its transaction.
    virtual void ConfirmPendingPurchase(const IAPPurchase& purchase) = 0;
};

// Makes the provider (the adapter lives above the framework; the scene hands the way over).
using IAPProviderFactory = std::function<std::unique_ptr<IIAPServiceProvider>()>;

}  // namespace tolvanne
