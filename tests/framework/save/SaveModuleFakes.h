#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/save/ISaveLoadingClientLocal.h"
#include "framework/save/SaveLoadServiceProviderBehaviour.h"

namespace savetest {

// What the modules did, in order, across all of them ("L3:default", "C7:{…}", "C7:absent").
inline std::vector<std::string>& Journal() {
    // Lives as long as the test process and is not emptied here, so entries from an earlier test
    // stay until a test clears them.
    static std::vector<std::string> j;
    return j;
}

// A record text the fakes refuse, as a module refuses a record of the wrong shape.
inline std::optional<std::string> FakeRefusal(std::string_view data) {
    // A search from position 0 can match nowhere later, which makes this a prefix test: "bad" and
    // "badly" are refused, while "not bad" and an empty text pass.
    if (data.rfind("bad", 0) != 0) return std::nullopt;
    return "a bad record";
}

// A module of both kinds whose record is its state text; a refused text given to the rebuild all
// the same makes the state "fallback".
class FakeModule : public engine::Component,
                   public tolvanne::ISaveLoadingClientLocal,
                   public tolvanne::ISaveLoadingClientCloud {
public:
    std::string localState = "l0";
    std::string cloudState = "c0";
    int localId = 0, cloudId = 0;  // for the journal only

    // Appends, so text already in the buffer stays in front: "x" becomes "xl0" for a fresh module.
    void CaptureLocalState(std::string& buffer) override { buffer += localState; }
    void RecreateLocalState(std::optional<std::string_view> data) override {
        // A present but empty record gives an empty state, not "absent". The text is copied
        // because the view does not own it.
        localState = !data ? "absent" : FakeRefusal(*data) ? "fallback" : std::string(*data);
        Journal().push_back("L" + std::to_string(localId) + ":" + localState);
    }
    std::optional<std::string> RefuseLocalRecord(std::string_view data) override { return FakeRefusal(data); }
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override { return FakeRefusal(data); }
    void RecreateDefaultStateLocal() override {
        localState = "default";
        Journal().push_back("L" + std::to_string(localId) + ":default");
    }
    void CaptureCloudState(std::string& buffer) override { buffer += cloudState; }
    void RecreateCloudState(std::optional<std::string_view> data) override {
        cloudState = !data ? "absent" : FakeRefusal(*data) ? "fallback" : std::string(*data);
        Journal().push_back("C" + std::to_string(cloudId) + ":" + cloudState);
    }
    void RecreateDefaultStateCloud() override {
        cloudState = "default";
        Journal().push_back("C" + std::to_string(cloudId) + ":default");
    }
};

// A cloud-only module.
class FakeCloudModule : public engine::Component, public tolvanne::ISaveLoadingClientCloud {
public:
    std::string state = "c0";
    void CaptureCloudState(std::string& buffer) override { buffer += state; }
    void RecreateCloudState(std::optional<std::string_view> data) override {
        // Has no refusal check and writes no journal entry, so a text starting with "bad" becomes
        // the state like any other.
        state = data ? std::string(*data) : "absent";
    }
    void RecreateDefaultStateCloud() override { state = "default"; }
};

// A back end in memory: answers at once, or holds the answers while `hold` is set.
class FakeProvider : public tolvanne::SaveLoadServiceProviderBehaviour {
public:
    bool initialized = true;
    std::optional<std::string> stored;  // none: a new player
    bool failLoads = false, failSaves = false;
    tolvanne::ConnectionError failure = tolvanne::ConnectionError::Connectivity;
    std::vector<std::string> saves;
    std::vector<int> spent;
    int loads = 0;

    bool IsInitialized() const override { return initialized; }
    void TrySave(const std::string& data, tolvanne::OnCloudSaveSuccess onSuccess,
                 tolvanne::OnCloudSaveFailure onFailure) override {
        // Recorded before failSaves is looked at, so the list counts attempts, refused ones
        // included, while stored changes on an accepted save alone.
        saves.push_back(data);
        if (failSaves) {
            if (onFailure) onFailure("save refused", failure);
            return;
        }
        stored = data;
        if (onSuccess) onSuccess();
    }
    void TrySave(const tolvanne::ByteArray& data, tolvanne::OnCloudSaveSuccess onSuccess,
                 tolvanne::OnCloudSaveFailure onFailure) override {
        // Goes through the string overload, so byte saves obey the same failure switch and land in
        // the same list. The length is kept, zero bytes included.
        TrySave(std::string(data.begin(), data.end()), std::move(onSuccess), std::move(onFailure));
    }
    void RegisterSpendMoney(int money) override { spent.push_back(money); }
    void TryLoadStringData(tolvanne::OnCloudDataLoadSuccess<std::string> onSuccess,
                           tolvanne::OnCloudLoadFailure) override {
        // Does not look at failLoads or count in loads. The second argument is true when there is
        // no record.
        if (onSuccess) onSuccess(stored, !stored);
    }
    void TryLoadByteData(tolvanne::OnCloudDataLoadSuccess<tolvanne::ByteArray>,
                         tolvanne::OnCloudLoadFailure) override {}
    void TryLoadByteDataIntoBuffer(std::shared_ptr<tolvanne::ByteArray>, tolvanne::OnCloudLoadSuccess,
                                   tolvanne::OnCloudLoadFailure) override {}
    void TryLoadStringDataIntoBuffer(std::shared_ptr<std::string> buffer,
                                     tolvanne::OnCloudLoadSuccess onSuccess,
                                     tolvanne::OnCloudLoadFailure onFailure) override {
        ++loads;
        if (failLoads) {
            if (onFailure) onFailure("load refused", failure);
            return;
        }
        // With no record the buffer keeps its old content, and a new player shows in the
        // callback's true alone.
        if (stored) *buffer = *stored;
        if (onSuccess) onSuccess(!stored);
    }
    std::string GetSaveID() const override { return "SAVE-ID"; }
};

}  // namespace savetest
