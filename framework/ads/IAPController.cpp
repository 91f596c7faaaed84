#include "framework/ads/IAPController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/save/SaveRecordCheck.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

IAPProviderFactory IAPController::providerFactory;
engine::Ref<IAPController> IAPController::instance;

namespace {
bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
}  // namespace

void IAPController::ResetSharedState() {
    providerFactory = nullptr;
    provider_.reset();
    productsMap.clear();
    purchaseRecords.clear();
    recordOrder.clear();
    persistentCloudData = {};
    productsInitialized_ = false;
    onProductInitializationSucceess_.RemoveAll();
    onProductInitializationFailure_.RemoveAll();
    onPurchaseRestorationSucceeded_.RemoveAll();
    onPurchaseRestorationFailed_.RemoveAll();
    onPurchaseRestored_.RemoveAll();
    listeners_.clear();
}

std::int64_t IAPController::Now() const {
    if (unifiedTime) return unifiedTime->GetCurrentTimestamp();
    return UnifiedTimeController::GetCurrentTimestamp();
}

// --- static operations ---

void IAPController::Purchase(const IAPProductDefinition& product) {
    if (!provider_) {
        engine::Debug::LogWarning("[IAP] No purchase service for " + product.productID);
        return;
    }
    provider_->Purchase(product);
}

void IAPController::Purchase(const std::string& productID) {
    const auto it = productsMap.find(productID);
    if (it == productsMap.end()) {
        engine::Debug::LogWarning("[IAP] Product " + productID + " is not in the catalogue");
        return;
    }
    Purchase(it->second);
}

void IAPController::RestorePurchases() {
    if (!provider_) {
        engine::Debug::LogWarning("[IAP] No purchase service to restore from");
        return;
    }
    provider_->RestorePurchases();
}

std::int32_t IAPController::GetPurchaseCount(const std::string& productID) {
    const auto it = purchaseRecords.find(productID);
    return it == purchaseRecords.end() ? 0 : static_cast<std::int32_t>(it->second.size());
}

IAPProductExternalData IAPController::GetProductData(const std::string& productID) {
    if (!provider_) return {};
    IAPProductExternalData data = provider_->GetProductData(productID);
    // Full-width yen signs read oddly beside half-width digits.
    if (!Blank(data.formattedPrice)) ReplaceAll(data.formattedPrice, "\xEF\xBF\xA5", "\xC2\xA5");
    return data;
}

IAPProductDefinition IAPController::GetProductDefinition(const std::string& productID) {
    const auto it = productsMap.find(productID);
    return it == productsMap.end() ? IAPProductDefinition{} : it->second;
}

void IAPController::InitializeProducts() {
    IAPController* c = instance.get();
    if (!c || !provider_) {
        engine::Debug::LogWarning("[IAP] No purchase layer to initialize products");
        return;
    }
    static const std::vector<IAPProductDefinition> none;
    provider_->InitializeProducts(c->productDB ? c->productDB->products : none);
}

engine::ListenerToken IAPController::AddOnPurchaseStateChangedListener(Listener listener) {
    engine::ListenerToken changed;
    if (provider_)
        changed = provider_->onPurchaseStateChanged().Add(listener);
    else
        engine::Debug::LogWarning("[IAP] No purchase service: the listener hears restored purchases only");
    const engine::ListenerToken restored = onPurchaseRestored_.Add(std::move(listener));
    listeners_[restored.id] = {changed, restored};
    return restored;
}

void IAPController::RemoveOnPurchaseStateChangedListener(engine::ListenerToken token) {
    const auto it = listeners_.find(token.id);
    if (it == listeners_.end()) return;
    if (provider_ && it->second.first) provider_->onPurchaseStateChanged().Remove(it->second.first);
    onPurchaseRestored_.Remove(it->second.second);
    listeners_.erase(it);
}

// --- handlers ---

void IAPController::Append(const IAPPurchaseRecord& record) {
    auto& list = purchaseRecords[record.productID];
    if (list.empty()) {
        list.reserve(4);
        if (std::find(recordOrder.begin(), recordOrder.end(), record.productID) == recordOrder.end())
            recordOrder.push_back(record.productID);
    }
    list.push_back(record);
    if (SaveLoadProxy* save = saveLoadProxy.get()) save->RequestCloudSave();
}

void IAPController::RecordPurchase(IAPPurchase purchase) {
    if (purchase.state != IAPPurchaseState::Succeeded) return;
    Append({purchase.productID, Now()});
}

void IAPController::OnPurchasesRestored() {
    if (!provider_ || !productDB) return;
    for (const IAPProductDefinition& product : productDB->products) {
        IAPPurchase purchase;
        if (!provider_->TryGetPurchases(product.productID, purchase)) continue;
        // A restore hands back what the store already holds: a product recorded before stays at
        // its count, so restores do not grow purchase counts.
        if (GetPurchaseCount(product.productID) == 0) RecordPurchase(purchase);
        if (product.productType == ProductType::NonConsumable) onPurchaseRestored_.Invoke(purchase);
    }
}

void IAPController::OnRestorationSucceeded() {
    onPurchaseRestorationSucceeded_.Invoke();
}

void IAPController::OnRestorationFailed() {
    onPurchaseRestorationFailed_.Invoke();
}

void IAPController::CheckOwnedPurchase(IAPPurchase purchase) {
    if (GetPurchaseCount(purchase.productID) > 0) {
        engine::Debug::Log("Purchase " + purchase.productID + " already recorded");
        return;
    }
    // The store's word that the product is owned counts only with a verified purchase behind it.
    IAPPurchase held;
    if (!provider_ || !provider_->TryGetPurchases(purchase.productID, held) ||
        held.state != IAPPurchaseState::Succeeded) {
        engine::Debug::LogWarning("[IAP] Purchase " + purchase.productID +
                                  " reported as owned without a verified purchase: not recorded");
        return;
    }
    purchase.state = IAPPurchaseState::Succeeded;
    RecordPurchase(purchase);
    onPurchaseRestored_.Invoke(purchase);
}

void IAPController::OnProductsSucceeded() {
    productsInitialized_ = true;
    onProductInitializationSucceess_.Invoke();
}

void IAPController::OnProductsFailed() {
    onProductInitializationFailure_.Invoke();
}

void IAPController::StartProductInitialization() {
    if (provider_ && provider_->Initialized()) return InitializeProducts();
    if (waitingForProvider_) return;
    waitingForProvider_ = true;
    StartRoutine(WaitForProviderThenInitialize());
}

engine::Routine IAPController::WaitForProviderThenInitialize() {
    while (!provider_ || !provider_->Initialized()) co_await engine::Wait::NextFrame();
    waitingForProvider_ = false;
    InitializeProducts();
}

// --- save module ---

void IAPController::CaptureCloudState(std::string& buffer) {
    persistentCloudData.purchaseRecords.clear();
    for (const std::string& id : recordOrder) {
        const auto it = purchaseRecords.find(id);
        if (it == purchaseRecords.end()) continue;
        persistentCloudData.purchaseRecords.insert(persistentCloudData.purchaseRecords.end(),
                                                   it->second.begin(), it->second.end());
    }
    engine::json::AppendJson(buffer, persistentCloudData);
}

namespace {

std::optional<std::string> PurchasesRefusal(
    const engine::json::ReadResult<IAPController::PersistentCloudData>& read) {
    if (auto why = SaveRecordCheck::Shape(read.report)) return why;
    const auto& records = read.value.purchaseRecords;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (auto why = SaveRecordCheck::Stamp("purchaseRecords[" + std::to_string(i) + "].purchaseTimestamp",
                                              records[i].purchaseTimestamp))
            return why;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> IAPController::RefuseCloudRecord(std::string_view data) {
    if (Blank(data)) return std::nullopt;
    return PurchasesRefusal(engine::json::FromJson<PersistentCloudData>(data));
}

void IAPController::RecreateCloudState(std::optional<std::string_view> data) {
    if (!data || Blank(*data)) return RecreateDefaultStateCloud();
    auto read = engine::json::FromJson<PersistentCloudData>(*data);
    purchaseRecords.clear();
    recordOrder.clear();
    if (auto why = PurchasesRefusal(read)) {
        engine::Debug::LogError("[IAP] Unreadable purchase record, starting without purchases: " + *why);
    } else {
        persistentCloudData = std::move(read.value);
        for (const IAPPurchaseRecord& record : persistentCloudData.purchaseRecords) Append(record);
    }
    StartProductInitialization();
}

void IAPController::RecreateDefaultStateCloud() {
    StartProductInitialization();
}

// --- lifecycle ---

void IAPController::Awake() {
    if (IAPController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
    provider_ = providerFactory ? providerFactory() : nullptr;
    if (provider_) {
        subscriptions_.Add(provider_->onProductInitializationSucceess(), this,
                           &IAPController::OnProductsSucceeded);
        subscriptions_.Add(provider_->onProductInitializationFailure(), this,
                           &IAPController::OnProductsFailed);
        subscriptions_.Add(provider_->onPurchaseStateChanged(), this, &IAPController::RecordPurchase);
        subscriptions_.Add(provider_->onPurchasesRestorationSucceded(), this,
                           &IAPController::OnPurchasesRestored);
        subscriptions_.Add(provider_->onPurchasesRestorationSucceded(), this,
                           &IAPController::OnRestorationSucceeded);
        subscriptions_.Add(provider_->onPurchasesRestorationFailed(), this,
                           &IAPController::OnRestorationFailed);
        subscriptions_.Add(provider_->onOwnedPurchaseFailed(), this, &IAPController::CheckOwnedPurchase);
    } else {
        engine::Debug::LogWarning("[IAP] No purchase service: nothing can be bought");
    }
    productsMap.clear();
    productsMap.reserve(32);
    purchaseRecords.reserve(32);
    if (productDB)
        for (const IAPProductDefinition& product : productDB->products)
            productsMap[product.productID] = product;
}

void IAPController::Start() {
    if (instance.get() == this && provider_) StartRoutine(InitProviderNextFrame());
}

engine::Routine IAPController::InitProviderNextFrame() {
    co_await engine::Wait::NextFrame();
    if (provider_) provider_->Init();
}

void IAPController::OnDestroy() {
    if (instance.get() != this) return;
    if (provider_) {
        provider_->Deinit();
        subscriptions_.Clear();
    }
    instance = nullptr;
}

}  // namespace tolvanne
