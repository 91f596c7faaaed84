/*
 * Records store purchases, keeps the record in the cloud save and confirms a purchase to the store
 * once its grant is saved. A provider event passes through OnPurchaseStateChanged, which queues it
 * until the save record is loaded, then HandlePurchase and RecordPurchase, which append it and
 * list its transaction as awaiting confirmation. CaptureCloudState notes which of those a snapshot
 * contains, and OnCloudSnapshotStored confirms them. Loading the record comes first: RecordLoaded
 * replays the queue and only then starts product initialization. The purchase maps are static and
 * serve one live instance, set in Awake.
 */
#include "framework/ads/IAPController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveRecordCheck.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

IAPProviderFactory IAPController::providerFactory;
engine::Ref<IAPController> IAPController::instance;

namespace {
// Empty text counts as blank too, since the search then finds no other character.
bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would match at every position and
// the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A record without a transaction id is written as records were before the ids were kept.
struct UntaggedRecord {
    std::string productID;
    std::int64_t purchaseTimestamp = 0;
    TOLVANNE_RECORD(UntaggedRecord, productID, purchaseTimestamp)
};

std::string Describe(const IAPPurchase& purchase) {
    return purchase.productID + " (" + purchase.transactionID + ")";
}
}  // namespace

// Returns the static state to that of a fresh run, listeners included; the instance reference is
// left as it is.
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
    onPurchaseStateChanged_.RemoveAll();
    grantedTransactions_.clear();
    awaitingConfirmation_.clear();
    captured_.clear();
    recordLoaded_ = false;
    queued_.clear();
    listeners_.clear();
}

std::vector<std::string> IAPController::AwaitingConfirmation() {
    std::vector<std::string> ids;
    for (const IAPPurchase& p : awaitingConfirmation_) ids.push_back(p.transactionID);
    return ids;
}

// A bound time source takes precedence over the static clock; purchase records are stamped with
// this value.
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

// Without a provider the result is a default-constructed record, so callers must cope with an
// empty price.
IAPProductExternalData IAPController::GetProductData(const std::string& productID) {
    if (!provider_) return {};
    IAPProductExternalData data = provider_->GetProductData(productID);
    // Full-width yen signs read oddly beside half-width digits.
    if (!Blank(data.formattedPrice)) ReplaceAll(data.formattedPrice, "\xEF\xBF\xA5", "\xC2\xA5");
    return data;
}

// An unknown id gives a default-constructed definition, not an error; compare its productID to
// tell the two apart.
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
    // Without a product database the provider is still called, with an empty list.
    static const std::vector<IAPProductDefinition> none;
    provider_->InitializeProducts(c->productDB ? c->productDB->products : none);
}

engine::ListenerToken IAPController::AddOnPurchaseStateChangedListener(Listener listener) {
    if (!provider_)
        engine::Debug::LogWarning("[IAP] No purchase service: the listener hears restored purchases only");
    // One listener is registered on two events, so two tokens exist. It is copied here and moved
    // on the next line; the other order would register an empty function. The caller gets the
    // restored token, whose id is the key under which Remove finds both.
    const engine::ListenerToken changed = onPurchaseStateChanged_.Add(listener);
    const engine::ListenerToken restored = onPurchaseRestored_.Add(std::move(listener));
    listeners_[restored.id] = {changed, restored};
    return restored;
}

void IAPController::RemoveOnPurchaseStateChangedListener(engine::ListenerToken token) {
    const auto it = listeners_.find(token.id);
    if (it == listeners_.end()) return;
    onPurchaseStateChanged_.Remove(it->second.first);
    onPurchaseRestored_.Remove(it->second.second);
    listeners_.erase(it);
}

// --- handlers ---

void IAPController::Append(const IAPPurchaseRecord& record) {
    if (!record.transactionID.empty()) grantedTransactions_.insert(record.transactionID);
    auto& list = purchaseRecords[record.productID];
    // The first record of a product also fixes its place in recordOrder, which CaptureCloudState
    // follows so that the saved order does not depend on the map's.
    if (list.empty()) {
        list.reserve(4);
        if (std::find(recordOrder.begin(), recordOrder.end(), record.productID) == recordOrder.end())
            recordOrder.push_back(record.productID);
    }
    list.push_back(record);
    if (SaveLoadProxy* save = saveLoadProxy.get()) save->RequestCloudSave();
}

// An empty id never counts as granted: records without ids cannot be told apart, and matching them
// would block every later purchase that has none.
bool IAPController::Granted(const std::string& transactionID) const {
    return !transactionID.empty() && grantedTransactions_.count(transactionID) > 0;
}

// Without a save proxy there is no record to wait for, so the purchase is handled at once.
void IAPController::OnPurchaseStateChanged(IAPPurchase purchase) {
    // A grant made before the record is read would be lost when the record replaces it.
    if (saveLoadProxy && !recordLoaded_) {
        engine::Debug::Log("[IAP] Purchase " + purchase.productID + " waits for the purchase record");
        queued_.push_back(std::move(purchase));
        return;
    }
    HandlePurchase(purchase);
}

// A succeeded purchase whose transaction is already granted is neither recorded nor announced
// again. Anything else goes on to the listeners, including purchases in other states, which
// RecordPurchase ignores.
void IAPController::HandlePurchase(const IAPPurchase& purchase) {
    if (purchase.state == IAPPurchaseState::Succeeded && Granted(purchase.transactionID)) {
        const auto waiting =
            std::find_if(awaitingConfirmation_.begin(), awaitingConfirmation_.end(),
                         [&](const IAPPurchase& p) { return p.transactionID == purchase.transactionID; });
        // Granted in an earlier run and saved: only the confirmation was missing.
        if (waiting == awaitingConfirmation_.end()) {
            engine::Debug::Log("[IAP] Purchase " + Describe(purchase) +
                               " was granted before: not granted again");
            Confirm(purchase);
        }
        // If the transaction is still awaiting confirmation, nothing more is done here:
        // OnCloudSnapshotStored confirms it once a snapshot containing it is stored.
        return;
    }
    // Recorded before the listeners run, so a listener that asks GetPurchaseCount already sees
    // this purchase counted.
    RecordPurchase(purchase);
    onPurchaseStateChanged_.Invoke(purchase);
}

void IAPController::RecordPurchase(IAPPurchase purchase) {
    if (purchase.state != IAPPurchaseState::Succeeded) return;
    if (Granted(purchase.transactionID)) return;
    Append({purchase.productID, Now(), purchase.transactionID});
    // Must follow Append, which still reads the fields that are moved away here. A purchase
    // without a transaction id is recorded but not listed for confirmation.
    if (!purchase.transactionID.empty()) awaitingConfirmation_.push_back(std::move(purchase));
}

void IAPController::OnCloudSnapshotStored() {
    if (instance.get() != this || captured_.empty()) return;
    std::vector<IAPPurchase> saved;
    // Only grants that were in the capture are confirmed. If T1 was captured and T2 was granted
    // before the snapshot was stored, T1 is taken out and T2 stays until a later snapshot contains
    // it.
    std::erase_if(awaitingConfirmation_, [&](const IAPPurchase& p) {
        if (!captured_.count(p.transactionID)) return false;
        saved.push_back(p);
        return true;
    });
    captured_.clear();
    // Confirming comes after the list and the captured ids are updated, and loops over a local
    // copy, so a provider that calls back into this class does not disturb the loop.
    for (const IAPPurchase& p : saved) Confirm(p);
}

void IAPController::Confirm(const IAPPurchase& purchase) {
    if (!provider_) return;
    engine::Debug::Log("[IAP] Purchase " + Describe(purchase) + " is granted and saved: confirming it");
    provider_->ConfirmPendingPurchase(purchase);
}

// Asks the provider about each product in the database, since the restoration event itself carries
// no purchases. Consumables can be recorded here but are not announced as restored; a
// non-consumable is announced even if it was recorded before.
void IAPController::OnPurchasesRestored() {
    if (!provider_ || !productDB) return;
    for (const IAPProductDefinition& product : productDB->products) {
        IAPPurchase purchase;
        if (!provider_->TryGetPurchases(product.productID, purchase)) continue;
        // A restore hands back what the store already holds: a product recorded before stays at
        // its count, so restores do not grow purchase counts.
        if (GetPurchaseCount(product.productID) == 0 && !Granted(purchase.transactionID))
            RecordPurchase(purchase);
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
    // The reported purchase takes the state and transaction id of the verified one, so if the
    // store later delivers that transaction, Granted recognizes it.
    purchase.state = IAPPurchaseState::Succeeded;
    purchase.transactionID = held.transactionID;
    // Passed by value, so the purchase is still whole for the listeners on the next line.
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

// Initializes at once when the provider is ready, otherwise polls each frame. The flag keeps a
// second record load during the wait from starting another routine.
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
    // Rebuilt from the live maps at every capture, grouped by product. Purchases of A, B, A are
    // written as A, A, B, and loading that again gives the same product order.
    persistentCloudData.purchaseRecords.clear();
    for (const std::string& id : recordOrder) {
        const auto it = purchaseRecords.find(id);
        if (it == purchaseRecords.end()) continue;
        persistentCloudData.purchaseRecords.insert(persistentCloudData.purchaseRecords.end(),
                                                   it->second.begin(), it->second.end());
    }
    // The outer object is written by hand so that each record can choose its form: records without
    // a transaction id are written with two fields. With no purchases the result is
    // {"purchaseRecords":[]}.
    buffer += "{\"purchaseRecords\":[";
    bool first = true;
    for (const IAPPurchaseRecord& r : persistentCloudData.purchaseRecords) {
        if (!first) buffer += ',';
        first = false;
        if (r.transactionID.empty())
            engine::json::AppendJson(buffer, UntaggedRecord{r.productID, r.purchaseTimestamp});
        else
            engine::json::AppendJson(buffer, r);
    }
    buffer += "]}";
    // Every grant waiting for its confirmation is in this capture.
    for (const IAPPurchase& p : awaitingConfirmation_) captured_.insert(p.transactionID);
}

namespace {

// Returns the first reason to reject the record, or nullopt when it is acceptable. The shape is
// checked before the individual timestamps.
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

// A check without side effects on the live purchases. Blank data is accepted because
// RecreateCloudState treats it as the default state, and both use the same test for the rest.
std::optional<std::string> IAPController::RefuseCloudRecord(std::string_view data) {
    if (Blank(data)) return std::nullopt;
    return PurchasesRefusal(engine::json::FromJson<PersistentCloudData>(data));
}

void IAPController::RecreateCloudState(std::optional<std::string_view> data) {
    // Missing or blank data leaves the purchases held in memory as they are and goes straight to
    // RecordLoaded.
    if (!data || Blank(*data)) return RecreateDefaultStateCloud();
    auto read = engine::json::FromJson<PersistentCloudData>(*data);
    purchaseRecords.clear();
    recordOrder.clear();
    // Grants of this run the stored record lacks are gone with it; their transactions are still
    // unconfirmed, so the store delivers them again.
    grantedTransactions_.clear();
    awaitingConfirmation_.clear();
    captured_.clear();
    if (auto why = PurchasesRefusal(read)) {
        engine::Debug::LogError("[IAP] Unreadable purchase record, starting without purchases: " + *why);
    } else {
        persistentCloudData = std::move(read.value);
        // Append also refills grantedTransactions_, which is how a transaction granted in an
        // earlier run is recognized when the store delivers it again.
        for (const IAPPurchaseRecord& record : persistentCloudData.purchaseRecords) Append(record);
    }
    RecordLoaded();
}

void IAPController::RecreateDefaultStateCloud() {
    RecordLoaded();
}

// Purchases that waited for the record are handled first; the product initialization then makes
// the store deliver its unconfirmed transactions.
void IAPController::RecordLoaded() {
    recordLoaded_ = true;
    // Moved to a local first, so the loop does not run over a member that a listener's call could
    // change.
    std::vector<IAPPurchase> waiting = std::move(queued_);
    queued_.clear();
    for (const IAPPurchase& p : waiting) HandlePurchase(p);
    StartProductInitialization();
}

// --- lifecycle ---

void IAPController::Awake() {
    if (IAPController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
    // The handlers are attached here, before Start schedules the provider's Init, so the events
    // Init causes find them in place.
    provider_ = providerFactory ? providerFactory() : nullptr;
    if (provider_) {
        subscriptions_.Add(provider_->onProductInitializationSucceess(), this,
                           &IAPController::OnProductsSucceeded);
        subscriptions_.Add(provider_->onProductInitializationFailure(), this,
                           &IAPController::OnProductsFailed);
        subscriptions_.Add(provider_->onPurchaseStateChanged(), this, &IAPController::OnPurchaseStateChanged);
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
    subscriptions_.Add(SaveLoadManager::OnCloudSnapshotStored, this, &IAPController::OnCloudSnapshotStored);
    // The catalogue is static and may still hold an earlier component's products, so it is
    // rebuilt. The purchase records are only given room, not cleared. If two products share an id,
    // the later one wins.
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
    // Checked again because a frame has passed since Start and the provider may have been reset
    // meanwhile.
    if (provider_) provider_->Init();
}

void IAPController::OnDestroy() {
    // A component already replaced must not deinitialize the shared provider, which by then
    // belongs to its successor.
    if (instance.get() != this) return;
    if (provider_) provider_->Deinit();
    subscriptions_.Clear();
    instance = nullptr;
}

}  // namespace tolvanne
