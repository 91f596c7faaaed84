#include "engine/store/StoreClient.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/diag/Debug.h"
#include "engine/io/FileReplace.h"
#include "engine/io/Resources.h"
#include "engine/platform/Application.h"

namespace engine {

const char* StoreClient::kFileName = "store.json";
const char* StoreClient::kAlreadyOwned = "AlreadyOwned";

namespace {

struct StoreFile {
    std::vector<std::string> owned;
    std::vector<StoreClient::Transaction> purchases;
    std::int64_t nextTransaction = 1;
    TOLVANNE_RECORD(StoreFile, owned, purchases, nextTransaction)
};

struct ProductList {
    std::vector<StoreClient::Product> products;
    TOLVANNE_RECORD(ProductList, products)
};

struct Shared {
    StoreClient::Settings settings;
    std::string runKey;  // used while the settings hold no key
    bool initialized = false;
    bool failProducts = false;
    std::optional<std::string> failRestore;
    std::vector<StoreClient::Product> products;
    StoreFile file;
    std::optional<std::string> waiting;
    std::vector<StoreClient::Request> requests;
    Event<StoreClient::Transaction> purchaseUpdated;
    Event<> productsInitialized;
    Event<std::string> productsFailed;
    Event<> restoreSucceeded;
    Event<std::string> restoreFailed;
};

Shared& S() {
    static Shared s;
    return s;
}

void Record(const char* action, const std::string& id, const std::string& outcome) {
    S().requests.push_back({action, id, outcome});
}

const std::string& Key() {
    if (!S().settings.receiptKey.empty()) return S().settings.receiptKey;
    if (S().runKey.empty()) {
        unsigned char bytes[32];
        RAND_bytes(bytes, sizeof bytes);
        S().runKey.assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
        Debug::LogWarning("[Store] No receipt key set: receipts of this run do not verify in another run");
    }
    return S().runKey;
}

std::string Hex(const unsigned char* bytes, unsigned int length) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string Sign(const std::string& payload) {
    const std::string& key = Key();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), digest, &length);
    return Hex(digest, length);
}

std::string Payload(const StoreClient::Transaction& p) {
    return p.productId + "|" + p.transactionId + "|" + std::to_string(p.purchaseTime) + "|" +
           S().settings.storeKind;
}

std::string MakeReceipt(const StoreClient::Transaction& p) {
    const std::string payload = Payload(p);
    return nlohmann::json{{"Store", S().settings.storeKind},
                          {"TransactionID", p.transactionId},
                          {"Payload", payload},
                          {"Signature", Sign(payload)}}
        .dump();
}

const StoreClient::Product* FindProduct(const std::string& id) {
    for (const auto& p : S().products)
        if (p.id == id) return &p;
    return nullptr;
}

std::string Folder() {
    return S().settings.dataFolder.empty() ? Application::persistentDataPath() : S().settings.dataFolder;
}

void Save() {
    std::string error;
    if (!WriteFileReplacing(StoreClient::FilePath(), json::ToJson(S().file), &error))
        Debug::LogError("[Store] Could not write the store's file: " + error);
}

void Load() {
    S().file = {};
    std::ifstream in(StoreClient::FilePath(), std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    auto read = json::FromJson<StoreFile>(text.str());
    if (!read.ok()) {
        Debug::LogError("[Store] Unreadable store file, starting without purchases: " + read.error());
        return;
    }
    S().file = std::move(read.value);
}

void Keep(const StoreClient::Transaction& purchase) {
    auto& list = S().file.purchases;
    auto it = std::find_if(list.begin(), list.end(), [&](const StoreClient::Transaction& p) {
        return p.productId == purchase.productId;
    });
    if (it == list.end())
        list.push_back(purchase);
    else
        *it = purchase;
}

void Report(const StoreClient::Transaction& purchase) {
    S().purchaseUpdated.Invoke(purchase);
}

StoreClient::Transaction Answer(const std::string& id, StoreClient::PurchaseState state,
                                const std::string& reason) {
    StoreClient::Transaction p;
    p.productId = id;
    p.state = state;
    p.failureReason = reason;
    return p;
}

}  // namespace

void StoreClient::Configure(const Settings& settings) {
    S().settings = settings;
}
const StoreClient::Settings& StoreClient::settings() {
    return S().settings;
}

std::string StoreClient::FilePath() {
    return (std::filesystem::path(Folder()) / kFileName).string();
}

void StoreClient::Initialize() {
    S().products.clear();
    if (const auto text = Resources::LoadText("Store/StoreProducts")) {
        auto read = json::FromJson<ProductList>(*text);
        if (read.ok())
            S().products = std::move(read.value.products);
        else
            Debug::LogError("[Store] Unreadable product list: " + read.error());
    }
    Load();
    S().initialized = true;
    Record("initialize", "", std::to_string(S().products.size()) + " products");
}

bool StoreClient::IsInitialized() {
    return S().initialized;
}

void StoreClient::InitializeProducts() {
    if (S().failProducts || S().products.empty()) {
        Record("products", "", "failed");
        S().productsFailed.Invoke(std::string("NoProductsAvailable"));
        return;
    }
    Record("products", "", "initialized");
    S().productsInitialized.Invoke();
}

void StoreClient::Purchase(const std::string& productId) {
    const Product* product = FindProduct(productId);
    if (!S().initialized || !product) {
        Record("purchase", productId, "unavailable");
        return Report(Answer(productId, PurchaseState::Failed, "ProductUnavailable"));
    }
    if (S().waiting) {
        Record("purchase", productId, "busy");
        return Report(Answer(productId, PurchaseState::Failed, "ExistingPurchasePending"));
    }
    if (product->type != ProductType::Consumable && Owns(productId)) {
        Record("purchase", productId, kAlreadyOwned);
        return Report(Answer(productId, PurchaseState::Failed, kAlreadyOwned));
    }
    S().waiting = productId;
    Record("purchase", productId, "waiting");
}

bool StoreClient::Approve() {
    if (!S().waiting) return false;
    const std::string id = *S().waiting;
    S().waiting.reset();
    Transaction p;
    p.productId = id;
    p.state = PurchaseState::Succeeded;
    p.transactionId = "T" + std::to_string(S().file.nextTransaction++);
    p.purchaseTime = static_cast<std::int64_t>(std::time(nullptr));
    p.receipt = MakeReceipt(p);
    if (const Product* product = FindProduct(id);
        product && product->type != ProductType::Consumable && !Owns(id))
        S().file.owned.push_back(id);
    Keep(p);
    Save();
    Record("answer", id, "approved");
    Report(p);
    return true;
}

bool StoreClient::Cancel() {
    return Fail("UserCancelled");
}

bool StoreClient::Pend() {
    if (!S().waiting) return false;
    Record("answer", *S().waiting, "pending");
    // Still waiting: a deferred purchase is approved or refused later.
    Report(Answer(*S().waiting, PurchaseState::Pending, ""));
    return true;
}

bool StoreClient::Fail(const std::string& reason) {
    if (!S().waiting) return false;
    const std::string id = *S().waiting;
    S().waiting.reset();
    Record("answer", id, "failed: " + reason);
    Report(Answer(id, PurchaseState::Failed, reason));
    return true;
}

std::optional<std::string> StoreClient::Waiting() {
    return S().waiting;
}

void StoreClient::RestorePurchases() {
    if (S().failRestore) {
        const std::string reason = *S().failRestore;
        S().failRestore.reset();
        Record("restore", "", "failed: " + reason);
        S().restoreFailed.Invoke(reason);
        return;
    }
    for (auto& p : S().file.purchases)
        if (Owns(p.productId)) p.restored = true;
    Save();
    Record("restore", "", std::to_string(S().file.owned.size()) + " owned");
    S().restoreSucceeded.Invoke();
}

std::optional<StoreClient::Transaction> StoreClient::GetPurchase(const std::string& productId) {
    for (const auto& p : S().file.purchases)
        if (p.productId == productId) return p;
    return std::nullopt;
}

std::vector<StoreClient::Transaction> StoreClient::Purchases() {
    return S().file.purchases;
}

std::optional<StoreClient::ProductData> StoreClient::GetProduct(const std::string& productId) {
    const Product* product = FindProduct(productId);
    if (!product) return std::nullopt;
    const Price* price = nullptr;
    for (const auto& pr : product->prices)
        if (pr.currencyCode == S().settings.currency) price = &pr;
    if (!price && !product->prices.empty()) price = &product->prices.front();
    ProductData data;
    data.id = product->id;
    if (price) {
        data.currencyCode = price->currencyCode;
        data.priceAmount = price->amount;
        data.formattedPrice = price->formatted;
    }
    data.originalJson = json::ToJson(*product);
    return data;
}

bool StoreClient::Owns(const std::string& productId) {
    const auto& owned = S().file.owned;
    return std::find(owned.begin(), owned.end(), productId) != owned.end();
}

bool StoreClient::VerifyReceipt(const std::string& productId, const std::string& receipt) {
    const nlohmann::json doc = nlohmann::json::parse(receipt, nullptr, false);
    if (!doc.is_object() || !doc.contains("Payload") || !doc.contains("Signature") ||
        !doc["Payload"].is_string() || !doc["Signature"].is_string())
        return false;
    const std::string payload = doc["Payload"].get<std::string>();
    const std::string signature = doc["Signature"].get<std::string>();
    if (payload.rfind(productId + "|", 0) != 0) return false;
    const std::string expected = Sign(payload);
    return signature.size() == expected.size() &&
           CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) == 0;
}

Event<StoreClient::Transaction>& StoreClient::onPurchaseUpdated() {
    return S().purchaseUpdated;
}
Event<>& StoreClient::onProductsInitialized() {
    return S().productsInitialized;
}
Event<std::string>& StoreClient::onProductsInitializationFailed() {
    return S().productsFailed;
}
Event<>& StoreClient::onRestoreSucceeded() {
    return S().restoreSucceeded;
}
Event<std::string>& StoreClient::onRestoreFailed() {
    return S().restoreFailed;
}

void StoreClient::FailNextRestore(const std::string& reason) {
    S().failRestore = reason;
}
void StoreClient::FailProducts(bool fail) {
    S().failProducts = fail;
}

const std::vector<StoreClient::Product>& StoreClient::Products() {
    return S().products;
}
const std::vector<StoreClient::Request>& StoreClient::Requests() {
    return S().requests;
}

void StoreClient::Reset() {
    S() = Shared{};
}

}  // namespace engine
