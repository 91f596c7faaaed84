/*
 * Stores the save snapshot as text in one entry of the player's backend data and reads it back.
 * Both saves end in the string TrySave, and all loads go through Load, which keeps "no snapshot
 * yet" apart from "the request failed". The byte variants convert to and from ASCII on the way, so
 * both kinds share the same stored entry. Save and load errors meet in Fail, which logs them and
 * translates them for the caller. The login itself is PlayfabManager's work and has to come first.
 */
#include "framework/save/PlayfabSaveLoadingProvider.h"

#include "engine/backend/BackendClient.h"
#include "engine/diag/Debug.h"
#include "framework/save/PlayfabManager.h"

namespace tolvanne {

using engine::Debug;
using engine::backend::BackendClient;
using engine::backend::BackendError;
using engine::backend::BackendErrorCode;

// Load looks for SAVE_KEY in the answer, so that key has to stay in this list; without it every
// player would seem to have no snapshot.
const std::vector<std::string> PlayfabSaveLoadingProvider::playfabSaveKeys = {PlayfabManager::SAVE_KEY};

namespace {

// The connection code makes PlayfabErrorToConnectionError answer Connectivity, so callers treat a
// missing backend like a lost connection.
BackendError NotConnected() {
    BackendError e;
    e.error = static_cast<int>(BackendErrorCode::ConnectionError);
    e.errorMessage = "No backend is configured";
    return e;
}

std::string AsciiText(const ByteArray& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::uint8_t b : bytes) out.push_back(b > 127 ? '?' : static_cast<char>(b));
    return out;
}

ByteArray AsciiBytes(const std::string& text) {
    ByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, a byte such as 0xC3 would be -61 and slip past the test against
        // 127; as unsigned it is 195 and becomes "?".
        const auto b = static_cast<unsigned char>(c);
        out.push_back(b > 127 ? static_cast<std::uint8_t>('?') : b);
    }
    return out;
}

}  // namespace

ConnectionError PlayfabSaveLoadingProvider::PlayfabErrorToConnectionError(const BackendError& error) {
    return error.code() == BackendErrorCode::ConnectionError ||
                   error.code() == BackendErrorCode::ServiceUnavailable
               ? ConnectionError::Connectivity
               : ConnectionError::Undefined;
}

// Save failures come here as well, so OnCloudSaveFailure has to remain convertible to
// OnCloudLoadFailure. The error is logged even when the caller gave no callback.
void PlayfabSaveLoadingProvider::Fail(const BackendError& error, const OnCloudLoadFailure& onFailure) {
    Debug::LogError(error.ErrorName());
    Debug::LogError("HttpCode " + std::to_string(error.httpCode));
    Debug::LogError(error.errorMessage);
    Debug::LogError(error.GenerateErrorReport());
    if (onFailure) onFailure(error.GenerateErrorReport(), PlayfabErrorToConnectionError(error));
}

// Asked afresh each time, so it turns false again while a new device login is under way. The save
// and load methods test only for a client; asking this first is up to the caller.
bool PlayfabSaveLoadingProvider::IsInitialized() const {
    return PlayfabManager::Initialized();
}

// Keeps the id of the last successful login even after the connection is lost.
std::string PlayfabSaveLoadingProvider::GetSaveID() const {
    return PlayfabManager::PlayfabPlayerId;
}

// Without a client, onFailure runs before this call returns, so a caller must be ready for the
// answer by then. The loads behave the same way.
void PlayfabSaveLoadingProvider::TrySave(const std::string& data, OnCloudSaveSuccess onSuccess,
                                         OnCloudSaveFailure onFailure) {
    BackendClient* client = BackendClient::Current();
    if (!client) return Fail(NotConnected(), onFailure);
    client->UpdateUserData(
        {{PlayfabManager::SAVE_KEY, data}}, engine::backend::UserDataPermission::Private,
        [onSuccess] {
            if (onSuccess) onSuccess();
        },
        [onFailure](const BackendError& e) { Fail(e, onFailure); });
}

void PlayfabSaveLoadingProvider::TrySave(const ByteArray& data, OnCloudSaveSuccess onSuccess,
                                         OnCloudSaveFailure onFailure) {
    TrySave(AsciiText(data), std::move(onSuccess), std::move(onFailure));
}

// Each call adds to the tally: 5 and then 3 raise it by 8. A failure is only logged; the caller is
// not told and the amount is not sent again.
void PlayfabSaveLoadingProvider::RegisterSpendMoney(int money) {
    BackendClient* client = BackendClient::Current();
    auto onError = [](const BackendError& e) {
        Debug::LogError("[PlayfabSaveLoadingProvider] Error while adding virtual currency: " +
                        e.GenerateErrorReport());
    };
    if (!client) return onError(NotConnected());
    client->AddUserVirtualCurrency(
        kSpendingCurrency, money,
        [](const engine::backend::ModifyCurrencyResult& r) {
            Debug::Log("[PlayfabSaveLoadingProvider] Registered spending money: " +
                       std::to_string(r.balanceChange));
        },
        onError);
}

// Ends in one of three ways: onValue with the text, onValue with nothing for a player without a
// snapshot, or onFailure. onValue is called without a test, so it must not be empty; callers pass
// a lambda and test their own callback inside it.
void PlayfabSaveLoadingProvider::Load(std::function<void(const std::optional<std::string>&)> onValue,
                                      OnCloudLoadFailure onFailure) {
    BackendClient* client = BackendClient::Current();
    if (!client) return Fail(NotConnected(), onFailure);
    client->GetUserData(
        playfabSaveKeys,
        [onValue](const std::map<std::string, engine::backend::UserDataRecord>& data) {
            const auto it = data.find(PlayfabManager::SAVE_KEY);
            onValue(it == data.end() ? std::nullopt : std::optional<std::string>(it->second.value));
        },
        [onFailure](const BackendError& e) { Fail(e, onFailure); });
}

void PlayfabSaveLoadingProvider::TryLoadStringData(OnCloudDataLoadSuccess<std::string> onSuccess,
                                                   OnCloudLoadFailure onFailure) {
    Load(
        [onSuccess](const std::optional<std::string>& value) {
            // The flag is true when there is no snapshot, so a new player is told apart from a
            // failed load.
            if (onSuccess) onSuccess(value, !value.has_value());
        },
        std::move(onFailure));
}

void PlayfabSaveLoadingProvider::TryLoadByteData(OnCloudDataLoadSuccess<ByteArray> onSuccess,
                                                 OnCloudLoadFailure onFailure) {
    Load(
        [onSuccess](const std::optional<std::string>& value) {
            if (!onSuccess) return;
            if (value)
                onSuccess(AsciiBytes(*value), false);
            else
                onSuccess(std::nullopt, true);
        },
        std::move(onFailure));
}

// The handler shares ownership of the buffer, which keeps it alive until the answer comes. With no
// snapshot, onSuccess(true) is called and the buffer is not touched.
void PlayfabSaveLoadingProvider::TryLoadByteDataIntoBuffer(std::shared_ptr<ByteArray> buffer,
                                                           OnCloudLoadSuccess onSuccess,
                                                           OnCloudLoadFailure onFailure) {
    Load(
        [buffer, onSuccess, onFailure](const std::optional<std::string>& value) {
            if (!value) {
                if (onSuccess) onSuccess(true);
                return;
            }
            // Too short a buffer is left as it is: a cut snapshot would read as a damaged one.
            if (!buffer || buffer->size() < value->size()) {
                Debug::LogError("[PlayfabSaveLoadingProvider] The buffer holds " +
                                std::to_string(buffer ? buffer->size() : 0) + " bytes, the stored data " +
                                std::to_string(value->size()));
                if (onFailure)
                    onFailure("The buffer is too short for the stored data", ConnectionError::Internal);
                return;
            }
            // One byte per character, so the size test above also holds for the converted bytes.
            // Five stored bytes in a buffer of eight fill 0 to 4, while 5 to 7 keep their old
            // content; onSuccess carries no length.
            const ByteArray bytes = AsciiBytes(*value);
            std::copy(bytes.begin(), bytes.end(), buffer->begin());
            if (onSuccess) onSuccess(false);
        },
        onFailure);  // copied: the handler above keeps its own
}

// Unlike the byte buffer, the string takes the size of the stored text, so it needs no room
// beforehand. With no snapshot it keeps its earlier text, and the true flag tells the caller not
// to read it.
void PlayfabSaveLoadingProvider::TryLoadStringDataIntoBuffer(std::shared_ptr<std::string> buffer,
                                                             OnCloudLoadSuccess onSuccess,
                                                             OnCloudLoadFailure onFailure) {
    Load(
        [buffer, onSuccess](const std::optional<std::string>& value) {
            // Replaced, not appended: two downloads in a row leave one snapshot.
            if (value && buffer) *buffer = *value;
            if (onSuccess) onSuccess(!value.has_value());
        },
        std::move(onFailure));
}

}  // namespace tolvanne
