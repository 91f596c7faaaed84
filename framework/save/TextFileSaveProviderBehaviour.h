/*
 * Declares a save provider that answers from local storage, without a network. Its state is a
 * path, an id and a new-player flag, all settled in Awake and only read afterwards, so Awake has
 * to come before the other calls.
 */
#pragma once
#include <string>

#include "framework/save/SaveLoadServiceProviderBehaviour.h"

namespace tolvanne {

// A development back end: the snapshot meant for the backend is kept in a text file on the
// device, under a save id made once and kept in the preferences.
class TextFileSaveProviderBehaviour : public SaveLoadServiceProviderBehaviour {
public:
    // Removing this preference makes the next Awake create another id and report a new player.
    static constexpr const char* SAVE_TEXT_FILE_KEY = "SAVE_TEXT_FILE";
    // Starts with a slash because it is appended directly to the data folder's path.
    static constexpr const char* kRelativePath = "/KVXFramework/SaveLoading/DummySave.txt";

    bool IsInitialized() const override { return true; }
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
    // Empty until Awake has run.
    std::string GetSaveID() const override { return saveID_; }

    const std::string& filePath() const { return filePath_; }
    bool reportsNewPlayer() const { return newPlayer_; }

    void Awake() override;

private:
    // On false the output string is left as it was.
    bool ReadFile(std::string& out) const;

    std::string filePath_;
    std::string saveID_;
    // True only in a run whose Awake made the id.
    bool newPlayer_ = false;
};

}  // namespace tolvanne
