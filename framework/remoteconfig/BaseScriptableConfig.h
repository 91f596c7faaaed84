#pragma once
#include <string>

#include "engine/core/DataAsset.h"

namespace tolvanne {

// A configuration asset: a tuning record with its editor default, overridable by the remote
// value of its key.
class BaseScriptableConfig : public engine::DataAsset {
public:
    std::string configID;  // the remote-configuration key

    virtual std::string Serialize() const = 0;
    // Applies a remote value; true when accepted.
    virtual bool Deserialize(const std::string& text) = 0;
    // A remote value has been applied.
    virtual bool Inited() const { return false; }
    // The fallback record is in force.
    virtual bool UsesDefault() const { return false; }

    void LogSerializedConfig() const;
};

}  // namespace tolvanne
