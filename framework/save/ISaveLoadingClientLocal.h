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
    // Why the record must not be rebuilt from, or nothing when it may: a record with a field of the
    // wrong type or out of its range is refused as a whole, so no field of it turns into a default
    // that the next save would write over the stored one. Asked before the rebuild, with no change
    // to the module; a refused record given to the rebuild all the same gets the module's own
    // fallback for an unreadable record.
    virtual std::optional<std::string> RefuseLocalRecord(std::string_view data) {
        static_cast<void>(data);
        return std::nullopt;
    }
};

}  // namespace tolvanne
