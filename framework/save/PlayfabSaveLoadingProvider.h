#pragma once
#include <string>
#include <vector>

#include "engine/backend/BackendError.h"
#include "framework/save/SaveLoadServiceProviderBehaviour.h"

namespace tolvanne {

// The save manager's cloud back end: the snapshot text in the private user data of the player's
// backend account under "SAVE", and the real-money spending tally as the virtual currency "US".
// It works while the backend login holds.
class PlayfabSaveLoadingProvider : public SaveLoadServiceProviderBehaviour {
public:
    static const std::vector<std::string> playfabSaveKeys;
    static constexpr const char* kSpendingCurrency = "US";

    // Codes 2 (connection error) and 1123 (service unavailable) are Connectivity; the rest Undefined.
    static ConnectionError PlayfabErrorToConnectionError(const engine::backend::BackendError& error);

    bool IsInitialized() const override;
    void TrySave(const std::string& data, OnCloudSaveSuccess onSuccess,
                 OnCloudSaveFailure onFailure) override;
    void TrySave(const ByteArray& data, OnCloudSaveSuccess onSuccess, OnCloudSaveFailure onFailure) override;
    void RegisterSpendMoney(int money) override;
    void TryLoadStringData(OnCloudDataLoadSuccess<std::string> onSuccess,
                           OnCloudLoadFailure onFailure) override;
    void TryLoadByteData(OnCloudDataLoadSuccess<ByteArray> onSuccess, OnCloudLoadFailure onFailure) override;
    void TryLoadByteDataIntoBuffer(std::shared_ptr<ByteArray> buffer, OnCloudLoadSuccess onSuccess,
                                   OnCloudLoadFailure onFailure) override;
    void TryLoadStringDataIntoBuffer(std::shared_ptr<std::string> buffer, OnCloudLoadSuccess onSuccess,
                                     OnCloudLoadFailure onFailure) override;
    std::string GetSaveID() const override;

private:
    // Asks for "SAVE"; the answer's value, or none for a player without a snapshot.
    void Load(std::function<void(const std::optional<std::string>&)> onValue, OnCloudLoadFailure onFailure);
    static void Fail(const engine::backend::BackendError& error, const OnCloudLoadFailure& onFailure);
};

}  // namespace tolvanne
