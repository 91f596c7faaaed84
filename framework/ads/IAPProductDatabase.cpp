/*
 * Fills the product list from a JSON resource; a missing or unreadable file is logged and reported
 * by a false result.
 */
#include "framework/ads/IAPProductDatabase.h"

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

namespace tolvanne {

namespace {
struct Catalogue {
    std::vector<IAPProductDefinition> products;
    TOLVANNE_RECORD(Catalogue, products)
};
}  // namespace

bool IAPProductDatabase::Load(std::string_view resourceName) {
    const auto text = engine::Resources::LoadText(resourceName);
    if (!text) {
        engine::Debug::LogError("[IAP] Missing product catalogue " + std::string(resourceName));
        return false;
    }
    auto read = engine::json::FromJson<Catalogue>(*text);
    if (!read.ok()) {
        engine::Debug::LogError("[IAP] Unreadable product catalogue " + std::string(resourceName) + ": " +
                                read.error());
        return false;
    }
    // Replaced only after the whole text has parsed, so a failed load leaves the earlier list as
    // it was.
    products = std::move(read.value.products);
    return true;
}

}  // namespace tolvanne
