#pragma once
#include "services/core/config/ConfigNode.h"
#include "services/core/config/IBvsdkConfigurationImporter.h"
#include "services/core/config/IBvsdkConfigurationImportingConfigNode.h"

namespace Palvorn::Firebase::Messaging {

// The "firebase" section: whether notifications are registered by hand rather than at start.
class FirebaseCloudMessagingConfigNode : public ConfigNode, public IBvsdkConfigurationImportingConfigNode {
public:
    static constexpr const char* ConfigKey = "firebase";
    static constexpr const char* PushManualKey = "push_manual";
    bool pushManual = false;
    std::string Key() const override { return ConfigKey; }
    // Editor import from the SDK's per-platform settings; both platforms must agree.
    bool ImportConfigurationFromBvsdk(const IBvsdkConfigurationImporter& importer) override;
};

}  // namespace Palvorn::Firebase::Messaging
