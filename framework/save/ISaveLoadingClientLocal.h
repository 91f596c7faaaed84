#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tolvanne {

// A save module's local record: written to the device's snapshot on request, rebuilt from it at
// start-up. The capture buffer arrives empty; an absent record text means the snapshot holds no
// record for the module.
class ISaveLoadingClientLocal {
public:
    virtual ~ISaveLoadingClientLocal() = default;
    virtual void CaptureLocalState(std::string& buffer) = 0;
    virtual void RecreateLocalState(std::optional<std::string_view> data) = 0;
    virtual void RecreateDefaultStateLocal() = 0;
};

}  // namespace tolvanne
