#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/save/SaveLoadCallbacks.h"

namespace tolvanne {

using ByteArray = std::vector<std::uint8_t>;

// A cloud back end for the save manager's snapshot. Buffers are shared, so an answer that comes
// after its caller has moved on still writes into a live buffer.
class ISaveLoadServiceProvider {
public:
    virtual ~ISaveLoadServiceProvider() = default;
    virtual void TrySave(const std::string& data, OnCloudSaveSuccess onSuccess,
                         OnCloudSaveFailure onFailure) = 0;
    virtual void TrySave(const ByteArray& data, OnCloudSaveSuccess onSuccess,
                         OnCloudSaveFailure onFailure) = 0;
    virtual void TryLoadStringData(OnCloudDataLoadSuccess<std::string> onSuccess,
                                   OnCloudLoadFailure onFailure) = 0;
    virtual void TryLoadByteData(OnCloudDataLoadSuccess<ByteArray> onSuccess,
                                 OnCloudLoadFailure onFailure) = 0;
    // Writes the stored bytes from index 0 of the buffer, whose size stays as it is.
    virtual void TryLoadByteDataIntoBuffer(std::shared_ptr<ByteArray> buffer, OnCloudLoadSuccess onSuccess,
                                           OnCloudLoadFailure onFailure) = 0;
};

}  // namespace tolvanne
