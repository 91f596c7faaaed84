/*
 * Keeps a store's products, purchases and ownership in one in-process state, with the purchases
 * also in a JSON file and each approval carrying an HMAC-SHA256 receipt. Initialize reads the
 * product list and the saved file, and InitializeProducts announces them and delivers unconfirmed
 * purchases again. Purchase only parks a product id; Approve, Fail, Cancel or Pend then answers it
 * through the purchase event, and FinishTransaction ends an approved one. Ownership is worked out
 * afresh from the receipts at each question. The folder, key and store kind come from the
 * settings, so Configure belongs before Initialize. Nothing here takes a lock.
 */
#include "engine/store/StoreClient.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/diag/Debug.h"
#include "engine/io/DamagedFile.h"
#include "engine/io/FileReplace.h"
#include "engine/io/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/SecureRandom.h"

namespace engine {

const char* StoreClient::kFileName = "store.json";
const char* StoreClient::kKeyFileName = "store-receipt.key";
const char* StoreClient::kAlreadyOwned = "AlreadyOwned";

namespace {

// `owned` is written for what reads the file by hand; it is never trusted on reading: ownership
// comes from the purchases whose receipts verify.
struct StoreFile {
    std::vector<std::string> owned;
    // Keep holds one entry per product here: a newer purchase replaces the older one.
    std::vector<StoreClient::Transaction> purchases;
    // Saved with the purchases so that transaction ids go on counting in the next run; without a
    // file they start at T1.
    std::int64_t nextTransaction = 1;
    // Approved purchases the game has not finished yet. Unlike purchases, this can hold one
    // product several times, as when a consumable is bought twice.
    std::vector<StoreClient::Transaction> unconfirmed;
    TOLVANNE_RECORD(StoreFile, owned, purchases, nextTransaction, unconfirmed)
};

struct ProductList {
    std::vector<StoreClient::Product> products;
    TOLVANNE_RECORD(ProductList, products)
};

// The whole state of the store in one object, so Reset clears a newly added member too.
struct Shared {
    StoreClient::Settings settings;
    std::string folderKey;  // used while the settings hold no key
    // Where the signing key came from: "setting", "data folder" or "this run"; empty until a key
    // is first needed.
    std::string keySource;
    bool initialized = false;
    bool failProducts = false;
    // Applies to one restore: RestorePurchases clears it as it fails.
    std::optional<std::string> failRestore;
    std::vector<StoreClient::Product> products;
    StoreFile file;
    // The product id of the one purchase awaiting an answer. It is not part of the saved file, so
    // it ends with the run.
    std::optional<std::string> waiting;
    std::vector<StoreClient::Request> requests;
    Event<StoreClient::Transaction> purchaseUpdated;
    Event<> productsInitialized;
    Event<std::string> productsFailed;
    Event<> restoreSucceeded;
    Event<std::string> restoreFailed;
};

// Built at its first use, so it does not depend on the order in which other globals are
// constructed.
Shared& S() {
    static Shared s;
    return s;
}

void Record(const char* action, const std::string& id, const std::string& outcome) {
    S().requests.push_back({action, id, outcome});
}

// Two digits a byte, high half first: 0xA7 splits into 10 and 7 and gives "a7". The digits must
// stay lowercase, because IsKeyText accepts no others when a key is read back.
std::string Hex(const unsigned char* bytes, unsigned int length) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Asked at each use, so a changed dataFolder setting redirects the next read or write while the
// purchases in memory stay.
std::string Folder() {
    return S().settings.dataFolder.empty() ? Application::persistentDataPath() : S().settings.dataFolder;
}

// A damaged file of the store is kept for a look, never written over: moved aside, or copied
// where its readable part stays in use.
void MoveAside(const std::string& path, const std::string& why, bool copy = false) {
    std::error_code ec;
    // Renaming onto an existing file would replace it, so a name already taken gets "-1", then
    // "-2" and so on until one is free.
    std::string dest = path + ".damaged-" + UtcFileStamp();
    for (int n = 1; std::filesystem::exists(dest, ec); ++n)
        dest = path + ".damaged-" + UtcFileStamp() + "-" + std::to_string(n);
    if (copy)
        std::filesystem::copy_file(path, dest, ec);
    else
        std::filesystem::rename(path, dest, ec);
    const char* done = copy ? "; copied aside to " : "; moved aside to ";
    if (ec)
        Debug::LogError("[Store] " + path + " " + why + " and cannot be kept aside: " + ec.message());
    else
        Debug::LogError("[Store] " + path + " " + why + done + dest);
}

constexpr std::size_t kKeyBytes = 32;

// Exactly 64 lowercase hex digits and nothing else: a single trailing newline makes 65 characters,
// and the file then counts as damaged.
bool IsKeyText(const std::string& text) {
    return text.size() == 2 * kKeyBytes && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Owner-only from its creation: the temporary file is made 0600, flushed, then renamed into place.
bool WriteKeyFile(const std::string& path, const std::string& text, std::string* error) {
    std::error_code ec;
    // A failure here is not checked by itself; the open below then fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        *error = "cannot create " + temp;
        return false;
    }
    // The mode given to open applies only to a file it creates, so a leftover temporary file is
    // narrowed here before any key text goes in. A short write counts as a failure, and the flush
    // comes before the rename so that the final name does not appear ahead of its content.
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                         ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         ::fsync(fd) == 0;
    // Closed whether or not the write worked, and a failing close counts as a failed write.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        *error = "cannot write " + temp;
        return false;
    }
    // Both names are in one folder, so the rename replaces the target in one step and a reader
    // sees no half-written key.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        *error = "cannot rename " + temp + ": " + ec.message();
        return false;
    }
    return true;
}

// The data folder's key: read from its file, or made and kept there. A damaged file is moved
// aside (the receipts it signed then no longer verify, but nothing is deleted).
std::string LoadOrMakeFolderKey() {
    const std::string path = StoreClient::KeyFilePath();
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string key = text.str();
        // The stream is false when the file exists but could not be opened; that case is handled
        // like bad content.
        if (in && IsKeyText(key)) {
            S().keySource = "data folder";
            return key;
        }
        MoveAside(path, "is not a receipt key");
    }
    unsigned char bytes[kKeyBytes];
    if (!SecureRandomBytes(bytes, sizeof bytes)) {
        Debug::LogError("[Store] No random source for a receipt key");
        return {};
    }
    std::string key = Hex(bytes, sizeof bytes);
    std::string error;
    // The key is returned either way; a failed write only limits it to this run.
    if (WriteKeyFile(path, key, &error)) {
        S().keySource = "data folder";
        Debug::Log("[Store] Made the data folder's receipt key");
    } else {
        S().keySource = "this run";
        Debug::LogWarning("[Store] The receipt key cannot be kept (" + error +
                          "): receipts of this run do not verify in another run");
    }
    return key;
}

// The setting wins and is looked at on each call. The folder's key is loaded or made when first
// needed and then stays in memory until Reset, even if dataFolder changes.
const std::string& Key() {
    if (!S().settings.receiptKey.empty()) {
        S().keySource = "setting";
        return S().settings.receiptKey;
    }
    if (S().folderKey.empty()) S().folderKey = LoadOrMakeFolderKey();
    return S().folderKey;
}

// The 32-byte digest becomes 64 hex digits. The first signature without a configured key also
// creates the key file, through Key.
std::string Sign(const std::string& payload) {
    const std::string& key = Key();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), digest, &length);
    return Hex(digest, length);
}

// Product "gems", transaction T3, time 1700000000 and kind "Test" give "gems|T3|1700000000|Test".
// The product id has to come first, because VerifyReceipt matches it as a prefix.
std::string Payload(const StoreClient::Transaction& p) {
    return p.productId + "|" + p.transactionId + "|" + std::to_string(p.purchaseTime) + "|" +
           S().settings.storeKind;
}

// Needs the product id, transaction id and time already filled in. The payload is stored as
// signed, so verifying signs that text again instead of rebuilding it from the transaction.
std::string MakeReceipt(const StoreClient::Transaction& p) {
    const std::string payload = Payload(p);
    return nlohmann::json{{"Store", S().settings.storeKind},
                          {"TransactionID", p.transactionId},
                          {"Payload", payload},
                          {"Signature", Sign(payload)}}
        .dump();
}

// Points into the product list, so the result is good only until Initialize or Reset replaces that
// list. With duplicate ids the first one wins.
const StoreClient::Product* FindProduct(const std::string& id) {
    for (const auto& p : S().products)
        if (p.id == id) return &p;
    return nullptr;
}

// The receipt must be for this entry's own product: one copied from another product's entry does
// not count.
bool Verified(const StoreClient::Transaction& t) {
    return t.state == StoreClient::PurchaseState::Succeeded &&
           StoreClient::VerifyReceipt(t.productId, t.receipt);
}

// The owned products, as far as their receipts show it.
std::vector<std::string> VerifiedOwned() {
    std::vector<std::string> owned;
    // Goes by the product list, so a purchase of a product no longer listed stays in the file but
    // is left out of owned.
    for (const auto& product : S().products)
        if (product.type != StoreClient::ProductType::Consumable && StoreClient::Owns(product.id))
            owned.push_back(product.id);
    return owned;
}

// Refreshes owned first, which RestorePurchases relies on for its count. A failed write is only
// logged: the state in memory stays and the next Save writes all of it again.
void Save() {
    S().file.owned = VerifiedOwned();
    std::string error;
    if (!WriteFileReplacing(StoreClient::FilePath(), json::ToJson(S().file), &error))
        Debug::LogError("[Store] Could not write the store's file: " + error);
}

void Load() {
    // Cleared first, so a missing or unreadable file leaves no purchases and the transaction count
    // at 1.
    S().file = {};
    const std::string path = StoreClient::FilePath();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    auto read = json::FromJson<StoreFile>(text.str());
    if (!read.ok()) {
        MoveAside(path, "is unreadable (" + read.error() + "), starting without purchases");
        return;
    }
    // Copied rather than moved, since the fields that could be read stay in use and the next Save
    // writes over the original.
    if (!read.report.mismatched.empty()) {
        std::string fields;
        for (const std::string& f : read.report.mismatched) fields += (fields.empty() ? "" : ", ") + f;
        MoveAside(path, "has fields of the wrong type (" + fields + "), which are left out", true);
    }
    // Assigned before the check below, because Owns looks in this state for the receipts.
    S().file = std::move(read.value);
    // A file of before receipts lists owned products bare: they count only with a verified receipt.
    for (const std::string& id : S().file.owned)
        if (!StoreClient::Owns(id))
            Debug::LogWarning("[Store] " + id +
                              " is listed as owned without a receipt that verifies: not owned");
}

// Buying a consumable again overwrites its earlier entry here; the earlier purchase is still in
// unconfirmed if the game has not finished it.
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

// Callers change the state and record the step before this, since a listener may call back into
// the store.
void Report(const StoreClient::Transaction& purchase) {
    S().purchaseUpdated.Invoke(purchase);
}

// For answers that grant nothing, failed or pending. They are reported but never stored.
StoreClient::Transaction Answer(const std::string& id, StoreClient::PurchaseState state,
                                const std::string& reason) {
    StoreClient::Transaction p;
    p.productId = id;
    p.state = state;
    p.failureReason = reason;
    return p;
}

}  // namespace

// Only stores the settings: purchases already loaded from another folder are not read again until
// Initialize.
void StoreClient::Configure(const Settings& settings) {
    S().settings = settings;
}
const StoreClient::Settings& StoreClient::settings() {
    return S().settings;
}

std::string StoreClient::FilePath() {
    return (std::filesystem::path(Folder()) / kFileName).string();
}

std::string StoreClient::KeyFilePath() {
    return (std::filesystem::path(Folder()) / kKeyFileName).string();
}

void StoreClient::Initialize() {
    // Emptied first, so a missing or unreadable list leaves no products, which InitializeProducts
    // then reports as a failure.
    S().products.clear();
    if (const auto text = Resources::LoadText("Store/StoreProducts")) {
        auto read = json::FromJson<ProductList>(*text);
        if (read.ok())
            S().products = std::move(read.value.products);
        else
            Debug::LogError("[Store] Unreadable product list: " + read.error());
    }
    // Comes after the product list, because Load checks ownership through Owns, which looks up
    // each product's type.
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
    // Sent before the unconfirmed purchases, so the game knows its products are ready when those
    // arrive.
    S().productsInitialized.Invoke();
    // A copy: the game may confirm while it hears them.
    for (const Transaction& t : std::vector<Transaction>(S().file.unconfirmed)) {
        Record("deliver", t.productId, t.transactionId);
        Report(t);
    }
}

// Checks for an unknown product, then a purchase already waiting, then ownership; each refusal is
// reported at once as a failed transaction. A request that passes reports nothing until it is
// answered.
void StoreClient::Purchase(const std::string& productId) {
    const Product* product = FindProduct(productId);
    if (!S().initialized || !product) {
        Record("purchase", productId, "unavailable");
        return Report(Answer(productId, PurchaseState::Failed, "ProductUnavailable"));
    }
    // One purchase at a time, whichever product it is for.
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

// The approval is on the disk, unconfirmed, before anyone hears of it.
bool StoreClient::Approve() {
    if (!S().waiting) return false;
    const std::string id = *S().waiting;
    // Cleared before the report, so a listener can start the next purchase from inside the event.
    S().waiting.reset();
    Transaction p;
    p.productId = id;
    p.state = PurchaseState::Succeeded;
    // With nextTransaction at 7 this purchase becomes T7, and the Save below stores 8.
    p.transactionId = "T" + std::to_string(S().file.nextTransaction++);
    p.purchaseTime = static_cast<std::int64_t>(std::time(nullptr));
    // Made last, as it signs the product, transaction id and time set above.
    p.receipt = MakeReceipt(p);
    Keep(p);
    S().file.unconfirmed.push_back(p);
    Save();
    Record("answer", id, "approved");
    Report(p);
    return true;
}

// Ends the repeated delivery only: the entry in purchases remains, so a non-consumable stays
// owned.
bool StoreClient::FinishTransaction(const std::string& transactionId) {
    auto& list = S().file.unconfirmed;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Transaction& t) { return t.transactionId == transactionId; });
    // An empty id is refused even if an entry read from the file has none.
    if (transactionId.empty() || it == list.end()) {
        Record("finish", "", transactionId + " not unconfirmed");
        return false;
    }
    // Copied now, since erasing the entry ends the iterator.
    const std::string product = it->productId;
    list.erase(it);
    Save();
    Record("finish", product, transactionId);
    return true;
}

std::vector<StoreClient::Transaction> StoreClient::Unconfirmed() {
    return S().file.unconfirmed;
}

std::string StoreClient::KeySource() {
    return S().keySource;
}

bool StoreClient::Cancel() {
    return Fail("UserCancelled");
}

// Can be repeated; until Approve or Fail answers, further calls to Purchase are refused as busy.
bool StoreClient::Pend() {
    if (!S().waiting) return false;
    Record("answer", *S().waiting, "pending");
    // Still waiting: a deferred purchase is approved or refused later.
    Report(Answer(*S().waiting, PurchaseState::Pending, ""));
    return true;
}

// Writes no file, because a waiting purchase was never saved.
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
        // Copied and cleared before the event, so a listener that retries the restore at once does
        // not meet the same failure.
        const std::string reason = *S().failRestore;
        S().failRestore.reset();
        Record("restore", "", "failed: " + reason);
        S().restoreFailed.Invoke(reason);
        return;
    }
    // Entries whose receipt does not verify stay in the list but are not marked.
    for (auto& p : S().file.purchases)
        if (Owns(p.productId)) p.restored = true;
    Save();
    Record("restore", "", std::to_string(S().file.owned.size()) + " owned");
    S().restoreSucceeded.Invoke();
}

// The stored entry as it is, with no receipt check; Owns answers whether it counts.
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
    // With prices in USD and EUR, the currency EUR picks the second, while JPY matches neither and
    // falls back to the first. If a currency is listed twice, the later price wins; with no prices
    // the price fields keep their defaults.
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

// Consumables are never owned. A product missing from the list can be, if its receipt verifies,
// and an approved purchase counts before the game finishes it.
bool StoreClient::Owns(const std::string& productId) {
    const Product* product = FindProduct(productId);
    if (product && product->type == ProductType::Consumable) return false;
    const auto owns = [&](const Transaction& t) { return t.productId == productId && Verified(t); };
    return std::any_of(S().file.purchases.begin(), S().file.purchases.end(), owns) ||
           std::any_of(S().file.unconfirmed.begin(), S().file.unconfirmed.end(), owns);
}

bool StoreClient::VerifyReceipt(const std::string& productId, const std::string& receipt) {
    // Parses without exceptions: malformed text gives a discarded value, which is not an object
    // and so fails the check below.
    const nlohmann::json doc = nlohmann::json::parse(receipt, nullptr, false);
    if (!doc.is_object() || !doc.contains("Payload") || !doc.contains("Signature") ||
        !doc["Payload"].is_string() || !doc["Signature"].is_string())
        return false;
    const std::string payload = doc["Payload"].get<std::string>();
    const std::string signature = doc["Signature"].get<std::string>();
    // The separator is part of the match: for the id "gem", a payload starting "gem|T1" passes and
    // one starting "gems|T1" does not.
    if (payload.rfind(productId + "|", 0) != 0) return false;
    const std::string expected = Sign(payload);
    // The sizes are compared first because the next call reads that many bytes from both. Its time
    // does not depend on where they differ.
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
// Stays in force until switched off, unlike FailNextRestore.
void StoreClient::FailProducts(bool fail) {
    S().failProducts = fail;
}

const std::vector<StoreClient::Product>& StoreClient::Products() {
    return S().products;
}
const std::vector<StoreClient::Request>& StoreClient::Requests() {
    return S().requests;
}

// Clears memory only: the purchase and key files remain, and the next Initialize under the same
// folder setting reads the purchases back.
void StoreClient::Reset() {
    S() = Shared{};
}

}  // namespace engine
