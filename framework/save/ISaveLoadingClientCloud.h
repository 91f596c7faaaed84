#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tolvanne {

// A save module's cloud record: part of the snapshot kept in the backend's user data (and on the
// device), rebuilt from it at start-up. The same meanings as the local kind; a refused record makes
// the manager rebuild the module from the other copy of the cloud snapshot.
class ISaveLoadingClientCloud {
public:
    virtual ~ISaveLoadingClientCloud() = default;
    virtual void CaptureCloudState(std::string& buffer) = 0;
    virtual void RecreateCloudState(std::optional<std::string_view> data) = 0;
    virtual void RecreateDefaultStateCloud() = 0;
    virtual std::optional<std::string> RefuseCloudRecord(std::string_view data) {
        static_cast<void>(data);
        return std::nullopt;
    }
};

}  // namespace tolvanne
