#pragma once
#include <string>

#include "engine/core/DataAsset.h"

namespace tolvanne {

// Editor settings of the settings screen.
class SettingsScreenSettings : public engine::DataAsset {
public:
    static constexpr const char* kAssetName = "Config/SettingsScreenSettings";

    // The publisher's help-desk page the contact button opens; only a web address (http or
    // https) is opened.
    std::string supportPageUrl;

    // Reads the content file; a missing or unreadable one logs and keeps the value above.
    bool Load(const std::string& resource = kAssetName);
};

}  // namespace tolvanne
