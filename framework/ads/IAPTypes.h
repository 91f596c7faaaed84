#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

enum class ProductType { None = 0, Consumable = 1, NonConsumable = 2, Subscription = 3 };
enum class IAPPurchaseState { None = 0, Succeeded = 1, Failed = 2, Pending = 3 };

// One product of the catalogue: the game's id and the store's.
struct IAPProductDefinition {
    std::string productID;
    std::string storeProductID;
    ProductType productType = ProductType::None;
    bool oneTimePurchase = false;
    TOLVANNE_RECORD(IAPProductDefinition, productID, storeProductID, productType, oneTimePurchase)
};

struct IAPPurchase {
    std::string productID;
    IAPPurchaseState state = IAPPurchaseState::None;
    bool restored = false;
    // The store's id of a succeeded purchase: a grant is made once per id.
    std::string transactionID;
};

// The store's data of a product, for display.
struct IAPProductExternalData {
    std::string productID;
    std::string currencyCode;
    double priceAmount = 0;
    std::string formattedPrice;
    std::string originalJson;
};

// transactionID is empty for records made before the store's ids were kept; such a record is
// written without the key, as before.
struct IAPPurchaseRecord {
    std::string productID;
    std::int64_t purchaseTimestamp = 0;
    std::string transactionID;
    TOLVANNE_RECORD(IAPPurchaseRecord, productID, purchaseTimestamp, transactionID)
};

}  // namespace tolvanne
