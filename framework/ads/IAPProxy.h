/*
 * Gives scene components an instance-level way into the purchase layer. Each call passes straight
 * to a static function of the controller, so all proxies act on the same shared state and keep
 * none of the purchase data themselves. Listeners added through one proxy join the controller's
 * own events, so they can be removed through another proxy and do not go away with the proxy that
 * added them.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/ads/IAPController.h"

namespace tolvanne {

// Forwards to the purchase layer's static controller, for features that hold a reference set in
// the editor.
class IAPProxy : public engine::Component {
public:
    engine::Ref<IAPController> controller;

    void Purchase(const IAPProductDefinition& product) const { IAPController::Purchase(product); }
    void Purchase(const std::string& productID) const { IAPController::Purchase(productID); }
    void RestorePurchases() const { IAPController::RestorePurchases(); }
    std::int32_t GetPurchaseCount(const std::string& productID) const {
        return IAPController::GetPurchaseCount(productID);
    }
    IAPProductDefinition GetProductDefinition(const std::string& productID) const {
        return IAPController::GetProductDefinition(productID);
    }
    IAPProductExternalData GetProductExternalData(const std::string& productID) const {
        return IAPController::GetProductData(productID);
    }
    engine::ListenerToken AddOnPurchaseStateChangedListener(IAPController::Listener listener) const {
        return IAPController::AddOnPurchaseStateChangedListener(std::move(listener));
    }
    // Takes the token that the matching add returned; that one token stands for both the
    // purchase-change and the restored-purchase subscription.
    void RemoveOnPurchaseStateChangedListener(engine::ListenerToken token) const {
        IAPController::RemoveOnPurchaseStateChangedListener(token);
    }
    bool ProductsInitialized() const { return IAPController::ProductsInitialized(); }

// Generates the four listener functions for one controller event. A listener added as an object
// and method is removed with the same pair, while a callable can only be removed with the token
// its add returned, so a caller must keep that token.
#define TOLVANNE_IAP_PAIR(Name, event)                                          \
    template <class T>                                                          \
    void Add##Name##Listener(T* obj, void (T::*method)()) const {               \
        IAPController::event().Add(obj, method);                                \
    }                                                                           \
    template <class T>                                                          \
    void Remove##Name##Listener(T* obj, void (T::*method)()) const {            \
        IAPController::event().Remove(obj, method);                             \
    }                                                                           \
    engine::ListenerToken Add##Name##Listener(std::function<void()> fn) const { \
        return IAPController::event().Add(std::move(fn));                       \
    }                                                                           \
    void Remove##Name##Listener(engine::ListenerToken token) const {            \
        IAPController::event().Remove(token);                                   \
    }
    // The first argument becomes part of the method names and the second must match the
    // controller's accessor exactly. This line, for example, yields
    // AddOnProductInitializationSuccededListener, which forwards to
    // onProductInitializationSucceess().
    TOLVANNE_IAP_PAIR(OnProductInitializationSucceded, onProductInitializationSucceess)
    TOLVANNE_IAP_PAIR(OnProductInitializationFailed, onProductInitializationFailure)
    TOLVANNE_IAP_PAIR(OnPurchaseRestorationSucceeded, onPurchaseRestorationSucceeded)
    TOLVANNE_IAP_PAIR(OnPurchaseRestorationFailed, onPurchaseRestorationFailed)
#undef TOLVANNE_IAP_PAIR

    std::string typeName() const override {
        return "IAPProxy";
    }
};

}  // namespace tolvanne
