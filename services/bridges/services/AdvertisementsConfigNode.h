#pragma once
#include "services/bridges/services/AdvertisingIdentifierStatus.h"
#include "services/core/config/ConfigNode.h"

namespace Palvorn::Advertisements {

// The "ads" section; its one field serves the editor only.
class AdvertisementsConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "ads";
    AdvertisingIdentifierStatus editorAdvertisementIdentifierStatus;  // not in the JSON form
    std::string Key() const override { return ConfigKey; }
};

}  // namespace Palvorn::Advertisements
