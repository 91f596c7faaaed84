#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/io/JsonRecord.h"

namespace engine {

// The app store's in-app purchase service, in-process. It knows its products (a content file),
// starts a purchase by id and waits for the player's answer (approve, cancel, pending, fail with a
// reason), restores, and keeps the purchases in its own file in the data folder. Every purchase it
// reports carries a receipt it signs with its key and can verify; the file holds no key, and a
// product counts as owned only through a purchase whose receipt verifies. As real stores do, an
// approved transaction stays unconfirmed in the file until the game confirms it has granted it
// (FinishTransaction); each product initialization delivers the unconfirmed ones again, so a
// purchase cut off by a kill comes back at the next start. Main thread only.
class StoreClient {
public:
    enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };
    enum class PurchaseState { Succeeded = 1, Failed = 2, Pending = 3 };

    struct Settings {
        std::string storeKind = "GooglePlay";  // or "AppleAppStore"
        // Signs and verifies receipts. Empty: the data folder's own key (kKeyFileName, made at first
        // use, owner-only); a key for this run only where that file cannot be kept.
        std::string receiptKey;
        std::string currency = "USD";  // the storefront's currency
        std::string dataFolder;        // where the store's file lives; empty: the application's
    };

    struct Price {
        std::string currencyCode;
        double amount = 0;
        std::string formatted;
        TOLVANNE_RECORD(Price, currencyCode, amount, formatted)
    };
    // Known by the game's product id; storeId is the storefront's own.
    struct Product {
        std::string id;
        std::string storeId;
        ProductType type = ProductType::Consumable;
        std::string title;
        std::vector<Price> prices;
        TOLVANNE_RECORD(Product, id, storeId, type, title, prices)
    };
    // The product as the storefront shows it.
    struct ProductData {
        std::string id, currencyCode, formattedPrice, originalJson;
        double priceAmount = 0;
    };

    struct Transaction {
        std::string productId;
        PurchaseState state = PurchaseState::Succeeded;
        bool restored = false;
        std::string transactionId;
        std::string receipt;
        std::string failureReason;
        std::int64_t purchaseTime = 0;
        TOLVANNE_RECORD(Transaction, productId, state, restored, transactionId, receipt, failureReason,
                        purchaseTime)
    };

    struct Request {
        std::string action;  // "initialize", "products", "purchase", "restore", "answer"
        std::string productId;
        std::string outcome;
    };

    static const char* kFileName;
    static const char* kKeyFileName;
    static const char* kAlreadyOwned;

    static void Configure(const Settings& settings);
    static const Settings& settings();
    // Loads the products from the content file and the store's file; the service is then initialized.
    static void Initialize();
    static bool IsInitialized();
    // Reports the products, then delivers every unconfirmed transaction again.
    static void InitializeProducts();
    static void Purchase(const std::string& productId);
    static void RestorePurchases();
    // The latest purchase of each product the store holds (owned ones and consumables bought).
    static std::optional<Transaction> GetPurchase(const std::string& productId);
    static std::vector<Transaction> Purchases();
    static std::optional<ProductData> GetProduct(const std::string& productId);
    static bool Owns(const std::string& productId);
    // True when the receipt was signed by this store's key for the product.
    static bool VerifyReceipt(const std::string& productId, const std::string& receipt);
    // The game has granted the transaction: it leaves the unconfirmed ones. False for an id that
    // is not unconfirmed (finished before, or never made).
    static bool FinishTransaction(const std::string& transactionId);
    // Approved transactions the game has not confirmed yet, oldest first.
    static std::vector<Transaction> Unconfirmed();
    // Where the receipt key in use came from: "setting", "data folder" or "this run"; empty
    // before one was needed.
    static std::string KeySource();

    static Event<Transaction>& onPurchaseUpdated();
    static Event<>& onProductsInitialized();
    static Event<std::string>& onProductsInitializationFailed();
    static Event<>& onRestoreSucceeded();
    static Event<std::string>& onRestoreFailed();

    // The player's answer to the waiting purchase; false when none waits.
    static bool Approve();
    static bool Cancel();
    static bool Pend();
    static bool Fail(const std::string& reason);
    static std::optional<std::string> Waiting();
    // The next restore fails with the reason (host and tests).
    static void FailNextRestore(const std::string& reason);
    // The products' file failed: the next product initialization fails (host and tests).
    static void FailProducts(bool fail);

    static const std::vector<Product>& Products();
    static const std::vector<Request>& Requests();
    static std::string FilePath();
    static std::string KeyFilePath();
    static void Reset();
};

}  // namespace engine
